// The Nigam-Jennings recurrence: exact for a load linear between samples.
#include "ModalIntegration.h"

#include <cmath>

namespace modeshape {

StepCoefficients NigamJennings(Real omega, Real damping, Real step) {
    const Real z = damping;
    const Real root = std::sqrt(1.0 - z * z);
    const Real omegaD = omega * root;
    const Real e = std::exp(-z * omega * step);
    const Real s = std::sin(omegaD * step);
    const Real c = std::cos(omegaD * step);
    const Real k = omega * omega;
    const Real zr = z / root;
    const Real twoZ = 2.0 * z / (omega * step);
    StepCoefficients r;
    r.A = e * (zr * s + c);
    r.B = e * s / omegaD;
    r.C = (twoZ + e * (((1.0 - 2.0 * z * z) / (omegaD * step) - zr) * s - (1.0 + twoZ) * c)) / k;
    r.D = (1.0 - twoZ + e * ((2.0 * z * z - 1.0) / (omegaD * step) * s + twoZ * c)) / k;
    r.Av = -e * omega / root * s;
    r.Bv = e * (c - zr * s);
    r.Cv = (-1.0 / step + e * ((omega / root + zr / step) * s + c / step)) / k;
    r.Dv = (1.0 - e * (zr * s + c)) / (k * step);
    return r;
}

std::vector<Real> IntegrateOscillator(Real omega, Real damping, Real step, std::span<const Real> load) {
    std::vector<Real> x(load.size(), 0.0);
    const StepCoefficients c = NigamJennings(omega, damping, step);
    OscillatorState state;
    for (std::size_t k = 1; k < load.size(); ++k) {
        state = Advance(c, state, load[k - 1], load[k]);
        x[k] = state.Displacement;
    }
    return x;
}

} // namespace modeshape
