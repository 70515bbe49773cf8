// The registrations list of the accounts page: the registrations of one own account and currency
// over every document type kept in the summaries, in date order, optionally grouped by the VAT
// rate of their documents; its totals in whole cents and its tab-separated text.
//
// No window code here. Reading works on a connection handle (default: the process connection
// m_pSQL) and reports failures by its result; the caller shows the message.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "money.h"
#include "sqlvox.h"

// What the registrations list shows.
struct CntListFilter {
    long rifcnt = 0;   // the own account (Conti.RIF)
    long valuta = 0;   // 0 francs, 1 euro, 2 dollars
    bool vat = false;  // only registrations with VAT, grouped by their documents' VAT rate
    bool byCustomer = false;
    long ncliente = 0;  // customer of the customer filter (0 when none was chosen)
    bool byDate = false;
    wxDateTime from, to;  // both days included
};

// One line of the registrations list as the grid shows it.
struct CntListLine {
    bool title = false;  // a VAT-rate title line (line parameter -1)
    // Date, document number, VAT number, description, VAT debit, VAT credit, debit, credit.
    // Amounts are "%.2lf" texts, empty for zero, as the grid shows them.
    wxString cells[8];
};

// The registrations statement of one type; empty when a table name is not of its kind. The
// document's VAT rate comes as the last column (NULL when the document is missing).
wxString CntListQuery(const CntListFilter& filter, const wxString& tabcnt, const wxString& tabella);

// How a read of the list ended. A list without the registrations of one type is no list of the
// account: when any statement fails, no line is handed over.
struct CntListEsito {
    bool typesFailed = false;  // the document types could not be read
    int failedTypes = 0;       // types whose registrations could not be read (the first stops it)
    std::string error;         // what the server said of the failure (may be empty)
    bool Read() const { return !typesFailed && failedTypes == 0; }
};

// Builds the list. Without the VAT filter: every registration in ascending date order. With it:
// one group per VAT rate, in the order in which the rates first occur, each under its title line
// and in ascending date order; registrations whose document gives no rate stand first, in no
// group. Equal dates keep reading order (types as the server lists them, newer registrations
// first within a type). Title lines carry their group sums as Totali leaves them.
struct CntListTotals;

// One line of the registrations list as it is read: as CntListLine, with its texts as UTF-8 (valid
// only during the call that hands the line over) and its four amounts in cents (VAT debit, VAT
// credit, debit, credit; 0 on a title line).
struct CntListRow {
    bool title = false;
    std::string_view texts[8];
    long long cents[4] = {0, 0, 0, 0};
};

// ReadCntList without a string object per cell: begin (when set) is told the number of
// registrations read before the first line, then take is given every line in the order of the
// list, title lines with their group sums. Neither is called when a statement fails.
CntListEsito ReadCntListRows(const CntListFilter& filter, const std::function<void(size_t)>& begin,
                             const std::function<void(const CntListRow&)>& take,
                             void* handle = m_pSQL);

// totals, when given, receives what CntListTotali gives for the lines read.
CntListEsito ReadCntList(const CntListFilter& filter, std::vector<CntListLine>& lines,
                         void* handle = m_pSQL, CntListTotals* totals = nullptr);

// The six totals in cents: exact however long the list, too large beyond the bound of amounts
// (shown with TextOfTotal), never wrapped.
struct CntListTotals {
    money::Total ivaDare, ivaAvere, dare, avere;
    money::Total IvaSaldo() const { return ivaAvere - ivaDare; }
    money::Total Saldo() const { return avere - dare; }
};
// Sums the detail lines and completes each title line's text with its group sums
// ("<title> Somma Dare [d] Somma Avere [a]", a sum beyond the bound as kTotalTooLarge), taken
// from the title's own base text.
CntListTotals CntListTotali(std::vector<CntListLine>& lines);
// The base text of a title line ("Documenti IVA 8.10 %"), its group sums removed.
wxString CntTitleBase(const wxString& title);

// A compact 12-character VAT number grouped as CHE-123.456.789; any other length unchanged.
wxString CntNivaText(const wxString& niva);

// The tab-separated text of the list: header, then the detail lines (no title lines), CR LF.
wxString CntListTxt(const std::vector<CntListLine>& lines);
