// The design check's charts, from plain numbers onto any text canvas: each storey's drift ratio over the
// height against its allowed ratio, and the storey shears of the lateral-force method against those of the
// scaled spectrum analysis.
#pragma once

#include "Charts.h"

#include <vector>

namespace modeshape {

inline constexpr Rgb kChartLimit{200, 30, 30};
inline constexpr Rgb kChartSecond{230, 140, 20};

// Storey i's values as element i - 1. A limit of NaN (a drift reported, not judged) draws no limit there.
struct DriftRatios {
    std::vector<double> ratios;
    std::vector<double> limits;
};
// Ratios from 0 to a tenth over the largest ratio or limit along x, storeys 0 .. n up y.
ChartFrame DriftRatioFrame(ChartRect rect, const DriftRatios& data, const ChartTexts& texts);
// The ratios as steps over the storeys, the limits as a dashed step line over them. Legend: ratios, limit.
// Clears the canvas's clip.
void DrawDriftRatioChart(TextCanvas& canvas, ChartRect rect, const DriftRatios& data,
                         const ChartTexts& texts);

struct DesignShears {
    std::vector<double> elf;
    std::vector<double> rsa;
};
// Shears from 0 to a tenth over the largest of either along x, storeys 0 .. n up y.
ChartFrame DesignShearFrame(ChartRect rect, const DesignShears& data, const ChartTexts& texts);
// Both as steps over the storeys, the spectrum analysis's dashed. Legend: lateral-force method, spectrum
// analysis. Clears the canvas's clip.
void DrawDesignShearChart(TextCanvas& canvas, ChartRect rect, const DesignShears& data,
                          const ChartTexts& texts);

} // namespace modeshape
