// The response-history charts and the deformed shape, drawn as canvas calls.
#include "HistoryPlots.h"

#include "SvgCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace modeshape {

namespace {

constexpr double kMargin = 1.1; // the largest value ends inside the plot area
constexpr int kStoreyTicks = 12;
constexpr int kEnvelopeTicks = 2;
constexpr int kPeakRadius = 3;
constexpr int kDotRadius = 4;
constexpr double kFarthest = 1.0e6;
constexpr int kCaptionSize = 9;
constexpr int kCaptionInset = 4; // from the frame's left and bottom edges

const ChartPen kCurvePen{kChartBar, 2};
const ChartPen kNowPen{kChartCurve, 1};
const ChartPen kEnvelopePen{kChartBar, 2};

double Reach(double largest) { return largest > 0.0 && std::isfinite(largest) ? largest * kMargin : 1.0; }

double Largest(const std::vector<double>& values) {
    double largest = 0.0;
    for (const double v : values)
        if (std::isfinite(v))
            largest = std::max(largest, std::abs(v));
    return largest;
}

void ClipTo(TextCanvas& canvas, const ChartFrame& frame) {
    const ChartRect& a = frame.Area();
    canvas.Clip(a.x - 1, a.y - 1, a.x + a.width + 1, a.y + a.height + 1);
}

} // namespace

ChartFrame TimeCurveFrame(ChartRect rect, const TimeCurve& data, const ChartTexts& texts) {
    const double end = data.values.size() > 1 ? data.step * static_cast<double>(data.values.size() - 1) : 1.0;
    const double reach = Reach(Largest(data.values));
    return ChartFrame(rect, {0.0, end, texts.xTitle}, {-reach, reach, texts.yTitle});
}

void DrawTimeCurveChart(TextCanvas& canvas, ChartRect rect, const TimeCurve& data, double now,
                        const ChartTexts& texts) {
    const ChartFrame frame = TimeCurveFrame(rect, data, texts);
    DrawChartFrame(canvas, frame, texts.decimalSeparator);
    ClipTo(canvas, frame);
    // Samples are often denser than pixels: a segment shorter than a pixel would leave only gaps, so a
    // sample is drawn once it reaches another pixel than the last one drawn, and the last always.
    std::vector<ChartPoint> points;
    std::size_t peak = 0;
    CanvasPoint last{0, 0};
    for (std::size_t k = 0; k < data.values.size(); ++k) {
        const double t = data.step * static_cast<double>(k);
        const CanvasPoint pixel = frame.Pixel(t, data.values[k]);
        if (k == 0 || !(pixel == last) || k + 1 == data.values.size())
            points.push_back({t, data.values[k]});
        last = pixel;
        if (std::abs(data.values[k]) > std::abs(data.values[peak]))
            peak = k;
    }
    DrawPolyline(canvas, frame, points, kCurvePen);
    if (!data.values.empty())
        DrawMarker(canvas, frame, data.step * static_cast<double>(peak), data.values[peak], kPeakRadius,
                   kChartCurve, {});
    if (now >= 0.0)
        DrawPolyline(canvas, frame, {{now, frame.Y().low}, {now, frame.Y().high}}, kNowPen);
    canvas.ClearClip();
}

ChartFrame StoreyPeakFrame(ChartRect rect, const std::vector<double>& values, const ChartTexts& texts) {
    const double storeys = static_cast<double>(std::max<std::size_t>(1, values.size()));
    // Few ticks across: the charts stand three abreast.
    return ChartFrame(rect, {0.0, Reach(Largest(values)), texts.xTitle, false, kEnvelopeTicks},
                      {0.0, storeys, texts.yTitle, true, kStoreyTicks});
}

void DrawStoreyPeakChart(TextCanvas& canvas, ChartRect rect, const std::vector<double>& values,
                         StoreyPeakShape shape, const ChartTexts& texts) {
    const ChartFrame frame = StoreyPeakFrame(rect, values, texts);
    DrawChartFrame(canvas, frame, texts.decimalSeparator);
    ClipTo(canvas, frame);
    if (shape == StoreyPeakShape::Steps) {
        std::vector<ChartPoint> steps = HorizontalSteps(values);
        steps.push_back(steps.front());
        DrawPolyline(canvas, frame, steps, kEnvelopePen);
    } else {
        std::vector<ChartPoint> points{{0.0, 0.0}};
        for (std::size_t i = 0; i < values.size(); ++i)
            points.push_back({values[i], static_cast<double>(i + 1)});
        DrawPolyline(canvas, frame, points, kEnvelopePen);
        for (std::size_t i = 1; i < points.size(); ++i)
            DrawMarker(canvas, frame, points[i].x, points[i].y, kPeakRadius, kChartBar, {});
    }
    canvas.ClearClip();
}

double ShapeScale(double largest) {
    if (!(largest > 0.0) || !std::isfinite(largest))
        return kFitReach;
    const double most = kFitReach / largest;
    const double decade = std::pow(10.0, std::floor(std::log10(most)));
    for (const double m : {5.0, 2.0, 1.0})
        if (m * decade <= most)
            return m * decade;
    return decade;
}

int DisplacedX(double displacement, double pixelsPerUnit) {
    const double x = kAxisX + pixelsPerUnit * displacement;
    if (std::isnan(x))
        return kAxisX;
    return static_cast<int>(std::nearbyint(std::clamp(x, -kFarthest, kFarthest)));
}

void DrawDeformedShape(Canvas& canvas, std::span<const double> displacements, double pixelsPerUnit) {
    DrawBackground(canvas);
    const int storeys = static_cast<int>(displacements.size());
    for (int i = 1; i <= storeys; ++i) {
        const int x = DisplacedX(displacements[static_cast<std::size_t>(i - 1)], pixelsPerUnit);
        const int y = StoreyY(i, storeys);
        canvas.LineTo(x, y);
        canvas.SetBrushColor(kRed);
        canvas.Ellipse(x - kDotRadius, y - kDotRadius, x + kDotRadius, y + kDotRadius);
        canvas.SetPenColor(kBlue);
        canvas.MoveTo(kAxisX, y);
        canvas.LineTo(x, y);
        canvas.SetPenColor(kRed);
    }
    canvas.SetPenColor(kBlack);
    canvas.SetBrushColor(kWhite);
}

void DrawDeformedShapeFrame(TextCanvas& canvas, std::span<const double> displacements, double pixelsPerUnit,
                            std::string_view caption) {
    DrawDeformedShape(canvas, displacements, pixelsPerUnit);
    canvas.Text(kCaptionInset, canvas.Height() - kCaptionInset, caption, TextAnchor::Start, kCaptionSize);
}

std::string DeformedShapeSvg(std::span<const double> displacements, double pixelsPerUnit,
                             std::string_view caption) {
    SvgCanvas canvas(kPlotWidth, kPlotHeight);
    DrawDeformedShapeFrame(canvas, displacements, pixelsPerUnit, caption);
    return canvas.Document();
}

} // namespace modeshape
