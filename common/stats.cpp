/*
 * Computes product statistics for one document type. A select of the body column CONTENUTO is
 * built for the type's table, with an optional customer and date filter, and its rows are streamed
 * through a cursor. ProductStatsTally decodes each body with the layout of the type's format and
 * sums quantity in millionths and amount in cents per article reference. The articles' codes and
 * names are then read from Magazzino and the lines sorted. The rows shown can be written out as a
 * tab-separated UTF-8 file.
 */
#include "stats.h"

#include <wx/ffile.h>
#include <wx/filefn.h>

#include <algorithm>
#include <cmath>

#include "dbconfig.h"
#include "docbody.h"
#include "doclayout.h"
#include "doctotals.h"

namespace {

std::string Utf8(const wxString& s) {
    const wxScopedCharBuffer b = s.utf8_str();
    return std::string(b.data(), b.length());
}

wxString FromUtf8(const char* s) { return wxString::FromUTF8(s); }

// A table name that fails the check becomes empty, and a null FORMATO becomes -1.
StatDocType TypeFromRow(const CSqlVox& q, int first) {
    StatDocType t;
    t.rif = q.GetRowLong(first);
    t.tabella = FromUtf8(q.GetRow(first + 1));
    if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, t.tabella)) t.tabella.clear();
    t.formato = q.IsNull(first + 2) ? -1 : q.GetRowLong(first + 2);
    return t;
}

// CRLF is replaced first, so it becomes one space rather than two.
wxString OneLine(wxString value) {
    value.Replace("\r\n", " ");
    value.Replace("\r", " ");
    value.Replace("\n", " ");
    value.Replace("\t", " ");
    return value;
}

}  // namespace

// A non-zero filtro selects the types with that FILTRO, otherwise those with ARCHIVIO=0; false on
// a failed query, with rows left empty.
bool ListStatDocTypes(void* handle, long filtro, std::vector<StatDocType>* rows) {
    rows->clear();
    CSqlVox q(handle);
    const std::string sql =
        filtro != 0 ? "select RIF,TABELLA,FORMATO,DICITURA from Documenti where FILTRO=" +
                          std::to_string(filtro) + " order by DICITURA"
                    : std::string(
                          "select RIF,TABELLA,FORMATO,DICITURA from Documenti where "
                          "ARCHIVIO=0 order by DICITURA");
    if (!q.Query(sql) || !q.StoreResult()) return false;
    while (q.FetchRow()) {
        StatDocType t = TypeFromRow(q, 0);
        t.dicitura = FromUtf8(q.GetRow(3));
        rows->push_back(t);
    }
    return true;
}

// Failed is a query error, NotFound no row with that RIF.
DbRead ReadStatDocType(void* handle, long rif, StatDocType* row) {
    CSqlVox q(handle);
    if (!q.Query("select RIF,TABELLA,FORMATO from Documenti where RIF=" + std::to_string(rif)) ||
        !q.StoreResult())
        return DbRead::Failed;
    if (!q.FetchRow()) return DbRead::NotFound;
    *row = TypeFromRow(q, 0);
    return DbRead::Found;
}

// Empty when the table name is refused. With customer 12 and a date range the result is ... where
// NCLIENTE=12 and DATA >= '...' and DATA <= '...'. A missing bound falls back to today.
std::string ProductStatsSql(const wxString& table, const ProductStatsFilter& filter) {
    if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, table)) return std::string();
    std::string sql = "select CONTENUTO from " + Utf8(table);
    if (filter.byCustomer || filter.byDate) sql += " where ";
    if (filter.byCustomer) {
        sql += "NCLIENTE=" + std::to_string(filter.ncliente);
        if (filter.byDate) sql += " and ";
    }
    if (filter.byDate) {
        const wxDateTime from = filter.from.IsValid() ? filter.from : wxDateTime::Today();
        const wxDateTime to = filter.to.IsValid() ? filter.to : wxDateTime::Today();
        sql += "DATA >= '" + Utf8(from.Format("%Y-%m-%d")) + "' and DATA <= '" +
               Utf8(to.Format("%Y-%m-%d")) + "'";
    }
    return sql;
}

// Accepts leading spaces or tabs, one sign and digits with at most one point; any other character,
// a trailing space included, gives 0. The result is in millionths: 2.5 gives 2500000, and
// -0.0000004 rounds to 0.
long long StatQuantity(const wxString& text) {
    size_t i = 0;
    while (i < text.length() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const size_t start = i;
    if (i < text.length() && (text[i] == '-' || text[i] == '+')) ++i;
    size_t digits = 0;
    bool point = false;
    for (; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return 0;
        }
    }
    double value = 0.0;
    if (digits == 0 || !text.Mid(start).ToCDouble(&value) || !std::isfinite(value)) return 0;
    // Beyond this a quantity cannot be carried in millionths.
    if (std::fabs(value) > 9.0e12) return 0;
    return std::llround(value * 1e6);
}

// Inverse of StatQuantity: 2500000 gives 2.5, -1250000 gives -1.25, and 0 gives empty text.
// Negating as unsigned stays defined even for the most negative value.
wxString StatQuantityText(long long quantity) {
    if (quantity == 0) return wxString();
    const bool negative = quantity < 0;
    const unsigned long long q =
        negative ? 0ULL - static_cast<unsigned long long>(quantity) : quantity;
    wxString text = wxString::Format("%s%llu", negative ? "-" : "", q / 1000000ULL);
    unsigned long long frac = q % 1000000ULL;
    if (frac != 0) {
        wxString digits = wxString::Format("%06llu", frac);
        while (digits.EndsWith("0")) digits.RemoveLast();
        text << "." << digits;
    }
    return text;
}

ProductStatsTally::ProductStatsTally(long formato) : m_formato(formato) {}

// Lines with param 0 are skipped, and a zero or unreadable quantity counts as one unit. m_index
// maps each reference to its slot in m_lines, so lines stay in first-seen order.
void ProductStatsTally::AddBody(const wxString& body) {
    const DocLayout* layout = GetDocLayout(m_formato);
    if (!layout) return;
    for (const DocBodyLine& line : DecodeDocBody(body, layout->columns)) {
        if (line.param == 0) continue;
        long long quantity = StatQuantity(line.cells[layout->quantity].text);
        if (quantity == 0) quantity = 1000000;
        const long long cents =
            std::llround(DocNumberValue(line.cells[layout->amount].text) * 100.0);
        auto found = m_index.find(line.param);
        if (found == m_index.end()) {
            found = m_index.emplace(line.param, m_lines.size()).first;
            ProductStatLine added;
            added.rif = line.param;
            m_lines.push_back(added);
        }
        ProductStatLine& total = m_lines[found->second];
        total.quantity += quantity;
        total.cents += cents;
    }
}

StatsResult ComputeProductStats(void* handle, const wxString& table, long formato,
                                const ProductStatsFilter& filter, bool byDescription,
                                std::vector<ProductStatLine>* lines) {
    lines->clear();
    const std::string select = ProductStatsSql(table, filter);
    if (select.empty() || !GetDocLayout(formato)) return StatsResult::NoType;

    // The cursor lives inside the transaction and is read 2000 rows at a time until a fetch
    // returns none.
    ProductStatsTally tally(formato);
    {
        // A cursor keeps the memory flat however many documents the type holds.
        CSqlTransaction tr(handle);
        if (!tr.Begin()) return StatsResult::Failed;
        CSqlVox q(handle);
        if (!q.Query("declare kobstat no scroll cursor for " + select)) return StatsResult::Failed;
        for (;;) {
            if (!q.Query("fetch forward 2000 from kobstat") || !q.StoreResult())
                return StatsResult::Failed;
            if (q.NumRows() == 0) break;
            while (q.FetchRow()) tally.AddBody(FromUtf8(q.GetRow(0)));
        }
        if (!q.Query("close kobstat") || !tr.Commit()) return StatsResult::Failed;
    }

    std::vector<ProductStatLine>& found = tally.Lines();
    if (!found.empty()) {
        // One IN query covers every reference; articles missing from Magazzino are left out of the
        // result.
        std::string sql = "select RIF,CODICE,ARTICOLO from Magazzino where RIF in (";
        for (size_t i = 0; i < found.size(); ++i) {
            if (i) sql += ',';
            sql += std::to_string(found[i].rif);
        }
        sql += ")";
        CSqlVox q(handle);
        if (!q.Query(sql) || !q.StoreResult()) return StatsResult::Failed;
        std::unordered_map<long, std::pair<wxString, wxString>> articles;
        while (q.FetchRow())
            articles[q.GetRowLong(0)] = {FromUtf8(q.GetRow(1)), FromUtf8(q.GetRow(2))};
        for (ProductStatLine& line : found) {
            auto a = articles.find(line.rif);
            if (a == articles.end()) continue;
            line.codice = a->second.first;
            line.articolo = a->second.second;
            lines->push_back(line);
        }
    }
    // Upper-case keys: a lower-case code sorts among upper-case ones as if it were upper case.
    std::vector<std::pair<wxString, size_t>> keys;
    keys.reserve(lines->size());
    // The member pointer picks articolo or codice as the key; stable_sort keeps equal keys in
    // first-seen order.
    for (size_t i = 0; i < lines->size(); ++i)
        keys.emplace_back(
            ((*lines)[i].*(byDescription ? &ProductStatLine::articolo : &ProductStatLine::codice))
                .Upper(),
            i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first.Cmp(b.first) < 0; });
    std::vector<ProductStatLine> sorted;
    sorted.reserve(lines->size());
    for (const auto& k : keys) sorted.push_back((*lines)[k.second]);
    lines->swap(sorted);
    return StatsResult::Ok;
}

// Writes a header, then one CRLF line per row, with line breaks and tabs in cells turned into
// spaces. The text is written in one piece, and a short write or failed close removes the partial
// file.
bool WriteProductStatsFile(const wxString& path, const std::vector<std::vector<wxString>>& rows) {
    wxFFile file(path, "wb");
    if (!file.IsOpened()) return false;
    std::string text = Utf8(L"Codice\tArticolo\tQuantit\u00e0\r\n");
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i) text += '\t';
            text += Utf8(OneLine(row[i]));
        }
        text += "\r\n";
    }
    const bool ok = file.Write(text.data(), text.size()) == text.size() && file.Close();
    if (!ok) {
        file.Close();
        wxRemoveFile(path);
    }
    return ok;
}
