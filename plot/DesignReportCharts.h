// The charts of a design check in the report, from plain numbers onto any text canvas and as SVG
// documents: each storey's drift ratio over the height against its allowed ratio, and the storey shears
// of the lateral-force method against those of the scaled spectrum analysis.
#pragma once

#include "Charts.h"

#include <string>
#include <vector>

namespace modeshape {

// Storey 1 first. A limit that is NaN is not judged there: no limit is drawn over that storey.
struct DriftProfile {
    std::vector<double> ratios;
    std::vector<double> limits;
    std::vector<bool> failing;
};

// Ratios and limits from 0 to a tenth over the largest along x, storeys 0 .. n up y.
ChartFrame DriftProfileFrame(ChartRect rect, const DriftProfile& data, const ChartTexts& texts);
// Each storey's ratio held over the storey as steps, each judged storey's limit as a dashed step, and a
// dot at mid-height of every failing storey's ratio. Legend: ratio, limit, failing. Clears the canvas's
// clip.
void DrawDriftProfileChart(TextCanvas& canvas, ChartRect rect, const DriftProfile& data,
                           const ChartTexts& texts);

// Storey 1 first, each the same length.
struct ShearComparison {
    std::vector<double> elf;
    std::vector<double> rsa;
};

// Shears from 0 to a tenth over the largest of both along x, storeys 0 .. n up y.
ChartFrame ShearComparisonFrame(ChartRect rect, const ShearComparison& data, const ChartTexts& texts);
// Both sets of shears held over each storey as steps, the lateral-force method's solid, the spectrum
// analysis's dashed. Legend: lateral force, spectrum analysis. Clears the canvas's clip.
void DrawShearComparisonChart(TextCanvas& canvas, ChartRect rect, const ShearComparison& data,
                              const ChartTexts& texts);

// The charts alone as SVG documents of `width` x `height` pixels.
std::string DriftProfileChartSvg(const DriftProfile& data, const ChartTexts& texts, int width, int height);
std::string ShearComparisonChartSvg(const ShearComparison& data, const ChartTexts& texts, int width,
                                    int height);

} // namespace modeshape
