// Line pricing: the price rules as a table, and the article lookup with the customer's margin
// groups and the currency factors against the real server.
#include "docpricing.h"

#include <gtest/gtest.h>
#include <wx/memconf.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "dbconfig.h"
#include "dbtext.h"
#include "money.h"
#include "schemaprompt.h"
#include "sqlvox.h"
#include "testdb.h"

using kobtest::Exec;

namespace {

using money::Cents;

// Each case gives the purchase price, the list price, the rule as {selcal, calcolo, margin}, the
// currency factor, franc rounding and the layout. The case names read selcal 0 as "purchase price
// plus" and 1 as "list price less", and calcolo 0 as an amount and 1 as a percent. For example,
// 10.04 plus 50 % is 15.06: euro keeps 1506 cents, while francs round to the nearest 5 centimes,
// giving 1505.
TEST(LinePrice, RulesByBaseModeLayoutAndCurrency) {
    struct Case {
        const char* name;
        double prezzo, listino;
        ArticleRule rule;
        double factor;
        bool roundFrancs;
        long formato;
        long long price;  // cents
        bool toDiscount;
        double discount;
    };
    // List price less percent is never rounded to 5 centimes. Layouts 0 and 3 keep the list price
    // (2003) and carry the percent as a discount. Layouts 1 and 2 reduce the price instead: 20.03
    // × 0.9 = 18.027 → 1803.
    const Case cases[] = {
        {"purchase price plus amount, francs", 10, 99, {0, 0, 2.02}, 1, true, 0, 1200, false, 0},
        {"purchase price plus amount, euro", 10, 99, {0, 0, 2.02}, 1, false, 0, 1202, false, 0},
        {"purchase price plus percent, francs", 10.04, 99, {0, 1, 50}, 1, true, 2, 1505, false, 0},
        {"purchase price plus percent, euro", 10.04, 99, {0, 1, 50}, 1, false, 2, 1506, false, 0},
        {"list price less amount, francs", 99, 20, {1, 0, 1.03}, 1, true, 1, 1895, false, 0},
        {"list price less amount, euro", 99, 20, {1, 0, 1.03}, 1, false, 1, 1897, false, 0},
        {"list price less percent in T1: discount cell, not rounded",
         99,
         20.03,
         {1, 1, 10},
         1,
         true,
         0,
         2003,
         true,
         10},
        {"list price less percent in T4: discount cell",
         99,
         20.03,
         {1, 1, 12.5},
         1,
         true,
         3,
         2003,
         true,
         12.5},
        {"list price less percent in T2: reduced price, not rounded",
         99,
         20.03,
         {1, 1, 10},
         1,
         true,
         1,
         1803,
         false,
         0},
        {"list price less percent in T3: reduced price",
         99,
         20,
         {1, 1, 10},
         1,
         true,
         2,
         1800,
         false,
         0},
        {"factor 2 halves the price", 10, 99, {0, 0, 0}, 2, true, 0, 500, false, 0},
        {"factor divides before rounding", 10.1, 99, {0, 0, 0}, 2, true, 0, 505, false, 0},
        {"factor applies to the list price too", 99, 30, {1, 1, 10}, 1.5, false, 0, 2000, true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LinePrice p =
            ComputeLinePrice(c.prezzo, c.listino, c.rule, c.factor, c.roundFrancs, c.formato);
        // The expected cents are compared with money::Cents of the returned double price, so the
        // price itself must land on the intended cent.
        EXPECT_EQ(c.price, Cents(p.price));
        EXPECT_EQ(c.toDiscount, p.toDiscount);
        EXPECT_DOUBLE_EQ(c.discount, p.discount);
    }
    // The reduced list price is rounded to the cent it is shown with: 20.03 - 2.003 = 18.027.
    const LinePrice reduced = ComputeLinePrice(0, 20.03, {1, 1, 10}, 1, true, 1);
    // Both the integer cents and the double price must agree: 1803 cents and exactly 18.03.
    EXPECT_EQ(1803, reduced.cents);
    EXPECT_EQ(18.03, reduced.price);
}

// The price a line should get, computed apart from the code under test: every value is a whole
// number of its own unit (price in cents, margin in thousandths, factor in ten-thousandths), the
// price one fraction of whole numbers rounded once to cents, half away from zero.
long long ModelCents(long long price, long long margin, long long factor, const ArticleRule& r,
                     bool francs, bool discountColumn) {
    // Models the price as an exact fraction num/den of cents in 128 bits, so no binary rounding
    // enters before the single rounding at the end.
    __int128 num = 0, den = 1;
    bool five = francs;
    // Amount rule: price is in cents and margin in thousandths. For 10.00 + 2.020 at factor 1: (10
    // × 1000 + 2020) × 1000 / 10000 = 1202 cents.
    if (r.calcolo == 0) {
        // (price / 100 +- margin / 1000) / (factor / 10000) in cents
        num = (__int128)(r.selcal == 0 ? 10 * price + margin : 10 * price - margin) * 1000;
        den = factor;
    } else if (r.selcal == 0) {
        // price / 100 x (1 + margin / 100000) / (factor / 10000) in cents
        num = (__int128)price * (100000 + margin);
        den = (__int128)10 * factor;
    } else {
        // List price less percent skips the 5-centime step, matching the table cases above.
        five = false;
        if (discountColumn) {
            // In the discount-column layout, the list price is only divided by the factor; the
            // percent goes to the discount cell.
            num = (__int128)price * 10000;
            den = factor;
        } else {
            num = (__int128)price * (100000 - margin);
            den = (__int128)10 * factor;
        }
    }
    const bool negative = num < 0;
    const __int128 magnitude = negative ? -num : num;
    // (2m + den) / (2·den) is floor(m/den + 1/2), which rounds half away from zero once the sign
    // is set aside. For example, 180270000/100000 = 1802.7 → 1803.
    long long cents = static_cast<long long>((2 * magnitude + den) / (2 * den));
    // Rounds to the nearest multiple of 5: 1506 + 2 = 1508, and 1508 / 5 × 5 = 1505; 1508 + 2 =
    // 1510 stays 1510.
    if (five) cents = (cents + 2) / 5 * 5;
    return negative ? -cents : cents;
}

// The double of the decimal text of whole / 10^decimals.
double Decimal(long long whole, int decimals) {
    long long scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    char text[64];
    // Prints the integer part and the zero-padded fraction: whole 1005 with 3 decimals becomes
    // "1.005". Every value in the grid is non-negative.
    std::snprintf(text, sizeof text, "%lld.%0*lld", whole / scale, decimals, whole % scale);
    double value = 0;
    // ToCDouble parses with a period as the separator, whatever the user's locale, just as a
    // decimal column would come back from the database.
    EXPECT_TRUE(wxString(text).ToCDouble(&value)) << text;
    return value;
}

TEST(LinePrice, ExactDecimalRoundedOnceOverAGridOfPricesMarginsFactorsAndCurrencies) {
    // The cases a binary double got wrong, by name.
    struct Named {
        const char* name;
        double price, margin, factor;
        ArticleRule rule;
        long long cents;
    };
    // Each exact decimal sits on a half cent, which must round up: 1.13 × 1.5 = 1.695 → 170, 1.00
    // × 1.075 = 1.075 → 108, and 4.21 / 2 = 2.105 → 211.
    const Named named[] = {
        {"1.13 + 50 %", 1.13, 50, 1, {0, 1, 50}, 170},
        {"1.00 + 7.5 %", 1.00, 7.5, 1, {0, 1, 7.5}, 108},
        {"4.21 / factor 2", 4.21, 0, 2, {0, 0, 0}, 211},
    };
    for (const Named& n : named) {
        // Euro and dollar documents: no 5-centime rounding.
        EXPECT_EQ(n.cents, ComputeLinePrice(n.price, 99, n.rule, n.factor, false, 0).cents)
            << n.name;
    }

    // Margins in thousandths (33333 is 33.333) and factors in ten-thousandths (10000 is 1) keep
    // the model in whole numbers.
    const long long margins[] = {0, 2500, 7500, 12500, 33333, 50000, 1005, 125};  // thousandths
    const long long factors[] = {10000, 20000, 10800, 9500, 16000, 12345};        // 1/10000
    const ArticleRule rules[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    long checked = 0, wrong = 0;
    // Prices run from 0.01 to 59.94 in steps of 7 cents, 857 values in all. With 8 margins, 6
    // factors, 4 rules, 2 currencies and 2 layouts, that gives 658176 checks.
    for (long long price = 1; price < 6000; price += 7) {
        for (long long margin : margins) {
            for (long long factor : factors) {
                for (ArticleRule rule : rules) {
                    // The doubles read from the decimal texts, as the database hands them.
                    rule.margine = Decimal(margin, 3);
                    const double p = Decimal(price, 2);
                    const double f = Decimal(factor, 4);
                    for (bool francs : {true, false}) {
                        for (long formato : {0L, 1L}) {
                            // The same value serves as purchase and list price, so the model needs
                            // no separate base for selcal.
                            const LinePrice got = ComputeLinePrice(p, p, rule, f, francs, formato);
                            const long long want =
                                ModelCents(price, margin, factor, rule, francs, formato == 0);
                            ++checked;
                            // A price refused as too large counts as wrong too, since every grid
                            // price is small.
                            if (got.cents != want || got.tooLarge) {
                                // Only the first ten mismatches are reported to keep the output
                                // short, but every one is counted for the final check.
                                if (++wrong <= 10) {
                                    ADD_FAILURE()
                                        << "price " << p << " margin " << rule.margine << " factor "
                                        << f << " rule " << rule.selcal << rule.calcolo
                                        << " francs " << francs << " layout " << formato << ": "
                                        << got.cents << " instead of " << want;
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(0, wrong) << "of " << checked;
}

TEST(LinePrice, PriceBeyondWholeCentsIsRefusedNeverWrapped) {
    // 10^17 francs are 10^19 cents, more than 64 bits hold; 10^13 francs are beyond the bound
    // of amounts, whose largest is 9999999999999.99.
    EXPECT_TRUE(ComputeLinePrice(1e17, 0, {0, 0, 0}, 1, false, 0).tooLarge);
    EXPECT_TRUE(ComputeLinePrice(1e13, 0, {0, 0, 0}, 1, false, 0).tooLarge);
    // Each call exceeds the bound through a different input: the list price here, then a large
    // price, a tiny factor and a huge margin.
    EXPECT_TRUE(ComputeLinePrice(0, 1e17, {1, 1, 10}, 1, false, 0).tooLarge);
    EXPECT_TRUE(ComputeLinePrice(1e21, 0, {0, 0, 0}, 1, false, 0).tooLarge);
    EXPECT_TRUE(ComputeLinePrice(1e6, 0, {0, 0, 0}, 1e-15, false, 0).tooLarge);
    EXPECT_TRUE(ComputeLinePrice(10, 0, {0, 1, 1e25}, 1, false, 0).tooLarge);
    const LinePrice big = ComputeLinePrice(9999999999999.99, 0, {0, 0, 0}, 1, false, 0);
    EXPECT_FALSE(big.tooLarge);
    // The largest accepted amount converts to exactly 999999999999999 cents.
    EXPECT_EQ(999999999999999LL, big.cents);
    // A price of 10^12 is a price, not 0.
    EXPECT_EQ(100000000000000LL, ComputeLinePrice(1e12, 0, {0, 0, 0}, 1, true, 0).cents);
}

// Indices 0, 1 and 2 read VL_FRA, VL_EUR and VL_DOL. A missing or non-positive setting, any other
// index, or a null config all give the neutral factor 1.0.
TEST(LinePrice, CurrencyFactorsFromTheSettings) {
    wxMemoryConfig config;
    EXPECT_EQ(1.0, CurrencyFactor(0, &config));
    EXPECT_EQ(1.0, CurrencyFactor(1, &config));
    config.Write(L"/Settings/VL_FRA", wxString(L"1.25"));
    config.Write(L"/Settings/VL_EUR", wxString(L"0.95"));
    config.Write(L"/Settings/VL_DOL", wxString(L"0"));
    EXPECT_EQ(1.25, CurrencyFactor(0, &config));
    EXPECT_EQ(0.95, CurrencyFactor(1, &config));
    EXPECT_EQ(1.0, CurrencyFactor(2, &config));  // 0 cannot divide a price
    config.Write(L"/Settings/VL_DOL", wxString(L"-2"));
    EXPECT_EQ(1.0, CurrencyFactor(2, &config));
    config.Write(L"/Settings/VL_DOL", wxString(L"2"));
    EXPECT_EQ(2.0, CurrencyFactor(2, &config));
    EXPECT_EQ(1.0, CurrencyFactor(3, &config));
    EXPECT_EQ(1.0, CurrencyFactor(-1, &config));
    EXPECT_EQ(1.0, CurrencyFactor(1, nullptr));
}

// All tests in this suite share one database, set up once. Rows a test adds must be removed by
// that test, as the too-large article does.
class ArticleLookupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        void* h = kobtest::Db().Handle();
        DeclinePrompt prompt;
        ASSERT_TRUE(CDBConfig::InitializeDB(h, prompt));
        // Group 1: screws; group 2: paint.
        Exec(h,
             "insert into Magazzino (RIF,GRUPPO,CODICE,ARTICOLO,UM,LISTINO,PREZZO,SELCAL,CALCOLO,"
             "CAT_0,CAT_1,CAT_2,CAT_3) values "
             "(10,1,'ABC-1','Viti inox','pz',20.00,10.04,0,1,50,40,30,20),"
             "(11,2,'Lack''s\\x','Vernice ''blu''','l',20.03,5,1,1,10,10,10,10),"
             "(12,1,'Zürich','Tasselli àè','pz',0,7.00,0,0,1.03,0,0,0)");
        // Customer 5 has its own rule for group 2 with a margin of 0 (still taking precedence).
        Exec(h,
             "insert into CliGrp (NCLIENTE,NGRUPPO,SELCAL,CALCOLO,MARGINE) values "
             "(5,2,0,0,0),(6,1,1,0,5)");
    }
    static void* H() { return kobtest::Db().Handle(); }

    // Builds the document header fields that pricing reads: layout, currency, customer category
    // and customer number.
    static KobPanelData Doc(long formato, long valuta = 0, long categoria = 0, long ncliente = 0) {
        KobPanelData d;
        d.FORMATO = formato;
        d.VALUTA = valuta;
        d.CATEGORIA = categoria;
        d.NCLIENTE = ncliente;
        return d;
    }
    static std::string Cell(const PricedArticle& a, short column) {
        for (const CellWrite& w : a.cells)
            if (w.column == column) return Utf8(w.text);
        return "<none>";
    }
};

// The code is matched without regard to case, including non-ASCII letters, and the cells carry the
// stored spelling.
TEST_F(ArticleLookupTest, CodeInAnotherCaseFindsTheArticleAsStored) {
    PricedArticle a;
    ASSERT_EQ(ArticleLookup::Found, PriceArticle(H(), L"abc-1", Doc(0), 1.0, &a));
    EXPECT_EQ(10, a.rif);
    EXPECT_EQ("ABC-1", Cell(a, 1));
    EXPECT_EQ("Viti inox", Cell(a, 2));
    // Category 0: 10.04 + 50 % = 15.06, francs round to 15.05.
    EXPECT_EQ("15.05", Cell(a, 3));
    EXPECT_EQ("<none>", Cell(a, 4));

    ASSERT_EQ(ArticleLookup::Found, PriceArticle(H(), L"zürich", Doc(2), 1.0, &a));
    EXPECT_EQ("Zürich", Cell(a, 1));
    EXPECT_EQ("Tasselli àè", Cell(a, 2));
}

TEST_F(ArticleLookupTest, CategoryMarginCurrencyAndLayout) {
    PricedArticle a;
    // Category 2 (30 %), euro with factor 2: (10.04 * 1.3) / 2 = 6.526, unrounded.
    ASSERT_EQ(ArticleLookup::Found, PriceArticle(H(), L"ABC-1", Doc(0, 1, 2), 2.0, &a));
    EXPECT_EQ("6.53", Cell(a, 3));
    // T2: unit of measure into column 3, price into column 5.
    ASSERT_EQ(ArticleLookup::Found, PriceArticle(H(), L"ABC-1", Doc(1, 0, 3), 1.0, &a));
    EXPECT_EQ("pz", Cell(a, 3));
    EXPECT_EQ("12.05", Cell(a, 5));  // 10.04 * 1.2 = 12.048 -> 12.05
}

// Article 11 uses list price less 10 %. Layouts 0 and 3 write the list price to column 3 and the
// percent to column 4, printed with six decimals.
TEST_F(ArticleLookupTest, ListPriceWithPercentGoesToTheDiscountColumnInT1AndT4) {
    PricedArticle a;
    for (long formato : {0L, 3L}) {
        // The code with a quote and a backslash is typed in capitals; the lookup must handle both
        // characters and still match the stored mixed-case code.
        ASSERT_EQ(ArticleLookup::Found, PriceArticle(H(), L"LACK'S\\X", Doc(formato), 1.0, &a));
        EXPECT_EQ(11, a.rif);
        EXPECT_EQ("Lack's\\x", Cell(a, 1));
        EXPECT_EQ("Vernice 'blu'", Cell(a, 2));
        EXPECT_EQ("20.03", Cell(a, 3));
        EXPECT_EQ("10.000000", Cell(a, 4));
    }
    // Layout 1 instead puts the reduced price 20.03 × 0.9 = 18.027 → 18.03 in column 5 and writes
    // no discount.
    ASSERT_EQ(ArticleLookup::Found, PriceArticle(H(), L"lack's\\x", Doc(1), 1.0, &a));
    EXPECT_EQ("18.03", Cell(a, 5));
    EXPECT_EQ("<none>", Cell(a, 4));
}

TEST_F(ArticleLookupTest, CustomerGroupRuleTakesPrecedenceEvenWithMarginZero) {
    PricedArticle a;
    // Customer 5's rule for paint: purchase price plus 0.
    ASSERT_EQ(ArticleLookup::Found, PriceArticle(H(), L"lack's\\x", Doc(0, 0, 0, 5), 1.0, &a));
    // The customer rule is purchase price plus an amount of 0, so 5.00 comes from the article's
    // own price, not the category's list price less 10 %.
    EXPECT_EQ("5.00", Cell(a, 3));
    EXPECT_EQ("<none>", Cell(a, 4));
    // Customer 5 has no rule for screws: the category margin applies.
    ASSERT_EQ(ArticleLookup::Found, PriceArticle(H(), L"abc-1", Doc(0, 0, 0, 5), 1.0, &a));
    EXPECT_EQ("15.05", Cell(a, 3));
    // Customer 6: list price less 5.00 for screws.
    ASSERT_EQ(ArticleLookup::Found, PriceArticle(H(), L"abc-1", Doc(0, 0, 0, 6), 1.0, &a));
    // List price 20.00 less the amount 5 gives 15.00, already a multiple of 5 centimes.
    EXPECT_EQ("15.00", Cell(a, 3));
}

TEST_F(ArticleLookupTest, ArticleWithAPriceBeyondWholeCentsIsRefused) {
    Exec(H(),
         "insert into Magazzino (RIF,GRUPPO,CODICE,ARTICOLO,UM,LISTINO,PREZZO,SELCAL,CALCOLO,"
         "CAT_0,CAT_1,CAT_2,CAT_3) values (13,1,'HUGE','Troppo','pz',0,1e18,0,0,0,0,0,0)");
    PricedArticle a;
    // The price of 1e18 goes past the bound, so no cells are written and the line stays unchanged.
    EXPECT_EQ(ArticleLookup::TooLarge, PriceArticle(H(), L"huge", Doc(0), 1.0, &a));
    EXPECT_TRUE(a.cells.empty());
    // Removed again because the database is shared by the whole suite.
    Exec(H(), "delete from Magazzino where RIF=13");
}

TEST_F(ArticleLookupTest, UnknownCodeAndFailures) {
    PricedArticle a;
    EXPECT_EQ(ArticleLookup::NotFound, PriceArticle(H(), L"nope", Doc(0), 1.0, &a));
    EXPECT_TRUE(a.cells.empty());
    // Quote characters in the code are only part of the text looked up, so nothing matches.
    EXPECT_EQ(ArticleLookup::NotFound, PriceArticle(H(), L"' or ''='", Doc(0), 1.0, &a));
    EXPECT_EQ(ArticleLookup::NotFound, PriceArticle(H(), L"", Doc(0), 1.0, &a));
    // No margin column for a category outside 0..3.
    EXPECT_EQ(ArticleLookup::Failed, PriceArticle(H(), L"abc-1", Doc(0, 0, -1), 1.0, &a));
    EXPECT_EQ(ArticleLookup::Failed, PriceArticle(H(), L"abc-1", Doc(0, 0, 4), 1.0, &a));
    EXPECT_TRUE(a.cells.empty());
    // A database without the warehouse table.
    kobtest::ScratchDatabase bare;
    EXPECT_EQ(ArticleLookup::Failed, PriceArticle(bare.Handle(), L"abc-1", Doc(0), 1.0, &a));
    ArticleRule rule{1, 1, 7};
    EXPECT_EQ(DbRead::Failed, FindCustomerGroupRule(bare.Handle(), 5, 2, &rule));
    // On a failed read, the margin passed in keeps its earlier value of 7.
    EXPECT_EQ(7, rule.margine);
}

}  // namespace
