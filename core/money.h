// Exact money arithmetic. Amounts, totals, VAT and discounts are computed on exact decimal values
// and rounded to whole cents half away from zero, never by rounding a binary double: 2.675 is
// 2.68, although the double nearest to it lies just below.
//
// A number enters as the decimal text a person typed: a double is taken by its shortest form that
// reads back to the same double (2.675, not 2.67499999999999982236431605997495353221893310546875).
// Inside, a value is a whole number of nanounits (10^-9), so products and quotients of everyday
// amounts, quantities and rates are exact down to that unit.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

namespace money {

using Wide = __int128;

inline constexpr Wide kScale = 1000000000;  // units per 1

// The bound of an amount in whole cents: 9999999999999.99. An amount within it has at most 15
// significant digits, which a double holds exactly: written with "%.2lf" into a double column,
// read back as a double and turned into cents (Cents, or llround(x * 100)), it is the same amount
// to the centime. A quantity, price or total beyond it is refused (ToCents): it is never changed,
// wrapped nor counted as 0.
inline constexpr long long kMaxCents = 999999999999999LL;

// The whole cents a signed 64-bit number holds. An amount beyond the bound that was stored anyway
// reads as what it is (Cents) up to this limit and stays at it beyond.
inline constexpr long long kCentsRange = std::numeric_limits<long long>::max();

// Magnitudes of 10^20 and more are no amounts: FromDouble refuses them.
inline constexpr double kMaxValue = 1e20;

// A decimal number held exactly as a whole number of 10^-9 units.
struct Exact {
    Wide units = 0;
};

namespace detail {

// Results are kept within +-2^120 units (about 10^27, far beyond kMaxCents), so that sums and
// products of any values stay defined; a saturated value is beyond every bound.
inline constexpr Wide kHuge = Wide(1) << 120;

inline Wide Clamp(Wide v) { return v > kHuge ? kHuge : (v < -kHuge ? -kHuge : v); }

inline Wide ClampLong(long double v) {
    if (!(v == v)) return 0;
    if (v > static_cast<long double>(kHuge)) return kHuge;
    if (v < -static_cast<long double>(kHuge)) return -kHuge;
    return static_cast<Wide>(std::roundl(v));
}

// a / b rounded half away from zero; b must not be 0.
inline Wide DivRound(Wide a, Wide b) {
    if (b < 0) a = -a, b = -b;
    const Wide q = a / b;
    const Wide r = a % b;
    if (r == 0) return q;
    const Wide twice = (r < 0 ? -r : r) * 2;
    if (twice >= b) return a < 0 ? q - 1 : q + 1;
    return q;
}

}  // namespace detail

// The decimal value of a double as typed: its shortest round-trip form, rounded half away from
// zero to 10^-9. False for a value that is not finite or whose magnitude reaches kMaxValue.
inline bool FromDouble(double value, Exact* out) {
    if (!std::isfinite(value) || std::fabs(value) >= kMaxValue) return false;
    char buf[64];
    const auto printed = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    if (printed.ec != std::errc()) return false;
    // d.ddddde±x: read the digits and the exponent.
    const char* p = buf;
    bool negative = false;
    if (*p == '-') negative = true, ++p;
    Wide digits = 0;
    int fraction = 0;  // digits after the point
    bool afterPoint = false;
    for (; p < printed.ptr && *p != 'e'; ++p) {
        if (*p == '.') {
            afterPoint = true;
            continue;
        }
        digits = digits * 10 + (*p - '0');
        if (afterPoint) ++fraction;
    }
    int exponent = 0;
    if (p < printed.ptr && *p == 'e') {
        const auto parsed = std::from_chars(p + 1 + (p[1] == '+'), printed.ptr, exponent);
        if (parsed.ec != std::errc()) return false;
    }
    // value = digits * 10^(exponent - fraction); wanted: value * 10^9.
    int shift = exponent - fraction + 9;
    Wide units = digits;
    if (shift >= 0) {
        while (shift-- > 0) units *= 10;
    } else {
        Wide divisor = 1;
        while (shift++ < 0 && divisor < kScale * kScale) divisor *= 10;
        units = detail::DivRound(units, divisor);
    }
    out->units = negative ? -units : units;
    return true;
}

// A number as a person writes it: an optional leading minus, digits and at most one decimal
// point, with a digit on at least one side of it ("12", "-3.5", ".5", "5."), read in the "C"
// format whatever the locale. False (*value untouched) for any other text and for a number a
// double cannot hold: the empty text, "-", blanks, a plus sign, a decimal comma, an exponent
// ("1e5"), hexadecimal ("0x1A"), "nan" and "inf", which the C library would read as numbers.
inline bool ReadDecimal(std::string_view text, double* value) {
    const size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    size_t digits = 0;
    bool point = false;
    for (size_t k = first; k < text.size(); ++k) {
        if (text[k] >= '0' && text[k] <= '9') {
            ++digits;
        } else if (text[k] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    double read = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), read);
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || !std::isfinite(read))
        return false;
    *value = read;
    return true;
}

namespace detail {

// The length of a blank at text[k] (UTF-8): a space, a no-break space (U+00A0), a narrow no-break
// space (U+202F) or a thin space (U+2009); 0 for anything else. Tab and line ends count only
// around a number (WrittenEdge).
inline size_t WrittenBlank(std::string_view text, size_t k) {
    const auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    if (text[k] == ' ') return 1;
    if (k + 1 < text.size() && at(k) == 0xC2 && at(k + 1) == 0xA0) return 2;
    if (k + 2 < text.size() && at(k) == 0xE2 && at(k + 1) == 0x80 &&
        (at(k + 2) == 0xAF || at(k + 2) == 0x89))
        return 3;
    return 0;
}

// The length of a thousands separator at text[k]: an apostrophe, the typographic one (U+2019) or
// a blank (WrittenBlank); 0 for anything else.
inline size_t WrittenSeparator(std::string_view text, size_t k) {
    if (text[k] == '\'') return 1;
    if (k + 2 < text.size() && static_cast<unsigned char>(text[k]) == 0xE2 &&
        static_cast<unsigned char>(text[k + 1]) == 0x80 &&
        static_cast<unsigned char>(text[k + 2]) == 0x99)
        return 3;
    return WrittenBlank(text, k);
}

// The length of a minus sign at text[k]: the hyphen-minus "-", the minus sign (U+2212), a dash
// or hyphen (U+2010 to U+2015), the small and the full-width hyphen-minus (U+FE63, U+FF0D), as
// word processors and PDF files write the sign of a negative amount; 0 for anything else.
inline size_t WrittenMinus(std::string_view text, size_t k) {
    const auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    if (text[k] == '-') return 1;
    if (k + 2 >= text.size()) return 0;
    if (at(k) == 0xE2 && at(k + 1) == 0x88 && at(k + 2) == 0x92) return 3;
    if (at(k) == 0xE2 && at(k + 1) == 0x80 && at(k + 2) >= 0x90 && at(k + 2) <= 0x95) return 3;
    if (at(k) == 0xEF && at(k + 1) == 0xB9 && at(k + 2) == 0xA3) return 3;
    if (at(k) == 0xEF && at(k + 1) == 0xBC && at(k + 2) == 0x8D) return 3;
    return 0;
}

// The length of white space at text[k] that may stand before or after a number.
inline size_t WrittenEdge(std::string_view text, size_t k) {
    if (text[k] == '\t' || text[k] == '\n' || text[k] == '\r') return 1;
    return WrittenBlank(text, k);
}

}  // namespace detail

// A number as a person writes it on a bill or in a spreadsheet, and pastes it, brought to the
// plain form ReadDecimal reads ("-1234.50"): white space around it is dropped; the digits before
// the decimal point may be grouped by thousands with an apostrophe (' or U+2019) or a blank
// (space, no-break, narrow or thin space), one kind in one number, three digits to a group after
// the first ("1'234.50", "12 345"); the decimal point is a point or, in a number without one, a
// single comma ("12,50", "1'234,50"); the minus sign may also be a typographic minus or a dash
// (WrittenMinus: "\u221212,50" is -12.50). False (*plain untouched) for any other text: a number
// with both a point and a comma ("1,234.50", "1.234,50") says neither which is the decimal point
// nor which is a separator, and groups that are not thousands ("12'34") are no number either; so
// are the texts ReadDecimal refuses ("", "+5", "1e5", "0x1A", "nan", "inf").
inline bool PlainWritten(std::string_view text, std::string* plain) {
    size_t begin = 0, end = text.size();
    for (size_t n = 0; begin < end && (n = detail::WrittenEdge(text, begin)) > 0;) begin += n;
    // Trailing white space: the longest blank that ends the text, of one to three bytes.
    for (bool trimmed = true; trimmed && begin < end;) {
        trimmed = false;
        for (size_t n = 1; n <= 3 && n <= end - begin; ++n) {
            if (detail::WrittenEdge(text, end - n) == n) {
                end -= n;
                trimmed = true;
                break;
            }
        }
    }
    std::string out;
    size_t k = begin;
    if (const size_t sign = k < end ? detail::WrittenMinus(text.substr(0, end), k) : 0) {
        out += '-';
        k += sign;
    }
    std::string_view separator;  // the one kind of thousands separator, once seen
    size_t group = 0;            // digits since the last separator (or the start)
    bool grouped = false;
    for (; k < end && text[k] != '.' && text[k] != ','; ++k) {
        if (text[k] >= '0' && text[k] <= '9') {
            out += text[k];
            ++group;
            continue;
        }
        const size_t n = detail::WrittenSeparator(text, k);
        if (n == 0) return false;
        const std::string_view kind = text.substr(k, n);
        if (separator.empty()) separator = kind;
        // The first group has one to three digits, every other group three.
        if (kind != separator || group == 0 || group > 3 || (grouped && group != 3)) return false;
        grouped = true;
        group = 0;
        k += n - 1;
    }
    if (grouped && group != 3) return false;
    if (k < end) {
        // The decimal point, point or comma, followed by digits only: a second point or a comma
        // beside a point is no number.
        out += '.';
        for (++k; k < end; ++k) {
            if (text[k] < '0' || text[k] > '9') return false;
            out += text[k];
        }
    }
    double read = 0;
    if (!ReadDecimal(out, &read)) return false;
    *plain = std::move(out);
    return true;
}

// Whether the character (UTF-8) is a mark PlainWritten reads in a number besides its digits,
// its decimal point and its minus sign: the decimal comma or a thousands separator (an apostrophe,
// the typographic one or a blank). A number typed with these is read as the same text pasted.
inline bool WrittenMark(std::string_view character) {
    if (character == ",") return true;
    return !character.empty() && detail::WrittenSeparator(character, 0) == character.size();
}

// The length a number field or cell measures its limit by: the characters of the number it reads,
// without its marks, so that the thousands separators typed or pasted never take the room of a
// digit. A number as written counts its plain form (PlainWritten: "1'234,50" is 7, as "1234.50";
// blanks around it count nothing); any other text, a number being typed ("1'23", "12,") or none,
// counts its characters but the thousands separators (WrittenSeparator), a decimal comma counting
// as the point does. The same text measures the same whether it was typed or pasted.
inline size_t WrittenLength(std::string_view text) {
    std::string plain;
    if (PlainWritten(text, &plain)) return plain.size();
    size_t length = 0;
    for (size_t k = 0; k < text.size();) {
        if (const size_t n = detail::WrittenSeparator(text, k)) {
            k += n;
            continue;
        }
        // One character: its lead byte and the continuation bytes after it.
        ++length;
        for (++k; k < text.size() && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80;) ++k;
    }
    return length;
}

// The value of a number as a person writes it (PlainWritten); false (*value untouched) for a text
// that is not one.
inline bool ReadWritten(std::string_view text, double* value) {
    std::string plain;
    return PlainWritten(text, &plain) && ReadDecimal(plain, value);
}

// A whole number as a person writes it (PlainWritten, without a decimal point), within what a
// long long holds; false (*value untouched) for any other text ("12.5", "12,5" included).
inline bool ReadWrittenWhole(std::string_view text, long long* value) {
    std::string plain;
    if (!PlainWritten(text, &plain) || plain.find('.') != std::string::npos) return false;
    long long read = 0;
    const auto parsed = std::from_chars(plain.data(), plain.data() + plain.size(), read);
    if (parsed.ec != std::errc() || parsed.ptr != plain.data() + plain.size()) return false;
    *value = read;
    return true;
}

// The value of a double, or 0 when FromDouble refuses it.
inline Exact Of(double value) {
    Exact e;
    if (!FromDouble(value, &e)) e.units = 0;
    return e;
}

inline Exact OfCents(long long cents) { return Exact{Wide(cents) * (kScale / 100)}; }

inline Exact Add(Exact a, Exact b) { return Exact{detail::Clamp(a.units + b.units)}; }
inline Exact Sub(Exact a, Exact b) { return Exact{detail::Clamp(a.units - b.units)}; }

// a * b, rounded half away from zero to 10^-9. Values too large for the wide product are
// multiplied in long double: such a result lies far beyond kMaxCents anyway.
inline Exact Mul(Exact a, Exact b) {
    Wide product = 0;
    if (__builtin_mul_overflow(a.units, b.units, &product)) {
        const long double v =
            static_cast<long double>(a.units) * static_cast<long double>(b.units) / kScale;
        return Exact{detail::ClampLong(v)};
    }
    return Exact{detail::Clamp(detail::DivRound(product, kScale))};
}

// a / b, rounded half away from zero to 10^-9; 0 when b is 0.
inline Exact Div(Exact a, Exact b) {
    if (b.units == 0) return Exact{};
    Wide scaled = 0;
    if (__builtin_mul_overflow(a.units, kScale, &scaled)) {
        const long double v = static_cast<long double>(a.units) / b.units * kScale;
        return Exact{detail::ClampLong(v)};
    }
    return Exact{detail::Clamp(detail::DivRound(scaled, b.units))};
}

// a * percent / 100.
inline Exact Percent(Exact a, Exact percent) {
    return Exact{detail::DivRound(Mul(a, percent).units, 100)};
}

namespace detail {

// Whole cents within +-limit: false when beyond.
inline bool CentsWithin(Exact a, long long limit, long long* cents) {
    const Wide c = DivRound(a.units, kScale / 100);
    if (c > limit || c < -limit) return false;
    *cents = static_cast<long long>(c);
    return true;
}

inline bool CentsWithin(double value, long long limit, long long* cents) {
    // Amounts as stored ("%.2lf") lie within a hair of a whole cent: no decimal form needed.
    if (std::fabs(value) < 1e11) {
        const double scaled = value * 100.0;
        const double whole = std::nearbyint(scaled);
        if (std::fabs(scaled - whole) < 0.25) {
            *cents = static_cast<long long>(whole);
            return true;
        }
    }
    Exact e;
    if (!FromDouble(value, &e)) return false;
    return CentsWithin(e, limit, cents);
}

}  // namespace detail

// The value in whole cents, rounded half away from zero; false (*cents untouched) when its
// magnitude is beyond kMaxCents.
inline bool ToCents(Exact a, long long* cents) { return detail::CentsWithin(a, kMaxCents, cents); }

// The value in whole cents, rounded half away from zero, also beyond the bound; beyond what 64
// bits hold it stays at +-kCentsRange (use ToCents where a value beyond the bound must be
// refused).
inline long long Cents(Exact a) {
    long long cents = 0;
    if (detail::CentsWithin(a, kCentsRange, &cents)) return cents;
    return a.units < 0 ? -kCentsRange : kCentsRange;
}

// An amount given as a double in whole cents: its decimal value (as typed, see FromDouble)
// rounded half away from zero. False (*cents untouched) for a value that is not finite or
// whose cents are beyond kMaxCents: what is typed beyond the bound is refused.
inline bool ToCents(double value, long long* cents) {
    return detail::CentsWithin(value, kMaxCents, cents);
}

// The one conversion of a double amount to whole cents, as ToCents, but an amount beyond the
// bound that was stored anyway reads as what it is: it is never shown as another amount, and the
// totals it enters are too large (Total). A value that is not a number gives 0; one beyond what
// 64 bits hold (infinities included) gives +-kCentsRange, never a wrapped number.
inline long long Cents(double value) {
    long long cents = 0;
    if (detail::CentsWithin(value, kCentsRange, &cents)) return cents;
    if (std::isnan(value)) return 0;
    return value < 0 ? -kCentsRange : kCentsRange;
}

// A total of amounts in whole cents, exact however many amounts it adds (128 bits inside), so it
// never wraps. Beyond the bound it is too large to be shown, stored or paid as an amount.
class Total {
public:
    Total() = default;
    Total(long long cents) : m_cents(cents) {}  // NOLINT: a total of one amount

    Total& operator+=(const Total& other) {
        m_cents = detail::Clamp(m_cents + other.m_cents);
        return *this;
    }
    Total& operator-=(const Total& other) {
        m_cents = detail::Clamp(m_cents - other.m_cents);
        return *this;
    }
    friend Total operator+(Total a, const Total& b) { return a += b; }
    friend Total operator-(Total a, const Total& b) { return a -= b; }

    // Beyond kMaxCents either way.
    bool TooLarge() const { return m_cents > kMaxCents || m_cents < -kMaxCents; }
    // The total in whole cents; beyond what 64 bits hold it stays at +-kCentsRange.
    long long Cents() const {
        if (m_cents > kCentsRange) return kCentsRange;
        if (m_cents < -kCentsRange) return -kCentsRange;
        return static_cast<long long>(m_cents);
    }
    bool operator==(const Total& other) const { return m_cents == other.m_cents; }

    // A whole number of cents as the server writes a sum of whole cents (an optional minus sign
    // and digits, as many as it takes), read exactly: never cut to 64 bits. False, with *total
    // untouched, for any other text (also the empty text of NULL).
    static bool OfDigits(std::string_view text, Total* total) {
        size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
        if (i == text.size()) return false;
        Wide cents = 0;
        for (; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            cents = detail::Clamp(cents * 10 + (text[i] - '0'));
        }
        total->m_cents = text[0] == '-' ? -cents : cents;
        return true;
    }

private:
    Wide m_cents = 0;
};

// Whole cents rounded to 5 centimes: the last digit 0 to 2 becomes 0, 3 to 7 becomes 5, 8 and 9
// carry to the next ten centimes; a negative amount is rounded as its magnitude and keeps its
// sign.
inline long long FiveCentimes(long long cents) {
    const bool negative = cents < 0;
    long long m = negative ? -cents : cents;
    const long long last = m % 10;
    m -= last;
    if (last >= 3 && last <= 7) m += 5;
    if (last >= 8) m += 10;
    return negative ? -m : m;
}

inline double AmountOfCents(long long cents) { return static_cast<double>(cents) / 100.0; }

// The decimal value of a double as typed (FromDouble) rounded once, half away from zero, to the
// given number of decimals (0 to 9), as the nearest double: 2.675 to 2 decimals is 2.68. With 2
// decimals it is the amount of ToCents. False (*rounded untouched) for a value FromDouble refuses
// or decimals outside 0 to 9.
inline bool RoundDecimals(double value, int decimals, double* rounded) {
    Exact e;
    if (decimals < 0 || decimals > 9 || !FromDouble(value, &e)) return false;
    Wide unit = kScale;
    double scale = 1;
    for (int i = 0; i < decimals; ++i) unit /= 10, scale *= 10;
    // Both exact as doubles within the bound of amounts, so the quotient is the nearest double.
    *rounded = static_cast<double>(detail::DivRound(e.units, unit)) / scale;
    return true;
}

// A typed value as it is written and shown: rounded once as RoundDecimals rounds it (half away
// from zero on the decimal it was typed as), 2.675 with 2 decimals is 2.68. A value already
// rounded to these decimals (read from a database, computed in cents) comes back unchanged; one
// RoundDecimals refuses for its magnitude (10^20 and more) or its decimals (outside 0 to 9) too.
// A value that is not finite is no number anyone typed: it is 0, as a text that is not a number
// is, so that neither the server nor the settings ever receive one.
inline double TypedValue(double value, int decimals) {
    if (!std::isfinite(value)) return 0;
    RoundDecimals(value, decimals, &value);
    return value;
}

// The text of TypedValue in the "C" numeric format with that many decimals whatever the locale:
// 2.675 with 2 decimals is "2.68", 1.5 is "1.50"; a value already rounded is written as "%.2lf"
// writes it. Decimals are held to 0 to 9; a value TypedValue leaves unrounded is written with
// them; one that is not finite is written as 0 ("0.00").
inline std::string TypedText(double value, int decimals) {
    decimals = decimals < 0 ? 0 : (decimals > 9 ? 9 : decimals);
    value = TypedValue(value, decimals);
    char buf[400];  // the longest double in fixed notation, sign and 9 decimals
    const auto written =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return std::string(buf, written.ptr);
}

}  // namespace money
