#include "ResultFile.h"

#include "numeric/Conversions.h"

namespace modeshape {

void FillResults(LineList& lines, const AnalysisState& s, char decimalSeparator) {
    const int n = s.CompletedStoreys;
    // The matrices of a complete calculation hold n + 1 rows and columns; anything else means the
    // state was changed behind the calculation's back, and nothing beyond it may be read.
    const bool complete =
        n >= MinStoreys && n <= MaxStoreys && s.NormShape.Rows() > n && s.NormShape.Cols() > n;
    if (!complete)
        throw Error(kNoCompleteResults);
    for (int p = 1; p <= n; ++p)
        if (s.ModeOrder[p] < 1 || s.ModeOrder[p] > n)
            throw Error(kNoCompleteResults);

    const auto number = [&](Real x) { return FormatFixed(x, 7, decimalSeparator) + " "; };
    lines.Clear();
    lines.Append("Period");
    std::string text;
    for (int p = 1; p <= n; ++p)
        text += number(s.Period[p]);
    lines.Append(text);
    lines.Append("Mode");
    for (int i = 1; i <= n; ++i) {
        text.clear();
        for (int p = 1; p <= n; ++p)
            text += number(s.NormShape[s.ModeOrder[p]][i]);
        lines.Append(text);
    }
}

void SaveResults(const std::string& path, LineList& lines, const AnalysisState& s, char decimalSeparator) {
    FillResults(lines, s, decimalSeparator);
    lines.SaveToFile(path);
}

} // namespace modeshape
