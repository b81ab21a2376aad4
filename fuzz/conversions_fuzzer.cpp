// Text conversions: the same bytes through ParseReal with both separators and through ParseInteger,
// each compared with the number rules stated another way (a regular expression, the C library).
#include "FuzzCheck.h"
#include "numeric/Conversions.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

using namespace modeshape;

namespace {

// what() is a C string: a message quoting a NUL ends there.
std::string CText(const std::string& message) { return message.c_str(); }

enum class Outcome { Value, Invalid, Overflow };

Outcome Parse(const std::string& text, char separator, Real& value) {
    try {
        value = ParseReal(text, separator);
        return Outcome::Value;
    } catch (const Error& e) {
        if (std::string(e.what()) == kOverflow)
            return Outcome::Overflow;
        FUZZ_CHECK(e.what() == CText(InvalidFloatMessage(text)));
        return Outcome::Invalid;
    }
}

// Blanks, sign, digits with at most one separator (at least a digit or the separator), an optional
// exponent, blanks.
const std::regex& RealGrammar(char separator) {
    static const std::regex dot(R"(^ *([+-]?)([0-9]*)(\.?)([0-9]*)(?:[Ee]([+-]?)([0-9]*))? *$)");
    static const std::regex comma(R"(^ *([+-]?)([0-9]*)(,?)([0-9]*)(?:[Ee]([+-]?)([0-9]*))? *$)");
    return separator == '.' ? dot : comma;
}

void CheckRealAgainstReference(const std::string& text, char separator, Outcome outcome, Real value) {
    std::smatch m;
    const bool matches = std::regex_match(text, m, RealGrammar(separator)) &&
                         (m[2].length() + m[3].length() + m[4].length() > 0);
    if (!matches) {
        FUZZ_CHECK(outcome == Outcome::Invalid);
        return;
    }
    // Exponent digits are read until the exponent reaches 500; a digit left after that is an error.
    int exponent = 0;
    bool leftOver = false;
    for (char c : m[6].str()) {
        if (exponent >= 500) {
            leftOver = true;
            break;
        }
        exponent = exponent * 10 + (c - '0');
    }
    if (leftOver) {
        FUZZ_CHECK(outcome == Outcome::Invalid);
        return;
    }
    const std::string digits = m[2].str() + m[4].str();
    // Far from the ends of the extended range the grammar decides alone.
    if (digits.size() > 30 || exponent > 400)
        return;
    FUZZ_CHECK(outcome != Outcome::Invalid);

    // The C library rounds correctly once; building the number at extended precision and storing it
    // rounds twice, which may differ by one unit in the last place, no more, when the digits and the
    // power of ten are exact in extended precision.
    const std::size_t significant = digits.find_first_not_of('0') == std::string::npos
                                        ? 0
                                        : digits.size() - digits.find_first_not_of('0');
    const long scale = (m[5].str() == "-" ? -exponent : exponent) - static_cast<long>(m[4].length());
    if (significant > 19 || std::labs(scale) > 27)
        return;
    const std::string c = m[1].str() + (digits.empty() ? "0" : digits) + "e" + std::to_string(scale);
    const double reference = std::strtod(c.c_str(), nullptr);
    if (outcome == Outcome::Overflow) {
        FUZZ_CHECK(std::isinf(reference) || std::fabs(reference) == std::numeric_limits<double>::max());
        return;
    }
    FUZZ_CHECK(std::signbit(value) == std::signbit(reference));
    FUZZ_CHECK(value == reference || std::nextafter(value, reference) == reference);
}

void CheckReal(const std::string& text, char separator) {
    Real value = 0.0;
    const Outcome outcome = Parse(text, separator, value);
    CheckRealAgainstReference(text, separator, outcome, value);
    if (outcome != Outcome::Value)
        return;
    FUZZ_CHECK(std::isfinite(value));
    // The other separator reads the same number when the text is swapped over.
    const char other = separator == '.' ? ',' : '.';
    if (text.find(other) == std::string::npos) {
        std::string swapped = text;
        for (char& ch : swapped)
            if (ch == separator)
                ch = other;
        Real again = 0.0;
        FUZZ_CHECK(Parse(swapped, other, again) == Outcome::Value);
        FUZZ_CHECK(again == value && std::signbit(again) == std::signbit(value));
    }
    for (int decimals : {3, 7}) {
        const std::string shown = FormatFixed(value, decimals, separator);
        // What is shown is itself a number, within half a unit of the last decimal.
        Real back = 0.0;
        FUZZ_CHECK(Parse(shown, separator, back) == Outcome::Value);
        if (std::fabs(value) < 1e12)
            FUZZ_CHECK(std::fabs(back - value) <=
                       0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + std::fabs(value) * 1e-15);
    }
}

// Blanks, sign, then decimal digits or hexadecimal digits after $, x, X, 0x, 0X; nothing else.
bool ReferenceInteger(const std::string& text, std::int32_t& value) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos)
        return false;
    const bool negative = text[i] == '-';
    if (text[i] == '+' || text[i] == '-')
        ++i;
    int base = 10;
    if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) {
        base = 16;
        i += 2;
    } else if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    }
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    if (first == last || *first == '-' || *first == '+')
        return false;
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(first, last, magnitude, base);
    if (end != last)
        return false;
    if (error == std::errc::result_out_of_range)
        return false;
    if (magnitude > (negative ? 2147483648u : 2147483647u))
        return false;
    value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                               : static_cast<std::int64_t>(magnitude));
    return true;
}

void CheckInteger(const std::string& text) {
    std::int32_t reference = 0;
    const bool expected = ReferenceInteger(text, reference);
    try {
        const std::int32_t value = ParseInteger(text);
        FUZZ_CHECK(expected);
        FUZZ_CHECK(value == reference);
        FUZZ_CHECK(ParseInteger(std::to_string(value)) == value);
    } catch (const Error& e) {
        FUZZ_CHECK(!expected);
        FUZZ_CHECK(e.what() == CText(InvalidIntegerMessage(text)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckReal(text, '.');
    CheckReal(text, ',');
    CheckInteger(text);
    return 0;
}
