#include "SpectrumTable.h"

#include "SpectrumParameters.h"
#include "numeric/Conversions.h"
#include "numeric/Error.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace modeshape {

namespace {

std::string Seconds(Real t) { return ValueText(t, ParameterUnit::Seconds); }

std::string TableName(const SpectrumTable& t) {
    return t.Source.empty() ? std::string("Spectrum table") : "Spectrum table '" + t.Source + "'";
}

// what is wrong with point i (0-based) after point i - 1, or nothing.
std::optional<std::string> PointProblem(const std::vector<SpectrumPoint>& points, std::size_t i) {
    const SpectrumPoint& p = points[i];
    if (!(p.Period >= 0.0 && std::isfinite(p.Period)))
        return "the period " + Seconds(p.Period) + " is not a period of 0 s or more";
    if (!(p.Value >= 0.0 && std::isfinite(p.Value)))
        return "the value " + FormatShortest(p.Value) + " is not 0 or more";
    if (i > 0 && !(p.Period > points[i - 1].Period))
        return "the period " + Seconds(p.Period) + " is not longer than the " +
               Seconds(points[i - 1].Period) + " before it";
    return std::nullopt;
}

constexpr const char* kTooFewPoints = " has fewer than two points";

} // namespace

void CheckParameters(const SpectrumTable& t) {
    if (t.Points.size() < 2)
        throw Error(TableName(t) + kTooFewPoints);
    for (std::size_t i = 0; i < t.Points.size(); ++i)
        if (const auto problem = PointProblem(t.Points, i))
            throw Error(TableName(t) + ", point " + std::to_string(i + 1) + ": " + *problem);
}

Ext SpectralValue(const SpectrumTable& table, Ext t) {
    const auto& points = table.Points;
    if (t <= points.front().Period)
        return points.front().Value;
    if (t >= points.back().Period)
        return points.back().Value;
    // The first point with a longer period; the one before it is at or below t.
    const auto upper = std::upper_bound(points.begin(), points.end(), t,
                                        [](Ext value, const SpectrumPoint& p) { return value < p.Period; });
    const SpectrumPoint& b = *upper;
    const SpectrumPoint& a = *(upper - 1);
    const Ext fraction = (t - a.Period) / (static_cast<Ext>(b.Period) - a.Period);
    return a.Value + fraction * (static_cast<Ext>(b.Value) - a.Value);
}

SpectrumTable ParseSpectrumTable(std::string_view text, std::string source) {
    SpectrumTable table;
    table.Source = std::move(source);
    const auto fail = [&](int line, const std::string& what) {
        throw Error(TableName(table) + ", line " + std::to_string(line) + ": " + what);
    };
    int lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Lines end at CR LF, CR or LF.
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
        ++lineNumber;

        if (const auto hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        std::vector<std::string_view> fields;
        std::size_t i = 0;
        while (i < line.size()) {
            const std::size_t first = line.find_first_not_of(" \t,;", i);
            if (first == std::string_view::npos)
                break;
            const std::size_t last = std::min(line.find_first_of(" \t,;", first), line.size());
            fields.push_back(line.substr(first, last - first));
            i = last;
        }
        if (fields.empty())
            continue;
        if (fields.size() != 2)
            fail(lineNumber, "expected a period and a value, found " + std::to_string(fields.size()) +
                                 (fields.size() == 1 ? " number" : " numbers"));
        SpectrumPoint point{};
        try {
            point.Period = ReadNumber(fields[0]);
            point.Value = ReadNumber(fields[1]);
        } catch (const Error& e) {
            fail(lineNumber, e.what());
        }
        table.Points.push_back(point);
        if (const auto problem = PointProblem(table.Points, table.Points.size() - 1))
            fail(lineNumber, *problem);
    }
    if (table.Points.size() < 2)
        throw Error(TableName(table) + kTooFewPoints);
    return table;
}

} // namespace modeshape
