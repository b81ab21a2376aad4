// Column headers and the texts of table values, exact for files and rounded for the window.
#include "Table.h"

#include "numeric/Conversions.h"

namespace modeshape {

std::string ColumnHeader(const Column& column, const UnitLookup& units) {
    const std::string unit = column.percent || !units ? std::string(column.unit) : units(column.quantity);
    std::string header(column.title);
    if (!unit.empty())
        header.append(" (").append(unit).append(")");
    return header;
}

std::string FormatFraction(Real value) {
    std::string text = FormatShortest(value);
    if (text.find_first_not_of("-0123456789") == std::string::npos)
        text += ".0";
    return text;
}

std::string ExactText(const TableValue& value) {
    if (const int* count = std::get_if<int>(&value))
        return std::to_string(*count);
    return FormatFraction(std::get<Real>(value));
}

std::string ShownText(const Column& column, const TableValue& value, char separator) {
    if (const int* count = std::get_if<int>(&value))
        return std::to_string(*count);
    const Real real = std::get<Real>(value);
    return FormatFixed(column.percent ? 100.0 * real : real, column.decimals, separator);
}

ShownTable ShownTexts(const Table& table, char separator, const UnitLookup& units) {
    ShownTable shown;
    for (const Column& column : table.columns)
        shown.header.push_back(ColumnHeader(column, units));
    for (const std::vector<TableValue>& row : table.rows) {
        std::vector<std::string>& texts = shown.rows.emplace_back();
        for (std::size_t c = 0; c < row.size(); ++c)
            texts.push_back(ShownText(table.columns[c], row[c], separator));
    }
    return shown;
}

} // namespace modeshape
