#include "DesignReportCharts.h"

#include "HistoryCharts.h"
#include "SvgCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace modeshape {

namespace {

const ChartPen kRatioPen{kChartBar, 2};
const ChartPen kLimitPen{kChartRequired, 2, PenStyle::Dash};
const ChartPen kFailingPen{kChartCurve, 1};
const ChartPen kElfPen{kChartBar, 2};
const ChartPen kRsaPen{kChartCurve, 2, PenStyle::Dash};
constexpr int kFailingRadius = 4;

// Each storey's largest magnitude among the sets given (NaN counting as nothing), for the frame's reach.
std::vector<double> Largest(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> largest(a.size(), 0.0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (const double v : {a[i], i < b.size() ? b[i] : 0.0})
            if (std::isfinite(v))
                largest[i] = std::max(largest[i], std::abs(v));
    }
    return largest;
}

// The steps of HorizontalSteps without the closing run back to zero: a profile, not an area.
void DrawSteps(TextCanvas& canvas, const ChartFrame& frame, const std::vector<double>& values,
               const ChartPen& pen) {
    DrawPolyline(canvas, frame, HorizontalSteps(values), pen);
}

} // namespace

ChartFrame DriftProfileFrame(ChartRect rect, const DriftProfile& data, const ChartTexts& texts) {
    return EnvelopeFrame(rect, Largest(data.ratios, data.limits), texts);
}

void DrawDriftProfileChart(TextCanvas& canvas, ChartRect rect, const DriftProfile& data,
                           const ChartTexts& texts) {
    const ChartFrame frame = DriftProfileFrame(rect, data, texts);
    DrawChartFrame(canvas, frame, texts.decimalSeparator);
    ClipToArea(canvas, frame);
    // The limit over each run of judged storeys.
    std::vector<ChartPoint> limit;
    const auto flush = [&] {
        if (limit.size() > 1)
            DrawPolyline(canvas, frame, limit, kLimitPen);
        limit.clear();
    };
    for (std::size_t i = 0; i < data.limits.size(); ++i) {
        if (!std::isfinite(data.limits[i])) {
            flush();
            continue;
        }
        const double level = static_cast<double>(i);
        limit.push_back({data.limits[i], level});
        limit.push_back({data.limits[i], level + 1.0});
    }
    flush();
    DrawSteps(canvas, frame, data.ratios, kRatioPen);
    for (std::size_t i = 0; i < data.failing.size() && i < data.ratios.size(); ++i)
        if (data.failing[i])
            DrawMarker(canvas, frame, data.ratios[i], static_cast<double>(i) + 0.5, kFailingRadius,
                       kChartCurve, "");
    canvas.ClearClip();
    DrawLabelledLegend(canvas, frame,
                       {{LegendEntry::Swatch::Line, kRatioPen, {}},
                        {LegendEntry::Swatch::Line, kLimitPen, {}},
                        {LegendEntry::Swatch::Marker, kFailingPen, {}}},
                       texts.legend);
}

ChartFrame ShearComparisonFrame(ChartRect rect, const ShearComparison& data, const ChartTexts& texts) {
    return EnvelopeFrame(rect, Largest(data.elf, data.rsa), texts);
}

void DrawShearComparisonChart(TextCanvas& canvas, ChartRect rect, const ShearComparison& data,
                              const ChartTexts& texts) {
    const ChartFrame frame = ShearComparisonFrame(rect, data, texts);
    DrawChartFrame(canvas, frame, texts.decimalSeparator);
    ClipToArea(canvas, frame);
    DrawSteps(canvas, frame, data.elf, kElfPen);
    DrawSteps(canvas, frame, data.rsa, kRsaPen);
    canvas.ClearClip();
    DrawLabelledLegend(canvas, frame,
                       {{LegendEntry::Swatch::Line, kElfPen, {}}, {LegendEntry::Swatch::Line, kRsaPen, {}}},
                       texts.legend);
}

std::string DriftProfileChartSvg(const DriftProfile& data, const ChartTexts& texts, int width, int height) {
    SvgCanvas canvas(width, height);
    DrawDriftProfileChart(canvas, {0, 0, width, height}, data, texts);
    return canvas.Document();
}

std::string ShearComparisonChartSvg(const ShearComparison& data, const ChartTexts& texts, int width,
                                    int height) {
    SvgCanvas canvas(width, height);
    DrawShearComparisonChart(canvas, {0, 0, width, height}, data, texts);
    return canvas.Document();
}

} // namespace modeshape
