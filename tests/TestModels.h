// Buildings shared by the core tests.
#pragma once

#include "analysis/Analysis.h"
#include "numeric/Conversions.h"

#include <string>
#include <vector>

namespace modeshape::test {

// Runs every stage on the building; returns the rotation count.
inline int RunAll(AnalysisState& s, const ModelTexts& b, char sep = '.') {
    s.StoreyCount = b.Storeys();
    int rotations = -1;
    CalcHooks hooks;
    hooks.rotationsCounted = [&](int r) { rotations = r; };
    Calculate(s, CellsOf(b), sep, hooks);
    return rotations;
}

} // namespace modeshape::test
