#include "Conversions.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace modeshape {

std::string InvalidFloatMessage(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid floating point value";
}

std::string InvalidIntegerMessage(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid integer value";
}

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

std::string FormatFixed(Real value, int decimals, char decimalSeparator) {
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

} // namespace modeshape
