// The building model and every result of the last calculation.
#pragma once

#include "ModelTexts.h"
#include "numeric/Unit2.h"

#include <array>

namespace modeshape {

inline constexpr int MaxStoreys = 20;
inline constexpr int MinStoreys = 2;

// 2*pi to the full 64-bit mantissa.
inline constexpr Ext kTwoPi = 6.283185307179586477L;

using StoreyReals = std::array<Real, MaxStoreys + 1>;
using StoreyInts = std::array<int, MaxStoreys + 1>;

// One instance lives as long as the program. Storey 1 is the bottom; index 0 carries no meaning.
struct AnalysisState {
    int StoreyCount = 0;
    StoreyReals Mass{};
    StoreyReals Stiff{};
    matrx2 SysMatrix;         // mass-normalised stiffness matrix; the solver destroys its upper part
    StoreyReals EigenValue{}; // squared circular frequencies, in eigen order
    matrx2 EigenVector;       // [storey][eigen index]
    StoreyReals Period{};     // longest first
    StoreyInts ModeOrder{};   // ModeOrder[p]: eigen index of the p-th longest period
    matrx2 ModeShape;         // [eigen index][storey]
    matrx2 NormShape;         // ModeShape rows scaled to a largest component of 1

    // Storey count of the last calculation that ran to its end; 0 while the results are missing or
    // mix two calculations (from the moment a calculation starts resizing until it completes).
    int CompletedStoreys = 0;
    // The masses the complete results were computed with (Mass may hold a later Calc's input).
    StoreyReals ResultMass{};

    // The storey count of complete, readable results: those of the last calculation that ran to its
    // end, as long as the matrices and the mode order still hold them. 0 when there are none. The
    // window, the drawing, the result file and every analysis built on the modes read results only
    // through this.
    int CompleteStoreys() const;

    // Frees the result matrices (at program end).
    void Release();
};

// The built-in 12-storey example, as the texts that go into the input grid.
inline constexpr int DefaultStoreyCount = 12;
extern const ModelTexts DefaultModel;

} // namespace modeshape
