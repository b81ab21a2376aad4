// Text conversions with the user's decimal separator passed in.
#pragma once

#include "FloatOps.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace modeshape {

// Blanks, sign, digits with at most one separator, optional exponent (E or e, sign, digits), blanks.
// Built at extended precision; throws "'%s' is not a valid floating point value" for anything else and
// "Floating point overflow" when the value does not fit a Real.
Real ParseReal(std::string_view text, char decimalSeparator);

// Fixed-point text with the given number of decimals: the value is reduced to 18 significant digits
// (ties to even), then rounded to `decimals` (ties away from zero); no minus sign on a zero result.
std::string FormatFixed(Real value, int decimals, char decimalSeparator);
// FormatFixed's text appended to `out`, without a string of its own.
void AppendFixed(std::string& out, Real value, int decimals, char decimalSeparator);
// The same text made on the digit string of the 18 significant digits; FormatFixed takes this way only
// where its exact integer arithmetic cannot decide the rounding (and for large values).
std::string FormatFixedByDigits(Real value, int decimals, char decimalSeparator);

// A number written with a full stop whatever the locale, as options and parameters are: one optional
// sign, then what std::from_chars reads, correctly rounded, to the end of the text; a finite value.
// std::nullopt for anything else.
std::optional<Real> ParseFullStopReal(std::string_view text);

// Blanks, sign, then decimal digits, or hexadecimal digits after $, x, X, 0x or 0X; nothing may follow.
// Throws "'%s' is not a valid integer value".
std::int32_t ParseInteger(std::string_view text);

// The shortest text that a correctly rounded reader (std::from_chars) reads back as the same Real, '.' as
// separator, exponent form when shorter: 0.08, 8, 1e-05, inf, nan. For messages and texts read again.
std::string FormatShortest(Real value);

std::string InvalidFloatMessage(std::string_view text);
std::string InvalidIntegerMessage(std::string_view text);

} // namespace modeshape
