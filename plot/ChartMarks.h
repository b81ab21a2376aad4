// What a chart draws inside its frame, in data coordinates: bars, lines, filled steps, labelled markers,
// labelled reference lines, and the legend that names them.
#pragma once

#include "Chart.h"

#include <string>
#include <string_view>
#include <vector>

namespace modeshape {

struct ChartPen {
    Rgb colour;
    int width = 1;
    PenStyle style = PenStyle::Solid;
};

// A rectangle between pixels, as Map gives it: left <= right, top <= bottom.
struct ChartBox {
    double left, top, right, bottom;
};

// The bar from 0 to `value` over centre - halfWidth .. centre + halfWidth.
ChartBox BarBox(const ChartFrame& frame, double centre, double halfWidth, double value);
// The bar in `colour`, covering the pixels from the one holding BarBox's top left corner to the one before
// its bottom right corner's, as a figure does.
void DrawBar(TextCanvas& canvas, const ChartFrame& frame, double centre, double halfWidth, double value,
             Rgb colour);

// The line through `points` in data coordinates; as with any line, the last point's pixel is left out.
void DrawPolyline(TextCanvas& canvas, const ChartFrame& frame, const std::vector<ChartPoint>& points,
                  const ChartPen& pen);

// The outline of values held over unit steps of y: from (0, 0) out to values[0], up to y = 1, across to
// values[1], and so on, back to x = 0 at y = values.size(). Data coordinates.
std::vector<ChartPoint> HorizontalSteps(const std::vector<double>& values);
// The region inside `outline` (data coordinates) filled with `fill` and outlined with `pen`.
void DrawArea(TextCanvas& canvas, const ChartFrame& frame, const std::vector<ChartPoint>& outline,
              const ChartPen& pen, Rgb fill);

// A dot of `radius` pixels filled in `colour` at data (x, y), with `label` (none when empty) above right.
void DrawMarker(TextCanvas& canvas, const ChartFrame& frame, double x, double y, int radius, Rgb colour,
                std::string_view label);

// A line across the area at data y, with `label` above its left end.
void DrawReferenceLine(TextCanvas& canvas, const ChartFrame& frame, double y, const ChartPen& pen,
                       std::string_view label);

struct LegendEntry {
    enum class Swatch { Bar, Line, Marker };
    Swatch swatch;
    ChartPen pen;
    std::string label;
};
// The entries in a row from `origin` (the labels' baseline), each a swatch then its label.
void DrawLegend(TextCanvas& canvas, CanvasPoint origin, const std::vector<LegendEntry>& entries);

// How much headroom a value axis has above its largest value.
inline constexpr double kHeadroom = 1.1;
// The top of a value axis: the largest value times kHeadroom; 1 where there is nothing to show.
double AxisReach(double largest);

// Clips to the plot area widened by a pixel, so that marks may reach onto the axes but no further.
void ClipToArea(TextCanvas& canvas, const ChartFrame& frame);

// The legend of `series` named by the caller's `labels`, as many as both give.
void DrawLabelledLegend(TextCanvas& canvas, const ChartFrame& frame, std::vector<LegendEntry> series,
                        const std::vector<std::string>& labels);

} // namespace modeshape
