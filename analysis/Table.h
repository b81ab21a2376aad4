// A table of results as every output gives it: columns that say what they hold, and rows of values read
// from a result through the table's description. The CSV and JSON files, the window's table, its
// clipboard copy and the report all start from one Table, so they list the same columns in one order.
#pragma once

#include "Quantity.h"
#include "numeric/FloatOps.h"

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace modeshape {

// An int for what is counted (modes, storeys), so that it is written without a fraction.
using TableValue = std::variant<int, Real>;

struct Column {
    std::string_view key;   // the name in CSV and JSON files: "period"
    std::string_view title; // the header for people, less its unit: "Period T"
    std::string_view unit;  // the unit the header names when no unit lookup is given: "s", or none
    Quantity quantity = Quantity::None;
    int decimals = 0;     // fixed-point decimals in the window
    bool percent = false; // the window shows 100 times the value, under "%"; the files keep the fraction
};

// A column and how its value is read from one row of a result.
template <class Row> struct Field {
    Column column;
    TableValue (*value)(const Row&);
};

template <class Row> struct TableDescription { std::vector<Field<Row>> fields; };

struct Table {
    std::vector<Column> columns;
    std::vector<std::vector<TableValue>> rows; // a value per column
};

template <class Row> Table Tabulate(const TableDescription<Row>& description, std::span<const Row> rows) {
    Table table;
    for (const Field<Row>& field : description.fields)
        table.columns.push_back(field.column);
    for (const Row& row : rows) {
        std::vector<TableValue>& values = table.rows.emplace_back();
        for (const Field<Row>& field : description.fields)
            values.push_back(field.value(row));
    }
    return table;
}

// The header for people: the title, then the unit in parentheses unless it has none. With `units` the
// unit is the one it gives for the column's quantity; a percent column stays "%" whatever the lookup.
std::string ColumnHeader(const Column& column, const UnitLookup& units = {});

// The shortest text that a correctly rounded reader reads back as the same Real ('.' as separator), with
// ".0" after an integer value so that every reader keeps it a fraction: 0.08, 2.0, 1e-05, inf, nan.
std::string FormatFraction(Real value);

// The value as the files write it: an int in decimal digits, a Real as FormatFraction writes it.
std::string ExactText(const TableValue& value);

// The value as the window shows it: an int in decimal digits, a Real in fixed point with the column's
// decimals and `separator` (times 100 for a percent column).
std::string ShownText(const Column& column, const TableValue& value, char separator);

// The header and every row as the window shows them.
struct ShownTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};
ShownTable ShownTexts(const Table& table, char separator, const UnitLookup& units = {});

} // namespace modeshape
