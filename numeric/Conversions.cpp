#include "Conversions.h"

#include <charconv>
#include <cmath>
#include <cstdio>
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
    // 18 significant digits of the magnitude, correctly rounded (ties to even) by the C library.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17e", std::fabs(value));
    std::string sig;
    sig.reserve(18);
    const char* c = buf;
    for (; *c != 'e'; ++c)
        if (IsDigit(*c))
            sig.push_back(*c);
    const int exp10 = std::atoi(c + 1);

    // sig holds d1 d2 ... d18 with the decimal point after position intDigits.
    const int intDigits = exp10 + 1;
    const int keep = intDigits + decimals; // digits of sig that survive the rounding
    std::string kept;                      // digits from 10^(intDigits-1) down to 10^-decimals
    if (keep >= static_cast<int>(sig.size())) {
        kept = sig + std::string(static_cast<std::size_t>(keep) - sig.size(), '0');
    } else if (keep >= 0) {
        kept = sig.substr(0, static_cast<std::size_t>(keep));
        if (sig[static_cast<std::size_t>(keep)] >= '5') {
            // Ties and above go away from zero.
            int k = keep - 1;
            while (k >= 0 && kept[static_cast<std::size_t>(k)] == '9') {
                kept[static_cast<std::size_t>(k)] = '0';
                --k;
            }
            if (k >= 0)
                ++kept[static_cast<std::size_t>(k)];
            else
                kept.insert(kept.begin(), '1');
        }
    } // else: far below the last decimal, rounds to zero

    // Left-pad so that there is at least one integer digit.
    const std::size_t need = static_cast<std::size_t>(decimals) + 1;
    if (kept.size() < need)
        kept.insert(0, need - kept.size(), '0');
    std::string intPart = kept.substr(0, kept.size() - static_cast<std::size_t>(decimals));
    const std::string fracPart = kept.substr(kept.size() - static_cast<std::size_t>(decimals));
    const auto firstNonZero = intPart.find_first_not_of('0');
    intPart = firstNonZero == std::string::npos ? "0" : intPart.substr(firstNonZero);

    const bool zero = kept.find_first_not_of('0') == std::string::npos;
    std::string out;
    if (std::signbit(value) && !zero)
        out.push_back('-');
    out += intPart;
    if (decimals > 0) {
        out.push_back(decimalSeparator);
        out += fracPart;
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
