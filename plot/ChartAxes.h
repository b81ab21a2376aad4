// A chart axis as numbers: its range, where its ticks fall ("nice" steps of 1, 2 or 5 times a power of
// ten) and how a tick is labelled. No drawing here, so the ticks can be checked by themselves.
#pragma once

#include <string>
#include <vector>

namespace modeshape {

struct ChartAxis {
    double low = 0.0;
    double high = 1.0;
    std::string title;     // with its unit, as the caller words it
    bool integers = false; // ticks on whole numbers only (modes, storeys)
    int ticks = 5;         // about this many
};

// Whether the axis runs over a positive, finite span; one that does not is drawn as a single value.
bool HasSpan(const ChartAxis& axis);

// A tick step of 1, 2 or 5 times a power of ten giving about `ticks` ticks over `span`, at least 1 on an
// axis of whole numbers; 1 for a span that is not positive and finite.
double TickStep(double span, int ticks, bool integers);

// The multiples of the tick step within the axis, ends included, lowest first. An axis without a positive
// finite span has its one tick at `low` (it maps to the middle of the plot); none when `low` is not finite.
std::vector<double> Ticks(const ChartAxis& axis);

// A tick value as the window shows numbers in charts: up to six significant digits, shortest form, with
// `decimalSeparator`. Independent of the C locale.
std::string TickLabel(double value, char decimalSeparator);

} // namespace modeshape
