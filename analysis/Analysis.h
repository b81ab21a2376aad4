// The calculation stages, from matrix assembly to normalised mode shapes.
#pragma once

#include "AnalysisState.h"
#include "Building.h"

#include <functional>
#include <string>

namespace modeshape {

// Sizes the result matrices and the work matrix to (n+1) x (n+1) and assembles
// SysMatrix = M^(-1/2) K M^(-1/2) for the fixed-base shear building.
void PrepareSystem(AnalysisState& s, matrx2& work);

// Runs the Jacobi solver on SysMatrix; returns the rotation count.
int SolveEigen(AnalysisState& s);

// Periods 2*pi/sqrt(lambda), ordered longest first (stable bubble sort) with ModeOrder alongside.
void ComputePeriods(AnalysisState& s);

// Physical shapes phi = M^(-1/2) v, one Gauss-Jordan solve per mode on the diagonal M^(1/2).
void RecoverModeShapes(AnalysisState& s, matrx2& work);

// Scales each shape so that its largest component is 1.
void NormaliseModeShapes(AnalysisState& s);

// What a calculation reports to its caller between stages, and where its warnings go.
struct CalcHooks {
    std::function<void()> stagesStarting;      // before PrepareSystem: earlier results are about to go
    std::function<void()> modesListed;         // after PrepareSystem: one mode per storey
    std::function<void(int)> rotationsCounted; // after SolveEigen
    WarningSink warning;                       // the solvers' warnings, while the stages run
};

// PrepareSystem through NormaliseModeShapes on the parsed model, with hooks.warning installed as the
// warning sink for their duration; returns the rotation count.
int RunStages(AnalysisState& s, matrx2& work, const CalcHooks& hooks = {});

// One whole calculation: ParseModelCells, then RunStages with a work matrix of its own.
void Calculate(AnalysisState& s, const CellText& cellText, char decimalSeparator,
               const CalcHooks& hooks = {});

} // namespace modeshape
