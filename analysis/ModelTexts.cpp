// The cell texts of a model and their access by column and row.
#include "ModelTexts.h"

#include "numeric/Error.h"

#include <algorithm>

namespace modeshape {

const std::string& ModelTexts::Cell(int column, int row) const {
    const auto& texts = column == kMassColumn ? mass : stiff;
    if ((column != kMassColumn && column != kStiffColumn) || row < 1 || row > Storeys())
        throw Error("No model cell in column " + std::to_string(column) + ", row " + std::to_string(row));
    return texts[static_cast<std::size_t>(row - 1)];
}

ModelTexts ModelTexts::FromCells(int storeys, const CellText& cellText) {
    ModelTexts model;
    model.mass.reserve(static_cast<std::size_t>(std::max(0, storeys)));
    model.stiff.reserve(model.mass.capacity());
    for (int row = 1; row <= storeys; ++row) {
        model.mass.push_back(cellText(kMassColumn, row));
        model.stiff.push_back(cellText(kStiffColumn, row));
    }
    return model;
}

ModelTexts WithDecimalSeparator(ModelTexts model, char decimalSeparator) {
    for (auto* column : {&model.mass, &model.stiff})
        for (std::string& text : *column)
            std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return model;
}

CellText CellsOf(const ModelTexts& model) {
    return [&model](int column, int row) { return model.Cell(column, row); };
}

} // namespace modeshape
