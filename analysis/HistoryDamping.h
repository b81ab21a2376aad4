// The modal damping of a response-history analysis: one ratio for every mode, one per mode, or Rayleigh
// damping (C = a0 M + a1 K) fixed by the ratios of two modes, which sets the ratios of all the others.
#pragma once

#include "numeric/Unit2.h"

#include <array>
#include <span>
#include <vector>

namespace modeshape {

enum class DampingKind { Uniform, PerMode, Rayleigh };

struct HistoryDamping {
    DampingKind Kind = DampingKind::Uniform;
    // Uniform: one ratio; PerMode: one per mode, longest period first; Rayleigh: those of its two modes.
    std::vector<Real> Ratios{0.05};
    std::array<int, 2> RayleighModes{1, 2}; // modes in period order, 1 = longest period
};

struct RayleighCoefficients {
    Real MassFactor = 0.0;      // a0, 1/s
    Real StiffnessFactor = 0.0; // a1, s
};

// a0 and a1 that give ratio zetaI at omegaI and zetaJ at omegaJ (omegaI != omegaJ).
RayleighCoefficients RayleighFor(Real omegaI, Real zetaI, Real omegaJ, Real zetaJ);
// zeta = a0 / (2 omega) + a1 omega / 2.
Real RayleighRatio(const RayleighCoefficients& c, Real omega);

// The ratio of every mode, in the order of `omegas` (period order). Throws an Error naming the mode
// whose ratio is not at least 0 and below 1, or the request that does not fit the modes.
std::vector<Real> ModalDampingRatios(const HistoryDamping& damping, std::span<const Real> omegas);

} // namespace modeshape
