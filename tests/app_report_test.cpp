// File > Save Report…: the PDF the window saves, read back with pdftotext and pdfinfo.
#include "AppFixture.h"
#include "RunTool.h"
#include "files_support.h"

#include "analysis/Units.h"
#include "app/ModalWindow.h"
#include "app/SpectrumWindow.h"
#include "report/Report.h"

#include <QAction>
#include <QDate>

#include <fstream>

namespace modeshape::test {
namespace {

std::string PdfText(const std::string& path) {
    const Ran ran = RunTool(std::string(PDFTOTEXT) + " '" + path + "' -");
    EXPECT_EQ(ran.status, 0) << ran.out;
    return ran.out;
}

std::string Today() { return QDate::currentDate().toString(Qt::ISODate).toStdString(); }

class AppReportTest : public AppTest {
protected:
    // Saves the report through the menu item into `name`, answering the dialog.
    std::string Save(const std::string& name) {
        const std::string path = folder / name;
        answers.push_back(QString::fromStdString(path));
        form->N16->trigger();
        EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
        EXPECT_EQ(dialogs.back(), "SaveDialog5");
        return path;
    }

    ScratchFolder folder;
};

TEST_F(AppReportTest, HoldsThePeriodsAndShapesOfTheCalculation) {
    Open();
    // Two equal storeys of unit mass and stiffness: ω² = (3 ∓ √5) / 2, shapes (φ - 1, 1) and (1, -(φ - 1)).
    Calculate({"1", "1"}, {"1", "1"});
    const std::string text = PdfText(Save("two.pdf"));
    for (const char* figure : {"10.1664074", "3.8832221", "0.6180340", "-0.6180340"})
        EXPECT_NE(text.find(figure), std::string::npos) << figure;
    // Without the analysis windows open, neither of their sections.
    EXPECT_EQ(text.find("Modal properties"), std::string::npos);
    EXPECT_EQ(text.find("Response spectrum"), std::string::npos);
}

TEST_F(AppReportTest, NamesTheBuildingFileItsUnitsAndUsesTheUsersSeparator) {
    ui::TestHooks().decimalSeparator = [] { return QChar(u','); };
    TForm1& f = Open();
    const std::string model = folder / "two.json";
    std::ofstream(model, std::ios::binary) << R"({"format": "modeshape-building", "version": 1,
        "name": "Two storeys", "units": "kg-N-m", "storey_height": 3.5, "mass": [1, 1], "stiffness": [1, 1]})";
    answers.push_back(QString::fromStdString(model));
    f.N6->trigger();
    f.Button2->click();
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    const std::string text = PdfText(Save("two.pdf"));
    for (const char* part :
         {"Two storeys", "two.json", "kg-N-m", "Height (m)", "3,5", "10,1664074", "0,6180340"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    EXPECT_NE(text.find(BuildingHash(*f.Study().ResultBuilding())), std::string::npos);
}

TEST_F(AppReportTest, IsTheLibrarysReportOfTheSameInputWithTheOpenWindowsAnalyses) {
    TForm1& f = Open();
    // Stiff enough for periods within GB 50011's spectrum.
    Calculate({"1", "1"}, {"100", "100"});
    f.N11->trigger();
    f.N12->trigger();
    SpectrumWindow& spectrum = *f.SpectrumForm();
    spectrum.ApplyButton->click();
    ASSERT_TRUE(spectrum.Shown().has_value());
    const std::string date = Today();
    const std::string text = PdfText(Save("both.pdf"));
    if (Today() != date)
        GTEST_SKIP() << "the date changed while saving";
    EXPECT_NE(text.find("Modal properties"), std::string::npos);
    EXPECT_NE(text.find(spectrum.BaseShear->text().toStdString()), std::string::npos);

    // The same building calculated afresh, with the window's spectrum, through the library directly.
    const SpectrumRequest applied = *spectrum.Applied();
    AnalysisRequest request;
    request.Modal = true;
    request.Spectrum = &applied;
    const AnalysisResult result = Analyze(*f.Study().ResultBuilding(), request);
    ReportInput input;
    input.result = &result;
    input.spectrum = &applied.spectrum;
    input.modelHash = BuildingHash(result.Model());
    input.date = date;
    input.program = "modeshape";
    input.version = MODESHAPE_VERSION;
    input.units = UnitLookupFor(result.Model().Units());
    const std::string direct = folder / "direct.pdf";
    std::ofstream(direct, std::ios::binary) << ReportPdf(input);
    EXPECT_EQ(text, PdfText(direct));
}

TEST_F(AppReportTest, LetterIsChosenWithTheDialogsSecondFilter) {
    TForm1& f = Open();
    EXPECT_EQ(f.SaveDialog5()->windowTitle(), "Save the Calculation Report");
    EXPECT_EQ(f.SaveDialog5()->nameFilters(), (QStringList{"PDF on A4 (*.pdf)", "PDF on US Letter (*.pdf)"}));
    EXPECT_EQ(f.SaveDialog5()->defaultSuffix(), "pdf");
    const std::string a4 = Save("a4.pdf");
    f.SaveDialog5()->selectNameFilter("PDF on US Letter (*.pdf)");
    const std::string letter = Save("letter.pdf");
    EXPECT_NE(RunTool(std::string(PDFINFO) + " '" + a4 + "'").out.find("595.276 x 841.89 pts"),
              std::string::npos);
    EXPECT_NE(RunTool(std::string(PDFINFO) + " '" + letter + "'").out.find("612 x 792 pts"),
              std::string::npos);
}

TEST_F(AppReportTest, RefusedWithoutACompleteCalculationBeforeAskingForAName) {
    TForm1& f = Open();
    Calculate({"1", "0"}, {"1", "1"}); // fails in the assembly: no complete results remain
    errors.clear();
    const std::string path = folder / "none.pdf";
    answers.push_back(QString::fromStdString(path));
    f.N16->trigger();
    EXPECT_EQ(errors, std::vector<QString>{"There are no complete results to save; run Calc first."});
    EXPECT_TRUE(dialogs.empty());
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(AppReportTest, CtrlPOpensItAndNoOtherItem) {
    TForm1& f = Open();
    EXPECT_EQ(f.N16->text(), "Save Report…");
    EXPECT_EQ(f.N16->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_P)});
    for (const QAction* action : f.findChildren<QAction*>())
        if (action != f.N16) {
            EXPECT_FALSE(action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_P)))
                << action->objectName().toStdString();
        }
}

} // namespace
} // namespace modeshape::test
