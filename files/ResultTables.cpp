#include "ResultTables.h"

#include "numeric/Conversions.h"

#include <initializer_list>

namespace modeshape {

namespace {

constexpr const char* kLineEnd = "\r\n";

std::string Line(std::initializer_list<std::string> cells) {
    std::string line;
    for (const std::string& cell : cells) {
        if (!line.empty())
            line += ',';
        line += cell;
    }
    return line + kLineEnd;
}

} // namespace

std::string ModalPropertiesCsv(const ModalProperties& mp) {
    std::string csv = Line({"mode", "period", "frequency", "circular_frequency", "participation_factor",
                            "effective_mass", "mass_ratio", "cumulative_mass_ratio"});
    for (const ModeProperties& m : mp.Modes)
        csv += Line({std::to_string(m.Mode), FormatShortest(m.Period), FormatShortest(m.Frequency),
                     FormatShortest(m.CircularFrequency), FormatShortest(m.Participation),
                     FormatShortest(m.EffectiveMass), FormatShortest(m.MassRatio),
                     FormatShortest(m.CumulativeRatio)});
    return csv;
}

std::string StoreyResponseCsv(const ResponseSpectrumResult& result) {
    std::string csv = Line({"storey", "force", "shear", "displacement", "drift"});
    for (int i = 1; i <= result.Storeys; ++i)
        csv += Line({std::to_string(i), FormatShortest(result.Force[i]), FormatShortest(result.Shear[i]),
                     FormatShortest(result.Displacement[i]), FormatShortest(result.Drift[i])});
    return csv;
}

} // namespace modeshape
