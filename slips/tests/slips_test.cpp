// The PVR slip as texts and places: the coding line (against coding lines of real slips and with
// every check digit recomputed here), the reference block, the amount boxes and the other slip
// texts, and the lines of the A4 information block.
#include <gtest/gtest.h>

#include <algorithm>

#include "checkdigits.h"
#include "csvtable.h"
#include "pvrslip.h"

using kobtest::CsvTable;

namespace {

// Modulo 10 recursive check digit, written from the standard's carry table independently of
// PVRNumCheck.
int Mod10(const wxString& digits) {
    static const int carryTable[10] = {0, 9, 4, 6, 8, 2, 7, 1, 3, 5};
    int carry = 0;
    for (wxUniChar c : digits) carry = carryTable[(carry + (c.GetValue() - '0')) % 10];
    return (10 - carry) % 10;
}

bool EndsWithCheckDigit(const wxString& s) {
    return s.length() > 1 && s.Last() == wxUniChar('0' + Mod10(s.Left(s.length() - 1)));
}

// The three parts of a coding line: "head>", "reference+ ", "account>".
struct Parts {
    wxString head, reference, account;
};
bool Split(const wxString& line, Parts* p) {
    wxString rest;
    p->head = line.BeforeFirst('>', &rest);
    wxString tail;
    p->reference = rest.BeforeFirst('+', &tail);
    if (!tail.StartsWith(" ") || !tail.EndsWith(">")) return false;
    p->account = tail.Mid(1, tail.length() - 2);
    return !p->head.empty() && !rest.empty();
}

CedPanelData PvrLayout() {
    CedPanelData l;
    l.RIF = 1;
    l.IMP = true;
    l.IMP_R_O = 500;
    l.IMP_R_V = 400;
    l.IMP_G_O = 1100;
    l.IMP_G_V = 410;
    l.DIST_NUM = 50;
    l.DIST_DEC = 80;
    l.PVR_P = true;
    l.PVR_O = 2050;
    l.PVR_V = 900;
    l.PVR_RO = 2000;
    l.PVR_RV = 300;
    return l;
}

SlipDocument Document() {
    SlipDocument d;
    d.customer = wxString::FromUTF8("Müller AG");
    d.street = "Via Cantonale 5";
    d.place = "6900 Lugano";
    d.number = "01.00001A";
    d.date = "05.03.2021";
    d.amount = "3949.75";
    d.reference = "210000000003139471430009017";
    d.account = "010001628";
    return d;
}

std::vector<SlipText> WithFont(const std::vector<SlipText>& texts, SlipTextFont font) {
    std::vector<SlipText> out;
    std::copy_if(texts.begin(), texts.end(), std::back_inserter(out),
                 [font](const SlipText& t) { return t.font == font; });
    return out;
}

const SlipText* Find(const std::vector<SlipText>& texts, const wxString& text) {
    for (const SlipText& t : texts)
        if (t.text == text) return &t;
    return nullptr;
}

}  // namespace

// --- Coding line -------------------------------------------------------------------------------

TEST(PVRCodingLine, TypeCodesAmountsAndReferences) {
    struct Case {
        int currency;
        bool withAmount;
        const char* amount;
        const char* reference;
        const char* account;
        const char* expected;
    };
    const Case cases[] = {
        // Francs with and without amount, 27-digit references.
        {0, true, "3949.75", "120000000000234478943216899", "010001628",
         "0100003949753>120000000000234478943216899+ 010001628>"},
        {0, false, "3949.75", "904370000000000000007078109", "010037882",
         "042>904370000000000000007078109+ 010037882>"},
        // Euro with and without amount.
        {1, true, "123.45", "210000000003139471430009017", "010001628",
         "2100000123456>210000000003139471430009017+ 010001628>"},
        {1, false, "123.45", "210000000003139471430009017", "010001628",
         "319>210000000003139471430009017+ 010001628>"},
        // A 27-digit reference with 18 leading zeros shrinks to 16 digits.
        {0, true, "0.50", "000000000000000000123456786", "010001628",
         "0100000000509>0000000123456786+ 010001628>"},
        // A 16-digit reference; the account in display form; seven franc digits.
        {0, true, "1234567.89", "1234567890123456", "01-162-8",
         "0101234567899>1234567890123456+ 010001628>"},
        // The largest amount a coding line can carry; blanks in the reference.
        {0, true, "99999999.99", "12345 67890 123456", "010001628",
         "0199999999991>1234567890123456+ 010001628>"},
        // An empty amount is coded as no amount, whatever IMP says.
        {0, true, "", "", "010001628", "042>0000000000000000+ 010001628>"},
        {1, true, "  ", "", "010001628", "319>0000000000000000+ 010001628>"},
        // An all-zero reference is sixteen zeros.
        {1, true, "3949.75", "000000000000000000000000000", "010001628",
         "2100003949751>0000000000000000+ 010001628>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const wxString line =
            PVRCodingLine(c.currency, c.withAmount, c.amount, c.reference, c.account);
        EXPECT_EQ(line, c.expected);
        Parts p;
        ASSERT_TRUE(Split(line, &p));
        EXPECT_TRUE(EndsWithCheckDigit(p.head));
        EXPECT_TRUE(EndsWithCheckDigit(p.account));
        EXPECT_TRUE(p.reference.length() == 16 || p.reference.length() == 27);
        // Every reference of the table carries a valid check digit (all zeros included).
        EXPECT_TRUE(EndsWithCheckDigit(p.reference));
    }
}

TEST(PVRCodingLine, NoLineForWhatCannotBeCoded) {
    struct Case {
        int currency;
        bool withAmount;
        const char* amount;
        const char* reference;
        const char* account;
        const char* why;
    };
    const Case cases[] = {
        {0, true, "0.00", "1234567890123456", "010001628", "zero amount"},
        {0, true, "0.004", "1234567890123456", "010001628", "rounds to zero"},
        {0, true, "-12.50", "1234567890123456", "010001628", "negative amount"},
        {0, true, "12,50", "1234567890123456", "010001628", "not a C number"},
        {0, true, "abc", "1234567890123456", "010001628", "not a number"},
        {0, true, "100000000.00", "1234567890123456", "010001628", "more than 10 digits"},
        {2, true, "12.50", "1234567890123456", "010001628", "US dollars"},
        {2, false, "", "1234567890123456", "010001628", "US dollars without amount"},
        {-1, true, "12.50", "1234567890123456", "010001628", "unknown currency"},
        {0, true, "12.50", "RF18539007547034", "010001628", "letters in the reference"},
        {0, true, "12.50", "1234-5678", "010001628", "sign in the reference"},
        {0, true, "12.50", "1234567890123456789012345678", "010001628", "28 significant digits"},
        {0, true, "12.50", "1234567890123456", "CH9300762011623852957", "IBAN as account"},
        {0, true, "12.50", "1234567890123456", "01000162", "8-digit account"},
        {0, true, "12.50", "1234567890123456", "01A001628", "letter in the account"},
        {0, true, "12.50", "1234567890123456", "", "no account"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PVRCodingLine(c.currency, c.withAmount, c.amount, c.reference, c.account), "")
            << c.why;
    }
    // A negative amount is no reason to refuse a line that carries no amount.
    EXPECT_EQ(PVRCodingLine(0, false, "-12.50", "", "010001628"),
              "042>0000000000000000+ 010001628>");
}

TEST(PVRCodingLine, RebuildsCodingLinesOfRealSlips) {
    CsvTable t("esr_coding_lines.csv");
    int rebuilt = 0;
    for (size_t r = 0; r < t.size(); ++r) {
        if (!t.Get(r, "computed_kind").StartsWith("ESR")) continue;
        const wxString line = t.Get(r, "coding_line");
        SCOPED_TRACE(line.utf8_string());
        Parts p;
        ASSERT_TRUE(Split(line, &p));
        EXPECT_TRUE(EndsWithCheckDigit(p.head));
        EXPECT_TRUE(EndsWithCheckDigit(p.reference));
        EXPECT_TRUE(EndsWithCheckDigit(p.account));
        const wxString type = p.head.Left(2);
        int currency = -1;
        if (type == "01" || type == "04") currency = 0;
        if (type == "21" || type == "31") currency = 1;
        if (currency < 0) continue;  // slip kinds this system does not print
        const bool withAmount = type == "01" || type == "21";
        const wxString amount = t.Get(r, "computed_amount");
        EXPECT_EQ(withAmount, !amount.empty());
        EXPECT_EQ(PVRCodingLine(currency, withAmount, amount, p.reference, p.account), line);
        // The display form of the account gives the same line.
        EXPECT_EQ(
            PVRCodingLine(currency, withAmount, amount, p.reference, SetPostNumber(p.account)),
            line);
        ++rebuilt;
    }
    EXPECT_EQ(rebuilt, 2);
}

TEST(PVRReferenceText, GroupsOfFiveWithoutLeadingZeros) {
    EXPECT_EQ(PVRReferenceText("210000000003139471430009017"), "21 00000 00003 13947 14300 09017");
    EXPECT_EQ(PVRReferenceText("000000000000000000012345678"), "123 45678");
    EXPECT_EQ(PVRReferenceText("21 00000 00003 13947 14300 09017"),
              "21 00000 00003 13947 14300 09017");
    EXPECT_EQ(PVRReferenceText("000000"), "");
    EXPECT_EQ(PVRReferenceText(""), "");
    EXPECT_EQ(PVRReferenceSignificant("000000000000000000012345678"), "12345678");
}

// --- Texts of a slip -----------------------------------------------------------------------------

TEST(PvrSlipTexts, AmountBoxesFromTheRightWithAGapAtThePoint) {
    CedPanelData l = PvrLayout();
    SlipDocument d = Document();
    d.amount = "0.50";
    const auto boxes = WithFont(PvrSlipTexts(l, d), SlipTextFont::Amount);
    ASSERT_EQ(boxes.size(), 6u);
    // Receipt side: 0 at 500, 5 at 450, then the point gap of 80: 0 at 320.
    const long expected[3] = {500, 450, 320};
    const char* digits[3] = {"0", "5", "0"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(boxes[i].text, digits[i]);
        EXPECT_EQ(boxes[i].x, expected[i]);
        EXPECT_EQ(boxes[i].y, 400);
        EXPECT_EQ(boxes[3 + i].text, digits[i]);
        EXPECT_EQ(boxes[3 + i].x, expected[i] + 600);
        EXPECT_EQ(boxes[3 + i].y, 410);
    }
    const SlipText* line =
        Find(PvrSlipTexts(l, d), "0100000000509>210000000003139471430009017+ 010001628>");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->alignRight);
    EXPECT_EQ(line->x, 2050);
    EXPECT_EQ(line->y, 900);
    EXPECT_EQ(line->font, SlipTextFont::Coding);

    // Nine characters for seven franc digits; every character but the point fills a box.
    d.amount = "1234567.89";
    EXPECT_EQ(WithFont(PvrSlipTexts(l, d), SlipTextFont::Amount).size(), 18u);
    d.amount = "-5.00";
    const auto negative = WithFont(PvrSlipTexts(l, d), SlipTextFont::Amount);
    ASSERT_EQ(negative.size(), 8u);
    EXPECT_EQ(negative[3].text, "-");
    // ... but a negative amount gets no coding line.
    for (const SlipText& t : PvrSlipTexts(l, d)) EXPECT_FALSE(t.text.Contains(">")) << t.text;
}

TEST(PvrSlipTexts, AmountWithoutImpStillFillsTheBoxes) {
    CedPanelData l = PvrLayout();
    l.IMP = false;
    SlipDocument d = Document();
    EXPECT_EQ(WithFont(PvrSlipTexts(l, d), SlipTextFont::Amount).size(), 12u);
    EXPECT_NE(Find(PvrSlipTexts(l, d), "042>210000000003139471430009017+ 010001628>"), nullptr);
    d.currency = 1;
    EXPECT_NE(Find(PvrSlipTexts(l, d), "319>210000000003139471430009017+ 010001628>"), nullptr);
    // An editor document without totals: empty boxes, no amount in the line.
    l.IMP = true;
    d.amount.clear();
    EXPECT_TRUE(WithFont(PvrSlipTexts(l, d), SlipTextFont::Amount).empty());
    EXPECT_NE(Find(PvrSlipTexts(l, d), "319>210000000003139471430009017+ 010001628>"), nullptr);
}

TEST(PvrSlipTexts, ReferenceBlockAndCodingLineOnlyForPvrInFrancsOrEuro) {
    CedPanelData l = PvrLayout();
    l.MOT = true;
    l.MOT_PRN = CED_MOT_REFERENCE;
    l.MOT_O = 100;
    l.MOT_V = 700;
    SlipDocument d = Document();
    d.reference = "000000000000000000012345678";
    auto texts = PvrSlipTexts(l, d);
    const SlipText* block = Find(texts, "123 45678");
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->alignRight);
    EXPECT_EQ(block->x, 2000);
    EXPECT_EQ(block->y, 300);
    const SlipText* motive = Find(texts, "12345678");
    ASSERT_NE(motive, nullptr);
    EXPECT_EQ(motive->font, SlipTextFont::Motive);
    EXPECT_EQ(motive->x, 100);
    EXPECT_EQ(motive->y, 700);
    EXPECT_NE(Find(texts, "0100003949753>0000000012345678+ 010001628>"), nullptr);

    // US dollars: no reference block, no coding line, the motive prints nothing.
    d.currency = 2;
    texts = PvrSlipTexts(l, d);
    EXPECT_TRUE(WithFont(texts, SlipTextFont::Coding).empty());
    EXPECT_TRUE(WithFont(texts, SlipTextFont::Motive).empty());

    // Another payment mode, or PVR_P clear: neither.
    d.currency = 0;
    d.payMode = 2;
    EXPECT_TRUE(WithFont(PvrSlipTexts(l, d), SlipTextFont::Coding).empty());
    d.payMode = 0;
    l.PVR_P = false;
    texts = PvrSlipTexts(l, d);
    EXPECT_TRUE(WithFont(texts, SlipTextFont::Coding).empty());
    EXPECT_TRUE(WithFont(texts, SlipTextFont::Motive).empty());

    // An empty reference: sixteen zeros in the line, an empty block.
    l.PVR_P = true;
    d.reference.clear();
    texts = PvrSlipTexts(l, d);
    const auto coding = WithFont(texts, SlipTextFont::Coding);
    ASSERT_EQ(coding.size(), 2u);
    EXPECT_EQ(coding[0].text, "");
    EXPECT_EQ(coding[1].text, "0100003949753>0000000000000000+ 010001628>");

    // A 27-digit reference without leading zeros: a group of two and five of five.
    d.reference = "210000000003139471430009017";
    EXPECT_NE(Find(PvrSlipTexts(l, d), "21 00000 00003 13947 14300 09017"), nullptr);
}

TEST(PvrSlipTexts, PayerPayeeBankAccountAndMotive) {
    CedPanelData l = PvrLayout();
    l.VER_D = true;
    l.VER_DR_O = 10, l.VER_DR_V = 600, l.VER_DG_O = 700, l.VER_DG_V = 650, l.VER_D_L = 40;
    l.VER_P = true;
    l.VER_PR_O = 20, l.VER_PR_V = 100, l.VER_PG_O = 720, l.VER_PG_V = 110, l.VER_P_L = 35;
    l.CC = true;
    l.CC_R_O = 300, l.CC_R_V = 350, l.CC_G_O = 900, l.CC_G_V = 360;
    l.MOT = true;
    l.MOT_PRN = CED_MOT_NUMBER_DATE;
    l.MOT_O = 1300, l.MOT_V = 200;
    l.TITOLARE = "Brenvik Sagl";
    l.VIA = "Via Nassa 1";
    l.LOCALITA = "6900 Lugano";
    l.BANCA = "Banca Stato";
    l.BANCALOC = "Bellinzona";
    const SlipDocument d = Document();

    auto texts = PvrSlipTexts(l, d);
    // Payer: three lines on the payment side, then three on the receipt.
    const auto names = WithFont(texts, SlipTextFont::Name);
    ASSERT_GE(names.size(), 6u);
    EXPECT_EQ(names[0].text, d.customer);
    EXPECT_EQ(names[0].x, 700);
    EXPECT_EQ(names[0].y, 650);
    EXPECT_EQ(names[2].text, "6900 Lugano");
    EXPECT_EQ(names[2].y, 730);
    EXPECT_EQ(names[3].text, d.customer);
    EXPECT_EQ(names[3].x, 10);
    EXPECT_EQ(names[5].y, 680);
    // Payee name bold without the bank, lines below it.
    const auto bold = WithFont(texts, SlipTextFont::NameBold);
    ASSERT_EQ(bold.size(), 2u);
    EXPECT_EQ(bold[0].text, "Brenvik Sagl");
    EXPECT_EQ(bold[0].x, 20);
    EXPECT_EQ(bold[1].x, 720);
    const SlipText* place = nullptr;
    for (const SlipText& t : names)
        if (t.text == "6900 Lugano" && t.x == 720) place = &t;
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->y, 180);
    EXPECT_EQ(Find(texts, "Banca Stato"), nullptr);
    // Account in display form on both sides.
    const auto account = WithFont(texts, SlipTextFont::Account);
    ASSERT_EQ(account.size(), 2u);
    EXPECT_EQ(account[0].text, "01-162-8");
    EXPECT_EQ(account[1].x, 900);
    // Motive by number and date.
    const SlipText* motive = Find(texts, "01.00001A/05.03.2021");
    ASSERT_NE(motive, nullptr);
    EXPECT_EQ(motive->font, SlipTextFont::Name);

    // With the bank: plain payee name and the two bank lines on each side.
    l.IST = true;
    l.IST_R_O = 30, l.IST_R_V = 50, l.IST_G_O = 730, l.IST_G_V = 55, l.IST_D_L = 30;
    texts = PvrSlipTexts(l, d);
    EXPECT_TRUE(WithFont(texts, SlipTextFont::NameBold).empty());
    int banks = 0;
    for (const SlipText& t : texts) {
        if (t.text == "Bellinzona") {
            EXPECT_TRUE((t.x == 30 && t.y == 80) || (t.x == 730 && t.y == 85));
            ++banks;
        }
    }
    EXPECT_EQ(banks, 2);

    // Switched off: nothing of payer, payee, bank, account or motive.
    l.VER_D = l.VER_P = l.IST = l.CC = l.MOT = false;
    texts = PvrSlipTexts(l, d);
    EXPECT_TRUE(WithFont(texts, SlipTextFont::Name).empty());
    EXPECT_TRUE(WithFont(texts, SlipTextFont::Account).empty());

    // An account that is no postal number prints empty account lines.
    l.CC = true;
    SlipDocument bad = d;
    bad.account = "01AB01628";
    const auto empty = WithFont(PvrSlipTexts(l, bad), SlipTextFont::Account);
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_EQ(empty[0].text, "");
}

TEST(SlipInfoTexts, LinesStartBelowTheLetterheadAndWrap) {
    CedPanelData l;
    l.INF_NUM = l.INF_PVR = l.INF_IMP = l.INF_DAT = l.INF_TPG = true;
    SlipDocument d = Document();
    d.currency = 2;
    d.dueDate = "04.04.2021";
    d.info = "uno due tre quattro cinque";
    // Ten units per character.
    auto width = [](const wxString& s) { return static_cast<int>(s.length()) * 10; };
    auto lines = SlipInfoTexts(l, d, 125, 185, width);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, "Numero documento     : 01.00001A");
    EXPECT_EQ(lines[0].x, 125);
    EXPECT_EQ(lines[0].y, 285);
    EXPECT_EQ(lines[1].text, "Numero di riferimento: 210000000003139471430009017");
    EXPECT_EQ(lines[2].text, "Importo              : 3949.75 $");
    EXPECT_EQ(lines[3].text, "Data di emissione    : 05.03.2021");
    EXPECT_EQ(lines[4].text, "Termine di pagamento : 04.04.2021");
    EXPECT_EQ(lines[4].y, 485);
    for (const SlipText& t : lines) EXPECT_EQ(t.text.Find(':'), 21);

    d.currency = 1;
    EXPECT_EQ(SlipInfoTexts(l, d, 0, 0, width)[2].text, L"Importo              : 3949.75 \u20AC");
    d.currency = 0;
    EXPECT_EQ(SlipInfoTexts(l, d, 0, 0, width)[2].text, "Importo              : 3949.75 Fr");
    d.currency = 7;
    EXPECT_EQ(SlipInfoTexts(l, d, 0, 0, width)[2].text, "Importo              : 3949.75");

    // Letterhead: the first line 1000 below the origin; the text after one empty line, 50 apart.
    CedPanelData t;
    t.INF_TES = t.INF_DAT = t.INF_TXT = true;
    d.info = wxString('x', 100) + " " + wxString('y', 184) + " z";
    lines = SlipInfoTexts(t, d, 125, 185, width);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].y, 1185);
    EXPECT_EQ(lines[1].y, 1285);
    EXPECT_EQ(lines[1].text, wxString('x', 100));
    EXPECT_EQ(lines[2].text, wxString('y', 184));
    EXPECT_EQ(lines[3].text, "z");
    EXPECT_EQ(lines[3].y, 1385);

    EXPECT_TRUE(SlipInfoTexts(CedPanelData(), d, 0, 0, width).empty());
}
