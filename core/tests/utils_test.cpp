// Money rounding, print-line wrapping, list splitting, SQL and XML quoting, and the scrambled
// password form.
#include "utils.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <locale>
#include <string>
#include <utility>
#include <vector>

#include "checkdigits.h"
#include "listtext.h"
#include "money.h"
#include "sqlvox.h"
#include "testdb.h"

using kobtest::Db;
using kobtest::Exec;

namespace {

wxString U(const char* utf8) { return wxString::FromUTF8(utf8); }

// --- CorrectMoney
// ---------------------------------------------------------------------------------

struct MoneyCase {
    double in;
    long long cents;
};

const MoneyCase kMoney[] = {
    {1.22, 120},
    {1.23, 125},
    {1.27, 125},
    {1.28, 130},
    {1.29, 130},
    {1.20, 120},
    {1.25, 125},
    {-1.23, -125},
    {-1.28, -130},
    {-0.08, -10},
    {0.975, 100},  // an exact tie, although the double lies just below: half away from zero
    {312.125, 31215},
    {2.675, 270},
    {-2.675, -270},
    {0.0, 0},
    {0.99, 100},
    {9.98, 1000},
    {-9.99, -1000},
    {0.004, 0},
    {-0.001, 0},
    {1234567.88, 123456790},
    {1234567.83, 123456785},
    {19.96, 1995},
};

void ExpectMoneyTable() {
    for (const MoneyCase& c : kMoney) {
        const double r = CorrectMoney(c.in);
        EXPECT_EQ(std::llround(r * 100), c.cents) << c.in;
        // Close to the multiple of 5 centimes, so "%.2lf" prints it exactly.
        EXPECT_NEAR(r, c.cents / 100.0, 1e-9) << c.in;
    }
}

TEST(CorrectMoney, RoundsToFiveCentimesThroughTwoDecimals) { ExpectMoneyTable(); }

TEST(CorrectMoney, NonFiniteAndHugeAmountsComeBackUnchanged) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(CorrectMoney(inf), inf);
    EXPECT_EQ(CorrectMoney(-inf), -inf);
    EXPECT_TRUE(std::isnan(CorrectMoney(std::nan(""))));
    EXPECT_EQ(CorrectMoney(1e20), 1e20);
    EXPECT_EQ(CorrectMoney(std::numeric_limits<double>::max()), std::numeric_limits<double>::max());
}

// The one conversion of a double amount to whole cents: the decimal it was typed as, rounded
// half away from zero. Within the bound of amounts it is taken; beyond it ToCents refuses it
// while Cents still reads it as what it is, up to what 64 bits hold.
TEST(MoneyCents, OneConversionOfADoubleWithItsBound) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double in;
        bool taken;
        long long cents;  // of Cents(double)
    };
    const Case cases[] = {
        {19.99, true, 1999},
        {2.675, true, 268},
        {-2.675, true, -268},
        {0.125, true, 13},
        {1.005, true, 101},
        {-0.004, true, 0},
        {9999999999999.99, true, 999999999999999LL},
        {-9999999999999.99, true, -999999999999999LL},
        {1e13, false, 1000000000000000LL},
        {99999999999999.99, false, 9999999999999998LL},  // the double holds ...98
        {9.2e16, false, 9200000000000000000LL},
        {9.3e16, false, money::kCentsRange},
        {-1e19, false, -money::kCentsRange},
        {1e300, false, money::kCentsRange},
        {inf, false, money::kCentsRange},
        {-inf, false, -money::kCentsRange},
        {std::nan(""), false, 0},
    };
    for (const Case& c : cases) {
        long long cents = 12345;
        EXPECT_EQ(c.taken, money::ToCents(c.in, &cents)) << c.in;
        EXPECT_EQ(c.taken ? c.cents : 12345, cents) << c.in;
        EXPECT_EQ(c.cents, money::Cents(c.in)) << c.in;
    }
    // Products and sums far beyond the bound stay beyond it: never wrapped into a small number.
    long long cents = 0;
    const money::Exact huge = money::Of(9e19);
    EXPECT_FALSE(money::ToCents(money::Mul(huge, huge), &cents));
    EXPECT_FALSE(
        money::ToCents(money::Mul(money::Mul(huge, huge), money::Mul(huge, huge)), &cents));
    EXPECT_FALSE(money::ToCents(money::Sub(money::Of(0), money::Mul(huge, huge)), &cents));
    EXPECT_FALSE(money::ToCents(money::Div(huge, money::Of(1e-9)), &cents));
    // Rounding to 5 centimes leaves an amount beyond the bound as it is.
    EXPECT_EQ(CorrectMoney(1e17), 1e17);
}

// A typed value rounded once to the decimals of its field, half away from zero on the decimal it
// was typed as; with 2 decimals it agrees with ToCents.
TEST(MoneyDecimals, RoundedOnceHalfAwayFromZero) {
    const struct {
        double in;
        int decimals;
        bool taken;
        double out;
    } cases[] = {
        {2.675, 2, true, 2.68},
        {-2.675, 2, true, -2.68},
        {1.005, 2, true, 1.01},
        {0.125, 2, true, 0.13},
        {2.674, 2, true, 2.67},
        {1.2345, 3, true, 1.235},
        {0.0005, 3, true, 0.001},
        {2.5, 0, true, 3},
        {-2.5, 0, true, -3},
        {1234.5678, 9, true, 1234.5678},
        {9999999999999.99, 2, true, 9999999999999.99},
        {1.5, -1, false, 0},
        {1.5, 10, false, 0},
        {std::numeric_limits<double>::infinity(), 2, false, 0},
        {std::nan(""), 2, false, 0},
    };
    for (const auto& c : cases) {
        double out = -7;
        EXPECT_EQ(c.taken, money::RoundDecimals(c.in, c.decimals, &out)) << c.in;
        EXPECT_EQ(c.taken ? c.out : -7, out) << c.in << " to " << c.decimals;
        long long cents = 0;
        if (c.taken && c.decimals == 2 && money::ToCents(c.in, &cents))
            EXPECT_EQ(money::AmountOfCents(cents), out) << c.in;
    }
}

// The text a typed value is written with is the value its field shows after a focus change: rounded
// once, half away from zero, on the decimal it was typed as (printf rounds 2.675, held as
// 2.67499..., down, and the exact binary ties 0.125 and 8.125 to even).
TEST(MoneyTypedText, RoundedOnceAsTheFieldShowsIt) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double typed;
        int decimals;
        const char* text;
    } cases[] = {
        {2.675, 2, "2.68"},
        {1.005, 2, "1.01"},
        {0.125, 2, "0.13"},
        {8.125, 2, "8.13"},
        {-2.675, 2, "-2.68"},
        {-0.125, 2, "-0.13"},
        {-8.125, 2, "-8.13"},
        {2.674, 2, "2.67"},
        {-0.004, 2, "0.00"},  // no negative zero
        {0.0, 2, "0.00"},
        {-0.0, 2, "0.00"},
        {1.2345, 3, "1.235"},
        {-1.2345, 3, "-1.235"},
        {0.0005, 3, "0.001"},
        {1.5, 3, "1.500"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {1234.5, 2, "1234.50"},
        {0.1, 2, "0.10"},
        {9999999999999.99, 2, "9999999999999.99"},
        {-9999999999999.99, 2, "-9999999999999.99"},
        {9999999999999.994, 2, "9999999999999.99"},
        {999999999999.995, 2, "1000000000000.00"},
        {9999999999999.996, 2, "10000000000000.00"},
        {1.25, -1, "1"},                        // decimals held to 0 ...
        {1.25, 12, "1.250000000"},              // ... to 9
        {1e20, 2, "100000000000000000000.00"},  // beyond what is rounded: as printf writes it
        {inf, 2, "0.00"},  // no number: written as 0, never as a word the server refuses
        {-inf, 2, "0.00"},
        {std::nan(""), 2, "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(money::TypedText(c.typed, c.decimals), c.text) << c.typed << " to " << c.decimals;
    EXPECT_EQ(money::TypedValue(2.675, 2), 2.68);
    EXPECT_EQ(money::TypedValue(1.2345, 3), 1.235);
    for (double notFinite : {inf, -inf, std::nan("")})
        EXPECT_EQ(money::TypedValue(notFinite, 3), 0.0) << notFinite;
}

// Only a plain decimal is a number: what the C library would also read ("nan", "inf", "0x1A",
// "1e5", blanks, a plus sign) is not, and the value is left as it was.
TEST(MoneyReadDecimal, OnlyAPlainFiniteDecimalIsANumber) {
    const std::string huge(400, '9');  // beyond what a double holds
    const struct {
        const char* text;
        bool number;
        double value;
    } cases[] = {
        {"12", true, 12},         {"-3.5", true, -3.5},  {".5", true, 0.5},
        {"5.", true, 5},          {"-.25", true, -0.25}, {"007", true, 7},
        {"2.675", true, 2.675},   {"0", true, 0},        {"", false, 0},
        {"-", false, 0},          {".", false, 0},       {"-.", false, 0},
        {"1.2.3", false, 0},      {"--1", false, 0},     {"1-", false, 0},
        {"+5", false, 0},         {" 12", false, 0},     {"12 ", false, 0},
        {"2,5", false, 0},        {"1e5", false, 0},     {"1E5", false, 0},
        {"0x1A", false, 0},       {"nan", false, 0},     {"NaN", false, 0},
        {"inf", false, 0},        {"-inf", false, 0},    {"infinity", false, 0},
        {huge.c_str(), false, 0},
    };
    for (const auto& c : cases) {
        double value = -7;
        EXPECT_EQ(money::ReadDecimal(c.text, &value), c.number) << c.text;
        EXPECT_EQ(value, c.number ? c.value : -7) << c.text;
    }
}

// A number as it is written on a bill or in a spreadsheet: thousands grouped with an apostrophe
// or a blank, a comma as the decimal point where there is no point. What says neither which is the
// decimal point nor which is a separator, or groups that are not thousands, is no number.
TEST(MoneyReadWritten, SwissWrittenFormsAreNumbersAndAmbiguousTextsAreNot) {
    const struct {
        const char* text;
        bool number;
        double value;
        bool whole;  // ReadWrittenWhole reads it too
    } cases[] = {
        {"12.50", true, 12.5, false},
        {"12,50", true, 12.5, false},
        {"1'234.50", true, 1234.5, false},
        {"1\u2019234.50", true, 1234.5, false},  // typographic apostrophe
        {"1'234,50", true, 1234.5, false},
        {"-1'234'567", true, -1234567, true},
        {"1 234 567.5", true, 1234567.5, false},
        {"1\u00a0234,5", true, 1234.5, false},  // no-break space
        {"1\u202f234", true, 1234, true},       // narrow no-break space
        {" \t12.50\r\n", true, 12.5, false},    // as pasted from a spreadsheet cell
        {"\u00a0-7 ", true, -7, true},
        {",5", true, 0.5, false},
        {"1,234", true, 1.234, false},  // a single comma is the decimal point
        {"0", true, 0, true},
        {"1,234.50", false, 0, false},  // both: which is the decimal point?
        {"1.234,50", false, 0, false},
        {"1.234.567", false, 0, false},
        {"1,234,567", false, 0, false},
        {"12'34", false, 0, false},  // groups of thousands only
        {"1234'567", false, 0, false},
        {"1'234'56", false, 0, false},
        {"1'234 567", false, 0, false},  // one kind of separator
        {"'123", false, 0, false},
        {"123'", false, 0, false},
        {"1'234.5'6", false, 0, false},
        {"\u221212,50", true, -12.5, false},       // minus sign, as a PDF writes it
        {"\u20131'234.50", true, -1234.5, false},  // en dash
        {"\t\u2014 7\n", false, 0, false},         // a dash apart from its number
        {"\uff0d7", true, -7, true},               // full-width hyphen-minus
        {"\u2212\u22125", false, 0, false},
        {"5\u2212", false, 0, false},
        {"\u2022"
         "5",
         false, 0, false},  // a bullet is no sign
        {"- 5", false, 0, false},
        {"12 50", false, 0, false},
        {"", false, 0, false},
        {"  ", false, 0, false},
        {"'", false, 0, false},
        {",", false, 0, false},
        {"CHF 12.50", false, 0, false},
        {"12.50 CHF", false, 0, false},
        {"+5", false, 0, false},
        {"1e5", false, 0, false},
        {"0x1A", false, 0, false},
        {"nan", false, 0, false},
        {"-inf", false, 0, false},
    };
    for (const auto& c : cases) {
        double value = -7.5;
        EXPECT_EQ(money::ReadWritten(c.text, &value), c.number) << c.text;
        EXPECT_EQ(value, c.number ? c.value : -7.5) << c.text;
        long long whole = -9;
        EXPECT_EQ(money::ReadWrittenWhole(c.text, &whole), c.whole) << c.text;
        EXPECT_EQ(whole, c.whole ? static_cast<long long>(c.value) : -9) << c.text;
    }
    long long whole = 0;
    EXPECT_FALSE(money::ReadWrittenWhole("99999999999999999999", &whole));  // beyond 64 bits
    EXPECT_TRUE(money::ReadWrittenWhole("9'223'372'036'854'775'807", &whole));
    EXPECT_EQ(whole, std::numeric_limits<long long>::max());
}

// What a limit measures in a number field or cell: the number without its marks, the decimal
// comma counting as the point, whether the text is a whole number or one half typed; other
// characters count one each, however many bytes they take.
TEST(MoneyWrittenLength, ANumberIsMeasuredWithoutItsMarks) {
    const struct {
        const char* text;
        size_t length;
    } cases[] = {
        {"1234.50", 7},   {"1'234,50", 7},     {"1\u2019234,5", 6},
        {"1 234 567", 7}, {" 12,5\t", 4},      {"\u22121'234,5", 7},
        {"1'23", 3},      {"1'234,", 5},       {"12'34'", 4},
        {"1,234.50", 8},  {"\u00e9\u00e9", 2}, {"1\u00a0234\u00a0", 4},
        {"", 0},          {"''", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(money::WrittenLength(c.text), c.length) << c.text;
}

// A value already rounded (read from a double column, computed in cents) is written as "%.2lf"
// writes it, and its value does not change.
TEST(MoneyTypedText, AmountsAlreadyRoundedAreWrittenAsPrintfWritesThem) {
    std::vector<long long> amounts;
    for (long long c = -30000; c <= 30000; ++c) amounts.push_back(c);
    for (long long c = money::kMaxCents - 1000; c <= money::kMaxCents; ++c) {
        amounts.push_back(c);
        amounts.push_back(-c);
    }
    for (long long p = 10; p <= money::kMaxCents; p *= 10)
        for (long long d = -3; d <= 3; ++d) amounts.push_back(p + d);
    for (long long c : amounts) {
        const double amount = money::AmountOfCents(c);
        char printed[64];
        std::snprintf(printed, sizeof printed, "%.2lf", amount);
        ASSERT_EQ(money::TypedText(amount, 2), printed) << c;
        ASSERT_EQ(money::TypedValue(amount, 2), amount) << c;
    }
}

// Every amount within the bound is the same amount to the centime after the way it takes to the
// database and back: "%.2lf" into a double precision column, read back as a double (in the
// server's shortest form and in the 15 digits older servers send) and turned into cents, by
// Cents and by llround(x * 100). The largest amounts and their neighbours, the edges of every
// power of ten and of the binary exponents up to the bound are swept; the next cent beyond the
// bound is refused where it is typed.
TEST(MoneyBound, EveryAmountWithinTheBoundRoundTripsThroughADoubleColumn) {
    std::vector<long long> amounts;
    for (long long c = money::kMaxCents - 2000; c <= money::kMaxCents; ++c) {
        amounts.push_back(c);
        amounts.push_back(-c);
    }
    for (long long p = 10; p <= money::kMaxCents; p *= 10)
        for (long long d = -3; d <= 3; ++d) amounts.push_back(p + d);
    for (long long p = 1LL << 20; p <= money::kMaxCents; p <<= 1)
        for (long long d = -3; d <= 3; ++d) amounts.push_back(p + d);
    for (long long c : amounts) {
        long long cents = 0;
        ASSERT_TRUE(money::ToCents(money::AmountOfCents(c), &cents)) << c;
        ASSERT_EQ(c, cents);
    }
    for (long long c : {money::kMaxCents + 1, -money::kMaxCents - 1, money::kMaxCents + 2}) {
        long long cents = 0;
        EXPECT_FALSE(money::ToCents(money::AmountOfCents(c), &cents)) << c;
        EXPECT_FALSE(money::ToCents(money::Of(money::AmountOfCents(c)), &cents)) << c;
    }

    void* h = Db().Handle();
    ASSERT_TRUE(Exec(h, "create table money_bound (n integer, a double precision)"));
    std::string sql = "insert into money_bound values ";
    for (size_t i = 0; i < amounts.size(); ++i) {
        char value[64];
        std::snprintf(value, sizeof value, "%.2lf", money::AmountOfCents(amounts[i]));
        ASSERT_EQ(value, std::string(TextOfCents(amounts[i]).utf8_str()));
        sql += (i ? ",(" : "(") + std::to_string(i) + "," + value + ")";
    }
    ASSERT_TRUE(Exec(h, sql));
    for (const char* digits : {"1", "0"}) {
        SCOPED_TRACE(std::string("extra_float_digits ") + digits);
        ASSERT_TRUE(Exec(h, std::string("set extra_float_digits = ") + digits));
        CSqlVox q(h);
        ASSERT_TRUE(q.Query("select n,a from money_bound order by n") && q.StoreResult());
        size_t n = 0;
        while (q.FetchRow()) {
            const double read = q.GetRowDouble(1);
            EXPECT_EQ(amounts[n], money::Cents(read)) << q.GetRow(1);
            EXPECT_EQ(amounts[n], std::llround(read * 100.0)) << q.GetRow(1);
            ++n;
        }
        EXPECT_EQ(amounts.size(), n);
    }
    Exec(h, "reset extra_float_digits");
}

// The interface runs under the Italian (Swiss) locale; numbers must still be read and written
// with a decimal point and without grouping.
class ItalianLocale : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, "it_CH.UTF-8"), nullptr) << "it_CH.UTF-8 missing";
        try {
            m_savedStd = std::locale::global(std::locale("it_CH.UTF-8"));
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
    }
    void TearDown() override {
        std::locale::global(m_savedStd);
        std::setlocale(LC_ALL, m_saved.c_str());
    }

private:
    std::string m_saved;
    std::locale m_savedStd;
};

TEST_F(ItalianLocale, MoneyAndCheckDigitsUseTheCFormat) {
    ExpectMoneyTable();
    EXPECT_EQ(money::TypedText(1234.5, 2), "1234.50");
    EXPECT_EQ(money::TypedText(2.675, 2), "2.68");
    EXPECT_EQ(IBANNumGen("CH0000762011623852957"), "CH9300762011623852957");
    EXPECT_TRUE(IBANNumCheck("CH9300762011623852957"));
    wxString scrambled;
    ASSERT_TRUE(Crypt(U("Zürich€"), scrambled, kCryptKeyDefault));
    EXPECT_EQ(scrambled, "00370089001600380006000620C1");
}

// --- StrLength ----------------------------------------------------------------------------------

// Every character 10 units wide.
int Fixed(const wxString& s) { return static_cast<int>(s.length()) * 10; }

TEST(StrLength, CutsWholeWordsAndBreaksOverlongOnes) {
    struct Case {
        const char* text;
        int width;
        const char* line;
        const char* rest;  // with blanks in front removed
    };
    const Case cases[] = {
        {"ciao mondo  ", 1000, "ciao mondo", ""},
        {"abcde fgh", 50, "abcde", "fgh"},     // first word exactly as wide as the line
        {"abcdefghij", 35, "abc", "defghij"},  // longest front part within the width
        {"abcdefghij", 40, "abcd", "efghij"},  // ... which may end on the width
        {"abcdefghij", 5, "a", "bcdefghij"},   // at least one character
        {"", 100, "", ""},
        {"uno due tre quattro", 100, "uno due", "tre quattro"},
        {"uno  due", 1000, "uno  due", ""},       // runs of blanks are copied
        {"uno\tdue tre", 75, "uno\tdue", "tre"},  // only the blank separates words
        {"   ", 100, "", ""},
    };
    for (const Case& c : cases) {
        wxString text = c.text;
        EXPECT_EQ(StrLength(Fixed, &text, c.width), c.line) << c.text;
        EXPECT_EQ(text.Strip(wxString::leading), c.rest) << c.text;
    }
}

// The printed lines of a text stored with line ends: every line end (a lone CR too) starts a line,
// each stored line is cut at the width on its own, an empty line stays an empty printed line and a
// line end at the very end opens none.
TEST(StrLength, WrapTextLinesGivesEachStoredLineLinesOfItsOwn) {
    struct Case {
        const wchar_t* text;
        int width;
        std::vector<wxString> lines;
    };
    const Case cases[] = {
        {L"Prima riga\rSeconda riga\nTerza riga",
         1000,
         {"Prima riga", "Seconda riga", "Terza riga"}},
        {L"uno due tre\u2028quattro\r\ncinque", 80, {"uno due", "tre", "quattro", "cinque"}},
        {L"a\n\nb\u2029c\v\fd\u0085e\n", 100, {"a", "", "b", "c", "", "d", "e"}},
        {L"", 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.text).utf8_string());
        EXPECT_EQ(WrapTextLines(Fixed, c.text, c.width), c.lines);
    }
}

TEST(StrLength, LoopOfCallsWrapsAParagraph) {
    const wxString paragraph =
        U("Pagamento entro trenta giorni dalla data della fattura, senza sconto; per importi "
          "superiori a CHF 10'000.00 è possibile concordare un piano di pagamento rateale.");
    wxString text = paragraph;
    wxString joined;
    int lines = 0;
    while (!text.empty()) {
        const wxString line = StrLength(Fixed, &text, 300);
        ASSERT_LT(++lines, 100);
        EXPECT_LT(Fixed(line), 300) << line;
        EXPECT_FALSE(line.EndsWith(" "));
        if (!joined.empty()) joined += ' ';
        joined += line;
    }
    EXPECT_EQ(joined, paragraph);
    EXPECT_GT(lines, 4);
}

TEST(StrLength, EveryCallConsumesTextEvenWithOddInput) {
    // Zero and negative widths, and a measure that is not monotonic, still end the loop.
    auto odd = [](const wxString& s) { return s.length() >= 2 && s.length() < 5 ? 100 : 0; };
    struct Case {
        TextWidthFunc measure;
        int width;
    };
    const Case cases[] = {{Fixed, 0}, {Fixed, -5}, {odd, 50}};
    for (const Case& c : cases) {
        wxString text = "abc def ghijkl";
        for (int calls = 0; !text.empty(); ++calls) {
            const size_t before = text.length();
            StrLength(c.measure, &text, c.width);
            ASSERT_LT(text.length(), before);
            ASSERT_LT(calls, 20);
        }
    }
    EXPECT_EQ(StrLength(Fixed, nullptr, 100), "");
    wxString text = "uno due ";
    EXPECT_EQ(StrLength(TextWidthFunc(), &text, 10), "uno due");
    EXPECT_EQ(text, "");
}

// Characters of different widths, with a pair set closer ("AV"), as a proportional font has
// them; a text is never narrower than its front parts.
int Proportional(const wxString& s) {
    int w = 0;
    wxUniChar prev = 0;
    for (wxUniChar c : s) {
        int cw = 9;
        if (wxString("il.,:;'|! ").Find(c) != wxNOT_FOUND) {
            cw = 4;
        } else if (wxString("mwMW").Find(c) != wxNOT_FOUND) {
            cw = 15;
        } else if (c >= 'A' && c <= 'Z') {
            cw = 12;
        }
        if (prev == 'A' && c == 'V') cw -= 2;
        w += cw;
        prev = c;
    }
    return w;
}

// The lines of a text as the printouts make them: each paragraph (up to a "\n") cut with
// StrLength until it is used up, an empty paragraph giving one empty line; each line followed by
// "|".
wxString WrapAsPrinted(const TextWidthFunc& measure, wxString rest, int width) {
    wxString lines;
    while (!rest.empty()) {
        const int nl = rest.Find('\n');
        wxString paragraph = nl == wxNOT_FOUND ? rest : rest.Left(nl);
        rest = nl == wxNOT_FOUND ? wxString() : rest.Mid(nl + 1);
        do {
            lines << StrLength(measure, &paragraph, width) << "|";
        } while (!paragraph.empty());
    }
    return lines;
}

TEST(StrLength, LinesAndBreaksStayAsTheyHaveAlwaysBeen) {
    // The lines as the wrapping has always made them (taken once from it): where a word or a
    // broken word ends, runs and trailing blanks, a run of blanks before a word that then fits on
    // the next line, empty lines and paragraphs, texts and words longer than a few lines.
    struct Case {
        const char* text;
        int width;
        const char* lines;
    };
    const Case cases[] = {
        {"Vi preghiamo di saldare l'importo scoperto di CHF 1'250.40 entro dieci giorni. MWST "
         "inclusa, AVS esclusa.",
         300,
         "Vi preghiamo di saldare l'importo|scoperto di CHF 1'250.40 entro dieci|giorni. MWST "
         "inclusa, AVS esclusa.|"},
        {"Donaudampfschifffahrtsgesellschaftskapitaenswitwe e Mammamiaimportantissimamente lunga",
         200,
         "Donaudampfschifffahrt|sgesellschaftskapitaens|witwe e|Mammamiaimportantissi|mamente "
         "lunga|"},
        {"AVVISO: WWW.BRENVIK.CH/MMMMMMMMMMMMMMMMMMMMMMM la pagina", 150,
         "AVVISO:|WWW.BRENVIK.C|H/MMMMMMMM|MMMMMMMMMM|MMMMM la pagina|"},
        {"Egregio signore,\n\nla fattura resta aperta.\nCordiali saluti\n", 250,
         "Egregio signore,||la fattura resta aperta.|Cordiali saluti|"},
        {"uno due tre   ", 100, "uno due tre|"},
        {"uno due tre quattro cinque sei      ", 120, "uno due tre|quattro cinque|sei|"},
        {"       sovrapprezzocontabile resto", 150, "sovrapprezzocont|abile resto|"},
        {"   sovrapprezzo", 100, "sovrapprezz|o|"},
        {"a  b   c    d     e      f       g", 60, "a  b   c|d     e|f       g|"},
        {"iiiii lllll mmmmm wwwww", 60, "iiiii lllll|mmmm|m|wwww|w|"},
        {"x", 5, "x|"},
        {"                    breve", 100, "|breve|"},
        {"Con la presente Vi ricordiamo che la fattura indicata sopra, emessa il mese scorso, non "
         "risulta ancora pagata. Qualora il pagamento fosse gia stato effettuato, Vi preghiamo di "
         "non tenere conto di questo avviso; in caso contrario Vi invitiamo a versare l'importo "
         "scoperto entro il termine indicato.",
         700,
         "Con la presente Vi ricordiamo che la fattura indicata sopra, emessa il mese scorso, non|"
         "risulta ancora pagata. Qualora il pagamento fosse gia stato effettuato, Vi preghiamo di|"
         "non tenere conto di questo avviso; in caso contrario Vi invitiamo a versare l'importo|"
         "scoperto entro il termine indicato.|"},
        {"Riferimento: "
         "2100000000031394714300090172100000000031394714300090172100000000031394714300090172100000"
         "0000313947143000901721000000000313947143000901721000000000313947143000901"
         "7 fine",
         400,
         "Riferimento:|21000000000313947143000901721000000000313947|"
         "14300090172100000000031394714300090172100000|"
         "00003139471430009017210000000003139471430009|"
         "017210000000003139471430009017 fine|"},
        {"", 100, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapAsPrinted(Proportional, wxString::FromUTF8(c.text), c.width), c.lines)
            << c.text;
}

TEST(StrLength, EachCharacterIsMeasuredABoundedNumberOfTimes) {
    // A letter's body in one paragraph and a word without blanks, short and ten times as long: a
    // character is measured about as often as its line has words (lines of 110 to 130 characters
    // here), however many lines come after it.
    const wxString sentence =
        U("Pagamento entro trenta giorni dalla data della fattura, senza sconto; per importi "
          "superiori a CHF 10'000.00 è possibile concordare un piano di pagamento rateale. ");
    for (const bool oneWord : {false, true}) {
        for (const size_t length : {2400u, 24000u}) {
            wxString text;
            if (oneWord) {
                text = wxString('x', length);
            } else {
                while (text.length() < length) text += sentence;
                text.Truncate(length);
            }
            size_t measured = 0;
            const TextWidthFunc counting = [&measured](const wxString& s) {
                measured += s.length();
                return Proportional(s);
            };
            size_t lines = 0;
            while (!text.empty()) {
                StrLength(counting, &text, 1000);
                ++lines;
            }
            EXPECT_GT(lines, length / 150) << oneWord << " " << length;
            EXPECT_LE(measured, 16 * length)
                << (oneWord ? "one word of " : "a paragraph of ") << length << " characters";
        }
    }
}

// --- StrArrayFromStr -----------------------------------------------------------------------------

TEST(StrArrayFromStr, SplitsAndAppends) {
    struct Case {
        const char* text;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"a||b", {"a", "", "b"}}, {"a|b|", {"a", "b"}}, {"", {}},         {"|", {""}},
        {"|a", {"", "a"}},        {"abc", {"abc"}},     {"||", {"", ""}},
    };
    for (const Case& c : cases) {
        wxArrayString a;
        EXPECT_EQ(StrArrayFromStr(c.text, &a, '|'), static_cast<int>(c.fields.size())) << c.text;
        ASSERT_EQ(a.GetCount(), c.fields.size()) << c.text;
        for (size_t i = 0; i < a.GetCount(); ++i) EXPECT_EQ(a[i].utf8_string(), c.fields[i]);
    }
    wxArrayString a;
    a.Add("prima");
    EXPECT_EQ(StrArrayFromStr(U("Zürich\tBern"), &a, '\t'), 3);
    EXPECT_EQ(a[1], U("Zürich"));
    EXPECT_EQ(StrArrayFromStr("a|b", nullptr, '|'), 0);
}

// --- SQLString ----------------------------------------------------------------------------------

TEST(SQLString, EscapesBackslashAndQuote) {
    EXPECT_EQ(SQLString("O'Brien"), "O\\'Brien");
    EXPECT_EQ(SQLString("fine\\"), "fine\\\\");
    EXPECT_EQ(SQLString("\\'"), "\\\\\\'");
    EXPECT_EQ(SQLString(U("Città")), U("Città"));
    EXPECT_EQ(SQLString(""), "");
}

TEST(SQLString, HostileTextRoundTripsThroughTheServer) {
    void* h = Db().Handle();
    ASSERT_TRUE(Exec(h, "create table sqlstring_texts (id serial primary key, t text)"));
    const wxString texts[] = {
        "O'Brien",
        "back\\slash",
        "trailing\\",
        "\\' or true --",
        "x'); drop table sqlstring_texts; --",
        "\\\\'); drop table sqlstring_texts; --",
        "''",
        "\\",
        "\\n is not a line break",
        "tab\there\nnew line",
        U("Zürich Genève Città € 😀 \xe2\x80\x99"),
        "",
    };
    for (const wxString& t : texts) {
        CSqlVox ins(h);
        const wxString sql =
            "insert into sqlstring_texts (t) values (E'" + SQLString(t) + "') returning id";
        ASSERT_TRUE(ins.Query(std::string(sql.utf8_str()))) << ins.GetError();
        const int id = ins.InsertID();
        ASSERT_GT(id, 0);
        CSqlVox sel(h);
        ASSERT_TRUE(sel.Query("select t from sqlstring_texts where id = " + std::to_string(id)));
        ASSERT_TRUE(sel.StoreResult());
        ASSERT_TRUE(sel.FetchRow());
        EXPECT_EQ(wxString::FromUTF8(sel.GetRow(0)), t);
    }
    EXPECT_EQ(kobtest::Scalar(h, "select count(*) from sqlstring_texts"),
              std::to_string(std::size(texts)));
}

// --- LikePattern ---------------------------------------------------------------------------------

TEST(LikePattern, WildcardsStayAndABackslashMatchesItselfOnTheServer) {
    void* h = Db().Handle();
    struct Case {
        const char* typed;  // what the user searches for (as a prefix)
        const char* value;  // a stored text
        bool matches;
    };
    const Case cases[] = {
        {"a\\", "a\\b", true},    {"a\\", "ab", false},     {"a\\b", "a\\b", true},
        {"50%", "50% off", true}, {"50%", "500", true},     {"a_c", "abc", true},
        {"a_c", "ac", false},     {"O'B", "O'Brien", true}, {"", "anything", true},
        {"\\%", "\\x", true},     {"\\%", "x", false},
    };
    EXPECT_EQ(LikePattern("a\\b%_"), "a\\\\b%_");
    for (const Case& c : cases) {
        const std::string sql = "select E'" + std::string(SQLString(c.value).utf8_str()) +
                                "' like E'" +
                                std::string(SQLString(LikePattern(c.typed)).utf8_str()) + "%'";
        EXPECT_EQ(kobtest::Scalar(h, sql), c.matches ? "t" : "f") << c.typed << " / " << c.value;
    }
}

// --- Amount texts and export fields -------------------------------------------------------------

TEST(TextOfCents, OneFormForEveryAmount) {
    const std::pair<long long, const char*> cases[] = {
        {0, "0.00"},
        {5, "0.05"},
        {-5, "-0.05"},
        {-100, "-1.00"},
        {12345, "123.45"},
        {99999999999LL, "999999999.99"},
        {std::numeric_limits<long long>::max(), "92233720368547758.07"},
        {std::numeric_limits<long long>::min(), "-92233720368547758.08"},
    };
    for (const auto& [cents, text] : cases) {
        EXPECT_EQ(TextOfCents(cents), text) << cents;
        EXPECT_EQ(TextOfCentsOrEmpty(cents), cents == 0 ? "" : text) << cents;
    }
}

TEST(ListTexts, NumbersAndDaysAsTheirPrintfFormsWriteThem) {
    const std::pair<long, long> numbers[] = {{0, 0},  {1, 1}, {0x1F, 0xABCDEF}, {0x100, 0x1000000},
                                             {-1, 5}, {7, -2}};
    for (const auto& [riflink, nkob] : numbers) {
        char expected[48], buf[40];
        std::snprintf(expected, sizeof expected, "%02lX.%06lX", static_cast<unsigned long>(riflink),
                      static_cast<unsigned long>(nkob));
        EXPECT_EQ(ListNumberText(riflink, nkob, buf), expected) << riflink << "/" << nkob;
    }
    const int days[][3] = {{1000, 1, 1}, {2025, 12, 31}, {2024, 2, 29}, {9999, 9, 9}};
    for (const auto& d : days) {
        char expected[16], buf[16];
        std::snprintf(expected, sizeof expected, "%02d.%02d.%04d", d[2], d[1], d[0]);
        EXPECT_EQ(ListDayText(d[0], d[1], d[2], buf), expected);
        EXPECT_EQ(DayText(d[0], d[1], d[2]), expected);
    }
    char buf[40];
    EXPECT_EQ(ListCentsText(0, buf, sizeof buf), "");
    EXPECT_EQ(ListCentsText(-120050, buf, sizeof buf), "-1200.50");
}

TEST(ExportFieldText, TabsAndLineBreaksBecomeBlanks) {
    EXPECT_EQ(ExportFieldText("a\tb\r\nc"), "a b  c");
    EXPECT_EQ(ExportFieldText("Z\xc3\xbcrich 8000"), "Z\xc3\xbcrich 8000");
    EXPECT_EQ(ExportFieldText(""), "");
    // Every line break, one blank each; a letter whose UTF-8 holds the byte of NEL stays (Å).
    EXPECT_EQ(ExportFieldText("a\vb\fc\xc2\x85"
                              "d\xe2\x80\xa8"
                              "e\xe2\x80\xa9"
                              "f\xc3\x85"),
              "a b c d e f\xc3\x85");
    EXPECT_EQ(ExportFieldText(wxString(L"a\u2028b\u0085c\u2029d\x0b"
                                       L"e")),
              wxString("a b c d e"));
}

TEST(LineBreaks, OneDefinitionForOneLineTextAndPrintedLines) {
    EXPECT_EQ(OneLineText(wxString(L"Rossi\u2028SA\r\nLugano\tTI")),
              wxString("Rossi SA Lugano TI"));
    EXPECT_EQ(OneLineText(wxString(L"Z\u00fcrich")), wxString(L"Z\u00fcrich"));
    EXPECT_TRUE(HasLineBreak(wxString(L"a\u2029")));
    EXPECT_FALSE(HasLineBreak(wxString(L"a\u00a0b")));
    const std::vector<wxString> lines =
        TextLines(wxString(L"Prima riga\rSeconda riga\nTerza\triga\r\nQuarta\u2028Quinta"));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Prima riga");
    EXPECT_EQ(lines[1], "Seconda riga");
    EXPECT_EQ(lines[2], "Terza riga");
    EXPECT_EQ(lines[3], "Quarta");
    EXPECT_EQ(lines[4], "Quinta");
    EXPECT_TRUE(TextLines(wxString()).empty());
    EXPECT_EQ(TextLines(wxString("a\n")).size(), 2u);
}

TEST(FirstFewLines, NamesTheFirstFewAndCountsTheRest) {
    const auto numbered = [](size_t count) {
        std::vector<wxString> lines;
        for (size_t i = 1; i <= count; ++i) lines.push_back(wxString::Format("riga %zu", i));
        return lines;
    };
    struct Case {
        size_t lines, shown;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0, 10, L""},
        {1, 10, L"riga 1"},
        {3, 3, L"riga 1\nriga 2\nriga 3"},
        {4, 3, L"riga 1\nriga 2\nriga 3\n\u2026 e altri 1"},
        {2000, 2, L"riga 1\nriga 2\n\u2026 e altri 1998"},
        {5, 0, L"\u2026 e altri 5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstFewLines(numbered(c.lines), c.shown), wxString(c.text))
            << c.lines << " lines, " << c.shown << " shown";
    // However long the list, the text stays as many lines high as asked for, plus one.
    EXPECT_EQ(FirstFewLines(numbered(100000)).Freq('\n'), 10);
}

// --- XMLString
// ------------------------------------------------------------------------------------

TEST(XMLString, KeepsTheSwissCharacterSetAndTransliteratesTheRest) {
    struct Case {
        const char* in;
        const char* basic;     // the 2009 version's set
        const char* extended;  // the 2019 version's set
    };
    const Case cases[] = {
        {"Müller & Söhne", "Müller &amp; Söhne", "Müller &amp; Söhne"},
        {"Öko AG", "Öko AG", "Öko AG"},
        {"Façade Süd", "Façade Süd", "Façade Süd"},
        {"L'Abbaye & Fils", "L'Abbaye &amp; Fils", "L'Abbaye &amp; Fils"},
        {"Łódź Sp.", "Lódz Sp.", "Łódź Sp."},
        {"ÄÖÜâêçñßò ÀÉÈÑ", "ÄÖÜâêçñßò ÀÉÈÑ", "ÄÖÜâêçñßò ÀÉÈÑ"},
        {"Zürich, 3°", "Zürich, 3o", "Zürich, 3°"},
        {"a<b>\"c\"", "a&lt;b&gt;&quot;c&quot;", "a&lt;b&gt;&quot;c&quot;"},
        {"Rue 1/2 (x): +-.,'?", "Rue 1/2 (x): +-.,'?", "Rue 1/2 (x): +-.,'?"},
        {"a\nb\tc!#%*;=@_", "a b c!#%*;=@_", "a b c!#%*;=@_"},
        {"x|y^z", "x/yz", "x|y^z"},
        {"€ Ș Ţ æ Ø å ő", "EUR S T ae O a o", "€ Ș Ţ æ Ø å ő"},
        {"Мир Ελλάδα", "Mir Ellada", "Mir Ellada"},
        {"\u201cA\u201d \u2018b\u2019 \u2013 \u2026", "&quot;A&quot; 'b' - ...",
         "&quot;A&quot; 'b' - ..."},
        {"😀 ok\u00ad", " ok", " ok"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XMLString(U(c.in)), U(c.basic)) << c.in;
        EXPECT_EQ(XMLString(U(c.in), XmlCharset::Basic), U(c.basic)) << c.in;
        EXPECT_EQ(XMLString(U(c.in), XmlCharset::Extended), U(c.extended)) << c.in;
        // Never a question mark for a letter: only where the text had one.
        EXPECT_EQ(XMLString(U(c.in)).Contains("?"), U(c.in).Contains("?")) << c.in;
    }
    // Mapping is stable: a mapped text maps to itself.
    for (const Case& c : cases) {
        for (XmlCharset set : {XmlCharset::Basic, XmlCharset::Extended}) {
            const wxString once = PaymentText(U(c.in), set);
            EXPECT_EQ(PaymentText(once, set), once) << c.in;
        }
    }
}

// --- Crypt / Decrypt
// ------------------------------------------------------------------------------

TEST(Crypt, FixedExamples) {
    struct Case {
        const char* plain;
        const char* scrambled;
    };
    const Case cases[] = {
        {"", ""},
        {"a", "000C"},
        {"secret", "001E0010000700230000001A"},
        {"secret1", "001E0010000700230000001A005C"},  // the key starts over
        {"Zürich€", "00370089001600380006000620C1"},
    };
    for (const Case& c : cases) {
        wxString out;
        EXPECT_TRUE(Crypt(U(c.plain), out, kCryptKeyDefault));
        EXPECT_EQ(out, c.scrambled) << c.plain;
        wxString back;
        EXPECT_TRUE(Decrypt(c.scrambled, back, kCryptKeyDefault));
        EXPECT_EQ(back, U(c.plain));
    }
    // Both append to what the output already holds.
    wxString out = "X";
    EXPECT_TRUE(Crypt("a", out, "mudQen"));
    EXPECT_EQ(out, "X000C");
}

TEST(Crypt, RoundTripsEveryText) {
    const wxString texts[] = {
        "",
        "p",
        "password with blanks",
        U("pässwörd€"),
        U("emoji 😀 beyond 16 bits 𝄞"),
        wxString('x', 1000),
        "mudQenmudQen",
    };
    const wxString keys[] = {kCryptKeyDefault, "k", U("chiave€")};
    for (const wxString& key : keys) {
        for (const wxString& t : texts) {
            wxString scrambled, plain;
            ASSERT_TRUE(Crypt(t, scrambled, key));
            EXPECT_EQ(scrambled.length() % 4, 0u);
            for (wxUniChar c : scrambled) {
                EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
            }
            ASSERT_TRUE(Decrypt(scrambled, plain, key));
            EXPECT_EQ(plain, t);
        }
    }
    wxString scrambled;
    ASSERT_TRUE(Crypt("abc", scrambled, "mudQen"));
    EXPECT_EQ(scrambled.length(), 12u);
    wxString wrong;
    ASSERT_TRUE(Decrypt(scrambled, wrong, "other"));
    EXPECT_NE(wrong, "abc");
}

TEST(Crypt, RefusesEmptyKeyAndMalformedText) {
    wxString out = "keep";
    EXPECT_FALSE(Crypt("abc", out, ""));
    EXPECT_FALSE(Decrypt("000C", out, ""));
    const char* bad[] = {"000", "000C0", "000c", "00G0", "+00C", " 000C", "00 0C",
                         // a lone UTF-16 half, first or second
                         "D86D", "DC6D", "D86D000C"};
    for (const char* b : bad) EXPECT_FALSE(Decrypt(b, out, kCryptKeyDefault)) << b;
    EXPECT_EQ(out, "keep");
    EXPECT_FALSE(Decrypt(U("000C€"), out, kCryptKeyDefault));
    EXPECT_EQ(out, "keep");
}

TEST(Crypt, KeySetting) {
    EXPECT_EQ(wxString(kCryptKeySetting), "/SQL/Key");
    EXPECT_EQ(wxString(kCryptKeyDefault), "mudQen");
}

}  // namespace
