// Reads the CSV tables of the outside test data: a header row, then rows of fields, RFC 4180
// quoting (a quoted field may hold commas, doubled quotes and line breaks). A quote inside an
// unquoted field and text after a closing quote are kept as they are, so a malformed row is read
// rather than failing the file.
#pragma once

#include <gtest/gtest.h>
#include <wx/string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testdb.h"

namespace kobtest {

class CsvTable {
public:
    // Loads checkdigits/<name> from the test data folder; fails the current test when the file
    // is missing or empty.
    explicit CsvTable(const std::string& name) {
        const std::string path = TestDataDir() + "/checkdigits/" + name;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            ADD_FAILURE() << "cannot read " << path;
            return;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        Parse(ss.str());
        if (m_rows.size() < 2) {
            ADD_FAILURE() << "no data rows in " << path;
            return;
        }
        m_header = m_rows.front();
        m_rows.erase(m_rows.begin());
    }

    size_t size() const { return m_rows.size(); }

    // The field of a row by column name, as wxString from UTF-8; "" when the row is short.
    wxString Get(size_t row, const std::string& column) const {
        for (size_t c = 0; c < m_header.size(); ++c) {
            if (m_header[c] != column) continue;
            const auto& fields = m_rows[row];
            return c < fields.size() ? wxString::FromUTF8(fields[c]) : wxString();
        }
        ADD_FAILURE() << "no column " << column;
        return wxString();
    }

private:
    void Parse(const std::string& text) {
        std::vector<std::string> row;
        std::string field;
        bool quoted = false;
        bool fieldStarted = false;
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (quoted) {
                if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else if (c == '"') {
                    quoted = false;
                } else {
                    field += c;
                }
            } else if (c == '"' && !fieldStarted) {
                quoted = true;
                fieldStarted = true;
            } else if (c == ',') {
                row.push_back(field);
                field.clear();
                fieldStarted = false;
            } else if (c == '\n' || c == '\r') {
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                row.push_back(field);
                m_rows.push_back(row);
                row.clear();
                field.clear();
                fieldStarted = false;
            } else {
                field += c;
                fieldStarted = true;
            }
        }
        if (fieldStarted || !row.empty()) {
            row.push_back(field);
            m_rows.push_back(row);
        }
    }

    std::vector<std::string> m_header;
    std::vector<std::vector<std::string>> m_rows;
};

}  // namespace kobtest
