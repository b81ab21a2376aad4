// Parsing at extended precision and fixed-point formatting in integer arithmetic, with the decimal
// separator passed in.
#include "Conversions.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace modeshape {

namespace {

// Appended rather than concatenated: GCC 12 warns about the concatenation at -O3 (-Wrestrict).
std::string InvalidValueMessage(std::string_view text, std::string_view kind) {
    std::string message = "'";
    return message.append(text).append("' is not a valid ").append(kind).append(" value");
}

} // namespace

std::string InvalidFloatMessage(std::string_view text) { return InvalidValueMessage(text, "floating point"); }

std::string InvalidIntegerMessage(std::string_view text) { return InvalidValueMessage(text, "integer"); }

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

constexpr int kExponentLimit = 500;

// Skips leading blanks (spaces only) and one optional sign; returns whether the sign was a minus.
bool ReadBlanksAndSign(std::string_view text, std::size_t& i) {
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        return text[i++] == '-';
    return false;
}

} // namespace

Real ParseReal(std::string_view text, char decimalSeparator) {
    const auto fail = [&]() -> Real { throw Error(InvalidFloatMessage(text)); };
    std::size_t i = 0;
    const std::size_t n = text.size();
    const bool negative = ReadBlanksAndSign(text, i);

    Ext digits = 0.0L;
    int fractionDigits = 0;
    bool sawMantissa = false;
    while (i < n && IsDigit(text[i])) {
        digits = digits * 10.0L + (text[i] - '0');
        sawMantissa = true;
        ++i;
    }
    if (i < n && text[i] == decimalSeparator) {
        sawMantissa = true;
        ++i;
        while (i < n && IsDigit(text[i])) {
            digits = digits * 10.0L + (text[i] - '0');
            ++fractionDigits;
            ++i;
        }
    }
    if (!sawMantissa)
        return fail();

    int exponent = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        // Reading stops once the exponent has reached the limit; a digit left over is not consumed.
        while (i < n && IsDigit(text[i]) && exponent < kExponentLimit) {
            exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (negativeExponent)
            exponent = -exponent;
    }

    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        return fail();

    if (std::isinf(digits))
        return fail();
    const long scale = static_cast<long>(exponent) - fractionDigits;
    Ext value = digits;
    if (digits != 0.0L) {
        // Dividing by an exact power of ten rounds once, where multiplying by its inexact reciprocal
        // would round twice.
        if (scale >= 0)
            value = digits * std::pow(10.0L, static_cast<Ext>(scale));
        else
            value = digits / std::pow(10.0L, static_cast<Ext>(-scale));
        if (std::isinf(value))
            return fail();
    }
    if (negative)
        value = -value;
    return Store(value);
}

namespace {

// FormatFixed's text of a value below 10^9 with at most 9 decimals, made from the exact binary value in
// integers: |value| * 10^decimals = m * 10^decimals / 2^s, rounded half away from zero. The reduction to
// 18 significant digits moves the value by less than 0.5 * |value| * 10^-17, so it changes that rounding
// only where the exact value lies closer than that to a halfway point; there (and at an exact halfway
// point) this returns false and the digit-string way decides. Appends and returns true otherwise.
bool AppendFixedExactly(std::string& out, Real value, int decimals, char decimalSeparator) {
    constexpr std::uint64_t kPowers[] = {1,      10,      100,      1000,      10000,
                                         100000, 1000000, 10000000, 100000000, 1000000000};
    if (decimals < 0 || decimals > 9 || !(std::fabs(value) < 1e9))
        return false;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased != 0)
        mantissa |= std::uint64_t{1} << 52;
    // |value| = mantissa / 2^shift, and shift > 22 below 10^9.
    const int shift = 1075 - (biased == 0 ? 1 : biased);
    const auto power = kPowers[decimals];

    std::uint64_t rounded = 0; // |value| * 10^decimals, rounded, below 10^18
    if (shift < 120) {
        __extension__ typedef unsigned __int128 U128;            // GCC's, also under -Wpedantic
        const U128 scaled = static_cast<U128>(mantissa) * power; // below 2^83
        const auto whole = static_cast<std::uint64_t>(scaled >> shift);
        const U128 rest = scaled - (static_cast<U128>(whole) << shift);
        const U128 half = static_cast<U128>(1) << (shift - 1);
        const U128 distance = rest > half ? rest - half : half - rest;
        // The reduction's move, in units of `rest`: below (whole + 1) * 2^shift * 10^-17, and 10^17 > 2^56.
        const int wholeBits = 64 - std::countl_zero(whole + 1);
        const int marginBits = std::max(0, wholeBits + shift - 56); // below 124
        if (distance == 0 || distance < (static_cast<U128>(1) << marginBits))
            return false;
        rounded = whole + (rest > half ? 1 : 0);
    } // else: below 2^-37 after scaling, far from any halfway point: zero

    char text[32];
    char* end = text + sizeof text;
    char* p = end;
    // The decimals, then the integer digits (at least one), from the last digit up: divisions by 10 only.
    std::uint64_t rest = rounded;
    for (int d = 0; d < decimals; ++d, rest /= 10)
        *--p = static_cast<char>('0' + rest % 10);
    if (decimals > 0)
        *--p = decimalSeparator;
    do {
        *--p = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (std::signbit(value) && rounded != 0)
        *--p = '-';
    out.append(p, end);
    return true;
}

} // namespace

void AppendFixed(std::string& out, Real value, int decimals, char decimalSeparator) {
    if (!AppendFixedExactly(out, value, decimals, decimalSeparator))
        out += FormatFixedByDigits(value, decimals, decimalSeparator);
}

std::string FormatFixed(Real value, int decimals, char decimalSeparator) {
    std::string out;
    AppendFixed(out, value, decimals, decimalSeparator);
    return out;
}

std::string FormatFixedByDigits(Real value, int decimals, char decimalSeparator) {
    if (!std::isfinite(value)) {
        char text[8];
        return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
    }
    // 18 significant digits of the magnitude, correctly rounded (ties to even) from its exact binary
    // value: "d.ddddddddddddddddde+XX".
    char scientific[32];
    const char* const end = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                                          std::chars_format::scientific, 17)
                                .ptr;
    constexpr int kSignificant = 18;
    char sig[kSignificant];
    sig[0] = scientific[0];
    std::memcpy(sig + 1, scientific + 2, kSignificant - 1);
    int exp10 = 0;
    std::from_chars(scientific[20] == '+' ? scientific + 21 : scientific + 20, end, exp10);

    // The rounded digits of |value| * 10^decimals, most significant first: sig with the decimal point
    // after position intDigits, cut after `keep` digits.
    const int intDigits = exp10 + 1;
    const int keep = intDigits + decimals;
    std::string digits;
    if (keep >= kSignificant) {
        digits.assign(sig, kSignificant);
        digits.append(static_cast<std::size_t>(keep - kSignificant), '0');
    } else if (keep >= 0) {
        digits.assign(sig, static_cast<std::size_t>(keep));
        if (sig[keep] >= '5') {
            // Ties and above go away from zero.
            int k = keep - 1;
            while (k >= 0 && digits[static_cast<std::size_t>(k)] == '9')
                digits[static_cast<std::size_t>(k--)] = '0';
            if (k >= 0)
                ++digits[static_cast<std::size_t>(k)];
            else
                digits.insert(digits.begin(), '1');
        }
    } // else: far below the last decimal, rounds to zero

    const auto fraction = static_cast<std::size_t>(decimals);
    const std::size_t integer = digits.size() > fraction ? digits.size() - fraction : 0;
    std::size_t first = 0; // the integer part without its leading zeros
    while (first < integer && digits[first] == '0')
        ++first;
    const bool zero = digits.find_first_not_of('0') == std::string::npos;

    std::string out;
    out.reserve(integer - first + fraction + 3);
    if (std::signbit(value) && !zero)
        out.push_back('-');
    if (first == integer)
        out.push_back('0');
    else
        out.append(digits, first, integer - first);
    if (decimals > 0) {
        out.push_back(decimalSeparator);
        out.append(fraction - (digits.size() - integer), '0');
        out.append(digits, integer, std::string::npos);
    }
    return out;
}

std::int32_t ParseInteger(std::string_view text) {
    const auto fail = [&]() -> std::int32_t { throw Error(InvalidIntegerMessage(text)); };
    std::size_t i = 0;
    const std::size_t n = text.size();
    const bool negative = ReadBlanksAndSign(text, i);

    int base = 10;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }

    // Accumulate the magnitude in 64 bits; anything past 2^31 is out of range either way.
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    std::size_t digitCount = 0;
    for (; i < n; ++i, ++digitCount) {
        const int digit = base == 16 ? HexValue(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
        if (digit < 0)
            return fail();
        magnitude = magnitude * base + digit;
        if (magnitude > kLimit)
            return fail();
    }
    if (digitCount == 0)
        return fail();
    if (!negative && magnitude == kLimit)
        return fail();
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::string FormatShortest(Real value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<Real> ParseFullStopReal(std::string_view text) {
    std::string_view digits = text;
    // from_chars takes a minus but no plus; one sign at most either way.
    if (!digits.empty() && digits.front() == '+' && (digits.size() == 1 || digits[1] != '-'))
        digits.remove_prefix(1);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace modeshape
