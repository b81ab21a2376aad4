// The base-shear checks of a response-history analysis against the response-spectrum analysis of
// GB 50011-2010 clause 5.1.2 (item 3): every record's base shear at least 65 % of the spectrum's, and the
// records' mean at least 80 % of it.
#pragma once

#include "Analyze.h"
#include "numeric/Unit2.h"

#include <span>
#include <vector>

namespace modeshape {

inline constexpr Real kRecordBaseShearRatio = 0.65;
inline constexpr Real kMeanBaseShearRatio = 0.80;

struct BaseShearCheck {
    std::vector<Real> Ratios; // each record's peak base shear over the spectrum's
    std::vector<bool> RecordPasses;
    Real MeanRatio = 0.0; // the mean of the peak base shears over the spectrum's
    bool MeanPasses = false;
    bool Passes = false; // every record and the mean
};

// The peak base-shear magnitudes of the records against the spectrum analysis's base shear (> 0). Throws
// an Error without records or for a spectrum base shear that is not positive.
BaseShearCheck CheckBaseShears(std::span<const Real> historyBaseShears, Real spectrumBaseShear);

// The same for the records of a result that holds a response history and a response-spectrum analysis;
// throws an Error when it lacks either.
BaseShearCheck CheckBaseShears(const AnalysisResult& result);

} // namespace modeshape
