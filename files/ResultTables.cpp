// Result tables as CSV text.
#include "ResultTables.h"

namespace modeshape {

namespace {

constexpr const char* kLineEnd = "\r\n";

} // namespace

std::string TableCsv(const Table& table) {
    std::string csv;
    for (const Column& column : table.columns)
        csv.append(csv.empty() ? "" : ",").append(column.key);
    csv += kLineEnd;
    for (const std::vector<TableValue>& row : table.rows) {
        for (std::size_t c = 0; c < row.size(); ++c)
            csv.append(c == 0 ? "" : ",").append(ExactText(row[c]));
        csv += kLineEnd;
    }
    return csv;
}

std::string ModalPropertiesCsv(const ModalProperties& mp) { return TableCsv(ModalPropertiesTable(mp)); }

std::string StoreyResponseCsv(const ResponseSpectrumResult& result) {
    return TableCsv(StoreyResponseTable(result));
}

} // namespace modeshape
