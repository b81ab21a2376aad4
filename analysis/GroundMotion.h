// A ground-motion record as the response-history analysis takes it: accelerations at an even step, in the
// model's length unit per second squared, read from a file by files/GroundMotionFile.h.
#pragma once

#include "numeric/Unit2.h"

#include <string>
#include <vector>

namespace modeshape {

struct GroundMotion {
    std::string Name;               // how results name the record: its file name, usually
    Real Step = 0.0;                // dt, s
    std::vector<Real> Acceleration; // sample k at time k dt
};

} // namespace modeshape
