// The built-in example and the checks that tell whether the state holds complete results.
#include "AnalysisState.h"

#include <algorithm>

namespace modeshape {

const ModelTexts DefaultModel = {
    {"473.900", "700.303", "700.021", "699.229", "697.860", "697.194", "696.913", "696.805", "696.805",
     "696.805", "675.955", "508.505"},
    {"1.427E+06", "8.168E+05", "7.951E+05", "7.897E+05", "7.767E+05", "7.481E+05", "7.481E+05", "7.418E+05",
     "7.418E+05", "7.418E+05", "7.418E+05", "7.418E+05"},
};

int AnalysisState::CompleteStoreys() const {
    const int n = CompletedStoreys;
    if (n < MinStoreys || n > MaxStoreys)
        return 0;
    // A complete calculation leaves n + 1 rows and columns; anything else means the state was changed
    // behind the calculation's back, and nothing beyond it may be read.
    for (const matrx2* m : {&EigenVector, &ModeShape, &NormShape})
        if (m->Rows() <= n || m->Cols() <= n)
            return 0;
    for (int p = 1; p <= n; ++p)
        if (ModeOrder[p] < 1 || ModeOrder[p] > n)
            return 0;
    return n;
}

void AnalysisState::Release() {
    EigenVector.Clear();
    NormShape.Clear();
    ModeShape.Clear();
    SysMatrix.Clear();
}

} // namespace modeshape
