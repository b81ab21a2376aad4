// The response-history drawings of the window: a response over time with the moment on show marked, a
// response's envelope over the height, and the building's deformed shape at one moment, drawn as the mode
// shape is (ModePlot.h) at a stated number of pixels per length unit. Plain numbers in, any canvas out.
#pragma once

#include "ChartMarks.h"
#include "Charts.h"
#include "ModePlot.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace modeshape {

// Values at an even step, the first at time 0.
struct TimeCurve {
    double step = 0.0;
    std::vector<double> values;
};

// Time from 0 to the last sample along x; along y, symmetric about 0, a tenth beyond the largest magnitude.
ChartFrame TimeCurveFrame(ChartRect rect, const TimeCurve& data, const ChartTexts& texts);
// The curve, a dot at its first largest magnitude and, when `now` is not negative, a vertical line at that
// time. Clears the canvas's clip.
void DrawTimeCurveChart(TextCanvas& canvas, ChartRect rect, const TimeCurve& data, double now,
                        const ChartTexts& texts);

// A storey value at the floor (a displacement, reached at the level) or over the storey (a drift or a
// shear, held from level i - 1 to level i).
enum class StoreyPeakShape { Levels, Steps };

// Values from 0 to a tenth over the largest along x, storeys 0 .. n up y; values[i - 1] is storey i's.
ChartFrame StoreyPeakFrame(ChartRect rect, const std::vector<double>& values, const ChartTexts& texts);
// Levels: the line from the ground through every storey's value, a dot at each; Steps: the outline of
// HorizontalSteps. Clears the canvas's clip.
void DrawStoreyPeakChart(TextCanvas& canvas, ChartRect rect, const std::vector<double>& values,
                         StoreyPeakShape shape, const ChartTexts& texts);

// The pixels per length unit a deformed shape is drawn at: the largest 1, 2 or 5 times a power of ten
// that keeps `largest` (a displacement magnitude) within kFitReach of the axis; kFitReach for none.
double ShapeScale(double largest);
// The x of a storey displaced by `displacement`: right of the axis for a positive one, rounded to the
// nearest pixel (halves to even), held within the frame's reach of a million pixels.
int DisplacedX(double displacement, double pixelsPerUnit);
// The frame, axis and ground of the mode-shape drawing, then for storey 1 up the red line from the level
// below, the dot and the blue line from the axis. displacements[i - 1] is storey i's.
void DrawDeformedShape(Canvas& canvas, std::span<const double> displacements, double pixelsPerUnit);
// The same with `caption` (the time and the scale, as the caller words them) in black along the foot of
// the frame, below the ground: a frame that says what it shows once it leaves the window.
void DrawDeformedShapeFrame(TextCanvas& canvas, std::span<const double> displacements, double pixelsPerUnit,
                            std::string_view caption);
// DrawDeformedShapeFrame as an SVG document of kPlotWidth x kPlotHeight pixels.
std::string DeformedShapeSvg(std::span<const double> displacements, double pixelsPerUnit,
                             std::string_view caption);

} // namespace modeshape
