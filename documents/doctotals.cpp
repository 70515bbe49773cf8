#include "doctotals.h"

#include <cmath>
#include <deque>
#include <map>
#include <tuple>

#include "doclayout.h"
#include "listtext.h"
#include "money.h"
#include "utils.h"

namespace {

// A cell text read as a number in the "C" format; false when it is empty or not a number.
bool ReadNumber(const wxString& text, double* value) {
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    double read = 0.0;
    if (trimmed.empty() || !trimmed.ToCDouble(&read) || !std::isfinite(read)) return false;
    *value = read;
    return true;
}

double CellValue(const DocBodyLine& line, short column) {
    if (column < 0 || static_cast<size_t>(column) >= line.cells.size()) return 0.0;
    return DocNumberValue(line.cells[column].text);
}

// What a line amount is computed from: quantity, unit price and line discount (all 0 without a
// layout).
using LineInputs = std::tuple<double, double, double>;

LineInputs InputsOf(const DocLayout* layout, const DocBodyLine& line) {
    if (!layout) return {0.0, 0.0, 0.0};
    return {CellValue(line, layout->quantity), CellValue(line, layout->price),
            CellValue(line, layout->discount)};
}

bool ComputeLine(const LineInputs& in, bool roundFrancs, long long* cents) {
    return DocLineAmount(std::get<0>(in), std::get<1>(in), std::get<2>(in), roundFrancs, cents);
}

// The figures of the document as stored: the amount stored with each line, by the line's inputs
// in the order of the lines, and the sum of the lines as stored.
struct StoredFigures {
    std::map<LineInputs, std::deque<long long>> amounts;
    long long sum = 0;
    bool sumKnown = false;  // false when a stored amount is beyond the bound
};

// True when stored is data as it was read or last saved.
bool IsStoredForm(const KobPanelData& data, const KobPanelData* stored) {
    return stored && stored->NKOB != 0 && stored->NKOB == data.NKOB && stored->RIF == data.RIF &&
           stored->FORMATO == data.FORMATO;
}

// The stored figures of data, or false when stored is not data's own stored form.
bool ReadStoredFigures(const KobPanelData& data, const KobPanelData* stored,
                       const DocLayout* layout, bool roundFrancs, StoredFigures* figures) {
    if (!layout || !IsStoredForm(data, stored)) return false;
    money::Exact sum;
    bool known = true;
    for (const DocBodyLine& line : DecodeDocBody(stored->CONTENUTO, layout->columns)) {
        const LineInputs in = InputsOf(layout, line);
        long long amount = 0;
        double value = 0.0;
        if (ReadNumber(line.cells[layout->amount].text, &value)) {
            if (!money::ToCents(value, &amount)) {
                known = false;
                continue;
            }
        } else if (!ComputeLine(in, roundFrancs, &amount)) {
            known = false;
            continue;
        }
        figures->amounts[in].push_back(amount);
        sum = money::Add(sum, money::OfCents(amount));
    }
    figures->sumKnown = known && money::ToCents(sum, &figures->sum);
    return true;
}

// True when the figures the total is computed from, besides the line sum, are those stored.
bool SameTotalInputs(const KobPanelData& data, const KobPanelData& stored) {
    using money::Cents;
    return Cents(data.SCONTO) == Cents(stored.SCONTO) && Cents(data.PORTO) == Cents(stored.PORTO) &&
           Cents(data.IVA) == Cents(stored.IVA) && data.IVAINCL == stored.IVAINCL;
}

}  // namespace

bool DocUnreadableCell(const std::vector<DocBodyLine>& lines, long formato, int* line,
                       short* column) {
    const DocLayout* layout = GetDocLayout(formato);
    if (!layout) return false;
    // The number styles of the line grid: whole numbers, decimals, decimals without trailing zeros.
    const long numberStyles = 0x8 | 0x10 | 0x800;
    for (size_t i = 0; i < lines.size(); ++i) {
        for (short c = 0; c < layout->columns && static_cast<size_t>(c) < lines[i].cells.size();
             ++c) {
            if (!(layout->column[c].style & numberStyles)) continue;
            const std::string text = lines[i].cells[c].text.utf8_string();
            double value = 0.0;
            if (wxString(lines[i].cells[c].text).Trim(true).Trim(false).empty() ||
                money::ReadWritten(text, &value))
                continue;
            *line = static_cast<int>(i);
            *column = c;
            return true;
        }
    }
    return false;
}

wxString DocNumberText(double value, int decimals) {
    return wxString::FromCDouble(value, decimals);
}

double DocNumberValue(const wxString& text) {
    double value = 0.0;
    return ReadNumber(text, &value) ? value : 0.0;
}

bool DocRoundsFrancs(const KobPanelData& data) { return data.VALUTA == 0 && !data.NOARROTONDAFR; }

bool DocDiscountInRange(double percent) { return percent >= 0.0 && percent <= 100.0; }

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
                           bool roundFrancs, const KobPanelData* stored) {
    using namespace money;
    DocTotals totals;
    if (!data.CALCOLA) {
        // Nothing is computed, and a stored document keeps the total it was stored with.
        if (IsStoredForm(data, stored)) totals.totale = stored->TOTALE;
        return totals;
    }
    totals.computed = true;
    // Nothing computed, and why.
    auto refuse = [](bool DocTotals::*why = &DocTotals::tooLarge) {
        DocTotals refused;
        refused.computed = true;
        refused.*why = true;
        return refused;
    };

    const DocLayout* layout = GetDocLayout(data.FORMATO);
    StoredFigures kept;
    const bool isStored = ReadStoredFigures(data, stored, layout, roundFrancs, &kept);
    Exact sumExact;
    for (const DocBodyLine& line : lines) {
        const LineInputs in = InputsOf(layout, line);
        long long amount = 0;
        auto storedAmount = kept.amounts.find(in);
        if (storedAmount != kept.amounts.end() && !storedAmount->second.empty()) {
            amount = storedAmount->second.front();
            storedAmount->second.pop_front();
        } else if (!DocDiscountInRange(std::get<2>(in))) {
            return refuse(&DocTotals::discountOutOfRange);
        } else if (!ComputeLine(in, roundFrancs, &amount)) {
            return refuse();
        }
        if (layout) totals.amounts.push_back(AmountOfCents(amount));
        sumExact = Add(sumExact, OfCents(amount));
    }
    long long sum = 0;
    if (!ToCents(sumExact, &sum)) return refuse();
    const long long lineSum = sum;
    // The lines add up to what was stored and so do the other figures of the total: the total is
    // the one the document was stored with, however an older version rounded it. That holds also
    // for lines that price nothing, as bills stored with their amount beside the price cell.
    const bool storedTotal =
        isStored && kept.sumKnown && kept.sum == lineSum && SameTotalInputs(data, *stored);
    if (sum == 0 && !(storedTotal && Cents(stored->TOTALE) != 0)) return totals;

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
    if (storedTotal) {
        if (!ToCents(stored->TOTALE, &totalCents)) return refuse();
    } else {
        if (!ToCents(Add(total, OfCents(Cents(porto))), &totalCents)) return refuse();
        if (roundFrancs) totalCents = FiveCentimes(totalCents);
    }
    if (!ToCents(Sub(OfCents(totalCents), OfCents(Cents(acconto))), &due)) return refuse();
    totals.totale = AmountOfCents(totalCents);
    totals.totaleText = TextOfCents(totalCents);
    totals.daPagare = TextOfCents(due);
    return totals;
}
