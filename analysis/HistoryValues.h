// A response history's values as the batch tool's JSON lists them: per record its name, samples and step,
// the peaks and the envelopes, named and ordered as the peak and envelope tables (Tables.h) name them.
#pragma once

#include "ResponseHistory.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace modeshape {

struct HistoryValues {
    std::string Record;        // "record"
    int Steps = 0;             // "steps"
    Real Step = 0.0;           // "dt"
    std::vector<Real> Damping; // "damping": every mode's ratio, longest period first
    // "peak": the peak table's columns after dt, magnitudes and times.
    std::vector<std::pair<std::string_view, Real>> Peak;
    // "envelope": the envelope table's columns after storey, each a value per storey, storey 1 first.
    std::vector<std::pair<std::string_view, std::vector<Real>>> Envelope;
};

HistoryValues ListHistoryValues(const HistoryResult& result);

} // namespace modeshape
