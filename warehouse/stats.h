// Product statistics: per warehouse article, the quantities and amounts of the line items of one
// document type's documents, optionally only for a date range and for one customer.
//
// The bodies are read with the document body codec and the layout of the type: the quantity is
// the layout's quantity column ("Quantità", also in T2 where the first column is "Posizione"),
// the amount its amount column. Plain logic over a connection handle: nothing here shows a window.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "docstore.h"
#include "sqlvox.h"

struct ProductStatsFilter {
    bool byCustomer = false;  // only the documents of customer ncliente (0: stored without one)
    long ncliente = 0;
    bool byDate = false;  // only the documents dated from..to, both days included
    wxDateTime from;
    wxDateTime to;
};

// One article of the statistics. Quantities are carried in millionths, amounts in cents.
struct ProductStatLine {
    long rif = 0;  // Magazzino.RIF
    wxString codice;
    wxString articolo;
    long long quantity = 0;  // millionths: 1.5 pieces are 1500000
    long long cents = 0;     // sum of the lines' amounts
};

// A type as the statistics page offers it.
struct StatDocType {
    long rif = 0;
    wxString dicitura;
    wxString tabella;  // empty when the stored name is not a documents table name
    long formato = -1;
};

// The types of the choice, ordered by DICITURA: with a filter (filtro not 0) those of the
// filter, else the active ones (ARCHIVIO 0). False when the statement fails, with what the
// server said in *error (may be null).
bool ListStatDocTypes(void* handle, long filtro, std::vector<StatDocType>* rows,
                      std::string* error = nullptr);

// The table and layout of the type rif. Failed gives what the server said in *error (may be
// null).
DbRead ReadStatDocType(void* handle, long rif, StatDocType* row, std::string* error = nullptr);

// The statement reading the bodies of table with the filter; empty when table is not a
// documents table name.
std::string ProductStatsSql(const wxString& table, const ProductStatsFilter& filter);

// The quantity of a cell in millionths: the whole text must be a decimal number ("C" format,
// leading blanks allowed); anything else, and an empty text, gives 0.
long long StatQuantity(const wxString& text);

// A quantity as the statistics show it: no trailing zeros, empty for 0 ("3.5", "-2").
wxString StatQuantityText(long long quantity);

// Adds up the bodies, article by article, in the order of their first appearance.
class ProductStatsTally {
public:
    explicit ProductStatsTally(long formato);
    // Adds the lines of one body. A line without article (parameter 0) adds nothing; a line whose
    // quantity reads as 0 counts as one piece.
    void AddBody(const wxString& body);
    // The same on the body's UTF-8 text as the server sends it.
    void AddBody(const char* body, size_t size);
    const std::vector<ProductStatLine>& Lines() const { return m_lines; }
    std::vector<ProductStatLine>& Lines() { return m_lines; }

private:
    long m_formato;
    std::vector<ProductStatLine> m_lines;
    std::unordered_map<long, size_t> m_index;
};

enum class StatsResult { Ok, NoType, Failed };

// The statistics of one type: the bodies are read through one cursor, the codes and
// descriptions of the articles found with one more statement. Articles no longer in Magazzino
// are left out. Ordered by code, or by description when byDescription, without regard to case;
// equal texts keep the order of first appearance. NoType (and no lines) when table is not a
// documents table name or formato has no layout; Failed (and no lines) when a statement fails.
StatsResult ComputeProductStats(void* handle, const wxString& table, long formato,
                                const ProductStatsFilter& filter, bool byDescription,
                                std::vector<ProductStatLine>* lines);

// Writes the export into the open file fd: header "Codice\tArticolo\tQuantità", then code,
// description and quantity of each row as given, UTF-8 with CR LF line ends (tabs and line
// breaks in a value become blanks). False, errno telling why, when it cannot be written.
bool WriteProductStatsFile(int fd, const std::vector<std::vector<wxString>>& rows);
