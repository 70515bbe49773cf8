/*
 * Turns the configuration store into the document printout's settings and decides what the
 * printout draws where: the page breaks of the document lines and the rows of the totals in
 * layouts T1 to T4. Sizes go through ReadSize, which replaces a value of 0 or less by its default;
 * offsets and choices go through ReadNumber and keep any stored value. A caller takes the metrics
 * of the document's layout from GetDocPageMetrics, counts each line's printed lines with
 * CountPrintLines and passes them to PaginateDocument. The totals functions use the editor's label
 * texts as given.
 */
#include "docprint.h"

#include <wx/config.h>

#include <algorithm>
#include <utility>

#include "docstore.h"
#include "doctotals.h"
#include "listtext.h"

namespace {

// Keeps any stored value, zero and negative included, as offsets and switches need.
long ReadNumber(const wxConfigBase& config, const wxString& key, long def) {
    return config.ReadLong(key, def);
}

// A size that cannot be printed with falls back to its default.
long ReadSize(const wxConfigBase& config, const wxString& key, long def) {
    // A stored 0 or -5 gives def, as does a missing key.
    const long value = config.ReadLong(key, def);
    return value > 0 ? value : def;
}

wxString ReadText(const wxConfigBase& config, const wxString& key, const wxString& def) {
    return config.Read(key, def);
}

// Two decimals via DocNumberText.
wxString Amount(double value) { return DocNumberText(value, 2); }

// The discount the editor's totals took off the sum, in whole cents: sum - discount is the
// discounted sum the printed totals go on with.
wxString Discount(const KobPanelData& d) { return L"-" + TextOfCents(DocDiscountCents(d)); }

// A deposit counts only while the document is unpaid; on a paid document the totals below print no
// deposit row and the whole total as the amount.
bool OpenDeposit(const KobPanelData& d) { return d.ACCONTO != 0.0 && !d.PAGATO; }

// The amount row of T2 and T3: what is still open, or the whole total.
DocTotalsRow AmountRow(const KobPanelData& d, const DocTotalTexts& t) {
    DocTotalsRow row;
    // Label and value are chosen separately: an unpaid document without a deposit is labelled
    // "IMPORTO TOTALE" but shows daPagare.
    row.label = OpenDeposit(d) ? L"IMPORTO SCOPERTO" : L"IMPORTO TOTALE";
    row.value = d.PAGATO ? t.totale : t.daPagare;
    row.bold = true;
    return row;
}

// Rows made here start plain, with y 0, until T2 places them.
DocTotalsRow Row(const wxString& label, const wxString& value, bool centred = false) {
    DocTotalsRow row;
    row.label = label;
    row.value = value;
    row.centred = centred;
    return row;
}

}  // namespace

LogicalPage ReadLogicalPage(const wxConfigBase& config, bool a5) {
    LogicalPage page;
    // With P4X stored as 0, the width falls back to 2100.
    page.width =
        a5 ? ReadSize(config, L"/Settings/P5X", 1480) : ReadSize(config, L"/Settings/P4X", 2100);
    page.height =
        a5 ? ReadSize(config, L"/Settings/P5Y", 2100) : ReadSize(config, L"/Settings/P4Y", 2970);
    return page;
}

LogicalPage ReadPrintoutPage(const wxConfigBase* config, bool landscape) {
    // No store gives the A4 default; this reads the A4 keys, never the A5 ones.
    LogicalPage page = config ? ReadLogicalPage(*config) : LogicalPage{2100, 2970};
    if (landscape) std::swap(page.width, page.height);
    return page;
}

DocPrintSettings ReadDocPrintSettings(const wxConfigBase& config, bool a5) {
    DocPrintSettings s;
    // With a5 every letterhead key gets "_T3". For example, TA_X is then read from
    // /Settings/TA_X_T3 with default 70, instead of /Settings/TA_X with default 125.
    const wxString suffix = a5 ? L"_T3" : L"";
    auto key = [&suffix](const wchar_t* item) { return wxString(L"/Settings/") + item + suffix; };
    s.fnt = ReadText(config, key(L"TA_FNT"), wxString());
    s.tes = ReadNumber(config, key(L"TA_TES"), 0);
    s.pio = ReadNumber(config, key(L"TA_PIO"), 0);
    s.piv = ReadNumber(config, key(L"TA_PIV"), 0);
    s.plo = ReadNumber(config, key(L"TA_PLO"), 0);
    s.plv = ReadNumber(config, key(L"TA_PLV"), 0);
    s.tbv = ReadNumber(config, key(L"TA_TBV"), a5 ? 125 : 400);
    s.tbh = ReadNumber(config, key(L"TA_TBH"), a5 ? 750 : 1125);
    s.tbd = ReadNumber(config, key(L"TA_TBD"), a5 ? 750 : 1125);
    s.dta = ReadText(config, key(L"TA_DTA"), L"Data: ");
    s.bmp = ReadText(config, key(L"TA_BMP"), wxString());
    s.x = ReadNumber(config, key(L"TA_X"), a5 ? 70 : 125);
    s.y = ReadNumber(config, key(L"TA_Y"), a5 ? 80 : 185);
    const LogicalPage page = ReadLogicalPage(config, a5);
    s.pageW = page.width;
    s.pageH = page.height;

    // Company data has no A5 set: these keys carry no suffix.
    s.soc = ReadText(config, L"/Settings/GN_SOC", wxString());
    s.via = ReadText(config, L"/Settings/GN_VIA", wxString());
    s.loc = ReadText(config, L"/Settings/GN_LOC", wxString());
    s.tel = ReadText(config, L"/Settings/GN_TEL", wxString());
    s.fax = ReadText(config, L"/Settings/GN_FAX", wxString());
    s.mai = ReadText(config, L"/Settings/GN_MAI", wxString());
    s.iva = ReadText(config, L"/Settings/GN_IVA", wxString());

    // Text sizes go through ReadSize, so they fall back to the default when 0 or less.
    s.fst1a = ReadSize(config, L"/Settings/FST1A", 23);
    s.fst1b = ReadSize(config, L"/Settings/FST1B", 28);
    s.fst1c = ReadSize(config, L"/Settings/FST1C", 17);
    s.fst2a = ReadSize(config, L"/Settings/FST2A", 23);
    s.fst2b = ReadSize(config, L"/Settings/FST2B", 25);
    s.fst2c = ReadSize(config, L"/Settings/FST2C", 17);
    s.fst3a = ReadSize(config, L"/Settings/FST3A", 22);
    s.fst3b = ReadSize(config, L"/Settings/FST3B", 25);
    s.fst3c = ReadSize(config, L"/Settings/FST3C", 17);
    s.fst4a = ReadSize(config, L"/Settings/FST4A", 23);
    s.fst4b = ReadSize(config, L"/Settings/FST4B", 24);
    s.fst4c = ReadSize(config, L"/Settings/FST4C", 17);
    s.fst4d = ReadSize(config, L"/Settings/FST4D", 28);
    // Alignment and code length are choices where 0 is valid, so they keep any stored value.
    s.fst4e = ReadNumber(config, L"/Settings/FST4E", 1);
    s.fst4f = ReadNumber(config, L"/Settings/FST4F", 0);
    return s;
}

int DocT3LastPageLimit(const KobPanelData& data) {
    // Starts at 1110 and takes off 45 for each optional row of the T3 list: discount, deposit and
    // postage. VAT takes 90 for its two rows; without VAT, a deposit takes another 45 for the sum
    // row. Discount with VAT: 1110 - 45 - 90 = 975; a deposit alone: 1110 - 45 - 45 = 1020.
    int limit = 1110;
    if (data.SCONTO != 0.0) limit -= 45;
    if (data.ACCONTO != 0.0) limit -= 45;
    if (data.PORTO != 0.0) limit -= 45;
    if (data.IVA != 0.0) {
        limit -= 90;
    } else if (data.ACCONTO != 0.0) {
        limit -= 45;
    }
    return limit;
}

bool GetDocPageMetrics(const KobPanelData& data, const DocPrintSettings& s,
                       DocPageMetrics* metrics) {
    DocPageMetrics m;
    // Values in DocPageMetrics order: font size, line height, subject width, description width,
    // page limit, last-page limit, short-head gain.
    switch (data.FORMATO) {
        case 0:
            m = {static_cast<int>(s.fst1b), 50, 1650, 970, 1600, 1450, 800};
            break;
        case 1:
            m = {static_cast<int>(s.fst2b), 50, 1650, 760, 1600, 1350, 800};
            break;
        case 2:
            // T3 has 45-unit lines, narrower columns and a last-page limit that depends on which
            // totals rows the document has.
            m = {static_cast<int>(s.fst3b), 45, 1200, 720, 1155, DocT3LastPageLimit(data), 550};
            break;
        case 3:
            // T4's description column is 895 wide with fst4f 1, else 760.
            m = {static_cast<int>(s.fst4b), 50, 1650, s.fst4f == 1 ? 895 : 760, 1600, 1450, 800};
            break;
        default:
            // An unknown FORMATO leaves *metrics as it was.
            return false;
    }
    *metrics = m;
    return true;
}

DocPages PaginateDocument(int concerneLines, const std::vector<int>& rowLines,
                          const DocPageMetrics& m, bool shortHead, bool totals) {
    DocPages pages;
    // A negative line count counts as no subject.
    pages.concerneHeight = std::max(0, concerneLines) * m.lineHeight;
    // On page 1, the subject and a 100-unit gap come before the first line.
    int y = pages.concerneHeight != 0 ? pages.concerneHeight + 100 : 0;
    pages.pageStart.push_back(0);
    const int n = static_cast<int>(rowLines.size());
    for (int i = 0; i < n; ++i) {
        // A line with 0 printed lines still takes one.
        const int h = std::max(1, rowLines[i]) * m.lineHeight;
        y += h;
        // Take lineHeight 50, pageLimit 1600 and a 2-line subject: y starts at 200 and 28
        // single-line rows reach 1600. The 29th row (index 28) makes 1650, so page 2 starts at
        // index 28 with y = 50, or 50 - 800 = -750 with a short head of gain 800. If the very
        // first line already passes the limit, 0 is pushed a second time and page 1 holds the
        // subject only.
        if (y > m.pageLimit) {
            y = h - (shortHead ? m.shortHeadGain : 0);
            ++pages.pageCount;
            pages.pageStart.push_back(i);
        }
    }
    // The closing entry n ends the last page of lines.
    pages.pageStart.push_back(n);
    // y is the height used on the last page. Passing lastPageLimit adds a page whose start and end
    // are both n, which holds no lines, only the totals. With no lines at all, pageStart is {0, 0}
    // and only the subject's height decides.
    if (totals && y > m.lastPageLimit) {
        ++pages.pageCount;
        pages.pageStart.push_back(n);
    }
    return pages;
}

int CountPrintLines(const TextWidthFunc& measure, const wxString& text, int width) {
    // One printed line for each entry that WrapTextLines returns.
    return static_cast<int>(WrapTextLines(measure, text, width).size());
}

wxString DocPrintTitle(const KobPanelData& data) {
    return data.DOCUMENTO + L" N° " + DocumentNumberText(data.RIFLINK, data.NKOB);
}

wxString VatNumberLine(const wxString& number) {
    if (number.empty()) return wxString();
    // Splits the 12 characters into four groups of three: a "-" after the first, "." after the
    // second and third, and " IVA" after the last.
    if (number.length() == 12) {
        return number.Mid(0, 3) + L"-" + number.Mid(3, 3) + L"." + number.Mid(6, 3) + L"." +
               number.Mid(9, 3) + L" IVA";
    }
    return L"Numero IVA: " + number;
}

wxString CurrencySign(long valuta) {
    switch (valuta) {
        case 0:
            return L"Fr";
        case 1:
            return L"€";
        case 2:
            return L"$";
        default:
            return wxString();
    }
}

std::vector<DocTotalsRow> DocTotalsBoxes(const KobPanelData& d, const DocTotalTexts& t) {
    // Boxes come in a fixed order, each only when its value applies. The sum box shows only with
    // an open deposit and no VAT, where no "Totale senza IVA" box comes before the deposit; its
    // value is t.totale.
    std::vector<DocTotalsRow> boxes;
    if (d.SCONTO != 0.0)
        boxes.push_back(Row(L"Sconto del " + Amount(d.SCONTO) + L"%", Discount(d), true));
    if (d.IVA != 0.0) {
        boxes.push_back(Row(L"Totale senza IVA", t.somma, true));
        boxes.push_back(Row(d.IVAINCL ? L"IVA inclusa" : L"IVA", Amount(d.IVA) + L"%"));
        boxes.push_back(Row(L"IVA " + CurrencySign(d.VALUTA), t.iva));
    }
    if (d.PORTO != 0.0) boxes.push_back(Row(L"Porto", Amount(d.PORTO)));
    if (OpenDeposit(d) && d.IVA == 0.0) boxes.push_back(Row(L"Somma", t.totale));
    if (OpenDeposit(d)) boxes.push_back(Row(L"Acconto", L"-" + Amount(d.ACCONTO)));
    return boxes;
}

DocTotalsRow DocAmountDueBox(const KobPanelData& d, const DocTotalTexts& t) {
    DocTotalsRow box;
    // VALUTA 1 with an open deposit gives "Scoperto €"; a paid document gives "Totale " with the
    // whole total.
    box.label = (OpenDeposit(d) ? L"Scoperto " : L"Totale ") + CurrencySign(d.VALUTA);
    box.value = d.PAGATO ? t.totale : t.daPagare;
    box.bold = true;
    return box;
}

std::vector<DocTotalsRow> DocT2TotalsRows(const KobPanelData& d, const DocTotalTexts& t) {
    std::vector<DocTotalsRow> rows;
    const DocTotalsRow discount = Row(L"Sconto " + Amount(d.SCONTO) + L"%", Discount(d));
    DocTotalsRow amount = AmountRow(d, t);
    // With VAT, each row has a fixed place, 50 apart from 2345 to 2545. A row left out (no
    // discount, no open deposit) leaves its slot empty rather than moving the rows below it.
    if (d.IVA != 0.0) {
        auto at = [&rows](DocTotalsRow row, int y) {
            row.y = y;
            rows.push_back(row);
        };
        if (d.SCONTO != 0.0) at(discount, 2345);
        at(Row(L"Totale senza IVA", t.somma), 2395);
        at(Row((d.IVAINCL ? L"IVA inclusa " : L"IVA ") + Amount(d.IVA) + L"%", t.iva), 2445);
        if (OpenDeposit(d)) at(Row(L"Acconto", L"-" + Amount(d.ACCONTO)), 2495);
        at(amount, 2545);
        return rows;
    }
    // No discount and no deposit at all: a single row at 2445, labelled "IMPORTO TOTALE", with the
    // whole total.
    if (d.SCONTO == 0.0 && d.ACCONTO == 0.0) {
        amount.label = L"IMPORTO TOTALE";
        amount.value = t.totale;
        amount.y = 2445;
        rows.push_back(amount);
        return rows;
    }
    // Otherwise rows stack 50 apart, from 2370 when both discount and deposit are set, else from
    // 2420. Discount with an open deposit: discount 2370, sum 2420, deposit 2470, amount 2520.
    // Discount alone: 2420 and 2470. A paid deposit without discount leaves the amount alone at
    // 2420.
    int r = d.SCONTO != 0.0 && d.ACCONTO != 0.0 ? 2370 : 2420;
    auto next = [&rows, &r](DocTotalsRow row) {
        row.y = r;
        r += 50;
        rows.push_back(row);
    };
    if (d.SCONTO != 0.0) next(discount);
    if (OpenDeposit(d)) {
        next(Row(L"Somma", t.somma));
        next(Row(L"Acconto", L"-" + Amount(d.ACCONTO)));
    }
    next(amount);
    return rows;
}

std::vector<DocTotalsRow> DocT3TotalsRows(const KobPanelData& d, const DocTotalTexts& t) {
    std::vector<DocTotalsRow> rows;
    if (d.SCONTO != 0.0) rows.push_back(Row(L"Sconto del " + Amount(d.SCONTO) + L"%", Discount(d)));
    if (d.IVA != 0.0) {
        rows.push_back(Row(L"Totale senza IVA", t.somma));
        // The VAT label prints the editor's rate text t.ivaRate rather than formatting d.IVA.
        rows.push_back(Row(
            wxString(L"IVA") + (d.IVAINCL ? L" inclusa" : L"") + L" " + t.ivaRate + L"%", t.iva));
    }
    if (d.PORTO != 0.0) rows.push_back(Row(L"Porto", Amount(d.PORTO)));
    if (OpenDeposit(d) && d.IVA == 0.0) rows.push_back(Row(L"Somma", t.somma));
    if (OpenDeposit(d)) rows.push_back(Row(L"Acconto", L"-" + Amount(d.ACCONTO)));
    // The amount row always comes last.
    rows.push_back(AmountRow(d, t));
    return rows;
}
