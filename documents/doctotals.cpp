#include "doctotals.h"

#include <cmath>

#include "doclayout.h"
#include "listtext.h"
#include "money.h"
#include "utils.h"

namespace {

double CellValue(const DocBodyLine& line, short column) {
    if (column < 0 || static_cast<size_t>(column) >= line.cells.size()) return 0.0;
    return DocNumberValue(line.cells[column].text);
}


}  // namespace

wxString DocNumberText(double value, int decimals) {
    return wxString::FromCDouble(value, decimals);
}

double DocNumberValue(const wxString& text) {
    double value = 0.0;
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    if (trimmed.empty() || !trimmed.ToCDouble(&value) || !std::isfinite(value)) return 0.0;
    return value;
}

bool DocRoundsFrancs(const KobPanelData& data) { return data.VALUTA == 0 && !data.NOARROTONDAFR; }

long long DocLineAmountCents(double quantity, double price, double discount, bool roundFrancs) {
    using namespace money;
    const Exact p = Of(price);
    const Exact net = Sub(p, Percent(p, Of(discount)));
    const Exact amount = quantity != 0.0 ? Mul(Of(quantity), net) : net;
    const long long cents = Cents(amount);
    return roundFrancs ? FiveCentimes(cents) : cents;
}

DocTotals ComputeDocTotals(const KobPanelData& data, const std::vector<DocBodyLine>& lines,
                           bool roundFrancs) {
    using namespace money;
    DocTotals totals;
    if (!data.CALCOLA) return totals;
    totals.computed = true;

    const DocLayout* layout = GetDocLayout(data.FORMATO);
    long long sum = 0;
    for (const DocBodyLine& line : lines) {
        double q = 0.0, p = 0.0, d = 0.0;
        if (layout) {
            q = CellValue(line, layout->quantity);
            p = CellValue(line, layout->price);
            d = CellValue(line, layout->discount);
        }
        const long long amount = DocLineAmountCents(q, p, d, roundFrancs);
        if (layout) totals.amounts.push_back(AmountOfCents(amount));
        sum += amount;
    }
    if (sum == 0) return totals;

    totals.somma = AmountOfCents(sum);
    if (data.SCONTO != 0.0) sum = Cents(Sub(OfCents(sum), Percent(OfCents(sum), Of(data.SCONTO))));

    if (data.IVA != 0.0) {
        const Exact rate = Of(data.IVA);
        if (data.IVAINCL) {
            // The prices hold the VAT: its share of the sum is rate / (100 + rate).
            const long long vat =
                Cents(Div(Mul(OfCents(sum), rate), Add(Of(100.0), rate)));
            totals.iva = TextOfCents(vat);
            totals.netto = TextOfCents(sum - vat);
        } else {
            const long long vat = Cents(Percent(OfCents(sum), rate));
            totals.iva = TextOfCents(vat);
            totals.netto = TextOfCents(sum);
            sum += vat;
        }
    } else {
        totals.netto = TextOfCents(sum);
    }

    long long total = sum + CentsOf(data.PORTO);
    if (roundFrancs) total = FiveCentimes(total);
    totals.totale = AmountOfCents(total);
    totals.totaleText = TextOfCents(total);
    totals.daPagare = TextOfCents(total - CentsOf(data.ACCONTO));
    return totals;
}
