/*
 * Turns a document's body lines and panel settings into its totals. Each line's amount comes from
 * the quantity, price and discount columns of the layout for data.FORMATO. The amounts are summed,
 * reduced by the percentage in SCONTO, and VAT is either taken out of the sum (IVAINCL) or added
 * to it. PORTO is then added, and the result may go through CorrectMoney. The texts shown to the
 * user are built with MoneyText.
 */
#include "doctotals.h"

#include <cmath>

#include "doclayout.h"
#include "utils.h"

namespace {

// A column outside the line's cells, negative ones included, reads as 0, so a layout column that a
// line lacks adds nothing.
double CellValue(const DocBodyLine& line, short column) {
    if (column < 0 || static_cast<size_t>(column) >= line.cells.size()) return 0.0;
    return DocNumberValue(line.cells[column].text);
}

// Compares at the cent, so 0.004 (0.4 cents) counts as zero.
bool IsZeroInCents(double amount) { return std::llround(amount * 100.0) == 0; }

// "%.2lf" of an amount shown to the user; a value that rounds to zero shows as 0.00, not -0.00.
wxString MoneyText(double amount) { return DocNumberText(IsZeroInCents(amount) ? 0.0 : amount, 2); }

}  // namespace

wxString DocNumberText(double value, int decimals) {
    return wxString::FromCDouble(value, decimals);
}

// Parses in the C locale after trimming both ends; empty, unparsable, infinite or NaN text all
// read as 0.
double DocNumberValue(const wxString& text) {
    double value = 0.0;
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    if (trimmed.empty() || !trimmed.ToCDouble(&value) || !std::isfinite(value)) return 0.0;
    return value;
}

bool DocRoundsFrancs(const KobPanelData& data) { return data.VALUTA == 0 && !data.NOARROTONDAFR; }

DocTotals ComputeDocTotals(const KobPanelData& data, const std::vector<DocBodyLine>& lines,
                           bool roundFrancs) {
    DocTotals totals;
    // With CALCOLA off the totals keep their defaults and computed stays false.
    if (!data.CALCOLA) return totals;
    totals.computed = true;

    const DocLayout* layout = GetDocLayout(data.FORMATO);
    double sum = 0.0;
    for (const DocBodyLine& line : lines) {
        double q = 0.0, p = 0.0, d = 0.0;
        // Without a layout every line counts 0 and amounts stays empty, so amounts has one entry
        // per line only when a layout exists.
        if (layout) {
            q = CellValue(line, layout->quantity);
            p = CellValue(line, layout->price);
            d = CellValue(line, layout->discount);
        }
        // Worked example: p 50, d 10 gives net 45, and q 3 gives 135; a quantity of 0 counts as
        // one unit.
        const double net = p - (p / 100.0) * d;
        double amount = q != 0.0 ? q * net : net;
        if (roundFrancs) amount = CorrectMoney(amount);
        if (layout) totals.amounts.push_back(amount);
        sum += amount;
    }
    // A sum that is zero at the cent returns with computed true but every other total at its
    // default.
    if (IsZeroInCents(sum)) return totals;

    totals.somma = sum;
    if (data.SCONTO != 0.0) sum -= (sum / 100.0) * data.SCONTO;

    if (data.IVA != 0.0) {
        // The VAT enters the total as shown: rounded to two decimals.
        if (data.IVAINCL) {
            // Example: sum 107.70 with IVA 7.7 gives 100.00 net of VAT, so the VAT is 7.70. Netto
            // is taken from the rounded VAT text, so netto plus VAT equals the sum to the cent.
            totals.iva = MoneyText(sum - (sum / (data.IVA + 100.0)) * 100.0);
            totals.netto = MoneyText(sum - DocNumberValue(totals.iva));
        } else {
            totals.iva = MoneyText((sum / 100.0) * data.IVA);
            totals.netto = MoneyText(sum);
            // Example: sum 100 with IVA 7.7 gives 7.70 of VAT; the sum grows by the rounded
            // figure, not the raw product.
            sum += DocNumberValue(totals.iva);
        }
    } else {
        totals.netto = MoneyText(sum);
    }

    double total = sum + data.PORTO;
    if (roundFrancs) total = CorrectMoney(total);
    totals.totale = total;
    totals.totaleText = MoneyText(total);
    // ACCONTO is taken off the total after any CorrectMoney step.
    totals.daPagare = MoneyText(total - data.ACCONTO);
    return totals;
}
