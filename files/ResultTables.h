// Result tables as CSV, the one form the window's Save as CSV… and the batch tool's --csv both write:
// comma-separated, a header line of the columns' keys (the names the batch tool's JSON uses), CR LF line
// ends, counts in decimal digits and every other number as FormatFraction writes it (the shortest text
// that reads back to the same double, '.' whatever the locale, ".0" after an integer). Ratios are
// fractions, not percent.
#pragma once

#include "analysis/Tables.h"

#include <string>

namespace modeshape {

std::string TableCsv(const Table& table);

// TableCsv of ModalPropertiesTable(mp).
std::string ModalPropertiesCsv(const ModalProperties& mp);
// TableCsv of StoreyResponseTable(result).
std::string StoreyResponseCsv(const ResponseSpectrumResult& result);

} // namespace modeshape
