// The chart widgets paint the plot/ charts through a PainterCanvas: the same picture as drawing the chart
// straight onto an image, with the marks' colours where the chart geometry puts them.
#include "RecordingCanvas.h"
#include "app/Charts.h"
#include "app/PainterCanvas.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace modeshape {
namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 240;

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

template <class Draw> QImage Painted(Draw draw) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PainterCanvas canvas(painter, kWidth, kHeight);
    draw(canvas);
    return image;
}

QImage Grabbed(QWidget& chart) {
    chart.resize(kWidth, kHeight);
    return chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

const MassRatios kRatios{{0.8263, 0.0937, 0.05}, {0.8263, 0.92, 0.97}, 0.9};

TEST(AppChartsTest, MassRatioWidgetPaintsThePlotChart) {
    MassRatioChart chart(nullptr);
    chart.SetDecimalSeparator(',');
    chart.SetRatios({0.8263, 0.0937, 0.05}, {0.8263, 0.92, 0.97}, 0.9);
    const QImage grabbed = Grabbed(chart);
    ASSERT_EQ(grabbed.devicePixelRatio(), 1.0) << "compared pixel for pixel at a ratio of 1 only";
    const QImage drawn = Painted([](TextCanvas& canvas) {
        DrawMassRatioChart(canvas, {0, 0, kWidth, kHeight}, kRatios, {"Mode", "Mass ratio (%)", {}, ','});
    });
    EXPECT_TRUE(grabbed == drawn);

    // Every bar's middle in the bars' colour; between the bars, white or grid.
    const ChartFrame frame = MassRatioFrame({0, 0, kWidth, kHeight}, kRatios, {});
    for (int mode = 1; mode <= 3; ++mode) {
        const ChartBox bar = MassRatioBar(frame, kRatios, mode);
        const QPoint middle(static_cast<int>((bar.left + bar.right) / 2), static_cast<int>(bar.bottom - 2));
        EXPECT_EQ(drawn.pixelColor(middle), ToQColor(kChartBar)) << mode;
    }
    // The required share is dashed: along its row both green and white pixels.
    const int row = frame.Pixel(1.0, 90.0).y;
    int green = 0;
    int white = 0;
    for (int x = frame.Area().x + 120; x < frame.Area().x + frame.Area().width; ++x) {
        const QColor c = drawn.pixelColor(x, row);
        green += c == ToQColor(kChartRequired);
        white += c == QColor(Qt::white);
    }
    EXPECT_GT(green, 20);
    EXPECT_GT(white, 10);
}

// The dark pixels' bounding box within `within`.
QRect Ink(const QImage& image, const QRect& within) {
    QRect ink;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

TEST(AppChartsTest, YTitleReadsUpwardsLeftOfTheLabels) {
    const QString title = QStringLiteral("Mass ratio (%)");
    const QImage drawn = Painted([&](TextCanvas& canvas) {
        DrawMassRatioChart(canvas, {0, 0, kWidth, kHeight}, kRatios, {"", title.toStdString(), {}, '.'});
    });
    // Left of the tick labels (which end 7 pixels before the axis at 56): the turned title, taller than
    // wide and centred on the area's middle row (12 + 188 / 2).
    const QRect ink = Ink(drawn, QRect(0, 0, 20, kHeight));
    ASSERT_FALSE(ink.isNull());
    EXPECT_GT(ink.height(), 3 * ink.width());
    EXPECT_NEAR(ink.center().y(), 12 + 188 / 2, 3);
    const QImage untitled = Painted([](TextCanvas& canvas) {
        DrawMassRatioChart(canvas, {0, 0, kWidth, kHeight}, kRatios, {});
    });
    EXPECT_TRUE(Ink(untitled, QRect(0, 0, 20, kHeight)).isNull());
}

TEST(AppChartsTest, SpectrumAndShearWidgetsPaintThePlotCharts) {
    const SpectrumCurve spectrum{{{0.0, 0.2}, {0.15, 0.5}, {0.5, 0.5}, {1.0, 0.25}, {2.0, 0.125}},
                                 {{1.408, 0.1776}, {0.48, 0.5}}};
    SpectrumChart spectrumChart(nullptr);
    spectrumChart.SetSpectrum({{0.0, 0.2}, {0.15, 0.5}, {0.5, 0.5}, {1.0, 0.25}, {2.0, 0.125}},
                              {{1.408, 0.1776}, {0.48, 0.5}});
    const QImage spectrumDrawn = Painted([&](TextCanvas& canvas) {
        DrawSpectrumChart(canvas, {0, 0, kWidth, kHeight}, spectrum,
                          {"Period T (s)", "S (fraction of g)", {}, '.'});
    });
    EXPECT_TRUE(Grabbed(spectrumChart) == spectrumDrawn);
    const ChartFrame frame = SpectrumFrame({0, 0, kWidth, kHeight}, spectrum, {});
    for (const SpectrumPoint& m : spectrum.modes) {
        const CanvasPoint at = frame.Pixel(m.Period, m.Value);
        EXPECT_EQ(spectrumDrawn.pixelColor(at.x, at.y), ToQColor(kChartCurve)) << m.Period;
    }

    const std::vector<double> shears{812.5, 700.25, 402.0, 95.5};
    ShearChart shearChart(nullptr);
    shearChart.SetShears({812.5, 700.25, 402.0, 95.5});
    const QImage shearDrawn = Painted([&](TextCanvas& canvas) {
        DrawShearChart(canvas, {0, 0, kWidth, kHeight}, shears, {"Storey shear", "Storey", {}, '.'});
    });
    EXPECT_TRUE(Grabbed(shearChart) == shearDrawn);
    // Inside the first storey's step, off the grid: the tint; beyond the fourth storey's shear: white.
    const ChartFrame shearFrame = ShearFrame({0, 0, kWidth, kHeight}, shears, {});
    const CanvasPoint inside = shearFrame.Pixel(650.0, 0.5);
    const CanvasPoint outside = shearFrame.Pixel(650.0, 3.5);
    EXPECT_EQ(shearDrawn.pixelColor(inside.x, inside.y), ToQColor(kChartTint));
    EXPECT_EQ(shearDrawn.pixelColor(outside.x, outside.y), QColor(Qt::white));
}

// Issue 25: many short periods together on a code's 6 s axis. Only numbers with room between them are drawn.
TEST(AppChartsTest, CrowdedPeriodsKeepOnlyTheNumbersThatHaveRoom) {
    const SpectrumCurve crowded{{{0.0, 0.2}, {0.1, 0.5}, {6.0, 0.05}},
                                {{1.2, 0.3}, {0.110, 0.5}, {0.105, 0.5}, {0.10, 0.5}, {0.095, 0.5}}};
    RecordingCanvas canvas(kWidth, kHeight);
    DrawSpectrumChart(canvas, {0, 0, kWidth, kHeight}, crowded, {"Period T (s)", "S", {}, '.'});
    std::vector<std::string> numbers;
    for (const std::string& call : canvas.Calls("text")) // the modes' numbers stand right of their dots
        for (const char* mode : {" 1", " 2", " 3", " 4"})
            if (call.find(" start ") != std::string::npos && call.compare(call.size() - 2, 2, mode) == 0)
                numbers.push_back(mode + 1);
    // Mode 1 far to the right, mode 2 first of the crowd; 3 would lie a pixel from 2, and 4 is never
    // numbered.
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2"}));
}

} // namespace
} // namespace modeshape
