#include "ResultFile.h"

#include "numeric/Conversions.h"

namespace modeshape {

void FillResults(LineList& lines, const AnalysisState& s, char decimalSeparator) {
    const int n = s.CompleteStoreys();
    if (n == 0)
        throw Error(kNoCompleteResults);

    const auto number = [&](Real x) { return FormatFixed(x, kResultDecimals, decimalSeparator) + " "; };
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
