// Participation factors and effective masses of the modes of the last complete calculation, for a
// uniform base excitation (influence vector of ones).
#pragma once

#include "AnalysisState.h"

#include <vector>

namespace modeshape {

inline constexpr const char* kNoResults = "There are no complete results; run Calc first";

// A code's usual target for the cumulative effective mass.
inline constexpr Real kRequiredMassRatio = 0.9;
// A cumulative ratio this close below the target counts as reaching it: rounding leaves sums of ratios
// that are exactly 90 % in theory a few units in the last place short. Far below any printed digit.
inline constexpr Real kMassRatioTolerance = 1e-9;

// 1 / T, as the window shows the frequency of a mode.
Real FrequencyOf(Real period);

struct ModeProperties {
    int Mode = 0;                 // position in the period order, 1 = longest period
    int EigenIndex = 0;           // ModeOrder[Mode]
    Real Period = 0.0;            // T
    Real Frequency = 0.0;         // 1 / T
    Real CircularFrequency = 0.0; // omega = 2 pi / T
    Real Excitation = 0.0;        // L = phi' M r
    Real GeneralisedMass = 0.0;   // phi' M phi
    Real Participation = 0.0;     // Gamma = L / (phi' M phi), signed; depends on the shape's scaling
    Real EffectiveMass = 0.0;     // L^2 / (phi' M phi), independent of the scaling
    Real MassRatio = 0.0;         // effective mass / total mass
    Real CumulativeRatio = 0.0;   // sum of the mass ratios of modes 1..Mode
    StoreyReals Shape{};          // normalised shape, storeys 1..n (NormShape row EigenIndex)
};

struct ModalProperties {
    int Storeys = 0;
    Real TotalMass = 0.0;
    // The fewest modes, in period order, whose cumulative ratio reaches kRequiredMassRatio (within
    // kMassRatioTolerance); 0 if even all modes fall short, which only inaccurate shapes can cause.
    int ModesForRequiredMass = 0;
    std::vector<ModeProperties> Modes; // Modes[p - 1] is mode p
};

// Throws kNoResults when the state holds no complete results, and the floating-point messages when a
// quantity cannot be formed (a shape orthogonal to the excitation has Gamma = 0, not an error).
ModalProperties ComputeModalProperties(const AnalysisState& s);

} // namespace modeshape
