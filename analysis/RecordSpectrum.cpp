// The record's elastic spectrum by the same recurrence as the modes.
#include "RecordSpectrum.h"

#include "AnalysisState.h"
#include "ModalIntegration.h"
#include "numeric/Conversions.h"
#include "numeric/Error.h"

#include <cmath>

namespace modeshape {

std::vector<RecordSpectrumPoint> ElasticSpectrum(const GroundMotion& record, Real damping,
                                                 std::span<const Real> periods) {
    if (!(damping >= 0.0 && damping < 1.0))
        throw Error("The damping ratio must be at least 0 and below 1, not " + FormatShortest(damping));
    if (!(record.Step > 0.0) || record.Acceleration.empty())
        throw Error("The record " + record.Name + " holds no samples at a positive step");
    Real pga = 0.0;
    for (const Real a : record.Acceleration)
        pga = std::max(pga, std::abs(a));

    std::vector<RecordSpectrumPoint> points;
    for (const Real period : periods) {
        if (!(period >= 0.0 && std::isfinite(period)))
            throw Error("A spectrum's period must be at least 0, not " + FormatShortest(period));
        RecordSpectrumPoint& point = points.emplace_back();
        point.Period = period;
        if (period == 0.0) {
            point.PseudoAcceleration = point.AbsoluteAcceleration = pga;
            continue;
        }
        const Real omega = static_cast<Real>(kTwoPi) / period;
        const StepCoefficients c = NigamJennings(omega, damping, record.Step);
        OscillatorState state;
        Real sd = 0.0, sa = 0.0;
        for (std::size_t k = 1; k < record.Acceleration.size(); ++k) {
            state = Advance(c, state, -record.Acceleration[k - 1], -record.Acceleration[k]);
            sd = std::max(sd, std::abs(state.Displacement));
            sa = std::max(
                sa, std::abs(2.0 * damping * omega * state.Velocity + omega * omega * state.Displacement));
        }
        point.Displacement = sd;
        point.PseudoAcceleration = omega * omega * sd;
        point.AbsoluteAcceleration = sa;
    }
    return points;
}

} // namespace modeshape
