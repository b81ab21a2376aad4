// Pictures of the results for reports: the drawing of one mode, and a sheet with every mode side by side,
// each with its number and period over the window's drawing of its shape.
#pragma once

#include "TextCanvas.h"

#include <string>

namespace modeshape {

struct AnalysisState;

inline constexpr const char* kNoResultsToDraw = "There are no complete results to draw; run Calc first";

// The window's static drawing (kPlotWidth x kPlotHeight) of the mode at period position `position`
// (1 = longest period) of the complete results (AnalysisState::CompleteStoreys). Throws kNoResultsToDraw
// without complete results or for a position outside them.
void DrawModeAt(Canvas& canvas, const AnalysisState& s, int position);
std::string ModeDrawingSvg(const AnalysisState& s, int position);

struct SheetSize {
    int width = 0;
    int height = 0;
};

// The sheet of `modes` modes: rows of at most five drawings, as few rows as that allows, the drawings
// spread evenly over them.
SheetSize ModeSheetSize(int modes);

// The sheet of the complete results on a canvas of ModeSheetSize(s.CompleteStoreys()): a title naming the
// storey count, then, longest period first, every mode's number ("Mode 1"), its period ("T = 1.408", three
// decimals with `decimalSeparator`) and its drawing, with the storey numbers beside each row. Throws
// kNoResultsToDraw without complete results.
void DrawModeSheet(TextCanvas& canvas, const AnalysisState& s, char decimalSeparator);
std::string ModeSheetSvg(const AnalysisState& s, char decimalSeparator);

} // namespace modeshape
