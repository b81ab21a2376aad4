// Text conversions: the same bytes through ParseReal with both separators and through ParseInteger.
#include "FuzzCheck.h"
#include "numeric/Conversions.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

using namespace modeshape;

namespace {

bool Parses(const std::string& text, char separator, Real& value) {
    try {
        value = ParseReal(text, separator);
        return true;
    } catch (const Error&) {
        return false;
    }
}

void CheckReal(const std::string& text, char separator) {
    Real value = 0.0;
    if (!Parses(text, separator, value))
        return;
    FUZZ_CHECK(std::isfinite(value));
    // The other separator reads the same number when the text is swapped over.
    const char other = separator == '.' ? ',' : '.';
    if (text.find(other) == std::string::npos) {
        std::string swapped = text;
        for (char& c : swapped)
            if (c == separator)
                c = other;
        Real again = 0.0;
        FUZZ_CHECK(Parses(swapped, other, again));
        FUZZ_CHECK(again == value || (std::isnan(again) && std::isnan(value)));
    }
    for (int decimals : {3, 7}) {
        const std::string shown = FormatFixed(value, decimals, separator);
        FUZZ_CHECK(!shown.empty());
        // What is shown is itself a number, within half a unit of the last decimal.
        Real back = 0.0;
        FUZZ_CHECK(Parses(shown, separator, back));
        if (std::fabs(value) < 1e12)
            FUZZ_CHECK(std::fabs(back - value) <=
                       0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + std::fabs(value) * 1e-15);
    }
}

void CheckInteger(const std::string& text) {
    std::int32_t value = 0;
    try {
        value = ParseInteger(text);
    } catch (const Error&) {
        return;
    }
    FUZZ_CHECK(!text.empty() && text.back() != ' ');
    FUZZ_CHECK(ParseInteger(std::to_string(value)) == value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckReal(text, '.');
    CheckReal(text, ',');
    CheckInteger(text);
    return 0;
}
