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

bool DocLineAmount(double quantity, double price, double discount, bool roundFrancs,
                   long long* cents) {
    using namespace money;
    Exact q, p, d;
    if (!FromDouble(quantity, &q) || !FromDouble(price, &p) || !FromDouble(discount, &d))
        return false;
    // A price or quantity beyond the bound is not held to the centime by the body and the
    // columns: it is refused even when the amount it makes lies within.
    long long typed = 0;
    if (!ToCents(q, &typed) || !ToCents(p, &typed)) return false;
    const Exact net = Sub(p, Percent(p, d));
    const Exact amount = q.units != 0 ? Mul(q, net) : net;
    long long c = 0;
    if (!ToCents(amount, &c)) return false;
    *cents = roundFrancs ? FiveCentimes(c) : c;
    return true;
}

long long DocLineAmountCents(double quantity, double price, double discount, bool roundFrancs) {
    long long cents = 0;
    if (DocLineAmount(quantity, price, discount, roundFrancs, &cents)) return cents;
    // Beyond the bound: the sign of what the line would come to.
    const double sign = (quantity == 0.0 ? 1.0 : quantity) * price * (100.0 - discount);
    return sign < 0 ? -money::kMaxCents : money::kMaxCents;
}

long long DocDiscountCents(long long sommaCents, double sconto) {
    using namespace money;
    if (sconto == 0.0) return 0;
    const Exact sum = OfCents(sommaCents);
    return sommaCents - Cents(Sub(sum, Percent(sum, Of(sconto))));
}

long long DocDiscountCents(const KobPanelData& data) {
    return DocDiscountCents(money::Cents(data.SOMMA), data.SCONTO);
}

bool DocTypedAmount(double typed, double* rounded) {
    long long cents = 0;
    if (!money::ToCents(typed, &cents)) return false;
    *rounded = money::AmountOfCents(cents);
    return true;
}

DocTotals ComputeDocTotals(const KobPanelData& data, const std::vector<DocBodyLine>& lines,
                           bool roundFrancs) {
    using namespace money;
    DocTotals totals;
    if (!data.CALCOLA) return totals;
    totals.computed = true;
    auto refuse = [] {
        DocTotals refused;
        refused.computed = true;
        refused.tooLarge = true;
        return refused;
    };

    const DocLayout* layout = GetDocLayout(data.FORMATO);
    Exact sumExact;
    for (const DocBodyLine& line : lines) {
        double q = 0.0, p = 0.0, d = 0.0;
        if (layout) {
            q = CellValue(line, layout->quantity);
            p = CellValue(line, layout->price);
            d = CellValue(line, layout->discount);
        }
        long long amount = 0;
        if (!DocLineAmount(q, p, d, roundFrancs, &amount)) return refuse();
        if (layout) totals.amounts.push_back(AmountOfCents(amount));
        sumExact = Add(sumExact, OfCents(amount));
    }
    long long sum = 0;
    if (!ToCents(sumExact, &sum)) return refuse();
    if (sum == 0) return totals;

    Exact porto, acconto;
    if (!FromDouble(data.PORTO, &porto) || !FromDouble(data.ACCONTO, &acconto)) return refuse();

    totals.somma = AmountOfCents(sum);
    if (data.SCONTO != 0.0) {
        // The discounted sum is rounded; the discount is what it takes off (DocDiscountCents).
        const Exact whole = OfCents(sum);
        if (!ToCents(Sub(whole, Percent(whole, Of(data.SCONTO))), &sum)) return refuse();
    }

    Exact total = OfCents(sum);
    if (data.IVA != 0.0) {
        const Exact rate = Of(data.IVA);
        if (data.IVAINCL) {
            // The prices hold the VAT: its share of the sum is rate / (100 + rate).
            long long vat = 0;
            if (!ToCents(Div(Mul(OfCents(sum), rate), Add(Of(100.0), rate)), &vat)) return refuse();
            totals.iva = TextOfCents(vat);
            totals.netto = TextOfCents(sum - vat);
        } else {
            long long vat = 0;
            if (!ToCents(Percent(OfCents(sum), rate), &vat)) return refuse();
            totals.iva = TextOfCents(vat);
            totals.netto = TextOfCents(sum);
            total = Add(total, OfCents(vat));
        }
    } else {
        totals.netto = TextOfCents(sum);
    }

    long long totalCents = 0, due = 0;
    if (!ToCents(Add(total, OfCents(Cents(porto))), &totalCents)) return refuse();
    if (roundFrancs) totalCents = FiveCentimes(totalCents);
    if (!ToCents(Sub(OfCents(totalCents), OfCents(Cents(acconto))), &due)) return refuse();
    totals.totale = AmountOfCents(totalCents);
    totals.totaleText = TextOfCents(totalCents);
    totals.daPagare = TextOfCents(due);
    return totals;
}
