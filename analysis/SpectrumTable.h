// A spectrum given as a table of points: linear between them, constant beyond the first and the last, and
// the parser of a table file.
#pragma once

#include "numeric/FloatOps.h"

#include <string>
#include <string_view>
#include <vector>

namespace modeshape {

struct SpectrumPoint {
    Real Period; // s
    Real Value;  // S, fraction of g
};

// Linear between the points, constant beyond the first and the last.
struct SpectrumTable {
    std::string Source; // where the points came from (a file name); names the table in messages
    std::vector<SpectrumPoint> Points;
};

// Reads a table from text: one point a line, its period and its value, separated by blanks, tabs, a
// comma or a semicolon; '.' is the decimal separator. Blank lines and everything from '#' to the end of
// a line are ignored. Periods are at least 0 and strictly increasing, values at least 0; at least two
// points. Errors name the source and the line.
SpectrumTable ParseSpectrumTable(std::string_view text, std::string source);

// At least two points, each as ParseSpectrumTable requires; errors name the point.
void CheckParameters(const SpectrumTable& table);
Ext SpectralValue(const SpectrumTable& table, Ext period);

} // namespace modeshape
