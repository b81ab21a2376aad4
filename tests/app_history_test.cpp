// The Response History window, run offscreen beside the main window: the example record's peaks, the
// animated drawing (slider, jump to the peak, play), a bad record's message and following every Calc.
#include "AppFixture.h"
#include "files_support.h"

#include "app/HistoryWindow.h"
#include "app/ResultTable.h"
#include "numeric/Conversions.h"

#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace modeshape::test {
namespace {

const char* const kExampleRecord = MODESHAPE_SOURCE_DIR "/docs/examples/artificial.at2";

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

class AppHistoryTest : public AppTest {
protected:
    HistoryWindow& OpenHistory() {
        form->N17->trigger();
        EXPECT_NE(form->HistoryForm(), nullptr);
        return *form->HistoryForm();
    }
    // The window with the example record applied to the built-in example, which the window calculates
    // when it is shown.
    HistoryWindow& ApplyExample() {
        Open();
        HistoryWindow& w = OpenHistory();
        w.RecordPath->setText(QString::fromUtf8(kExampleRecord));
        w.ApplyButton->click();
        EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
        EXPECT_TRUE(w.Shown());
        return w;
    }

    ScratchFolder folder;
};

// docs/analyses.md, "The example record on the built-in example": the figures the page gives.
TEST_F(AppHistoryTest, ExampleRecordOnTheBuiltInExampleGivesTheDocumentedPeaks) {
    HistoryWindow& w = ApplyExample();
    ASSERT_TRUE(w.Shown());
    const HistoryResult& r = *w.Shown();
    EXPECT_EQ(r.Steps, 2000);
    const struct {
        const char* name;
        HistoryPeak peak;
        int decimals;
        const char* value;
        const char* time;
    } rows[] = {
        {"ground_acceleration", r.GroundAcceleration, 4, "0.9810", "2.47"},
        {"base_shear", r.BaseShear, 2, "9072.92", "7.05"},
        {"roof_displacement", r.RoofDisplacement, 6, "0.086011", "7.14"},
        {"roof_acceleration", r.RoofAcceleration, 4, "2.4291", "7.94"},
        {"drift", r.Drift, 6, "0.011190", "7.09"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Fixed(std::abs(row.peak.Value), row.decimals), row.value) << row.name;
        EXPECT_EQ(Fixed(row.peak.Time, 2), row.time) << row.name;
    }
    // Every sample is kept for a record this short; the curves are the series the peaks come from.
    EXPECT_EQ(w.RoofPlot->Curve().values.size(), 2000u);
    double largest = 0.0;
    for (const double v : w.RoofPlot->Curve().values)
        largest = std::max(largest, std::abs(v));
    EXPECT_EQ(largest, std::abs(r.RoofDisplacement.Value));
    EXPECT_EQ(w.PeakTable->rowCount(), 1);
    EXPECT_EQ(w.Table->rowCount(), 12);
    EXPECT_TRUE(w.Summary->text().contains(QStringLiteral("9072.92 kN at 7.05 s")))
        << w.Summary->text().toStdString();
    // 85 px / 0.086 m is 988 px per m: the scale steps down to 500.
    EXPECT_EQ(w.DrawingScale->text(), "Displacements drawn at 500 px per m");
}

TEST_F(AppHistoryTest, SliderMovesTheDrawingToTheChosenTime) {
    HistoryWindow& w = ApplyExample();
    ASSERT_TRUE(w.Shown());
    const HistorySeries& s = *w.Shown()->Series;
    EXPECT_EQ(w.TimeSlider->maximum(), 1999);
    for (const int sample : {300, 1234, 0}) {
        SCOPED_TRACE(sample);
        w.TimeSlider->setValue(sample);
        EXPECT_EQ(w.Sample(), sample);
        EXPECT_DOUBLE_EQ(w.SampleTime(), sample * 0.01);
        EXPECT_EQ(w.TimeLabel->text().toStdString(), "t = " + Fixed(sample * 0.01, 2) + " s of 19.99 s");
        ASSERT_EQ(w.Drawing->Displacements().size(), 12u);
        for (int storey = 1; storey <= 12; ++storey)
            EXPECT_EQ(w.Drawing->Displacements()[static_cast<std::size_t>(storey - 1)],
                      s.At(HistoryQuantity::Displacement, sample, storey));
        EXPECT_DOUBLE_EQ(w.RoofPlot->Now(), sample * 0.01);
    }
}

TEST_F(AppHistoryTest, JumpGoesToThePeaksTime) {
    HistoryWindow& w = ApplyExample();
    ASSERT_TRUE(w.Shown());
    w.PeakButton->click();
    EXPECT_EQ(w.Sample(), 714);
    EXPECT_EQ(w.TimeSlider->value(), 714);
    EXPECT_EQ(std::abs(w.Drawing->Displacements().back()), std::abs(w.Shown()->RoofDisplacement.Value));
}

TEST_F(AppHistoryTest, PlayAdvancesAtTheChosenSpeedAndStopsAtTheEnd) {
    HistoryWindow& w = ApplyExample();
    ASSERT_TRUE(w.Shown());
    w.PlayButton->click();
    EXPECT_TRUE(w.Timer->isActive());
    EXPECT_EQ(w.PlayButton->text(), "Pause");
    // A tick of 40 ms at 1 x is 4 samples of 0.01 s; at 0.1 x, 0.4 of a sample, carried to the next tick.
    w.Tick();
    EXPECT_EQ(w.Sample(), 4);
    w.Speed->setCurrentIndex(w.Speed->findText("0.1 ×"));
    for (int tick = 0; tick < 5; ++tick)
        w.Tick();
    EXPECT_EQ(w.Sample(), 6);
    w.PlayButton->click();
    EXPECT_FALSE(w.Timer->isActive());
    EXPECT_EQ(w.PlayButton->text(), "Play");
    w.Tick();
    EXPECT_EQ(w.Sample(), 6);

    w.TimeSlider->setValue(1998);
    w.Speed->setCurrentIndex(w.Speed->findText("1 ×"));
    w.PlayButton->click();
    w.Tick();
    EXPECT_EQ(w.Sample(), 1999);
    EXPECT_FALSE(w.Timer->isActive());
    // Play at the end starts again from the beginning.
    w.PlayButton->click();
    EXPECT_EQ(w.Sample(), 0);
    EXPECT_TRUE(w.Timer->isActive());
}

TEST_F(AppHistoryTest, BadRecordIsReportedWithItsLineAndChangesNothing) {
    HistoryWindow& w = ApplyExample();
    ASSERT_TRUE(w.Shown());
    const double shear = w.Shown()->BaseShear.Value;
    const std::string bad = folder / "bad.at2";
    WriteBytes(bad, "PEER\ntitle\nACCELERATION TIME SERIES IN UNITS OF G\nNPTS= 3, DT= .01 SEC\n0.1 0.2 x\n");
    const struct {
        std::string path;
        const char* damping;
        const char* message;
    } rows[] = {
        {bad, "0.05", "bad.at2, line 5: 'x' is not a number."},
        {kExampleRecord, "x", "Damping ratio ζ: 'x' is not a valid floating point value."},
        {"", "0.05", "Choose the file of the ground-motion record first."},
    };
    for (const auto& row : rows) {
        errors.clear();
        w.RecordPath->setText(QString::fromStdString(row.path));
        w.Damping->setText(QString::fromUtf8(row.damping));
        w.ApplyButton->click();
        EXPECT_EQ(errors, std::vector<QString>{QString::fromUtf8(row.message)});
        ASSERT_TRUE(w.Shown());
        EXPECT_EQ(w.Shown()->BaseShear.Value, shear);
    }
}

// Rayleigh damping fixed at modes 1 and 3 by one ratio: a0 = 2 z w1 w3 / (w1 + w3), a1 = 2 z / (w1 + w3)
// (Chopra, Dynamics of Structures, 11.4.1), so mode j has z_j = a0 / (2 w_j) + a1 w_j / 2.
TEST_F(AppHistoryTest, RayleighAndPerModeDampingGiveTheirModalRatios) {
    HistoryWindow& w = ApplyExample();
    ASSERT_TRUE(w.Shown());
    const AnalysisState& modes = form->Study().Results()->Modes();
    std::vector<long double> omega;
    for (int p = 1; p <= 12; ++p)
        omega.push_back(2.0L * std::acos(-1.0L) / modes.Period[p]);
    w.DampingKind->setCurrentIndex(w.DampingKind->findText("Rayleigh"));
    EXPECT_TRUE(w.RayleighModes->isEnabled());
    w.Damping->setText("0.05 0.05");
    w.RayleighModes->setText("1 3");
    w.ApplyButton->click();
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    const long double z = 0.05L, a0 = 2 * z * omega[0] * omega[2] / (omega[0] + omega[2]),
                      a1 = 2 * z / (omega[0] + omega[2]);
    ASSERT_EQ(w.Shown()->ModalDamping.size(), 12u);
    for (std::size_t j = 0; j < 12; ++j)
        EXPECT_NEAR(w.Shown()->ModalDamping[j], static_cast<double>(a0 / (2 * omega[j]) + a1 * omega[j] / 2),
                    1e-12)
            << j + 1;
    EXPECT_TRUE(w.Summary->text().contains("damping ratios 0.0500; 0.0392; 0.0500; 0.0633; "))
        << w.Summary->text().toStdString();

    w.DampingKind->setCurrentIndex(w.DampingKind->findText("Per mode"));
    EXPECT_FALSE(w.RayleighModes->isEnabled());
    w.Damping->setText("0.02; 0.03 0.04 0.05 0.05 0.05 0.05 0.05 0.05 0.05 0.05 0.07");
    w.ApplyButton->click();
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    EXPECT_EQ(w.Shown()->ModalDamping,
              (std::vector<Real>{0.02, 0.03, 0.04, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05, 0.07}));
    // Too few ratios, or modes that are no mode numbers: reported, and the figures stay.
    const std::pair<const char*, const char*> bad[] = {
        {"0.05 0.05", "The building has 12 modes and 2 damping ratios."},
        {"", "Damping ratio ζ: '' is not a valid floating point value."}};
    for (const auto& [ratios, message] : bad) {
        errors.clear();
        w.Damping->setText(QString::fromUtf8(ratios));
        w.ApplyButton->click();
        EXPECT_EQ(errors, std::vector<QString>{QString::fromUtf8(message)});
        EXPECT_EQ(w.Shown()->ModalDamping.back(), 0.07);
    }
    errors.clear();
    w.DampingKind->setCurrentIndex(w.DampingKind->findText("Rayleigh"));
    w.Damping->setText("0.05 0.05");
    w.RayleighModes->setText("1 2.5");
    w.ApplyButton->click();
    EXPECT_EQ(errors, std::vector<QString>{"Rayleigh modes: two mode numbers, such as 1 2."});
}

TEST_F(AppHistoryTest, FrameIsExportedWithItsTimeAndScale) {
    HistoryWindow& w = ApplyExample();
    ASSERT_TRUE(w.Shown());
    w.PeakButton->click();
    EXPECT_EQ(w.FrameDialog()->windowTitle(), "Export the Frame of the Building under the Record");
    const std::string svg = folder / "frame.svg";
    const std::string png = folder / "frame.png";
    for (const std::string& path : {svg, png, folder / "frame.txt"}) {
        answers.push_back(QString::fromStdString(path));
        w.ExportButton->click();
    }
    EXPECT_EQ(errors, std::vector<QString>{"The frame is exported as .svg or .png, not .txt."});
    const std::string document = ReadBytes(svg);
    EXPECT_NE(document.find("t = 7.14 s, 500 px per m"), std::string::npos);
    // The roof's dot: 0.086011 m at 500 px per m, to the right of the axis at 90 (sign as the record gives).
    const int x = DisplacedX(w.Shown()->RoofDisplacement.Value, 500.0);
    EXPECT_EQ(x, w.Shown()->RoofDisplacement.Value > 0 ? 133 : 47);
    QImage picture;
    ASSERT_TRUE(picture.load(QString::fromStdString(png)));
    EXPECT_EQ(picture.size(), QSize(2 * kPlotWidth, 2 * kPlotHeight));
    // The dot's centre, at two pixels per drawing pixel, is red.
    EXPECT_EQ(QColor(picture.pixel(2 * x + 1, 2 * StoreyY(12, 12) + 1)), QColor(Qt::red));
}

TEST_F(AppHistoryTest, OpensBesideTheMainWindowAndEscapeClosesItAndStopsTheAnimation) {
    HistoryWindow& w = ApplyExample();
    ASSERT_TRUE(w.Shown());
    EXPECT_TRUE(form->screen()->availableGeometry().contains(w.frameGeometry()))
        << w.frameGeometry().width() << "x" << w.frameGeometry().height();
    w.PlayButton->click();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.Timer->isActive());
    // Ctrl+H brings it back with its figures, at the moment it stopped.
    const int sample = w.Sample();
    form->N17->trigger();
    EXPECT_TRUE(w.isVisible());
    ASSERT_TRUE(w.Shown());
    EXPECT_EQ(w.Sample(), sample);
    QApplication::setActiveWindow(&w);
    QTest::keyClick(&w, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(AppHistoryTest, WindowFollowsEveryCalc) {
    HistoryWindow& w = ApplyExample();
    ASSERT_TRUE(w.Shown());
    w.PlayButton->click();

    // Two storeys: the same record on the new building, as the core computes it.
    Calculate({"1", "1"}, {"100", "100"});
    ASSERT_TRUE(w.Shown());
    EXPECT_EQ(w.Shown()->Storeys, 2);
    EXPECT_EQ(w.Table->rowCount(), 2);
    EXPECT_FALSE(w.Timer->isActive());
    HistoryRequest request;
    request.Records.push_back(ReadGroundMotion(kExampleRecord, {}, UnitSystem::TonneKilonewtonMetre));
    AnalysisRequest analyses;
    analyses.History = &request;
    const HistoryResult direct = Analyze(*form->Study().Results(), analyses).History().at(0);
    EXPECT_EQ(w.Shown()->BaseShear.Value, direct.BaseShear.Value);
    EXPECT_EQ(w.Shown()->RoofDisplacement.Time, direct.RoofDisplacement.Time);

    errors.clear();
    Calculate({"1", "0"}, {"1", "1"});
    EXPECT_EQ(w.Summary->text(), kNoCurrentResults);
    EXPECT_FALSE(w.Shown());
    EXPECT_EQ(w.Table->rowCount(), 0);
    EXPECT_EQ(w.PeakTable->rowCount(), 0);
    EXPECT_TRUE(w.Drawing->Displacements().empty());
    errors.clear();
    w.ApplyButton->click();
    EXPECT_EQ(errors, std::vector<QString>{"There are no complete results; run Calc first."});

    Calculate({"1", "1", "1"}, {"1", "1", "1"});
    ASSERT_TRUE(w.Shown());
    EXPECT_EQ(w.Table->rowCount(), 3);
}

TEST_F(AppHistoryTest, OpensWithCtrlHAndBrowsesForARecord) {
    TForm1& f = OpenActive();
    EXPECT_EQ(f.N17->shortcut().toString(QKeySequence::PortableText), "Ctrl+H");
    QTest::keyClick(&f, Qt::Key_H, Qt::ControlModifier);
    ASSERT_NE(f.HistoryForm(), nullptr);
    HistoryWindow& w = *f.HistoryForm();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Summary->text(), "Choose a ground-motion record and press Apply.");
    EXPECT_EQ(w.RecordDialog()->windowTitle(), "Open a Ground-Motion Record");
    EXPECT_EQ(w.CsvDialog()->windowTitle(), "Save the Response History Envelopes as CSV");
    EXPECT_EQ(w.PeaksDialog()->windowTitle(), "Save the Response History Peaks as CSV");
    answers.push_back(QString::fromUtf8(kExampleRecord));
    w.BrowseButton->click();
    EXPECT_EQ(dialogs.back(), "HistoryRecordDialog");
    EXPECT_EQ(w.RecordPath->text(), kExampleRecord);
}

TEST_F(AppHistoryTest, TablesAreSavedAsCsv) {
    HistoryWindow& w = ApplyExample();
    ASSERT_TRUE(w.Shown());
    const std::string envelopes = folder / "envelopes.csv";
    const std::string peaks = folder / "peaks.csv";
    answers.push_back(QString::fromStdString(envelopes));
    w.SaveButton->click();
    answers.push_back(QString::fromStdString(peaks));
    w.SavePeaksButton->click();
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    EXPECT_EQ(dialogs, (std::vector<QString>{"HistoryCsvDialog", "HistoryPeaksDialog"}));
    const std::string e = ReadBytes(envelopes);
    const std::string p = ReadBytes(peaks);
    // A header and one line per storey; a header and one line for the record.
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 13);
    EXPECT_EQ(std::count(p.begin(), p.end(), '\n'), 2);
    EXPECT_EQ(p.rfind("storey", 0), std::string::npos);
    EXPECT_EQ(e.rfind("storey", 0), 0u);
}

} // namespace
} // namespace modeshape::test
