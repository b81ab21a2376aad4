// The design check's charts: each storey's value held from its floor to its ceiling, by pixels worked out
// from the frame's plain mapping.
#include "RecordingCanvas.h"

#include "plot/DesignCharts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace modeshape {
namespace {

// The calls from a "move" on, up to the next "move" or anything but "line": one line as drawn.
std::vector<std::vector<std::string>> Lines(const RecordingCanvas& canvas) {
    std::vector<std::vector<std::string>> lines;
    bool open = false;
    for (const std::string& call : canvas.calls) {
        if (call.rfind("move ", 0) == 0) {
            lines.push_back({call});
            open = true;
        } else if (open && call.rfind("line ", 0) == 0) {
            lines.back().push_back(call);
        } else {
            open = false;
        }
    }
    return lines;
}

bool Drawn(const RecordingCanvas& canvas, const std::vector<std::string>& line) {
    const std::vector<std::vector<std::string>> lines = Lines(canvas);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

const Real kNaN = std::numeric_limits<Real>::quiet_NaN();

// Both charts on 400 x 252 pixels without a legend: the plot area from x = 56 and y = 212 up, 300 pixels
// wide and 200 high. The largest value, 3 units, ends a tenth below the right edge: 100 pixels a unit
// across, and two storeys up: 100 pixels a storey.
TEST(DesignChartTest, DriftRatiosAndLimitsAreStepsOverTheStoreysAndALimitNotGivenBreaksItsLine) {
    RecordingCanvas canvas(400, 252);
    const DriftRatios data{{0.03, 0.01}, {kNaN, 0.02}};
    const ChartTexts texts{"Drift ratio", "Storey", {}, '.'};
    const ChartFrame frame = DriftRatioFrame({0, 0, 400, 252}, data, texts);
    EXPECT_DOUBLE_EQ(frame.X().high, 0.033);
    EXPECT_EQ(frame.Y().high, 2.0);
    DrawDriftRatioChart(canvas, {0, 0, 400, 252}, data, texts);
    EXPECT_TRUE(
        Drawn(canvas, {"move 356,212", "line 356,212", "line 356,112", "line 156,112", "line 156,12"}));
    // Storey 1 has no limit: the limit's line is storey 2's alone.
    EXPECT_TRUE(Drawn(canvas, {"move 256,112", "line 256,112", "line 256,12"}));
    EXPECT_FALSE(Drawn(canvas, {"move 256,212", "line 256,212", "line 256,112"}));
}

TEST(DesignChartTest, ShearsOfBothMethodsShareTheAxisAndTheSpectrumAnalysisIsDashed) {
    RecordingCanvas canvas(400, 252);
    const DesignShears data{{3.0, 1.0}, {2.0, 1.5}};
    DrawDesignShearChart(canvas, {0, 0, 400, 252}, data, {"Storey shear", "Storey", {}, '.'});
    EXPECT_TRUE(
        Drawn(canvas, {"move 356,212", "line 356,212", "line 356,112", "line 156,112", "line 156,12"}));
    EXPECT_TRUE(
        Drawn(canvas, {"move 256,212", "line 256,212", "line 256,112", "line 206,112", "line 206,12"}));
    // The spectrum analysis's pen, set just before its line.
    const std::vector<std::string> rsa = {"style dash", "move 256,212", "line 256,212", "line 256,112"};
    EXPECT_NE(std::search(canvas.calls.begin(), canvas.calls.end(), rsa.begin(), rsa.end()),
              canvas.calls.end());
}

} // namespace
} // namespace modeshape
