#include "ModelFile.h"

#include "analysis/AnalysisState.h"
#include "numeric/Conversions.h"

namespace modeshape {

namespace {
bool InRange(int storeyCount) { return storeyCount >= MinStoreys && storeyCount <= MaxStoreys; }

std::string RangeText() {
    return "a model has " + std::to_string(MinStoreys) + " to " + std::to_string(MaxStoreys) + " storeys";
}
} // namespace

std::string StoreyCountMessage(int storeyCount) {
    return "The model file holds a storey count of " + std::to_string(storeyCount) + "; " + RangeText();
}

void FillModel(LineList& lines, int storeyCount, const CellText& cellText) {
    if (!InRange(storeyCount))
        throw Error("Cannot save a model of " + std::to_string(storeyCount) + " storeys; " + RangeText());
    lines.Clear();
    lines.Append(std::to_string(storeyCount));
    for (const int column : {kMassColumn, kStiffColumn})
        for (int row = 1; row <= storeyCount; ++row)
            lines.Append(cellText(column, row));
}

void SaveModel(const std::string& path, LineList& lines, int storeyCount, const CellText& cellText) {
    FillModel(lines, storeyCount, cellText);
    lines.SaveToFile(path);
}

ModelTexts ReadModel(const LineList& lines) {
    const int count = ParseInteger(lines.Get(0));
    // Clamping would fill the grid from lines of the wrong kind (masses as stiffnesses).
    if (!InRange(count))
        throw Error(StoreyCountMessage(count));
    return ModelTexts::FromCells(
        count, [&](int column, int row) { return lines.Get(column == kMassColumn ? row : count + row); });
}

ModelTexts LoadModel(const std::string& path, LineList& lines) {
    lines.LoadFromFile(path);
    return ReadModel(lines);
}

} // namespace modeshape
