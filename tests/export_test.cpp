// What the program exports: the pictures (the SVG documents parsed as XML, the PNG pictures decoded) and
// the analysis windows' tables as CSV, held to what modeshape-batch writes for the same model file; the
// window's commands answered through the dialog seam.
#include "AppFixture.h"
#include "analysis/Analysis.h"
#include "app/ModalWindow.h"
#include "app/SpectrumWindow.h"
#include "files_support.h"
#include "plot/ModePlot.h"
#include "plot/ModeSheet.h"

#include <QAction>
#include <QComboBox>
#include <QProcess>
#include <QXmlStreamReader>

#include <map>
#include <set>

#ifndef MODESHAPE_SOURCE_DIR
#error "MODESHAPE_SOURCE_DIR must name the source folder"
#endif
#ifndef MODESHAPE_BATCH_EXE
#error "MODESHAPE_BATCH_EXE must name the batch tool"
#endif

namespace modeshape::test {
namespace {

struct Element {
    QString name;
    std::map<QString, QString> attributes;
    QString text;
    double Number(const char* attribute) const {
        return attributes.at(QString::fromLatin1(attribute)).toDouble();
    }
    QString Attribute(const char* attribute) const {
        const auto it = attributes.find(QString::fromLatin1(attribute));
        return it == attributes.end() ? QString() : it->second;
    }
};

// Every element of a well-formed SVG document, in document order; fails the test for anything else.
std::vector<Element> ParseSvg(const std::string& document) {
    std::vector<Element> elements;
    QXmlStreamReader xml(QByteArray::fromStdString(document));
    std::vector<std::size_t> open;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            Element e{xml.name().toString(), {}, {}};
            for (const QXmlStreamAttribute& a : xml.attributes())
                e.attributes[a.name().toString()] = a.value().toString();
            if (elements.empty()) {
                EXPECT_EQ(e.name, "svg");
                EXPECT_EQ(xml.namespaceUri().toString(), "http://www.w3.org/2000/svg");
            }
            open.push_back(elements.size());
            elements.push_back(e);
        } else if (xml.isCharacters() && !open.empty()) {
            elements[open.back()].text += xml.text();
        } else if (xml.isEndElement()) {
            open.pop_back();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return elements;
}

std::vector<Element> Named(const std::vector<Element>& elements, const char* name,
                           const char* fill = nullptr) {
    std::vector<Element> found;
    for (const Element& e : elements)
        if (e.name == QLatin1String(name) && (!fill || e.Attribute("fill") == QLatin1String(fill)))
            found.push_back(e);
    return found;
}

QStringList Texts(const std::vector<Element>& elements) {
    QStringList texts;
    for (const Element& e : Named(elements, "text"))
        texts << e.text;
    return texts;
}

AnalysisState Calculated(const ModelTexts& model) {
    AnalysisState s;
    s.StoreyCount = model.Storeys();
    Calculate(s, CellsOf(model), '.');
    return s;
}

const ModelTexts kTwoUnitStoreys{{"1", "1"}, {"1", "1"}};

// The drawings' frames: the black-outlined white rectangles of the drawing's size, left to right.
std::vector<Element> Frames(const std::vector<Element>& elements) {
    std::vector<Element> frames;
    for (const Element& e : Named(elements, "rect", "#ffffff"))
        if (e.Attribute("stroke") == "#000000" && e.Number("width") == kPlotWidth - 1)
            frames.push_back(e);
    return frames;
}

TEST(ModeSheetTest, TwoStoreySheetShowsBothModesWithTheirPeriodsAndShapes) {
    // Unit masses and stiffnesses: lambda = (3 -+ sqrt 5) / 2, T = 2 pi / sqrt(lambda) = 10.166 and 3.883;
    // shapes (0.618, 1) and (1, -0.618).
    const AnalysisState s = Calculated(kTwoUnitStoreys);
    const std::vector<Element> svg = ParseSvg(ModeSheetSvg(s, '.'));
    ASSERT_FALSE(svg.empty());
    const SheetSize size = ModeSheetSize(2);
    EXPECT_EQ(svg[0].Number("width"), size.width);
    EXPECT_EQ(svg[0].Number("height"), size.height);
    EXPECT_EQ(svg[0].Attribute("viewBox"), QStringLiteral("0 0 %1 %2").arg(size.width).arg(size.height));

    const QStringList texts = Texts(svg);
    EXPECT_TRUE(texts.contains("Mode shapes of the 2-storey building")) << texts.join('|').toStdString();
    for (const char* t : {"Mode 1", "Mode 2", "T = 10.166", "T = 3.883", "Storey", "1", "2"})
        EXPECT_TRUE(texts.contains(t)) << t;

    const std::vector<Element> frames = Frames(svg);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_LT(frames[0].Number("x"), frames[1].Number("x"));
    EXPECT_EQ(frames[0].Number("y"), frames[1].Number("y")); // side by side
    // Dot centres relative to each drawing's corner: x = round(90 - 50 phi), y = round(280 - 260 i / 2).
    const int xs[2][2] = {{59, 40}, {40, 121}};
    const std::vector<Element> dots = Named(svg, "ellipse", "#ff0000");
    ASSERT_EQ(dots.size(), 4u);
    for (int mode = 0; mode < 2; ++mode) {
        const double left = frames[mode].Number("x") - 0.5;
        const double top = frames[mode].Number("y") - 0.5;
        for (int storey = 0; storey < 2; ++storey) {
            const Element& dot = dots[mode * 2 + storey];
            EXPECT_EQ(dot.Number("cx") - left, xs[mode][storey]) << mode << "," << storey;
            EXPECT_EQ(dot.Number("cy") - top, storey == 0 ? 150 : 20);
        }
    }
    // Every drawing is clipped to its frame.
    EXPECT_EQ(Named(svg, "clipPath").size(), 2u);
    // The numbers of the document keep their full stop whatever the separator of the labels.
    const std::string comma = ModeSheetSvg(s, ',');
    EXPECT_TRUE(Texts(ParseSvg(comma)).contains("T = 10,166"));
    for (const Element& e : Named(ParseSvg(comma), "line"))
        EXPECT_FALSE(e.Attribute("x1").contains(',')) << e.Attribute("x1").toStdString();
}

TEST(ModeSheetTest, TwelveModesInThreeRowsOfFour) {
    const AnalysisState s = Calculated(DefaultModel);
    const std::vector<Element> svg = ParseSvg(ModeSheetSvg(s, '.'));
    const std::vector<Element> frames = Frames(svg);
    ASSERT_EQ(frames.size(), 12u);
    std::set<double> columns, rows;
    for (const Element& f : frames) {
        columns.insert(f.Number("x"));
        rows.insert(f.Number("y"));
        EXPECT_LE(f.Number("x") + kPlotWidth, svg[0].Number("width"));
        EXPECT_LE(f.Number("y") + kPlotHeight, svg[0].Number("height"));
    }
    EXPECT_EQ(columns.size(), 4u);
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(Named(svg, "ellipse", "#ff0000").size(), 144u);
    const QStringList texts = Texts(svg);
    EXPECT_EQ(texts.count("12"), 3); // the storey numbers beside each row
    EXPECT_EQ(texts.count("Mode 12"), 1);
    EXPECT_TRUE(texts.contains("T = 1.408"));
    EXPECT_TRUE(texts.contains("Mode shapes of the 12-storey building"));
}

TEST(ModeSheetTest, AtMostFiveDrawingsARowAndTheRowsEven) {
    const struct {
        int modes, rows, columns;
    } cases[] = {{2, 1, 2}, {5, 1, 5}, {6, 2, 3}, {8, 2, 4}, {13, 3, 5}, {20, 4, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modes);
        const std::vector<std::string> ones(static_cast<std::size_t>(c.modes), "1");
        const std::vector<Element> svg = ParseSvg(ModeSheetSvg(Calculated(ModelTexts{ones, ones}), '.'));
        std::set<double> columns, rows;
        for (const Element& f : Frames(svg)) {
            columns.insert(f.Number("x"));
            rows.insert(f.Number("y"));
        }
        EXPECT_EQ(rows.size(), static_cast<std::size_t>(c.rows));
        EXPECT_EQ(columns.size(), static_cast<std::size_t>(c.columns));
        EXPECT_EQ(Frames(svg).size(), static_cast<std::size_t>(c.modes));
        const SheetSize size = ModeSheetSize(c.modes);
        EXPECT_EQ(svg[0].Number("width"), size.width);
        EXPECT_EQ(svg[0].Number("height"), size.height);
    }
    EXPECT_EQ(ModeSheetSize(0).width, 0);
}

TEST(ModeSheetTest, WithoutCompleteResultsThereIsNothingToDraw) {
    AnalysisState s;
    EXPECT_THROW(ModeSheetSvg(s, '.'), Error);
    EXPECT_THROW(ModeDrawingSvg(s, 1), Error);
    const AnalysisState two = Calculated(kTwoUnitStoreys);
    EXPECT_THROW(ModeDrawingSvg(two, 3), Error);
    EXPECT_THROW(ModeDrawingSvg(two, 0), Error);
    try {
        ModeSheetSvg(s, '.');
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "There are no complete results to draw; run Calc first");
    }
}

TEST(ModeSheetTest, TheUserGuidesSheetIsWhatTheProgramDraws) {
    const std::string path = MODESHAPE_SOURCE_DIR "/docs/mode-sheet.svg";
    const std::string committed = fs::exists(path) ? ReadBytes(path) : std::string();
    const std::string drawn = ModeSheetSvg(Calculated(DefaultModel), '.');
    if (committed != drawn) {
        const std::string fresh = fs::temp_directory_path() / "mode-sheet.svg";
        WriteBytes(fresh, drawn);
        ADD_FAILURE() << "docs/mode-sheet.svg is out of date; the program now draws " << fresh;
    }
}

class ExportTest : public AppTest {
protected:
    ScratchFolder folder;
};

TEST_F(ExportTest, ExportDrawingWritesTheChosenModeAsSvgOrPng) {
    TForm1& f = Open();
    f.ComboBox1->setCurrentIndex(1);
    Q_EMIT f.ComboBox1->activated(1);
    // A deep copy: the window keeps painting into the buffer its picture shares.
    const QImage shown = Picture().copy();

    const std::string svgPath = folder / "mode2.svg";
    answers.push_back(QString::fromStdString(svgPath));
    f.N13->trigger();
    EXPECT_EQ(dialogs.back(), "SaveDialog3");
    const std::vector<Element> svg = ParseSvg(ReadBytes(svgPath));
    EXPECT_EQ(svg[0].Number("width"), kPlotWidth);
    EXPECT_EQ(svg[0].Number("height"), kPlotHeight);
    const AnalysisState& s = Unit1::State;
    const std::vector<Element> dots = Named(svg, "ellipse", "#ff0000");
    ASSERT_EQ(dots.size(), 12u);
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(dots[i - 1].Number("cx"), DotX(s.NormShape[s.ModeOrder[2]][i], 50)) << i;
        EXPECT_EQ(dots[i - 1].Number("cy"), StoreyY(i, 12)) << i;
    }

    // The PNG is the window's picture, pixel for pixel, even while the animation has moved on.
    f.Button3->click();
    f.Timer1Timer();
    const std::string pngPath = folder / "mode2.png";
    answers.push_back(QString::fromStdString(pngPath));
    f.N13->trigger();
    f.Button3->click();
    QImage png;
    ASSERT_TRUE(png.load(QString::fromStdString(pngPath), "PNG"));
    ASSERT_EQ(png.size(), shown.size());
    int differing = 0;
    for (int y = 0; y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x)
            differing += (png.pixel(x, y) & 0xffffff) != (shown.pixel(x, y) & 0xffffff);
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"mode2.png", "mode2.svg"}));
}

TEST_F(ExportTest, ANameWithoutSuffixTakesTheChosenFiltersFormat) {
    TForm1& f = Open();
    ui::TestHooks().fileDialog = [&](QFileDialog& dialog) -> std::optional<QString> {
        dialog.selectNameFilter(QStringLiteral("PNG image (*.png)"));
        return QString::fromStdString(folder / "sheet");
    };
    f.N14->trigger();
    EXPECT_TRUE(errors.empty());
    QImage png;
    ASSERT_TRUE(png.load(QString::fromStdString(folder / "sheet.png"), "PNG"));
    ui::TestHooks().fileDialog = [&](QFileDialog& dialog) -> std::optional<QString> {
        EXPECT_EQ(dialog.nameFilters(), (QStringList{"SVG image (*.svg)", "PNG image (*.png)"}));
        dialog.selectNameFilter(QStringLiteral("SVG image (*.svg)"));
        return QString::fromStdString(folder / "sheet");
    };
    f.N14->trigger();
    EXPECT_FALSE(ParseSvg(ReadBytes(folder / "sheet.svg")).empty());

    ui::TestHooks().fileDialog = [&](QFileDialog&) -> std::optional<QString> {
        return QString::fromStdString(folder / "sheet.jpg");
    };
    f.N14->trigger();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].toStdString(),
              "Cannot export to \"" + (folder / "sheet.jpg") + "\": the name must end in .svg or .png.");
    EXPECT_FALSE(fs::exists(folder / "sheet.jpg"));
}

TEST_F(ExportTest, ExportModeSheetWritesTheSheetOfTheLastCalculation) {
    TForm1& f = Open();
    Calculate({"1", "1"}, {"1", "1"});
    f.SpinEdit1->setValue(4); // stepped after the calculation: the sheet keeps its two storeys
    const std::string svgPath = folder / "two.svg";
    answers.push_back(QString::fromStdString(svgPath));
    f.N14->trigger();
    EXPECT_EQ(dialogs.back(), "SaveDialog4");
    EXPECT_EQ(ReadBytes(svgPath), ModeSheetSvg(Unit1::State, '.'));
    EXPECT_TRUE(Texts(ParseSvg(ReadBytes(svgPath))).contains("T = 10.166"));

    const std::string pngPath = folder / "two.png";
    answers.push_back(QString::fromStdString(pngPath));
    f.N14->trigger();
    QImage png;
    ASSERT_TRUE(png.load(QString::fromStdString(pngPath), "PNG"));
    const SheetSize size = ModeSheetSize(2);
    EXPECT_EQ(png.size(), QSize(size.width, size.height) * 2);
    EXPECT_NEAR(png.dotsPerMeterX(), 192 / 0.0254, 1);
    EXPECT_EQ(png.pixelColor(2, 2), QColor(Qt::white));
    // The dots of the first drawing, at two pixels per drawing pixel: find the first frame's corner.
    const std::vector<Element> frames = Frames(ParseSvg(ReadBytes(svgPath)));
    ASSERT_EQ(frames.size(), 2u);
    const double left = frames[0].Number("x") - 0.5, top = frames[0].Number("y") - 0.5;
    EXPECT_EQ(png.pixelColor(int(2 * (left + 59)), int(2 * (top + 150)) - 3), QColor(255, 0, 0));
    EXPECT_EQ(png.pixelColor(int(2 * (left + 90)), int(2 * (top + 200))), QColor(0, 0, 0)); // the axis
    EXPECT_TRUE(errors.empty());
}

TEST_F(ExportTest, WithoutCompleteResultsExportsRefuseBeforeTheDialog) {
    TForm1& f = Open();
    Calculate({"1", "0"}, {"1", "1"}); // fails in the assembly: no complete results remain
    errors.clear();
    f.N13->trigger();
    f.N14->trigger();
    EXPECT_TRUE(dialogs.empty());
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "There are no complete results to draw; run Calc first.");
    EXPECT_EQ(errors[1], errors[0]);
    EXPECT_TRUE(folder.Names().empty());
}

// Save as CSV… and modeshape-batch --csv: one renderer, so the same bytes.
class TableExportTest : public AppTest {
protected:
    // Opens the model file in the window through File > Open and runs Calc.
    void OpenAndCalculate(const std::string& model) {
        answers.push_back(QString::fromStdString(model));
        form->N6->trigger();
        form->Button2->click();
        ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
        ASSERT_TRUE(form->ResultsCurrent());
    }

    // The file the window's Save as CSV… writes, answered with `path`.
    std::string SavedByWindow(AnalysisWindow& window, const std::string& path) {
        answers.push_back(QString::fromStdString(path));
        window.SaveButton->click();
        EXPECT_TRUE(errors.empty());
        return ReadBytes(path);
    }

    static int RunBatchTool(const QStringList& args) {
        QProcess batch;
        batch.setProcessChannelMode(QProcess::ForwardedChannels);
        batch.start(QStringLiteral(MODESHAPE_BATCH_EXE), args);
        if (!batch.waitForFinished(-1))
            return -1;
        return batch.exitStatus() == QProcess::NormalExit ? batch.exitCode() : -1;
    }

    ScratchFolder folder;
};

TEST_F(TableExportTest, TheModalTableIsTheBatchToolsCsv) {
    for (const char* example : {"two-storey", "twelve-storey"}) {
        SCOPED_TRACE(example);
        const std::string model = folder / (std::string(example) + ".dat");
        WriteBytes(model, ReadBytes(MODESHAPE_SOURCE_DIR "/docs/examples/" + std::string(example) + ".dat"));
        Open();
        OpenAndCalculate(model);
        form->N11->trigger();
        ASSERT_NE(form->ModalForm(), nullptr);
        const std::string saved = SavedByWindow(*form->ModalForm(), folder / "window.csv");

        ASSERT_EQ(RunBatchTool({"--csv", QString::fromStdString(model)}), 0);
        EXPECT_EQ(saved, ReadBytes(folder / (std::string(example) + ".csv")));
        form.reset();
    }
    // The user guide's example is what both write.
    EXPECT_EQ(ReadBytes(folder / "two-storey.csv"),
              ReadBytes(MODESHAPE_SOURCE_DIR "/docs/examples/two-storey.csv"));
}

TEST_F(TableExportTest, TheStoreyTableIsTheBatchToolsStoreyCsv) {
    const std::string model = folder / "example.dat";
    WriteBytes(model, ReadBytes(MODESHAPE_SOURCE_DIR "/docs/examples/twelve-storey.dat"));
    Open();
    OpenAndCalculate(model);
    form->N12->trigger();
    SpectrumWindow* window = form->SpectrumForm();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Shown());
    // The window's defaults, and an SRSS combination after Apply.
    const struct {
        const char* combination;
        bool apply;
    } cases[] = {{"cqc", false}, {"srss", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.combination);
        if (c.apply) {
            window->Combination->setCurrentIndex(
                window->Combination->findText(QString::fromLatin1(c.combination).toUpper()));
            window->ApplyButton->click();
            ASSERT_TRUE(errors.empty());
        }
        const std::string saved = SavedByWindow(*window, folder / "window.csv");
        ASSERT_EQ(RunBatchTool({"--csv", "--spectrum", "gb50011:alpha_max=0.08,tg=0.35", "--damping", "0.05",
                                "--combination", c.combination, QString::fromStdString(model)}),
                  0);
        EXPECT_EQ(saved, ReadBytes(folder / "example.storeys.csv"));
    }
}

} // namespace
} // namespace modeshape::test
