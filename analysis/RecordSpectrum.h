// A record's elastic response spectrum: the peak responses of damped oscillators of given periods under
// it, integrated by the same recurrence as the modes of a response history (ModalIntegration.h).
#pragma once

#include "GroundMotion.h"

#include <span>
#include <vector>

namespace modeshape {

struct RecordSpectrumPoint {
    Real Period = 0.0;               // T, s
    Real Displacement = 0.0;         // Sd: the largest relative displacement
    Real PseudoAcceleration = 0.0;   // omega^2 Sd
    Real AbsoluteAcceleration = 0.0; // the largest absolute acceleration
};

// One point per period (each >= 0; at T = 0 the oscillator moves with the ground, so both accelerations
// are the peak ground acceleration and Sd is 0), at the damping ratio 0 <= damping < 1. Accelerations
// are in the record's unit. Throws an Error for a period or damping out of range.
std::vector<RecordSpectrumPoint> ElasticSpectrum(const GroundMotion& record, Real damping,
                                                 std::span<const Real> periods);

} // namespace modeshape
