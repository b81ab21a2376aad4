// The calculation as it was before the solver and the mode shape recovery were made faster, kept
// unchanged as the yardstick of the identity tests: the production code must reproduce every rotation
// count, every stored double, every warning and every error message of these functions.
//
// Only the arithmetic is copied: the shared types (matrx2, AnalysisState, Error) and the warning sink
// are the production ones, so that both sides run on the same inputs and report to the same place.
#pragma once

#include "analysis/AnalysisState.h"

#include <span>

namespace modeshape::reference {

// Store, Div and Sqrt as the production helpers were: extended formulas rounded once, faults raised.
Real Store(Ext x);
Ext Div(Ext a, Ext b);
Ext Sqrt(Ext x);

// The one addition to the old code: the sweep limit, so that the state after the warning can be compared.
void JacobiEigen(matrx2& a, int n, std::span<Real> d, matrx2& v, int& rotationCount,
                 int maxSweeps = kJacobiMaxSweeps);
void GaussJordan(matrx2& a, int n, std::span<Real> b);

void PrepareSystem(AnalysisState& s, matrx2& work);
int SolveEigen(AnalysisState& s);
void ComputePeriods(AnalysisState& s);
void RecoverModeShapes(AnalysisState& s, matrx2& work);
void NormaliseModeShapes(AnalysisState& s);

} // namespace modeshape::reference
