// Nice tick steps and tick labels.
#include "ChartAxes.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace modeshape {

namespace {

// More ticks than this come only from a step lost in the rounding of the range's ends.
constexpr double kMostTicks = 100;

} // namespace

bool HasSpan(const ChartAxis& axis) {
    const double span = axis.high - axis.low;
    return span > 0.0 && std::isfinite(span);
}

double TickStep(double span, int ticks, bool integers) {
    if (!(span > 0.0) || !std::isfinite(span))
        return 1.0;
    const double raw = span / std::max(1, ticks);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10.0 * power;
    for (const double factor : {1.0, 2.0, 5.0})
        if (factor * power >= raw) {
            step = factor * power;
            break;
        }
    return integers ? std::max(1.0, std::round(step)) : step;
}

std::vector<double> Ticks(const ChartAxis& axis) {
    if (!std::isfinite(axis.low))
        return {};
    if (!HasSpan(axis))
        return {axis.low};
    const double step = TickStep(axis.high - axis.low, axis.ticks, axis.integers);
    // Counted in whole steps from zero, so the values do not drift as a running sum would.
    const double first = std::ceil(axis.low / step - 1e-9);
    const double last = std::floor(axis.high / step + 1e-9);
    if (!(last >= first) || last - first >= kMostTicks)
        return {axis.low};
    std::vector<double> values;
    const int count = static_cast<int>(last - first) + 1;
    for (int i = 0; i < count; ++i) {
        const double k = first + i;
        values.push_back(k == 0.0 ? 0.0 : k * step);
    }
    return values;
}

std::string TickLabel(double value, char decimalSeparator) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6).ptr;
    std::string label(text, end);
    if (decimalSeparator != '.')
        std::replace(label.begin(), label.end(), '.', decimalSeparator);
    return label;
}

} // namespace modeshape
