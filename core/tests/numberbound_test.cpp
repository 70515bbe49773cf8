// The range of a number column checked on the text of the field written to it: whole numbers as
// the field reads them (also more digits than 64 bits hold), decimals rounded as they are shown
// and stored, and the limits as the refusal writes them.
#include "numberbound.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberBound, TextsAreWithinOrBeyondTheirColumnsRange) {
    const NumberBound factor{0, 999999999999999, 3};
    const struct {
        const char* text;
        NumberBound bound;
        bool decimal;
        bool within;
    } cases[] = {
        {"32767", kSmallintBound, false, true},
        {"32768", kSmallintBound, false, false},
        {"-32768", kSmallintBound, false, true},
        {"-32769", kSmallintBound, false, false},
        {"40000", kSmallintBound, false, false},
        {"000000000000000000000032767", kSmallintBound, false, true},
        // Beyond what 64 bits hold, either way: never read as 0.
        {"12345678901234567890", kSmallintBound, false, false},
        {"-99999999999999999999", kSmallintBound, false, false},
        // Read as written and pasted: thousands grouped, a decimal comma.
        {"32'767", kSmallintBound, false, true},
        {"40'000", kSmallintBound, false, false},
        {"-40 000", kSmallintBound, false, false},
        {"9'999'999'999'999,99", kAmountBound, true, true},
        {"10'000'000'000'000", kAmountBound, true, false},
        {"-10000000000000,00", kAmountBound, true, false},
        // What the field reads as no number is 0.
        {"", kSmallintBound, false, true},
        {"40,000", kSmallintBound, false, true},
        {"-", kSmallintBound, false, true},
        {"12.5", kSmallintBound, false, true},
        {"+5", kSmallintBound, false, true},
        {"9999999999999.99", kAmountBound, true, true},
        {"-9999999999999.99", kAmountBound, true, true},
        {"10000000000000", kAmountBound, true, false},
        {"-10000000000000.00", kAmountBound, true, false},
        {"123456789012345678901", kAmountBound, true, false},
        {"nan", kAmountBound, true, true},
        {"1e30", kAmountBound, true, true},
        // Rounded as shown: -0.0004 shows as nothing, -0.0005 as -0.001.
        {"-0.0004", factor, true, true},
        {"-0.0005", factor, true, false},
        {"-2", factor, true, false},
        {"999999999999.999", factor, true, true},
        {"1000000000000", factor, true, false},
    };
    for (const auto& c : cases) {
        const bool within = c.decimal ? DecimalTextWithinBound(c.text, c.bound)
                                      : WholeTextWithinBound(c.text, c.bound);
        EXPECT_EQ(within, c.within) << '"' << c.text << '"';
    }
}

TEST(NumberBound, LimitsAreWrittenWithTheirDecimals) {
    EXPECT_EQ(BoundLimitText(-32768, 0), "-32768");
    EXPECT_EQ(BoundLimitText(kAmountBound.max, 2), "9999999999999.99");
    EXPECT_EQ(BoundLimitText(kAmountBound.min, 2), "-9999999999999.99");
    EXPECT_EQ(BoundLimitText(0, 3), "0");
    EXPECT_EQ(BoundLimitText(5, 3), "0.005");
    EXPECT_EQ(BoundLimitText(-5, 2), "-0.05");
}

}  // namespace
