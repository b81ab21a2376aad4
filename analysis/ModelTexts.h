// The texts a model is made of, as the input grid and the model file hold them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace modeshape {

// The columns of the input grid and of every cell-text source.
inline constexpr int kMassColumn = 1;
inline constexpr int kStiffColumn = 2;

// cellText(column, row): the text of storey `row` (1 = bottom) in kMassColumn or kStiffColumn.
using CellText = std::function<std::string(int column, int row)>;

// The unparsed mass and stiffness texts of storeys 1..n, storey 1 first. Both columns have n entries.
struct ModelTexts {
    std::vector<std::string> mass;
    std::vector<std::string> stiff;

    int Storeys() const { return static_cast<int>(mass.size()); }
    // Column kMassColumn or kStiffColumn, row 1..Storeys().
    const std::string& Cell(int column, int row) const;

    // Reads rows 1..storeys of both columns from `cellText`.
    static ModelTexts FromCells(int storeys, const CellText& cellText);
};

// The model as a cell-text source; it must outlive the returned function.
CellText CellsOf(const ModelTexts& model);

} // namespace modeshape
