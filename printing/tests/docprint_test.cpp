// The rules of the document printout: settings with their defaults, page breaks as tables of
// line heights, the composed texts and the totals rows of each layout.
#include "docprint.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <string>
#include <vector>

#include "dbtext.h"
#include "doctotals.h"
#include "listtext.h"
#include "money.h"

namespace {

// Builds a file config from in-memory text, so each test states its settings as an INI string. An
// empty string gives a config with no keys, and every reader then falls back to its defaults.
std::unique_ptr<wxFileConfig> Config(const char* text) {
    wxStringInputStream in(wxString::FromUTF8(text));
    return std::make_unique<wxFileConfig>(in);
}

TEST(DocPrintSettings, DefaultsOfBothSetsAndTheirOwnKeys) {
    auto empty = Config("");
    // The second argument picks the set: false reads the A4 keys and the A4 page (2100 x 2970 in
    // 0.1 mm), true reads the T3 keys and the A5 page.
    const DocPrintSettings a4 = ReadDocPrintSettings(*empty, false);
    EXPECT_EQ("", Utf8(a4.fnt));
    EXPECT_EQ(0, a4.tes);
    EXPECT_EQ(400, a4.tbv);
    EXPECT_EQ(1125, a4.tbh);
    EXPECT_EQ(1125, a4.tbd);
    EXPECT_EQ("Data: ", Utf8(a4.dta));
    EXPECT_EQ(125, a4.x);
    EXPECT_EQ(185, a4.y);
    EXPECT_EQ(2100, a4.pageW);
    EXPECT_EQ(2970, a4.pageH);
    // The fifteen layout settings in declaration order, matched by position with the defaults
    // below. fst4e is an alignment rather than a point size, as the next test shows.
    const long sizes[] = {a4.fst1a, a4.fst1b, a4.fst1c, a4.fst2a, a4.fst2b,
                          a4.fst2c, a4.fst3a, a4.fst3b, a4.fst3c, a4.fst4a,
                          a4.fst4b, a4.fst4c, a4.fst4d, a4.fst4e, a4.fst4f};
    const long defaults[] = {23, 28, 17, 23, 25, 17, 22, 25, 17, 23, 24, 17, 28, 1, 0};
    // Streaming i names the failing entry, since the values alone repeat (23 and 17 each occur
    // several times).
    for (size_t i = 0; i < 15; ++i) EXPECT_EQ(defaults[i], sizes[i]) << i;

    // The A5 defaults: a smaller origin (70, 80), smaller header offsets and a 1480 x 2100 page.
    const DocPrintSettings a5 = ReadDocPrintSettings(*empty, true);
    EXPECT_EQ(125, a5.tbv);
    EXPECT_EQ(750, a5.tbh);
    EXPECT_EQ(750, a5.tbd);
    EXPECT_EQ(70, a5.x);
    EXPECT_EQ(80, a5.y);
    EXPECT_EQ(1480, a5.pageW);
    EXPECT_EQ(2100, a5.pageH);

    // Each set reads only its own keys; company data and sizes are shared.
    auto set = Config(
        "[Settings]\nTA_X=200\nTA_Y=300\nTA_TES=1\nTA_DTA=Lugano, \nTA_PIO=15\nTA_TBV=450\n"
        "TA_X_T3=90\nTA_TES_T3=0\nTA_BMP_T3=/tmp/logo.png\nTA_FNT=Sans Bold 30\n"
        "P4X=2000\nP4Y=2800\nP5X=1400\nP5Y=2000\nGN_SOC=Ditta Rossi SA\nGN_IVA=CHE123456789\n"
        "FST1B=30\nFST4F=1\n");
    // TA_ keys feed the A4 set and TA_..._T3 keys the A5 set, while the GN_ company keys and the
    // FST sizes feed both. That is why the A5 x is 90 but its y keeps the default 80.
    const DocPrintSettings b4 = ReadDocPrintSettings(*set, false);
    EXPECT_EQ(200, b4.x);
    EXPECT_EQ(300, b4.y);
    EXPECT_EQ(1, b4.tes);
    EXPECT_EQ("Lugano, ", Utf8(b4.dta));
    EXPECT_EQ(15, b4.pio);
    EXPECT_EQ(450, b4.tbv);
    // Only TA_BMP_T3 is given, so the A4 set has no logo. Likewise TA_FNT reaches A4 and leaves
    // the A5 font empty.
    EXPECT_EQ("", Utf8(b4.bmp));
    EXPECT_EQ("Sans Bold 30", Utf8(b4.fnt));
    EXPECT_EQ(2000, b4.pageW);
    EXPECT_EQ(2800, b4.pageH);
    EXPECT_EQ("Ditta Rossi SA", Utf8(b4.soc));
    EXPECT_EQ(30, b4.fst1b);
    EXPECT_EQ(1, b4.fst4f);
    const DocPrintSettings b5 = ReadDocPrintSettings(*set, true);
    EXPECT_EQ(90, b5.x);
    EXPECT_EQ(80, b5.y);  // only the A4 key is set: the A5 default applies
    EXPECT_EQ(0, b5.tes);
    EXPECT_EQ("Data: ", Utf8(b5.dta));
    EXPECT_EQ(125, b5.tbv);
    EXPECT_EQ("/tmp/logo.png", Utf8(b5.bmp));
    EXPECT_EQ("", Utf8(b5.fnt));
    EXPECT_EQ(1400, b5.pageW);
    EXPECT_EQ(2000, b5.pageH);
    EXPECT_EQ("CHE123456789", Utf8(b5.iva));
    EXPECT_EQ(30, b5.fst1b);
}

TEST(DocPrintSettings, SizesThatCannotBePrintedFallBackToTheDefault) {
    // Every page size and font size here is 0 or negative, so none can be printed, and each is
    // replaced by its own default. FST4E is the exception, because 0 is a valid choice for it.
    auto bad = Config("[Settings]\nP4X=0\nP4Y=-10\nP5X=-1\nP5Y=0\nFST1B=0\nFST3C=-4\nFST4E=0\n");
    const DocPrintSettings a4 = ReadDocPrintSettings(*bad, false);
    EXPECT_EQ(2100, a4.pageW);
    EXPECT_EQ(2970, a4.pageH);
    EXPECT_EQ(28, a4.fst1b);
    EXPECT_EQ(17, a4.fst3c);
    EXPECT_EQ(0, a4.fst4e);  // an alignment, not a size: 0 is "left"
    const DocPrintSettings a5 = ReadDocPrintSettings(*bad, true);
    EXPECT_EQ(1480, a5.pageW);
    EXPECT_EQ(2100, a5.pageH);
}

// A document of the given layout whose totals are computed (CALCOLA). The tests below set only the
// fields they look at.
KobPanelData Doc(long formato) {
    KobPanelData d;
    d.FORMATO = formato;
    d.CALCOLA = true;
    return d;
}

// The one logical page of every printout: each size of 0 or less gives its own default.
TEST(LogicalPage, SizesThatCannotBePrintedFallBackPerDimension) {
    struct Case {
        const char* text;
        bool a5;
        long width, height;
    };
    // Each dimension falls back on its own: P4X=-5 with P4Y=2800 gives 2100 x 2800. The A5 case
    // also sets P4X=0 to show that an A4 key does not touch the A5 page.
    const Case cases[] = {
        {"", false, 2100, 2970},
        {"", true, 1480, 2100},
        {"[Settings]\nP4X=1900\nP4Y=2800\n", false, 1900, 2800},
        {"[Settings]\nP4X=0\nP4Y=0\n", false, 2100, 2970},
        {"[Settings]\nP4X=-5\nP4Y=2800\n", false, 2100, 2800},
        {"[Settings]\nP4X=1900\nP4Y=-1\n", false, 1900, 2970},
        {"[Settings]\nP5X=0\nP5Y=-30\nP4X=0\n", true, 1480, 2100},
        {"[Settings]\nP5X=1400\nP5Y=0\n", true, 1400, 2100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.a5 ? " A5" : " A4"));
        auto config = Config(c.text);
        // The logical page and the page held in the settings must agree in every case.
        const LogicalPage page = ReadLogicalPage(*config, c.a5);
        EXPECT_EQ(page.width, c.width);
        EXPECT_EQ(page.height, c.height);
        const DocPrintSettings s = ReadDocPrintSettings(*config, c.a5);
        EXPECT_EQ(s.pageW, c.width);
        EXPECT_EQ(s.pageH, c.height);
    }
}

TEST(DocPageMetrics, ConstantsOfEachLayout) {
    auto empty = Config("");
    DocPrintSettings s = ReadDocPrintSettings(*empty, false);
    struct Case {
        long formato;
        long fst4f;
        DocPageMetrics expect;
    };
    // Fields in order: fontSize, lineHeight, concerneWidth, descWidth, pageLimit, lastPageLimit,
    // shortHeadGain. The font sizes 28, 25, 25 and 24 are the defaults of fst1b, fst2b, fst3b and
    // fst4b. fst4f=1 widens the T4 description from 760 to 895.
    const Case cases[] = {
        {0, 0, {28, 50, 1650, 970, 1600, 1450, 800}}, {1, 0, {25, 50, 1650, 760, 1600, 1350, 800}},
        {2, 0, {25, 45, 1200, 720, 1155, 1020, 550}}, {3, 0, {24, 50, 1650, 760, 1600, 1450, 800}},
        {3, 1, {24, 50, 1650, 895, 1600, 1450, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formato);
        s.fst4f = c.fst4f;
        KobPanelData d = Doc(c.formato);
        // IVA is set because the T3 last-page limit depends on the VAT rows: it is 1020 here, as
        // in the VAT-only case of the next test.
        d.IVA = 8.1;
        DocPageMetrics m;
        ASSERT_TRUE(GetDocPageMetrics(d, s, &m));
        EXPECT_EQ(c.expect.fontSize, m.fontSize);
        EXPECT_EQ(c.expect.lineHeight, m.lineHeight);
        EXPECT_EQ(c.expect.concerneWidth, m.concerneWidth);
        EXPECT_EQ(c.expect.descWidth, m.descWidth);
        EXPECT_EQ(c.expect.pageLimit, m.pageLimit);
        EXPECT_EQ(c.expect.lastPageLimit, m.lastPageLimit);
        EXPECT_EQ(c.expect.shortHeadGain, m.shortHeadGain);
    }
    // On an unknown layout the call fails and must leave the output as it was, so the preset
    // fontSize of 1 survives.
    DocPageMetrics untouched{1, 2, 3, 4, 5, 6, 7};
    for (long formato : {-1L, 4L}) {
        EXPECT_FALSE(GetDocPageMetrics(Doc(formato), s, &untouched));
        EXPECT_EQ(1, untouched.fontSize);
    }
}

TEST(DocPageMetrics, T3KeepsRoomForEachOptionalTotalsRow) {
    struct Case {
        double sconto, acconto, porto, iva;
        int limit;
    };
    // Each optional totals row takes one T3 line of 45 from 1110. VAT alone or a deposit alone
    // adds two rows (1020), a deposit with VAT three (975), discount, postage and VAT four (930),
    // and all four inputs five (885).
    const Case cases[] = {
        {0, 0, 0, 0, 1110},    {5, 0, 3, 8.1, 930},   {0, 100, 0, 0, 1020},
        {0, 100, 0, 8.1, 975}, {5, 100, 3, 8.1, 885}, {0, 0, 0, 8.1, 1020},
    };
    for (const Case& c : cases) {
        KobPanelData d = Doc(2);
        d.SCONTO = c.sconto;
        d.ACCONTO = c.acconto;
        d.PORTO = c.porto;
        d.IVA = c.iva;
        EXPECT_EQ(c.limit, DocT3LastPageLimit(d))
            << c.sconto << " " << c.acconto << " " << c.porto << " " << c.iva;
    }
}

// Page breaks as a table: printed lines per grid line in, page boundaries out.
TEST(PaginateDocument, PageBoundaries) {
    // t1 holds the default T1 metrics. t3 holds those of T3 with discount, postage and VAT, whose
    // last page keeps 930.
    const DocPageMetrics t1{28, 50, 1650, 970, 1600, 1450, 800};
    const DocPageMetrics t3{25, 45, 1200, 720, 1155, 930, 550};
    struct Case {
        const char* what;
        DocPageMetrics m;
        int concerne;
        std::vector<int> rows;
        bool shortHead;
        bool totals;
        int concerneHeight;
        std::vector<int> starts;
    };
    // Each value is the number of printed lines of one grid row, and each printed line is
    // lineHeight tall (50 in T1). A row of 0 printed lines still takes one line.
    const std::vector<int> one(1, 1), ones32(32, 1), ones33(33, 1), ones27(27, 1), ones100(100, 1),
        ones24(24, 1);
    std::vector<int> tall{1, 40, 1};
    // T1: 1600 / 50 gives 32 lines a page. A three-line subject takes 150 plus 100, so 24 lines
    // end at 250 + 1200 = 1450, the last-page limit, while 27 lines end at 1600 and push the
    // totals onto a page of their own. With the short head, later pages hold 2400, which is 48
    // lines. T3: 1155 / 45 keeps 25 lines and 1705 / 45 keeps 37. 21 lines (945) pass 930, while
    // 20 lines (900) stay within it.
    const Case cases[] = {
        {"only the empty last line", t1, 0, one, false, true, 0, {0, 1}},
        {"no lines at all", t1, 0, {}, false, true, 0, {0, 0}},
        {"a line an empty description still takes", t1, 0, {0, 0}, false, false, 0, {0, 2}},
        {"y reaching exactly the limit stays", t1, 0, ones32, false, false, 0, {0, 32}},
        {"the next line opens page 2", t1, 0, ones33, false, false, 0, {0, 32, 33}},
        {"three-line subject: 150 + 100 before the lines, the totals just fit",
         t1,
         3,
         ones24,
         false,
         true,
         150,
         {0, 24}},
        {"the totals do not fit under the last line", t1, 3, ones27, false, true, 150, {0, 27, 27}},
        {"no totals page without totals", t1, 3, ones27, false, false, 150, {0, 27}},
        {"pages of 32 lines", t1, 0, ones100, false, true, 0, {0, 32, 64, 96, 100}},
        {"with the short head later pages hold 2400",
         t1,
         0,
         ones100,
         true,
         false,
         0,
         {0, 32, 80, 100}},
        {"a line taller than a page gets a page of its own",
         t1,
         0,
         tall,
         false,
         false,
         0,
         {0, 1, 2, 3}},
        {"a first line taller than a page leaves page 1 empty",
         t1,
         0,
         {40},
         false,
         true,
         0,
         {0, 0, 1, 1}},
        {"T3: 1155 on page 1, 1705 with the short head",
         t3,
         0,
         std::vector<int>(64, 1),
         true,
         false,
         0,
         {0, 25, 62, 64}},
        {"T3: the last page keeps room for its totals list",
         t3,
         0,
         std::vector<int>(21, 1),
         false,
         true,
         0,
         {0, 21, 21}},
        {"T3: up to the last-page limit the totals stay",
         t3,
         0,
         std::vector<int>(20, 1),
         false,
         true,
         0,
         {0, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // pageStart lists the first row of each page and ends with the row count. A page that
        // holds only the totals shows as a repeated entry, as in {0, 27, 27}.
        const DocPages p = PaginateDocument(c.concerne, c.rows, c.m, c.shortHead, c.totals);
        EXPECT_EQ(c.concerneHeight, p.concerneHeight);
        EXPECT_EQ(c.starts, p.pageStart);
        // pageCount is one less than the size of pageStart, so a document with no rows still has
        // one page ({0, 0}).
        EXPECT_EQ(static_cast<int>(c.starts.size()) - 1, p.pageCount);
    }
}

TEST(PaginateDocument, CountsPrintLinesAsTheWrapperCutsThem) {
    // Each character is 10 wide, so a line of 100 holds ten characters. "uno due tre quattro
    // cinque" breaks into "uno due", "tre", "quattro" and "cinque". An empty text takes no line,
    // and an 11-letter word takes two.
    const TextWidthFunc tenPerChar = [](const wxString& s) { return int(s.length()) * 10; };
    EXPECT_EQ(0, CountPrintLines(tenPerChar, wxString(), 100));
    EXPECT_EQ(1, CountPrintLines(tenPerChar, L"uno due", 100));
    EXPECT_EQ(4, CountPrintLines(tenPerChar, L"uno due tre quattro cinque", 100));
    // A single word exactly as wide as the line still ends the loop.
    EXPECT_EQ(1, CountPrintLines(tenPerChar, L"abcdefghij", 100));
    EXPECT_EQ(2, CountPrintLines(tenPerChar, L"abcdefghijk", 100));
}

TEST(DocPrintTexts, TitleVatAndCurrency) {
    KobPanelData d;
    d.DOCUMENTO = L"Fattura";
    d.RIFLINK = 1;
    d.NKOB = 26;
    // RIFLINK prints as two uppercase hex digits and NKOB as six: 1 and 26 give 01.00001A, and 16
    // and 255 give 10.0000FF.
    EXPECT_EQ("Fattura N° 01.00001A", Utf8(DocPrintTitle(d)));
    d.RIFLINK = 16;
    d.NKOB = 255;
    EXPECT_EQ("Fattura N° 10.0000FF", Utf8(DocPrintTitle(d)));

    // A CHE number is grouped as CHE-123.456.789 and followed by "IVA". Other text, such as
    // 123456, gets the "Numero IVA: " label, and an empty number prints nothing.
    EXPECT_EQ("CHE-123.456.789 IVA", Utf8(VatNumberLine(L"CHE123456789")));
    EXPECT_EQ("Numero IVA: 123456", Utf8(VatNumberLine(L"123456")));
    EXPECT_EQ("", Utf8(VatNumberLine(wxString())));

    // VALUTA 0, 1 and 2 map to Fr, euro and dollar. An unknown code such as 5 gives no sign.
    EXPECT_EQ("Fr", Utf8(CurrencySign(0)));
    EXPECT_EQ("€", Utf8(CurrencySign(1)));
    EXPECT_EQ("$", Utf8(CurrencySign(2)));
    EXPECT_EQ("", Utf8(CurrencySign(5)));
}

// Net, VAT rate, VAT amount, total and amount due, each a different figure so that every expected
// row shows which text it took. "Somma", for example, reads 1081.00 (the total) in the boxes but
// 1000.00 (the net) in T2 and T3.
const DocTotalTexts kTexts{L"1000.00", L"8.10", L"81.00", L"1081.00", L"581.00"};

// Writes each row as "y label=value", leaving y out when it is 0, adding (c) for centred and (b)
// for bold, and joining rows with " | ".
std::string Rows(const std::vector<DocTotalsRow>& rows) {
    std::string out;
    for (const DocTotalsRow& r : rows) {
        if (!out.empty()) out += " | ";
        if (r.y) out += std::to_string(r.y) + " ";
        out += Utf8(r.label) + "=" + Utf8(r.value);
        if (r.centred) out += " (c)";
        if (r.bold) out += " (b)";
    }
    return out;
}

struct TotalsCase {
    const char* what;
    double sconto, acconto, porto, iva;
    bool pagato, ivaincl;
    long valuta;
    const char* expect;
};

KobPanelData TotalsDoc(const TotalsCase& c) {
    KobPanelData d = Doc(0);
    // Discounts are taken from SOMMA, so 10 % of 1050 gives -105.00 and 5 % gives -52.50. The
    // other figures shown come from kTexts.
    d.SOMMA = 1050.0;
    d.SCONTO = c.sconto;
    d.ACCONTO = c.acconto;
    d.PORTO = c.porto;
    d.IVA = c.iva;
    d.PAGATO = c.pagato;
    d.IVAINCL = c.ivaincl;
    d.VALUTA = c.valuta;
    return d;
}

TEST(DocTotalsRows, BoxesOfT1AndT4) {
    const TotalsCase cases[] = {
        {"VAT only", 0, 0, 0, 8.1, false, false, 0,
         "Totale senza IVA=1000.00 (c) | IVA=8.10% | IVA Fr=81.00 || Totale Fr=581.00 (b)"},
        {"everything, VAT included, euro", 10, 500, 5, 8.1, false, true, 1,
         "Sconto del 10.00%=-105.00 (c) | Totale senza IVA=1000.00 (c) | IVA inclusa=8.10% | "
         "IVA €=81.00 | Porto=5.00 | Acconto=-500.00 || Scoperto €=581.00 (b)"},
        {"no VAT, open deposit: the sum is the total", 0, 500, 0, 0, false, false, 0,
         "Somma=1081.00 | Acconto=-500.00 || Scoperto Fr=581.00 (b)"},
        {"paid with a deposit", 0, 500, 0, 0, true, false, 2, " || Totale $=1081.00 (b)"},
    };
    for (const TotalsCase& c : cases) {
        SCOPED_TRACE(c.what);
        const KobPanelData d = TotalsDoc(c);
        std::vector<DocTotalsRow> rows = DocTotalsBoxes(d, kTexts);
        // The boxes come first and the amount-due box follows " || ". Its label is Scoperto when a
        // deposit is unpaid and Totale otherwise. Its value is the amount due, except on a paid
        // document, where it is the total.
        EXPECT_EQ(c.expect, Rows(rows) + " || " + Rows({DocAmountDueBox(d, kTexts)}));
    }
}

TEST(DocTotalsRows, PanelOfT2) {
    const TotalsCase cases[] = {
        {"VAT, nothing else", 0, 0, 0, 8.1, false, false, 0,
         "2395 Totale senza IVA=1000.00 | 2445 IVA 8.10%=81.00 | 2545 IMPORTO TOTALE=581.00 (b)"},
        {"VAT included, discount, deposit; no postage row", 5, 500, 7, 8.1, false, true, 0,
         "2345 Sconto 5.00%=-52.50 | 2395 Totale senza IVA=1000.00 | "
         "2445 IVA inclusa 8.10%=81.00 | 2495 Acconto=-500.00 | "
         "2545 IMPORTO SCOPERTO=581.00 (b)"},
        {"no VAT, discount and deposit", 5, 500, 0, 0, false, false, 0,
         "2370 Sconto 5.00%=-52.50 | 2420 Somma=1000.00 | 2470 Acconto=-500.00 | "
         "2520 IMPORTO SCOPERTO=581.00 (b)"},
        {"no VAT, no discount, no deposit", 0, 0, 0, 0, false, false, 0,
         "2445 IMPORTO TOTALE=1081.00 (b)"},
        {"no VAT, a paid deposit", 0, 500, 0, 0, true, false, 0, "2420 IMPORTO TOTALE=1081.00 (b)"},
    };
    for (const TotalsCase& c : cases) {
        SCOPED_TRACE(c.what);
        // T2 gives postage no row even when it is set. Its rows stand 50 apart, with a gap of 100
        // before the amount when VAT is shown without a discount or a deposit.
        EXPECT_EQ(c.expect, Rows(DocT2TotalsRows(TotalsDoc(c), kTexts)));
    }
}

TEST(DocTotalsRows, ListOfT3) {
    const TotalsCase cases[] = {
        {"VAT included", 0, 0, 0, 8.1, false, true, 0,
         "Totale senza IVA=1000.00 | IVA inclusa 8.10%=81.00 | IMPORTO TOTALE=581.00 (b)"},
        {"everything", 10, 500, 5, 8.1, false, false, 0,
         "Sconto del 10.00%=-105.00 | Totale senza IVA=1000.00 | IVA 8.10%=81.00 | "
         "Porto=5.00 | Acconto=-500.00 | IMPORTO SCOPERTO=581.00 (b)"},
        {"no VAT, open deposit", 0, 500, 0, 0, false, false, 0,
         "Somma=1000.00 | Acconto=-500.00 | IMPORTO SCOPERTO=581.00 (b)"},
        {"paid", 0, 500, 0, 0, true, false, 0, "IMPORTO TOTALE=1081.00 (b)"},
    };
    for (const TotalsCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Unlike T2, T3 prints a postage row. On a paid document only the total row remains.
        EXPECT_EQ(c.expect, Rows(DocT3TotalsRows(TotalsDoc(c), kTexts)));
    }
}

// The printed discount is the one the editor's totals took off: the sum less the printed
// discount (plus the printed VAT when the prices do not hold it) is the printed total, in every
// layout. 10.05 at 50 % is 5.025, whose discounted sum rounds to 5.03: the discount is 5.02.
TEST(DocTotalsRows, PrintedDiscountAddsUpInEachLayout) {
    struct Case {
        const char* price;
        double sconto, iva;
        bool ivaincl;
        const char* discount;
    };
    const Case cases[] = {
        {"10.05", 50, 0, false, "-5.02"},        {"10.05", 50, 8.1, false, "-5.02"},
        {"10.00", 33.33, 7.7, true, "-3.33"},    {"0.05", 50, 0, false, "-0.02"},
        {"1234.55", 2.13, 8.1, false, "-26.30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.price) + " at " + std::to_string(c.sconto));
        KobPanelData d = Doc(0);
        d.CALCOLA = true;
        d.VALUTA = 1;
        d.SCONTO = c.sconto;
        d.IVA = c.iva;
        d.IVAINCL = c.ivaincl;
        DocBodyLine line;
        for (const char* t : {"1", "C", "desc", c.price, "", ""})
            line.cells.push_back({0, wxString::FromUTF8(t)});
        // The totals are computed from the one grid line as the editor computes them. SOMMA is
        // then set from them, so every layout takes its discount from that same sum.
        const DocTotals totals = ComputeDocTotals(d, {line}, false);
        d.SOMMA = totals.somma;
        const DocTotalTexts texts{totals.netto, DocNumberText(c.iva, 2), totals.iva,
                                  totals.totaleText, totals.daPagare};
        // With VAT included, the prices already hold it, so the VAT adds nothing to the total.
        const long long vat = c.ivaincl ? 0 : CentsOfText(totals.iva);

        std::vector<std::vector<DocTotalsRow>> layouts = {
            DocTotalsBoxes(d, texts), DocT2TotalsRows(d, texts), DocT3TotalsRows(d, texts)};
        for (const auto& rows : layouts) {
            ASSERT_FALSE(rows.empty());
            // Each layout opens its rows with the discount, so front() is the row to check.
            EXPECT_EQ(c.discount, Utf8(rows.front().value)) << Utf8(rows.front().label);
            // The total in cents is the sum plus the negative discount plus the VAT. For 10.05 at
            // 50 % without VAT that is 1005 - 502 = 503.
            EXPECT_EQ(CentsOfText(totals.totaleText),
                      money::Cents(d.SOMMA) + CentsOfText(rows.front().value) + vat);
        }
    }
}

}  // namespace
