// The response-history drawings: the deformed shape's scale and geometry, by hand.
#include "RecordingCanvas.h"

#include "plot/HistoryPlots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace modeshape {
namespace {

TEST(HistoryPlotsTest, ShapeScaleIsTheLargestRoundScaleThatFits) {
    const struct {
        double largest;
        double scale;
    } rows[] = {
        {0.086011, 500.0}, // 85 / 0.086 = 988
        {0.25, 200.0},     // 340
        {1.0, 50.0},       // 85
        {85.0, 1.0},
        {100.0, 0.5}, // 0.85
        {0.0, 85.0},  // nothing moves: any scale
        {std::numeric_limits<double>::quiet_NaN(), 85.0},
    };
    for (const auto& row : rows)
        EXPECT_DOUBLE_EQ(ShapeScale(row.largest), row.scale) << row.largest;
}

TEST(HistoryPlotsTest, DisplacedStoreysLieRightOfTheAxisForPositiveDisplacements) {
    const struct {
        double displacement, scale;
        int x;
    } rows[] = {
        {0.5, 10.0, 95},       {-1.5, 10.0, 75},
        {0.5, 1.0, 90}, // 90.5: halves to even
        {1.5, 1.0, 92},        {std::numeric_limits<double>::quiet_NaN(), 1.0, 90},
        {1e300, 1.0, 1000000},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DisplacedX(row.displacement, row.scale), row.x) << row.displacement;
}

TEST(HistoryPlotsTest, DeformedShapeDrawsEachStoreyAsTheModeShapeDoes) {
    RecordingCanvas canvas;
    const double displacements[] = {0.25, 0.5};
    DrawDeformedShape(canvas, displacements, 40.0);
    // Storey 1 of 2 at y = 280 - 130, storey 2 at the top, y = 20; x = 90 + 40 u.
    const std::vector<std::string> lines = canvas.Calls("line");
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{"line 100,150", "line 100,150", "line 110,20", "line 110,20"}));
    const std::vector<std::string> dots = canvas.Calls("ellipse");
    EXPECT_EQ(dots, (std::vector<std::string>{"ellipse 96,146 104,154", "ellipse 106,16 114,24"}));
    EXPECT_EQ(canvas.calls.back(), "brush white");
}

} // namespace
} // namespace modeshape
