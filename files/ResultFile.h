// The result file: "Period", the periods longest first, "Mode", then one line per storey (bottom first)
// holding that storey's normalised component of every mode in the same order. Every number is written
// with seven decimals and followed by one blank.
#pragma once

#include "LineList.h"
#include "analysis/AnalysisState.h"

#include <string>

namespace modeshape {

inline constexpr int kResultDecimals = 7;
inline constexpr const char* kNoCompleteResults = "There are no complete results to save; run Calc first";

// Writes the results of the last calculation that ran to its end (s.CompleteStoreys() storeys, whatever
// the storey count has been changed to since), replacing any existing file. Throws kNoCompleteResults,
// leaving `lines` and the file untouched, when there is no such calculation.
void SaveResults(const std::string& path, LineList& lines, const AnalysisState& s, char decimalSeparator);

// The lines of the result file, without saving them; throws like SaveResults.
void FillResults(LineList& lines, const AnalysisState& s, char decimalSeparator);

} // namespace modeshape
