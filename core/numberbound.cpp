/*
 * Checks the text of an entry field against a NumberBound by reading it as the field reads it and
 * comparing the result, in units of the bound's decimals, with min and max. Text that is not a
 * number counts as 0, so it passes just when 0 lies in the bound. BoundLimitText writes a limit
 * back with its decimal point for the messages.
 */
#include "numberbound.h"

namespace {

bool Within(money::Wide units, const NumberBound& bound) {
    return units >= bound.min && units <= bound.max;
}

}  // namespace

bool WholeTextWithinBound(std::string_view written, const NumberBound& bound) {
    std::string plain;
    if (!money::PlainWritten(written, &plain)) return Within(0, bound);
    const std::string_view text = plain;
    const bool negative = !text.empty() && text[0] == '-';
    size_t k = negative ? 1 : 0;
    if (k == text.size()) return Within(0, bound);
    for (size_t i = k; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return Within(0, bound);
    while (k + 1 < text.size() && text[k] == '0') ++k;
    // 18 digits fit 64 bits whatever they are; more are beyond every bound a column has.
    if (text.size() - k > 18) return false;
    long long value = 0;
    // With at most 18 significant digits the value stays below 10^18, so this loop cannot overflow
    // a long long.
    for (; k < text.size(); ++k) value = value * 10 + (text[k] - '0');
    return Within(negative ? -value : value, bound);
}

bool DecimalTextWithinBound(std::string_view text, const NumberBound& bound) {
    double value = 0;
    if (!money::ReadWritten(text, &value)) return Within(0, bound);
    money::Exact exact;
    if (!money::FromDouble(value, &exact)) return false;
    money::Wide unit = money::kScale;
    // unit is 10^(9 - decimals) nanounits. With 2 decimals it is 10^7, so 12.345 (12345000000
    // units) becomes 1234.5 and rounds to 1235 cents. Decimals above 9 stop at unit 1.
    for (int i = 0; i < bound.decimals && i < 9; ++i) unit /= 10;
    return Within(money::detail::DivRound(exact.units, unit), bound);
}

std::string BoundLimitText(long long units, int decimals) {
    if (units == 0 || decimals <= 0) return std::to_string(units);
    const bool negative = units < 0;
    // Digits of the magnitude, with zeros in front so that one stands before the point.
    std::string digits = std::to_string(units);
    if (negative) digits.erase(0, 1);
    // For example, -5 with 2 decimals: the digits "5" are padded to "005", the point makes "0.05",
    // and the sign gives "-0.05".
    if (digits.size() <= static_cast<size_t>(decimals))
        digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<size_t>(decimals), ".");
    return negative ? "-" + digits : digits;
}
