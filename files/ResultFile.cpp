// Writing the result file's lines with seven decimals.
#include "ResultFile.h"

#include "numeric/Conversions.h"

#include <utility>

namespace modeshape {

void FillResults(LineList& lines, const AnalysisState& s, char decimalSeparator) {
    const int n = s.CompleteStoreys();
    if (n == 0)
        throw Error(kNoCompleteResults);

    // Room for n numbers of the usual size ("-0.1234567 "), so that a line is made without regrowing.
    const auto size = static_cast<std::size_t>(n) * 12;
    const auto number = [&](std::string& text, Real x) {
        AppendFixed(text, x, kResultDecimals, decimalSeparator);
        text += ' ';
    };
    lines.Clear();
    lines.Append("Period");
    std::string text;
    text.reserve(size);
    for (int p = 1; p <= n; ++p)
        number(text, s.Period[p]);
    lines.Append(std::move(text));
    lines.Append("Mode");
    for (int i = 1; i <= n; ++i) {
        text.clear();
        text.reserve(size);
        for (int p = 1; p <= n; ++p)
            number(text, s.NormShape[s.ModeOrder[p]][i]);
        lines.Append(std::move(text));
    }
}

void SaveResults(const std::string& path, LineList& lines, const AnalysisState& s, char decimalSeparator,
                 DurabilityBatch* deferred) {
    FillResults(lines, s, decimalSeparator);
    lines.SaveToFile(path, deferred);
}

} // namespace modeshape
