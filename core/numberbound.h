// The range of the values a number column holds, for the entry fields written to it: a value
// beyond it is refused where it is typed (CNumberCtrl::SetBound), never cut, wrapped, read as 0
// or left to the server to refuse.
//
// No window code here.
#pragma once

#include <string>
#include <string_view>

#include "money.h"

// A range of numbers counted in units of the last of `decimals` decimals (0 to 9): whole numbers
// with 0, cents with 2.
struct NumberBound {
    long long min = 0;
    long long max = 0;
    int decimals = 0;
};

// A smallint column.
inline constexpr NumberBound kSmallintBound{-32768, 32767, 0};
// An amount, price or margin (a double precision column): the bound of amounts either way
// (money::kMaxCents), within which a double keeps it to the centime.
inline constexpr NumberBound kAmountBound{-money::kMaxCents, money::kMaxCents, 2};

// Whether the text of a whole-number field is within the bound. The text is read as the field
// reads it (a whole number as written, money::PlainWritten: "1'234"; any other text, the empty
// one included, is 0), except that a number beyond what 64 bits hold is beyond every bound, never
// 0.
bool WholeTextWithinBound(std::string_view text, const NumberBound& bound);

// Whether the text of a decimal field is within the bound: read as money::ReadWritten reads it
// (any other text is 0) and rounded half away from zero to the bound's decimals, as the field
// shows it and the program stores it. A magnitude of 10^20 and more is beyond every bound.
bool DecimalTextWithinBound(std::string_view text, const NumberBound& bound);

// A limit of a bound as the messages write it, in the "C" format: the units with the bound's
// decimals ("-32768", "9999999999999.99", "999999999999.999"); zero is "0".
std::string BoundLimitText(long long units, int decimals);
