// Open Model and Save Model with a building file (.json): the grid shows its masses and stiffnesses, the
// session keeps the rest for Calc, and a .dat file is only written over that data after asking.
#include "AppFixture.h"
#include "files_support.h"

#include "files/BuildingFile.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <fstream>

namespace modeshape::test {
namespace {

// Three storeys in kip and feet, each with a height, two with a weight, one with a gravity load.
const char* const kBuilding = R"({
  "format": "modeshape-building",
  "version": 1,
  "name": "Three storeys",
  "units": "kip-ft",
  "mass": [1.5, 2.25, 3.0],
  "stiffness": [1250.5, 820.25, 610.75],
  "height": [12.0, 10.5, 10.5],
  "weight": [48.3, 72.45, null],
  "gravity_load": [null, 80.0, null],
  "design": "asce7-16:sds=1,sd1=0.6,s1=0.6,r=8,cd=5.5"
}
)";

class AppBuildingFileTest : public AppTest {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    void OpenFile(const std::string& path) {
        answers.push_back(QString::fromStdString(path));
        form->N6->trigger();
    }
    void SaveFile(const std::string& path) {
        answers.push_back(QString::fromStdString(path));
        form->N7->trigger();
    }

    ScratchFolder folder;
};

TEST_F(AppBuildingFileTest, OpeningFillsTheGridAndCalcUsesTheStoreyData) {
    ui::TestHooks().decimalSeparator = [] { return QChar(u','); };
    TForm1& f = Open();
    OpenFile(Write("three.json", kBuilding));
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    EXPECT_EQ(f.SpinEdit1->value(), 3);
    // The texts as written, with the user's separator.
    const QString mass[] = {"1,5", "2,25", "3,0"};
    const QString stiff[] = {"1250,5", "820,25", "610,75"};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(Cell(f.StringGrid1, 1, i), mass[i - 1]);
        EXPECT_EQ(Cell(f.StringGrid1, 2, i), stiff[i - 1]);
    }
    ASSERT_TRUE(f.Study().BuildingData().has_value());
    EXPECT_EQ(f.Study().BuildingData()->design, "asce7-16:sds=1,sd1=0.6,s1=0.6,r=8,cd=5.5");

    f.Button2->click();
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    const Building& b = *f.Study().ResultBuilding();
    EXPECT_EQ(b.Name(), "Three storeys");
    EXPECT_EQ(b.Units(), UnitSystem::KipFoot);
    EXPECT_EQ(b.Storeys(), (std::vector<Storey>{{1.5, 1250.5, 12.0, 48.3, std::nullopt},
                                                {2.25, 820.25, 10.5, 72.45, 80.0},
                                                {3.0, 610.75, 10.5, std::nullopt, std::nullopt}}));

    // A .dat file opened next brings none of it.
    const std::string dat = Write("two.dat", "2\r\n1\r\n1\r\n1\r\n1\r\n");
    OpenFile(dat);
    EXPECT_FALSE(f.Study().BuildingData().has_value());
    f.Button2->click();
    EXPECT_EQ(f.Study().ResultBuilding()->Storeys(),
              (std::vector<Storey>{{1.0, 1.0, {}, {}, {}}, {1.0, 1.0, {}, {}, {}}}));
    EXPECT_EQ(f.Study().ResultBuilding()->Units(), UnitSystem::TonneKilonewtonMetre);
    EXPECT_EQ(f.Study().ResultBuilding()->Name(), "two");
}

TEST_F(AppBuildingFileTest, SavingAsJsonWritesEverythingBack) {
    TForm1& f = Open();
    const std::string original = Write("three.json", kBuilding);
    OpenFile(original);
    const std::string copy = folder / "copy.json";
    SaveFile(copy);
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    EXPECT_TRUE(questions.empty());
    // kBuilding is written as the canonical text is.
    EXPECT_EQ(ReadBytes(copy), kBuilding);
    EXPECT_EQ(f.Study().ModelPath(), QString::fromStdString(copy));
    EXPECT_FALSE(f.ModelEdited());

    // An edited mass is saved with the rest kept.
    f.StringGrid1->SetCell(1, 2, "2.5");
    SaveFile(copy);
    const BuildingFile saved = LoadBuildingFile(copy, '.');
    EXPECT_EQ(saved.building.At(2), (Storey{2.5, 820.25, 10.5, 72.45, 80.0}));
    EXPECT_EQ(saved.design, "asce7-16:sds=1,sd1=0.6,s1=0.6,r=8,cd=5.5");
}

TEST_F(AppBuildingFileTest, SavingAsDatAsksFirstWhenHeightsOrWeightsWouldBeLost) {
    TForm1& f = Open();
    OpenFile(Write("three.json", kBuilding));
    const std::string dat = folder / "three.dat";
    saveAnswers.push_back(ui::SaveAnswer::Cancel);
    SaveFile(dat);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].contains("heights, weights and gravity loads")) << questions[0].toStdString();
    EXPECT_FALSE(fs::exists(dat));
    EXPECT_EQ(f.Study().ModelPath(), QString::fromStdString(folder / "three.json"));

    saveAnswers.push_back(ui::SaveAnswer::Save);
    SaveFile(dat);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(ReadBytes(dat), "3\r\n1.5\r\n2.25\r\n3.0\r\n1250.5\r\n820.25\r\n610.75\r\n");

    // A building without storey data is saved as .dat without a question, as always; as .json it keeps
    // having no name of its own.
    OpenFile(Write("plain.json", R"({"format": "modeshape-building", "version": 1,
                                     "mass": [1, 2], "stiffness": [3, 4]})"));
    SaveFile(folder / "plain.dat");
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(ReadBytes(folder / "plain.dat"), "2\r\n1\r\n2\r\n3\r\n4\r\n");
    SaveFile(folder / "plain-copy.json");
    EXPECT_EQ(LoadBuildingFile(folder / "plain-copy.json", '.').building.Name(), "");
}

TEST_F(AppBuildingFileTest, ADroppedBuildingFileOpens) {
    TForm1& f = Open();
    const std::string path = Write("three.JSON", kBuilding);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f, &drop);
    QApplication::processEvents();
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    EXPECT_EQ(f.SpinEdit1->value(), 3);
    EXPECT_EQ(Cell(f.StringGrid1, 2, 3), "610.75");
    ASSERT_TRUE(f.Study().BuildingData().has_value());
    EXPECT_EQ(f.Study().BuildingData()->building.Name(), "Three storeys");
}

TEST_F(AppBuildingFileTest, ABadBuildingFileChangesNothing) {
    TForm1& f = Open();
    const QString before = Cell(f.StringGrid1, 1, 1);
    const std::string bad =
        Write("bad.json", R"({"format": "modeshape-building", "version": 1, "mass": [1, 2]})");
    OpenFile(bad);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].startsWith("The building file \"")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("it has no \"stiffness\"")) << errors[0].toStdString();
    EXPECT_EQ(f.SpinEdit1->value(), 12);
    EXPECT_EQ(Cell(f.StringGrid1, 1, 1), before);
    EXPECT_EQ(f.Study().ModelPath(), QString());
    EXPECT_FALSE(f.Study().BuildingData().has_value());
}

} // namespace
} // namespace modeshape::test
