// The documents list of the documents page: its statement, the lines it shows, their totals in
// whole cents and its tab-separated text.
//
// No window code here. Reading works on a connection handle (default: the process connection
// m_pSQL) and reports a failure by its result; the caller shows the message.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "listtext.h"
#include "sqlvox.h"

// What the documents list shows.
struct DocListFilter {
    wxString tabella;  // the type's documents table (DOC_nnn)
    long valuta = 0;   // 0 francs, 1 euro, 2 dollars
    bool byCustomer = false;
    long ncliente = 0;  // customer of the customer filter (0 when none was chosen)
    bool byDate = false;
    wxDateTime from, to;  // both days included
    bool unpaid = false;
    bool highlighted = false;
    bool notPrinted = false;
    bool grouped = false;  // group under title lines by payment-term text
};

// The list statement; empty when the table name is not a documents table name.
wxString DocListQuery(const DocListFilter& filter);

// One line of the documents list as the grid shows it.
struct DocListLine {
    bool title = false;  // a payment-term title line (line parameter -1)
    long nkob = 0;       // line parameter of a document line
    long stato = 0;      // highlight 0 to 3 (others: default background, black text)
    // Colour of the document number: 0 the line's colour (paid), 1 red (overdue), 2 green.
    int numberColour = 0;
    // Number or title, paid mark ("1" or empty), customer, date, total, open amount. Amounts are
    // "%.2lf" texts, empty for zero, as the grid shows them.
    wxString cells[6];
};

enum class DocListEsito {
    Ok,
    Errore,       // the statement failed (or the table name was refused): lines empty
    NonLeggibile  // the statement ran but its result could not be kept: lines empty
};

// Reads the list in one statement and builds its lines: documents numbered with riflink, title
// lines before each new payment-term text when grouping (unless an earlier line already shows
// that text in its first column), overdue marks against now (overdue from the first moment of the
// due day).
DocListEsito ReadDocList(const DocListFilter& filter, long riflink, const wxDateTime& now,
                         std::vector<DocListLine>& lines, void* handle = m_pSQL);

// One line of the documents list as it is read: as DocListLine, with its texts as UTF-8 (valid only
// during the call that hands the line over) and its two amounts in cents.
struct DocListRow {
    bool title = false;
    long nkob = 0;
    long stato = 0;
    int numberColour = 0;
    long long totale = 0;    // the "Totale" amount (0 on a title line)
    long long scoperto = 0;  // the open amount (0 on a title line): totale less ACCONTO
    std::string_view texts[6];
};

// ReadDocList without a string object per cell: begin (when set) is told the number of documents
// before the first line, then take is given every line in the order of the list. When the
// statement fails, error (when given) receives what the server said.
DocListEsito ReadDocListRows(const DocListFilter& filter, long riflink, const wxDateTime& now,
                             const std::function<void(size_t)>& begin,
                             const std::function<void(const DocListRow&)>& take,
                             void* handle = m_pSQL, std::string* error = nullptr);

// Totals of the list in cents: the sum of the "Totale" column and the amount paid (totals minus
// open amounts), over the texts of every line; exact however long the list, too large beyond the
// bound of amounts (shown with TextOfTotal), never wrapped.
struct DocListTotals {
    money::Total totale;
    money::Total pagato;
};
DocListTotals DocListTotali(const std::vector<DocListLine>& lines);

// The tab-separated text of the list, header included, lines ended by CR LF.
wxString DocListTxt(const std::vector<DocListLine>& lines);
