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

namespace money {

using Wide = __int128;

inline constexpr Wide kScale = 1000000000;  // units per 1

// A decimal number held exactly as a whole number of 10^-9 units.
struct Exact {
    Wide units = 0;
};

namespace detail {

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
// zero to 10^-9. False for a value that is not finite or whose magnitude reaches 10^15.
inline bool FromDouble(double value, Exact* out) {
    if (!std::isfinite(value) || std::fabs(value) >= 1e15) return false;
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

// The value of a double, or 0 when FromDouble refuses it.
inline Exact Of(double value) {
    Exact e;
    if (!FromDouble(value, &e)) e.units = 0;
    return e;
}

inline Exact OfCents(long long cents) { return Exact{Wide(cents) * (kScale / 100)}; }

inline Exact Add(Exact a, Exact b) { return Exact{a.units + b.units}; }
inline Exact Sub(Exact a, Exact b) { return Exact{a.units - b.units}; }

// a * b, rounded half away from zero to 10^-9. Values too large for the wide product are
// multiplied in long double (far beyond any amount of a business).
inline Exact Mul(Exact a, Exact b) {
    Wide product = 0;
    if (__builtin_mul_overflow(a.units, b.units, &product)) {
        const long double v =
            static_cast<long double>(a.units) * static_cast<long double>(b.units) / kScale;
        return Exact{static_cast<Wide>(std::roundl(v))};
    }
    return Exact{detail::DivRound(product, kScale)};
}

// a / b, rounded half away from zero to 10^-9; 0 when b is 0.
inline Exact Div(Exact a, Exact b) {
    if (b.units == 0) return Exact{};
    Wide scaled = 0;
    if (__builtin_mul_overflow(a.units, kScale, &scaled)) {
        const long double v = static_cast<long double>(a.units) / b.units * kScale;
        return Exact{static_cast<Wide>(std::roundl(v))};
    }
    return Exact{detail::DivRound(scaled, b.units)};
}

// a * percent / 100.
inline Exact Percent(Exact a, Exact percent) {
    return Exact{detail::DivRound(Mul(a, percent).units, 100)};
}

// The value in whole cents, rounded half away from zero.
inline long long Cents(Exact a) {
    return static_cast<long long>(detail::DivRound(a.units, kScale / 100));
}

// The amount of a double in whole cents, rounded half away from zero from its decimal value.
inline long long CentsOf(double value) { return Cents(Of(value)); }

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

}  // namespace money
