#include "ChartMarks.h"

#include <algorithm>

#include <cmath>
namespace modeshape {

namespace {

constexpr int kSwatch = 16;
constexpr int kSwatchGap = 4;
constexpr int kEntryGap = 16;

void UsePen(TextCanvas& canvas, const ChartPen& pen) {
    canvas.SetPenColor(pen.colour);
    canvas.SetPenWidth(pen.width);
    canvas.SetPenStyle(pen.style);
}

void Dot(TextCanvas& canvas, CanvasPoint at, int radius, Rgb colour) {
    canvas.SetPenColor(colour);
    canvas.SetPenWidth(1);
    canvas.SetPenStyle(PenStyle::Solid);
    canvas.SetBrushColor(colour);
    canvas.Ellipse(at.x - radius, at.y - radius, at.x + radius + 1, at.y + radius + 1);
}

} // namespace

ChartBox BarBox(const ChartFrame& frame, double centre, double halfWidth, double value) {
    const ChartPoint a = frame.Map(centre - halfWidth, value);
    const ChartPoint b = frame.Map(centre + halfWidth, 0.0);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void DrawBar(TextCanvas& canvas, const ChartFrame& frame, double centre, double halfWidth, double value,
             Rgb colour) {
    const ChartBox box = BarBox(frame, centre, halfWidth, value);
    canvas.SetPenColor(colour);
    canvas.SetPenWidth(1);
    canvas.SetPenStyle(PenStyle::Solid);
    canvas.SetBrushColor(colour);
    // A polygon through the outer pixels' centres, not a rectangle: a bar one pixel high still shows in
    // SVG, where a rectangle's outline of no height is not drawn.
    const int left = PixelOf(box.left);
    const int top = PixelOf(box.top);
    const int right = PixelOf(box.right) - 1;
    const int bottom = PixelOf(box.bottom) - 1;
    if (right >= left && bottom >= top)
        canvas.Polygon({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
}

void DrawPolyline(TextCanvas& canvas, const ChartFrame& frame, const std::vector<ChartPoint>& points,
                  const ChartPen& pen) {
    if (points.empty())
        return;
    UsePen(canvas, pen);
    const CanvasPoint first = frame.Pixel(points[0].x, points[0].y);
    canvas.MoveTo(first.x, first.y);
    for (const ChartPoint& p : points) {
        const CanvasPoint at = frame.Pixel(p.x, p.y);
        canvas.LineTo(at.x, at.y);
    }
}

std::vector<ChartPoint> HorizontalSteps(const std::vector<double>& values) {
    std::vector<ChartPoint> outline{{0.0, 0.0}};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double level = static_cast<double>(i);
        outline.push_back({values[i], level});
        outline.push_back({values[i], level + 1.0});
    }
    outline.push_back({0.0, static_cast<double>(values.size())});
    return outline;
}

void DrawArea(TextCanvas& canvas, const ChartFrame& frame, const std::vector<ChartPoint>& outline,
              const ChartPen& pen, Rgb fill) {
    std::vector<CanvasPoint> pixels;
    pixels.reserve(outline.size());
    for (const ChartPoint& p : outline)
        pixels.push_back(frame.Pixel(p.x, p.y));
    UsePen(canvas, pen);
    canvas.SetBrushColor(fill);
    canvas.Polygon(pixels);
}

void DrawMarker(TextCanvas& canvas, const ChartFrame& frame, double x, double y, int radius, Rgb colour,
                std::string_view label) {
    const CanvasPoint at = frame.Pixel(x, y);
    Dot(canvas, at, radius, colour);
    if (!label.empty())
        canvas.Text(at.x + radius + 2, at.y - radius - 1, label, TextAnchor::Start, kChartLabelSize);
}

void DrawReferenceLine(TextCanvas& canvas, const ChartFrame& frame, double y, const ChartPen& pen,
                       std::string_view label) {
    const ChartRect& a = frame.Area();
    const int py = frame.Pixel(frame.X().low, y).y;
    UsePen(canvas, pen);
    canvas.MoveTo(a.x, py);
    canvas.LineTo(a.x + a.width, py);
    canvas.SetPenStyle(PenStyle::Solid);
    if (!label.empty())
        canvas.Text(a.x + 4, py - 3 - pen.width / 2, label, TextAnchor::Start, kChartLabelSize);
}

void DrawLegend(TextCanvas& canvas, CanvasPoint origin, const std::vector<LegendEntry>& entries) {
    int x = origin.x;
    const int middle = origin.y - kChartLabelSize / 3; // level with the labels' middle
    for (const LegendEntry& e : entries) {
        switch (e.swatch) {
        case LegendEntry::Swatch::Bar:
            canvas.SetPenColor(e.pen.colour);
            canvas.SetPenWidth(1);
            canvas.SetPenStyle(PenStyle::Solid);
            canvas.SetBrushColor(e.pen.colour);
            canvas.Rectangle(x + 2, middle - 5, x + kSwatch - 2, middle + 6);
            break;
        case LegendEntry::Swatch::Line:
            UsePen(canvas, e.pen);
            canvas.MoveTo(x, middle);
            canvas.LineTo(x + kSwatch, middle);
            break;
        case LegendEntry::Swatch::Marker:
            UsePen(canvas, e.pen);
            canvas.MoveTo(x, middle);
            canvas.LineTo(x + kSwatch, middle);
            Dot(canvas, {x + kSwatch / 2, middle}, 3, e.pen.colour);
            break;
        }
        canvas.SetPenStyle(PenStyle::Solid);
        canvas.SetPenColor(kBlack);
        x += kSwatch + kSwatchGap;
        canvas.Text(x, origin.y, e.label, TextAnchor::Start, kChartLabelSize);
        x += EstimatedTextWidth(e.label, kChartLabelSize) + kEntryGap;
    }
}

double AxisReach(double largest) {
    return largest > 0.0 && std::isfinite(largest) ? largest * kHeadroom : 1.0;
}

void ClipToArea(TextCanvas& canvas, const ChartFrame& frame) {
    const ChartRect& a = frame.Area();
    canvas.Clip(a.x - 1, a.y - 1, a.x + a.width + 1, a.y + a.height + 1);
}

void DrawLabelledLegend(TextCanvas& canvas, const ChartFrame& frame, std::vector<LegendEntry> series,
                        const std::vector<std::string>& labels) {
    series.resize(std::min(series.size(), labels.size()));
    for (std::size_t i = 0; i < series.size(); ++i)
        series[i].label = labels[i];
    DrawLegend(canvas, frame.LegendOrigin(), series);
}

} // namespace modeshape
