// The 65 % and 80 % base-shear checks of GB 50011-2010, 5.1.2.
#include "BaseShearCheck.h"

#include "numeric/Conversions.h"
#include "numeric/Error.h"

#include <cmath>

namespace modeshape {

BaseShearCheck CheckBaseShears(std::span<const Real> historyBaseShears, Real spectrumBaseShear) {
    if (historyBaseShears.empty())
        throw Error("The base-shear check takes at least one record");
    if (!(spectrumBaseShear > 0.0 && std::isfinite(spectrumBaseShear)))
        throw Error("The spectrum's base shear must be greater than 0, not " +
                    FormatShortest(spectrumBaseShear));
    BaseShearCheck check;
    check.Passes = true;
    Real sum = 0.0;
    for (const Real shear : historyBaseShears) {
        const Real ratio = std::abs(shear) / spectrumBaseShear;
        check.Ratios.push_back(ratio);
        check.RecordPasses.push_back(ratio >= kRecordBaseShearRatio);
        check.Passes = check.Passes && ratio >= kRecordBaseShearRatio;
        sum += std::abs(shear);
    }
    check.MeanRatio = sum / static_cast<Real>(historyBaseShears.size()) / spectrumBaseShear;
    check.MeanPasses = check.MeanRatio >= kMeanBaseShearRatio;
    check.Passes = check.Passes && check.MeanPasses;
    return check;
}

BaseShearCheck CheckBaseShears(const AnalysisResult& result) {
    if (result.History().empty() || !result.Response())
        throw Error("The base-shear check takes a response history and a response-spectrum analysis");
    std::vector<Real> shears;
    for (const HistoryResult& history : result.History())
        shears.push_back(history.BaseShear.Value);
    return CheckBaseShears(shears, result.Response()->BaseShear);
}

} // namespace modeshape
