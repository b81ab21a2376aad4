#include "DesignCharts.h"

#include <algorithm>
#include <cmath>

namespace modeshape {

namespace {

constexpr int kCountedTicks = 12;

const ChartPen kRatioPen{kChartBar, 2};
const ChartPen kLimitPen{kChartLimit, 2, PenStyle::Dash};
const ChartPen kElfPen{kChartBar, 2};
const ChartPen kRsaPen{kChartSecond, 2, PenStyle::Dash};

double Largest(std::initializer_list<const std::vector<double>*> series) {
    double largest = 0.0;
    for (const std::vector<double>* values : series)
        for (const double v : *values)
            if (std::isfinite(v))
                largest = std::max(largest, v);
    return AxisReach(largest);
}

ChartFrame StoreyFrame(ChartRect rect, double top, std::size_t storeys, const ChartTexts& texts) {
    return ChartFrame(
        rect, {0.0, top, texts.xTitle},
        {0.0, static_cast<double>(std::max<std::size_t>(1, storeys)), texts.yTitle, true, kCountedTicks},
        !texts.legend.empty());
}

// A value held over each storey, as vertical steps; a NaN breaks the line there.
void DrawSteps(TextCanvas& canvas, const ChartFrame& frame, const std::vector<double>& values,
               const ChartPen& pen) {
    std::vector<ChartPoint> run;
    const auto flush = [&] {
        if (run.size() > 1)
            DrawPolyline(canvas, frame, run, pen);
        run.clear();
    };
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!std::isfinite(values[i])) {
            flush();
            continue;
        }
        const double level = static_cast<double>(i);
        run.push_back({values[i], level});
        run.push_back({values[i], level + 1.0});
    }
    flush();
}

// Two series of steps on the frame, named in this order by the legend; the second, dashed, over the first so
// that both show where they meet.
void DrawTwoSteps(TextCanvas& canvas, const ChartFrame& frame, const std::vector<double>& first,
                  const ChartPen& firstPen, const std::vector<double>& second, const ChartPen& secondPen,
                  const ChartTexts& texts) {
    DrawChartFrame(canvas, frame, texts.decimalSeparator);
    ClipToArea(canvas, frame);
    DrawSteps(canvas, frame, first, firstPen);
    DrawSteps(canvas, frame, second, secondPen);
    canvas.ClearClip();
    DrawLabelledLegend(
        canvas, frame,
        {{LegendEntry::Swatch::Line, firstPen, {}}, {LegendEntry::Swatch::Line, secondPen, {}}},
        texts.legend);
}

} // namespace

ChartFrame DriftRatioFrame(ChartRect rect, const DriftRatios& data, const ChartTexts& texts) {
    return StoreyFrame(rect, Largest({&data.ratios, &data.limits}), data.ratios.size(), texts);
}

void DrawDriftRatioChart(TextCanvas& canvas, ChartRect rect, const DriftRatios& data,
                         const ChartTexts& texts) {
    DrawTwoSteps(canvas, DriftRatioFrame(rect, data, texts), data.ratios, kRatioPen, data.limits, kLimitPen,
                 texts);
}

ChartFrame DesignShearFrame(ChartRect rect, const DesignShears& data, const ChartTexts& texts) {
    return StoreyFrame(rect, Largest({&data.elf, &data.rsa}), std::max(data.elf.size(), data.rsa.size()),
                       texts);
}

void DrawDesignShearChart(TextCanvas& canvas, ChartRect rect, const DesignShears& data,
                          const ChartTexts& texts) {
    DrawTwoSteps(canvas, DesignShearFrame(rect, data, texts), data.elf, kElfPen, data.rsa, kRsaPen, texts);
}

} // namespace modeshape
