// Document totals: line amounts, sum, document discount, VAT, postage, total and amount due.
//
// One computation in two variants: with 5-centime rounding of the line amounts and of the total
// (documents in francs whose type does not switch rounding off), and without. Every amount is
// computed exactly from the decimal values typed and rounded to whole cents half away from zero:
// each line amount, the sum after the document discount, the VAT (which enters the total as
// shown). The document discount and the VAT are never rounded to 5 centimes. A saved document
// keeps the line amounts and the total it was stored with (ComputeDocTotals). Numbers are read
// and written in the "C" format.
#pragma once

#include <wx/string.h>

#include <vector>

#include "docbody.h"
#include "kobpaneldata.h"

struct DocTotals {
    // false when the document does not compute (CALCOLA off): the amount cells stay as typed,
    // the four texts are empty and SOMMA is 0, and TOTALE too unless the document was stored
    // with a total (ComputeDocTotals).
    bool computed = false;
    // The amount of each line, in line order, to be written into the layout's amount column;
    // empty when not computed or when FORMATO has no layout.
    std::vector<double> amounts;
    double somma = 0.0;   // sum of the line amounts before the document discount (SOMMA)
    double totale = 0.0;  // document total (TOTALE)
    // The shown amounts, "%.2lf" without currency, or empty.
    wxString netto;       // "Somma:": the sum after the document discount, without VAT
    wxString iva;         // "IVA contante:": the VAT amount
    wxString totaleText;  // "Totale:"
    wxString daPagare;    // "Da pagare:": total less ACCONTO
    // A quantity, price, line amount or total beyond what whole cents in 64 bits hold (or not
    // readable as an amount at all): nothing is computed, the figures above stay empty.
    bool tooLarge = false;
    // A line discount outside 0 to 100 % (DocDiscountInRange) on a line that is not one of the
    // lines the document was stored with: nothing is computed, the figures above stay empty.
    bool discountOutOfRange = false;
};

// True when the document's totals are rounded to 5 centimes: francs (VALUTA 0) and a type that
// does not switch rounding off.
bool DocRoundsFrancs(const KobPanelData& data);

// True for a discount, of the document or of a line, within 0 to 100 %.
bool DocDiscountInRange(double percent);

// The amount of one line in whole cents: quantity x (price - price / 100 x discount), or the
// discounted price alone when the quantity is 0; rounded half away from zero to cents and, when
// roundFrancs, to 5 centimes. False (*cents untouched) when the quantity, the price or the amount
// is beyond the bound of amounts (money::kMaxCents).
bool DocLineAmount(double quantity, double price, double discount, bool roundFrancs,
                   long long* cents);
// DocLineAmount; an amount beyond the bound gives +-money::kMaxCents.
long long DocLineAmountCents(double quantity, double price, double discount, bool roundFrancs);

// The document discount in whole cents as the totals take it off the sum of the lines: the sum
// less the discounted sum, which is rounded half away from zero. So sum - discount is always the
// discounted sum the totals go on with.
long long DocDiscountCents(long long sommaCents, double sconto);
// DocDiscountCents of the record's SOMMA and SCONTO: the discount a printout shows.
long long DocDiscountCents(const KobPanelData& data);

// A typed amount or percentage taken as the exact decimal typed and rounded half away from zero
// to two decimals, the form in which it is shown, computed and stored; false when it is not
// finite or beyond the bound of whole cents.
bool DocTypedAmount(double typed, double* rounded);

// Computes the totals of the lines (cells as in the body, read through the layout of
// data.FORMATO) with the record's CALCOLA, SCONTO, IVA, IVAINCL, PORTO and ACCONTO; rounds to
// 5 centimes when roundFrancs. A cell that is empty or not a number counts as 0; a line without
// a quantity counts once. When the sum of the line amounts is 0 nothing is shown and SOMMA and
// TOTALE are 0, whatever the postage and deposit, unless the document keeps a total it was stored
// with (below). An amount beyond the bound sets tooLarge and computes nothing else.
//
// A line discount outside 0 to 100 % sets discountOutOfRange and computes nothing else, unless
// the line is one the document was stored with (below).
//
// stored is the same document as it was read or last saved (null for none; a record of another
// document, or of a document never saved, is not used). A stored document keeps its figures,
// which older versions computed differently: a line whose quantity, unit price and line discount
// are those of a stored line keeps the amount stored in that line's amount cell (each stored
// line serves one line, in order; a stored line whose amount cell is empty or unreadable keeps
// the amount computed from it, whatever its discount), and while the sum of the line amounts,
// the document discount, the VAT rate and its inclusion and the postage are those stored, the
// total is the stored TOTALE and the amount due follows from it, also when the lines price
// nothing (bills stored with the amount beside the price cell).
// Every other line is computed, and the total follows from the amounts shown. A stored document
// that does not compute keeps its stored TOTALE (written by the program that reads scanned slips,
// for one).
DocTotals ComputeDocTotals(const KobPanelData& data, const std::vector<DocBodyLine>& lines,
                           bool roundFrancs, const KobPanelData* stored = nullptr);

// The first cell of a number column of the layout of formato (quantity, position, price, line
// discount, amount) whose text is not a number as a person writes it (money::ReadWritten): text
// pasted or typed into the line grid that the grid keeps as it stands. True with its line and
// column; false when every such cell is empty or a number, and for a formato without a layout.
bool DocUnreadableCell(const std::vector<DocBodyLine>& lines, long formato, int* line,
                       short* column);

// A number as text in the "C" format with the given decimals ("%.2lf", "%lf").
wxString DocNumberText(double value, int decimals);
// A cell or label text read as a number in the "C" format; 0 when it is empty or not a number.
double DocNumberValue(const wxString& text);
