#include "AnalysisState.h"

#include <algorithm>

namespace modeshape {

const std::array<ModelRow, DefaultStoreyCount> DefaultModel = {{
    {"473.900", "1.427E+06"},
    {"700.303", "8.168E+05"},
    {"700.021", "7.951E+05"},
    {"699.229", "7.897E+05"},
    {"697.860", "7.767E+05"},
    {"697.194", "7.481E+05"},
    {"696.913", "7.481E+05"},
    {"696.805", "7.418E+05"},
    {"696.805", "7.418E+05"},
    {"696.805", "7.418E+05"},
    {"675.955", "7.418E+05"},
    {"508.505", "7.418E+05"},
}};

int AnalysisState::ResultStoreys() const {
    const int held = std::min(NormShape.Rows(), NormShape.Cols()) - 1;
    return std::clamp(std::min(StoreyCount, held), 0, MaxStoreys);
}

void AnalysisState::Release() {
    EigenVector.Clear();
    NormShape.Clear();
    ModeShape.Clear();
    SysMatrix.Clear();
}

} // namespace modeshape
