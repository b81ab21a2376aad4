#include "RecordingCanvas.h"
#include "analysis/AnalysisState.h"
#include "plot/ModePlot.h"
#include "plot/PixelCanvas.h"
#include "plot/SvgCanvas.h"
#include "plot/VectorGeometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace modeshape {
namespace {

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

TEST(SvgCanvasTest, DrawingBecomesAVectorDocumentOfTheSameFigures) {
    SvgCanvas canvas(kPlotWidth, kPlotHeight);
    const std::array<double, 3> shape = {0.0, 0.5, 1.0};
    DrawStaticShape(canvas, shape, 2);
    const std::string svg = canvas.Document();
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"180\" height=\"300\""),
              std::string::npos);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");

    // The dots of the two storeys, centred where the raster puts them: (65, 150) and (40, 20).
    const std::regex ellipse(R"re(<ellipse cx="([\d.]+)" cy="([\d.]+)".*fill="#ff0000")re");
    std::vector<std::string> centres;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), ellipse); it != std::sregex_iterator(); ++it)
        centres.push_back((*it)[1].str() + "," + (*it)[2].str());
    EXPECT_EQ(centres, (std::vector<std::string>{"65,150", "40,20"}));

    // The frame is the first figure: the whole surface, outlined in black, filled white.
    EXPECT_NE(svg.find(R"(<rect x="0.5" y="0.5" width="179" height="299" fill="#ffffff" stroke="#000000")"),
              std::string::npos);
    // Blue spokes from the axis to each dot, through pixel centres, stopping short of the end point as the
    // raster does (pixels 90 down to 66).
    EXPECT_NE(svg.find(R"(<line x1="90.5" y1="150.5" x2="66.5" y2="150.5" stroke="#0000ff")"),
              std::string::npos);
    // The axis is drawn with a width-2 pen covering x = 89 and 90: its centre line is x = 90; it covers
    // rows 19 to 279, as the raster's pen does.
    EXPECT_NE(svg.find(R"(<line x1="90" y1="20" x2="90" y2="279" stroke="#000000" stroke-width="2")"),
              std::string::npos);
}

TEST(SvgCanvasTest, TextIsEscaped) {
    SvgCanvas canvas(10, 10);
    canvas.Text(1, 9, "T < 1 & \"x\" > 0", TextAnchor::Middle, 12);
    EXPECT_NE(canvas.Document().find(">T &lt; 1 &amp; &quot;x&quot; &gt; 0</text>"), std::string::npos);
    EXPECT_NE(canvas.Document().find("text-anchor=\"middle\""), std::string::npos);
}

TEST(SvgCanvasTest, DashesPolygonsAndUpwardText) {
    SvgCanvas canvas(40, 40);
    canvas.SetPenWidth(2);
    canvas.SetPenStyle(PenStyle::Dash);
    canvas.MoveTo(0, 5);
    canvas.LineTo(10, 5);
    canvas.SetPenStyle(PenStyle::Solid);
    canvas.LineTo(10, 15);
    canvas.SetPenWidth(1);
    canvas.Polygon({{1, 1}, {5, 1}, {5, 4}});
    canvas.Polygon({{1, 1}, {5, 1}}); // no area to fill: nothing
    canvas.SetPenStyle(PenStyle::Dot);
    canvas.VerticalText(10, 20, "a<b", TextAnchor::Middle, 12);
    const std::string svg = canvas.Document();
    // Dashes of four pen widths on, two off, ending flat; back to solid with square caps.
    EXPECT_NE(svg.find(R"(<line x1="0" y1="5" x2="9" y2="5" stroke="#000000" stroke-width="2" )"
                       R"(stroke-dasharray="8 4" stroke-linecap="butt"/>)"),
              std::string::npos);
    EXPECT_NE(svg.find(R"(<line x1="10" y1="5" x2="10" y2="14" stroke="#000000" stroke-width="2" )"
                       R"(stroke-linecap="square"/>)"),
              std::string::npos);
    // Vertices on pixel centres.
    EXPECT_NE(svg.find(R"(<polygon points="1.5,1.5 5.5,1.5 5.5,4.5" fill="#ffffff" stroke="#000000" )"
                       R"(stroke-width="1" stroke-linejoin="miter"/>)"),
              std::string::npos);
    EXPECT_EQ(svg.find("<polygon", svg.find("<polygon") + 1), std::string::npos);
    // Turned a quarter anticlockwise about its anchor point.
    EXPECT_NE(
        svg.find(R"x(text-anchor="middle" fill="#000000" transform="rotate(-90 10 20)">a&lt;b</text>)x"),
        std::string::npos);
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

// The x of every dot a drawing put down, in storey order.
std::vector<int> DotXs(const RecordingCanvas& canvas) {
    std::vector<int> xs;
    for (const std::string& call : canvas.calls)
        if (call.rfind("ellipse ", 0) == 0)
            xs.push_back(std::stoi(call.substr(8)) + 4);
    return xs;
}

TEST(PlotFitTest, ShapesThatFitKeepTheirScale) {
    // A dot's disc spans x - 4 .. x + 3: inside the 1-pixel frame for 5 <= x <= 175, 85 from the axis.
    const struct {
        std::vector<double> shape;
        int peak;
    } fitting[] = {{{0, 1.0, -1.7}, 50},  {{0, 1.0, -1.5}, 50}, {{0, 0.5, -1.5}, 55},
                   {{0, 1.0, -1.54}, 55}, {{0, 1.0, 1.0}, 50},  {{0, -1.7, 1.7}, 50}};
    for (const auto& r : fitting)
        EXPECT_EQ(ShapeFit(r.shape, 2, r.peak), 1.0L) << r.shape[2] << " at " << r.peak;
    // 50 * 1.72 = 86 would put the dot at 176: its disc one pixel on the frame.
    const struct {
        std::vector<double> shape;
        int peak;
        long double fit;
    } reduced[] = {{{0, 1.0, -1.72}, 50, 85.0L / (50 * 1.72L)},
                   {{0, 1.0, -3.0}, 50, 85.0L / 150},
                   {{0, 0.5, -1.6}, 55, 85.0L / 88},
                   {{0, 2.0, 0.5}, 50, 85.0L / 100}};
    for (const auto& r : reduced)
        EXPECT_NEAR(static_cast<double>(ShapeFit(r.shape, 2, r.peak)), static_cast<double>(r.fit), 1e-15)
            << r.shape[2];
    // Only the storeys drawn count.
    const std::vector<double> partly = {0, 1.0, -3.0};
    EXPECT_EQ(ShapeFit(partly, 1, 50), 1.0L);
}

TEST(PlotFitTest, StaticDrawingReducesOnlyAShapeThatDoesNotFit) {
    const struct {
        std::vector<double> shape;
        std::vector<int> xs;
    } rows[] = {
        {{0, 1.0, -1.7}, {40, 175}},  // fits: today's pixels
        {{0, 1.0, -1.72}, {41, 175}}, // 90 - 85 / 1.72 = 40.6
        {{0, 1.0, -3.0}, {62, 175}},  // 90 - 85 / 3 = 61.7
        {{0, 0.2, -9.5}, {88, 175}},  // 90 - 17 / 9.5 = 88.2
    };
    for (const auto& r : rows) {
        RecordingCanvas canvas;
        DrawStaticShape(canvas, r.shape, 2);
        EXPECT_EQ(DotXs(canvas), r.xs) << r.shape[2];
    }
}

TEST(PlotFitTest, AnimationReducesAShapeByOneFactorForTheWholeSwing) {
    const std::vector<double> fits = {0, 0.5, -1.5};
    const std::vector<double> wide = {0, 0.5, -1.6}; // 55 * 1.6 = 88 at the peak
    for (int amplitude = -55; amplitude <= 55; amplitude += 5) {
        SCOPED_TRACE(amplitude);
        RecordingCanvas kept;
        DrawAnimationShape(kept, fits, 2, amplitude);
        EXPECT_EQ(DotXs(kept), (std::vector<int>{DotX(0.5, amplitude), DotX(-1.5, amplitude)}));
        RecordingCanvas cut;
        DrawAnimationShape(cut, wide, 2, amplitude);
        const long double scale = amplitude * 85.0L / 88.0L;
        EXPECT_EQ(DotXs(cut), (std::vector<int>{static_cast<int>(std::nearbyint(90 - scale * 0.5L)),
                                                static_cast<int>(std::nearbyint(90 + scale * 1.6L))}));
        for (int x : DotXs(cut)) {
            EXPECT_GE(x, 5);
            EXPECT_LE(x, 175);
        }
    }
    // At the peaks the wide shape reaches the frame on either side.
    for (const auto& [amplitude, x] : {std::pair{55, 175}, std::pair{-55, 5}}) {
        RecordingCanvas canvas;
        DrawAnimationShape(canvas, wide, 2, amplitude);
        EXPECT_EQ(DotXs(canvas)[1], x);
    }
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

namespace modeshape {
namespace {

TEST(VectorGeometryTest, LinesCoverTheRasterPixelsWithoutTheEndPoint) {
    const struct {
        int x1, y1, x2, y2, width;
        Segment expected;
    } rows[] = {
        // Square caps half a pixel beyond the centres: pixels 10..19 of row 5.
        {10, 5, 20, 5, 1, {10.5, 5.5, 19.5, 5.5}},
        {20, 5, 10, 5, 1, {20.5, 5.5, 11.5, 5.5}},
        // The width-2 axis covers columns 89 and 90, rows 19 to 279, as the raster's pen does.
        {90, 20, 90, 280, 2, {90, 20, 90, 279}},
        // A hatch stroke stops one diagonal step short of its end.
        {80, 285, 85, 280, 1, {80.5, 285.5, 84.5, 281.5}},
        {0, 0, 4, 2, 1, {0.5, 0.5, 3.5, 2.0}},
    };
    for (const auto& r : rows) {
        const Segment s = LineSegment(r.x1, r.y1, r.x2, r.y2, r.width);
        EXPECT_DOUBLE_EQ(s.x1, r.expected.x1);
        EXPECT_DOUBLE_EQ(s.y1, r.expected.y1);
        EXPECT_DOUBLE_EQ(s.x2, r.expected.x2);
        EXPECT_DOUBLE_EQ(s.y2, r.expected.y2);
    }
}

TEST(VectorGeometryTest, FiguresKeepTheirOutlineInsideTheCoveredPixels) {
    const Box frame = FigureBox(0, 0, 180, 300, 1);
    EXPECT_EQ(frame.x, 0.5);
    EXPECT_EQ(frame.y, 0.5);
    EXPECT_EQ(frame.width, 179);
    EXPECT_EQ(frame.height, 299);
    const Box dot = FigureBox(44, 24, 36, 16, 1); // corners in either order
    EXPECT_EQ(dot.x, 36.5);
    EXPECT_EQ(dot.width, 7);
    const Box wide = FigureBox(0, 0, 10, 10, 4);
    EXPECT_EQ(wide.x, 2);
    EXPECT_EQ(wide.width, 6);
    EXPECT_EQ(FigureBox(0, 0, 1, 1, 4).width, 0);
}

} // namespace
} // namespace modeshape
