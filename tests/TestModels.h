// Buildings shared by the core tests.
#pragma once

#include "analysis/Analysis.h"
#include "numeric/Conversions.h"

#include <string>
#include <vector>

namespace modeshape::test {

struct Building {
    std::vector<std::string> mass;
    std::vector<std::string> stiff;
};

inline Building DefaultBuilding() {
    Building b;
    for (const auto& row : DefaultModel) {
        b.mass.emplace_back(row.mass);
        b.stiff.emplace_back(row.stiff);
    }
    return b;
}

// Runs every stage on the building; returns the rotation count.
inline int RunAll(AnalysisState& s, const Building& b, char sep = '.') {
    s.StoreyCount = static_cast<int>(b.mass.size());
    int rotations = -1;
    CalcHooks hooks;
    hooks.rotationsCounted = [&](int r) { rotations = r; };
    Calculate(
        s, [&](int column, int row) { return column == 1 ? b.mass[row - 1] : b.stiff[row - 1]; }, sep, hooks);
    return rotations;
}

} // namespace modeshape::test
