// Spectrum texts: the same bytes read as a spectrum choice and as a spectrum table. An accepted choice writes
// out a canonical text that reads back to itself and makes a spectrum whose values are finite and not
// negative; an accepted table evaluates to its points and stays between neighbouring values.
#include "FuzzCheck.h"
#include "analysis/Spectrum.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

using namespace modeshape;

namespace {

// A value, or the overflow of parameters near the limit of Real; nothing else may go wrong.
void CheckValue(const Spectrum& s, Real period) {
    try {
        const Real v = s.Evaluate(period);
        FUZZ_CHECK(std::isfinite(v) && v >= 0.0);
    } catch (const Error& e) {
        FUZZ_CHECK(std::string(e.what()) == kOverflow);
    }
}

void Choice(std::string_view text) {
    SpectrumChoice choice;
    try {
        choice = ParseSpectrumChoice(text);
    } catch (const Error& e) {
        FUZZ_CHECK(*e.what() != '\0');
        return;
    }
    const std::string canonical = FormatSpectrumChoice(choice);
    FUZZ_CHECK(FormatSpectrumChoice(ParseSpectrumChoice(canonical)) == canonical);
    if (std::holds_alternative<SpectrumTableFile>(choice))
        return;
    const Spectrum s = MakeSpectrum(choice, nullptr);
    FUZZ_CHECK(s.Description() == canonical);
    for (const Real t : {0.0, 0.03, 0.1, 0.25, 0.5, 1.0, 2.0, 3.5, 4.0, 5.9, 6.0, 10.0})
        if (t <= s.MaxPeriod())
            CheckValue(s, t);
}

void Table(std::string_view text) {
    SpectrumTable table;
    try {
        table = ParseSpectrumTable(text, "fuzz");
    } catch (const Error& e) {
        FUZZ_CHECK(std::string(e.what()).rfind("Spectrum table 'fuzz'", 0) == 0);
        return;
    }
    const auto& p = table.Points;
    FUZZ_CHECK(p.size() >= 2);
    const Spectrum s(table);
    for (std::size_t i = 0; i < p.size(); ++i) {
        FUZZ_CHECK(i == 0 || p[i].Period > p[i - 1].Period);
        FUZZ_CHECK(s.Evaluate(p[i].Period) == p[i].Value);
        if (i + 1 < p.size()) {
            const Real mid = p[i].Period + (p[i + 1].Period - p[i].Period) / 2;
            const Real v = s.Evaluate(mid);
            FUZZ_CHECK(v >= std::min(p[i].Value, p[i + 1].Value) &&
                       v <= std::max(p[i].Value, p[i + 1].Value));
        }
    }
    FUZZ_CHECK(s.Evaluate(p.back().Period * 2 + 1) == p.back().Value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Choice(text);
    Table(text);
    return 0;
}
