// The window's session: the building and results of the last Calc, whether they are current, and the
// model file, signalled to the views as they change.
#include "AppFixture.h"
#include "analysis/Analyze.h"
#include "files_support.h"

#include <QSignalSpy>

#include <cstring>

namespace modeshape::test {
namespace {

class AppSessionTest : public AppTest {};

TEST_F(AppSessionTest, HoldsTheResultsOfTheLastCalcAsTheCoreGivesThem) {
    TForm1& f = Open();
    const Session& session = f.Study();
    ASSERT_TRUE(session.ResultsCurrent());
    const AnalysisResult& shown = *session.Results();
    const AnalysisResult core = Analyze(ReadBuilding(DefaultModel, '.'));
    EXPECT_EQ(shown.Model().Storeys(), core.Model().Storeys());
    EXPECT_EQ(shown.Rotations(), 366);
    EXPECT_EQ(
        std::memcmp(shown.Modes().Period.data(), core.Modes().Period.data(), sizeof core.Modes().Period), 0);
    // What the window shows is read from the session.
    EXPECT_EQ(f.Edit1->text(), "1.408");
}

TEST_F(AppSessionTest, SignalsEveryCalcAndKeepsResultsOnlyWhileTheStagesHaveNotBegun) {
    TForm1& f = Open();
    QSignalSpy changes(&f.Study(), &Session::ResultsChanged);
    const std::shared_ptr<const AnalysisResult> before = f.Study().SharedResults();

    // A cell that does not parse: the earlier results stay, no longer current.
    f.StringGrid1->SetCell(1, 3, "x");
    f.Button2->click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(f.Study().Results(), before.get());
    EXPECT_FALSE(f.Study().ResultsCurrent());
    EXPECT_EQ(changes.count(), 1);

    // A failure in the stages: the results are gone from the moment the stages begin.
    f.StringGrid1->SetCell(1, 3, "0");
    f.Button2->click();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(f.Study().Results(), nullptr);
    EXPECT_EQ(changes.count(), 3); // begun, failed

    f.StringGrid1->SetCell(1, 3, "700.021");
    f.Button2->click();
    EXPECT_TRUE(f.Study().ResultsCurrent());
    EXPECT_EQ(f.Study().Results()->Model().At(3).Mass, 700.021);
    EXPECT_EQ(changes.count(), 5); // begun, finished
}

TEST_F(AppSessionTest, KnowsTheModelFileAndNamesTheBuildingAfterIt) {
    const ScratchFolder folder;
    const std::string path = folder / "tower.dat";
    WriteBytes(path, kUnitTwoStoreyModel);
    TForm1& f = Open();
    EXPECT_EQ(f.Study().ModelPath(), "");
    QSignalSpy paths(&f.Study(), &Session::ModelPathChanged);
    f.OpenModelFile(QString::fromStdString(path));
    EXPECT_EQ(f.Study().ModelPath(), QString::fromStdString(path));
    EXPECT_EQ(paths.count(), 1);
    f.Button2->click();
    EXPECT_EQ(f.Study().Results()->Model().Name(), "tower");
    EXPECT_EQ(f.Study().Results()->StoreyCount(), 2);
}

} // namespace
} // namespace modeshape::test
