#include "analysis/AnalysisState.h"
#include "plot/ModePlot.h"
#include "plot/PixelCanvas.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace modeshape {
namespace {

// Records the canvas calls as text, so the order of a drawing can be read.
class RecordingCanvas : public Canvas {
public:
    int Width() const override { return kPlotWidth; }
    int Height() const override { return kPlotHeight; }
    void SetPenColor(Rgb c) override { Log("pen", Name(c)); }
    void SetPenWidth(int w) override { Log("width", std::to_string(w)); }
    void SetBrushColor(Rgb c) override { Log("brush", Name(c)); }
    void MoveTo(int x, int y) override { Log("move", Point(x, y)); }
    void LineTo(int x, int y) override { Log("line", Point(x, y)); }
    void Ellipse(int x1, int y1, int x2, int y2) override {
        Log("ellipse", Point(x1, y1) + " " + Point(x2, y2));
    }
    void Rectangle(int x1, int y1, int x2, int y2) override {
        Log("rect", Point(x1, y1) + " " + Point(x2, y2));
    }

    std::vector<std::string> calls;

private:
    static std::string Name(Rgb c) {
        if (c == kBlack)
            return "black";
        if (c == kWhite)
            return "white";
        if (c == kRed)
            return "red";
        if (c == kBlue)
            return "blue";
        return "other";
    }
    static std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    void Log(const std::string& op, const std::string& args) { calls.push_back(op + " " + args); }
};

const std::vector<std::string> kBackground = {
    "rect 0,0 180,300", "width 2",     "move 90,20",   "line 90,280", "move 80,280", "line 100,280",
    "width 1",          "move 80,285", "line 85,280",  "move 85,285", "line 90,280", "move 90,285",
    "line 95,280",      "move 95,285", "line 100,280", "pen red",     "move 90,280",
};

TEST(PlotGeometryTest, StoreyHeights) {
    const std::vector<int> twelve = {258, 237, 215, 193, 172, 150, 128, 107, 85, 63, 42, 20};
    const std::vector<int> eight = {248, 215, 182, 150, 118, 85, 52, 20}; // halves go to even
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(StoreyY(i, 12), twelve[i - 1]) << i;
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(StoreyY(i, 8), eight[i - 1]) << i;
    EXPECT_EQ(StoreyY(0, 5), 280);
}

TEST(PlotGeometryTest, DotPositions) {
    const struct {
        double component;
        int scale;
        int x;
    } rows[] = {{1.0, 50, 40},   {0.0716895, 50, 86},  {-1.5, 50, 165},     {-1.8, 50, 180},
                {-2.0, 50, 190}, {0.5, -5, 92},        {0.1, 5, 89},        {0.01, 50, 89},
                {0.03, 50, 89},  {1e300, 50, -100000}, {-1e300, 50, 100000}};
    for (const auto& r : rows)
        EXPECT_EQ(DotX(r.component, r.scale), r.x) << r.component << " x " << r.scale;
    // Exact halves go to the even neighbour: 77.5 to 78, 52.5 to 52, 102.5 to 102.
    EXPECT_EQ(DotX(0.25, 50), 78);
    EXPECT_EQ(DotX(0.75, 50), 52);
    EXPECT_EQ(DotX(-0.25, 50), 102);
}

TEST(PlotDrawingTest, StaticDrawingOrder) {
    RecordingCanvas canvas;
    const std::array<double, 3> shape = {0.0, 0.5, 1.0};
    DrawStaticShape(canvas, shape, 2);
    std::vector<std::string> expected = kBackground;
    for (const auto& call : {"brush red", "ellipse 61,146 69,154", "line 65,150", "pen blue", "move 90,150",
                             "line 65,150", "pen red", "brush red", "ellipse 36,16 44,24", "line 40,20",
                             "pen blue", "move 90,20", "line 40,20", "pen red", "pen black", "brush white"})
        expected.emplace_back(call);
    EXPECT_EQ(canvas.calls, expected);
}

TEST(PlotDrawingTest, AnimationFrameDrawsTheLineBeforeTheDot) {
    RecordingCanvas canvas;
    const std::array<double, 3> shape = {0.0, 0.5, 1.0};
    DrawAnimationShape(canvas, shape, 2, -10);
    std::vector<std::string> expected = kBackground;
    for (const auto& call : {"line 95,150", "brush red", "ellipse 91,146 99,154", "pen blue", "move 90,150",
                             "line 95,150", "pen red", "line 100,20", "brush red", "ellipse 96,16 104,24",
                             "pen blue", "move 90,20", "line 100,20", "pen red", "pen black", "brush white"})
        expected.emplace_back(call);
    EXPECT_EQ(canvas.calls, expected);
}

TEST(AnimationStateTest, AmplitudeSequenceAndTurns) {
    AnimationState a;
    std::vector<int> seen;
    for (int tick = 0; tick < 60; ++tick) {
        a.Step();
        seen.push_back(a.AnimAmplitude);
    }
    // 0, -5 ... -55 (turn), -50 ... 55 (turn), 50 ...
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(seen[k], -5 * (k + 1));
    EXPECT_EQ(seen[10], -55);
    EXPECT_EQ(seen[11], -50);
    EXPECT_EQ(seen[32], 55);
    EXPECT_EQ(seen[33], 50);
    for (int v : seen) {
        EXPECT_GE(v, -55);
        EXPECT_LE(v, 55);
    }
    // One full swing from -55 to 55 and back takes 44 ticks.
    EXPECT_EQ(seen[10 + 44], -55);
}

TEST(StoredShapeTest, ReadsOnlyCompleteResults) {
    AnalysisState s;
    EXPECT_EQ(StoredShape(s, 1).storeys, 0);
    // Matrices that no finished calculation filled are not read.
    for (matrx2* m : {&s.EigenVector, &s.ModeShape, &s.NormShape})
        m->SetSize(4, 4);
    s.NormShape[2][3] = 0.25;
    EXPECT_EQ(StoredShape(s, 2).storeys, 0);
    EXPECT_EQ(StoredShape(s, 2).shape[3], 0.0);

    s.CompletedStoreys = 3;
    s.ModeOrder = {0, 1, 2, 3};
    const ShapeRow row = StoredShape(s, 2);
    EXPECT_EQ(row.storeys, 3);
    EXPECT_EQ(row.shape[3], 0.25);
    const ShapeRow outside = StoredShape(s, 7);
    EXPECT_EQ(outside.storeys, 3);
    EXPECT_EQ(outside.shape[3], 0.0);
    EXPECT_EQ(StoredShape(s, 0).shape[1], 0.0);
}

class PixelCanvasTest : public ::testing::Test {
protected:
    static constexpr int W = 12;
    static constexpr int H = 10;
    std::array<std::uint32_t, W * H> pixels{};
    PixelCanvas canvas{pixels.data(), W, H, W};
    std::uint32_t At(int x, int y) const { return pixels[y * W + x]; }
    static std::uint32_t C(Rgb c) { return PixelCanvas::Pack(c); }
};

TEST_F(PixelCanvasTest, LinesLeaveOutTheirEndPoint) {
    canvas.SetPenColor(kRed);
    canvas.MoveTo(1, 1);
    canvas.LineTo(5, 1);
    for (int x = 1; x < 5; ++x)
        EXPECT_EQ(At(x, 1), C(kRed));
    EXPECT_EQ(At(5, 1), 0u);
    EXPECT_EQ(At(0, 1), 0u);
    canvas.LineTo(5, 4); // continues from the pen position
    EXPECT_EQ(At(5, 1), C(kRed));
    EXPECT_EQ(At(5, 3), C(kRed));
    EXPECT_EQ(At(5, 4), 0u);
    canvas.SetPenWidth(2);
    canvas.MoveTo(8, 2);
    canvas.LineTo(8, 6);
    EXPECT_EQ(At(7, 2), C(kRed));
    EXPECT_EQ(At(8, 5), C(kRed));
    EXPECT_EQ(At(9, 3), 0u);
    // Lines running off the surface are clipped.
    canvas.MoveTo(-50000, 3);
    canvas.LineTo(50000, 3);
    EXPECT_EQ(At(0, 3), C(kRed));
    EXPECT_EQ(At(11, 3), C(kRed));
}

TEST_F(PixelCanvasTest, FiguresLeaveOutTheirRightAndBottomEdges) {
    canvas.SetPenColor(kBlack);
    canvas.SetBrushColor(kWhite);
    canvas.Rectangle(1, 1, 6, 5);
    EXPECT_EQ(At(1, 1), C(kBlack));
    EXPECT_EQ(At(5, 4), C(kBlack));
    EXPECT_EQ(At(2, 2), C(kWhite));
    EXPECT_EQ(At(6, 2), 0u);
    EXPECT_EQ(At(2, 5), 0u);

    canvas.SetPenColor(kRed);
    canvas.SetBrushColor(kBlue);
    canvas.Ellipse(2, 1, 10, 9); // an 8 x 8 disc
    int left = W, right = -1, top = H, bottom = -1;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (At(x, y) == C(kRed) || At(x, y) == C(kBlue)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_EQ(left, 2);
    EXPECT_EQ(right, 9);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(bottom, 8);
    EXPECT_EQ(At(5, 4), C(kBlue)); // filled with the brush
    EXPECT_EQ(At(2, 4), C(kRed));  // outlined with the pen
    EXPECT_NE(At(2, 1), C(kRed));  // corners are outside the disc
}

} // namespace
} // namespace modeshape
