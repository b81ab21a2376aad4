// Response-spectrum analysis of the shear building for a base excitation along its axis: modal storey
// forces, shears, displacements and drifts from a design spectrum, combined over all modes.
#pragma once

#include "ModalProperties.h"
#include "Spectrum.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace modeshape {

enum class ModalCombination { Srss, Cqc };
std::string_view CombinationName(ModalCombination combination); // "SRSS", "CQC"
// "srss" or "cqc", in any case.
ModalCombination ParseCombination(std::string_view text);

struct ResponseSpectrumOptions {
    Real Damping = 0.05; // modal damping ratio of the CQC correlation, 0 < zeta < 1
    Real Gravity = 9.81; // g in the length unit of the stiffnesses per second squared
    Real Scale = 1.0;    // multiplies the spectrum
    ModalCombination Combination = ModalCombination::Cqc;
};

// Throws an Error naming the first option out of its range; a caller may check before any calculation.
void CheckResponseSpectrumOptions(const ResponseSpectrumOptions& options);

// --- Modal combination ---

// sqrt(sum R_j^2).
Real CombineSrss(std::span<const Real> responses);

// The CQC correlation of two modes with equal damping:
// rho = 8 zeta^2 (1 + r) r^1.5 / ((1 - r^2)^2 + 4 zeta^2 r (1 + r)^2), r = omegaJ / omegaK.
Real CqcCorrelation(Real omegaJ, Real omegaK, Real damping);

// The correlations of all pairs of modes, row-major: element j * n + k for modes j and k.
std::vector<Real> CqcCorrelations(std::span<const Real> omegas, Real damping);

// sqrt(sum_j sum_k rho_jk R_j R_k) with symmetric correlations such as CqcCorrelations gives (only the
// diagonal and the part above it are read). The double sum cannot be negative in exact arithmetic; a
// negative round-off (below 1e-12 of the sum of the terms' magnitudes) counts as 0, anything more
// negative is an invalid operation.
Real CombineCqc(std::span<const Real> responses, std::span<const Real> correlations);

// --- The analysis ---

struct ModeResponse {
    int Mode = 0;                 // position in the period order
    Real Period = 0.0;            // T, s
    Real CircularFrequency = 0.0; // omega, rad/s
    Real SpectralValue = 0.0;     // S(T), fraction of g, before scaling
    Real Acceleration = 0.0;      // Sa = S(T) scale g
    Real BaseShear = 0.0;         // effective mass times Sa
    // Storeys 1..n; drift i is the displacement of storey i less that of storey i - 1 (0 below storey 1).
    StoreyReals Force{}, Shear{}, Displacement{}, Drift{};
};

struct ResponseSpectrumResult {
    int Storeys = 0;
    std::string SpectrumDescription; // canonical text of the spectrum
    ResponseSpectrumOptions Options;
    Real BaseShear = 0.0; // combined shear of storey 1
    // Each response combined over the modes on its own, storeys 1..n.
    StoreyReals Force{}, Shear{}, Displacement{}, Drift{};
    std::vector<ModeResponse> Modes; // Modes[p - 1] is mode p
};

// mp must be ComputeModalProperties(s) of the results s still holds. Throws kNoResults without complete
// results, an Error naming the option that is out of range, or the spectrum's error for the first mode
// whose period it does not define.
ResponseSpectrumResult ComputeResponseSpectrum(const AnalysisState& s, const ModalProperties& mp,
                                               const Spectrum& spectrum, const ResponseSpectrumOptions& opts);

} // namespace modeshape
