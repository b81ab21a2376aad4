// The building file: its canonical text, reading it back, and what it refuses.
#include "analysis/AnalysisState.h"
#include "files/BuildingFile.h"
#include "files/FilePaths.h"
#include "files/ReadFile.h"
#include "files_support.h"
#include "numeric/Conversions.h"
#include "numeric/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace modeshape::test {
namespace {

std::string MessageOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const Error& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

// A building with every field given, some storeys without a weight or a gravity load.
BuildingFile Full(UnitSystem units) {
    std::vector<Storey> storeys(3);
    storeys[0] = {180.5, 2.5e5, 4.2, 1771.0, 1900.25};
    storeys[1] = {170.0, 2.0e5, 3.3, std::nullopt, 1800.0};
    storeys[2] = {0.1, 0.3, 3.3, 900.0, std::nullopt};
    return {Building(std::move(storeys), "Block \"A\", ü", units),
            "asce7-16:sds=1,sd1=0.6,s1=0.6,r=8,cd=5.5"};
}

TEST(BuildingFileTest, EveryFieldReadsBackInEveryUnitSystem) {
    for (UnitSystem units : kUnitSystems) {
        const BuildingFile file = Full(units);
        EXPECT_EQ(ReadBuildingFile(BuildingFileText(file), '.'), file) << UnitSystemName(units);
        EXPECT_EQ(ReadBuildingFile(BuildingFileText(file), ','), file) << UnitSystemName(units);
    }
    BuildingFile bare{Building::FromNumbers(std::vector<Real>{1.0, 2.0}, std::vector<Real>{3.0, 4.0}), {}};
    EXPECT_EQ(ReadBuildingFile(BuildingFileText(bare), '.'), bare);
}

TEST(BuildingFileTest, TheTextIsCanonical) {
    const BuildingFile file = Full(UnitSystem::KipInch);
    EXPECT_EQ(BuildingFileText(file), "{\n"
                                      "  \"format\": \"modeshape-building\",\n"
                                      "  \"version\": 1,\n"
                                      "  \"name\": \"Block \\\"A\\\", ü\",\n"
                                      "  \"units\": \"kip-in\",\n"
                                      "  \"mass\": [180.5, 170.0, 0.1],\n"
                                      "  \"stiffness\": [250000.0, 2e+05, 0.3],\n"
                                      "  \"height\": [4.2, 3.3, 3.3],\n"
                                      "  \"weight\": [1771.0, null, 900.0],\n"
                                      "  \"gravity_load\": [1900.25, 1800.0, null],\n"
                                      "  \"design\": \"asce7-16:sds=1,sd1=0.6,s1=0.6,r=8,cd=5.5\"\n"
                                      "}\n");
    const BuildingFile reread = ReadBuildingFile(BuildingFileText(file), '.');
    EXPECT_EQ(BuildingFileText(reread), BuildingFileText(file));
}

TEST(BuildingFileTest, OneHeightForAllStoreysIsWrittenOnce) {
    const std::string json = R"({"format": "modeshape-building", "version": 1, "storey_height": "2,75",
                                 "mass": [1, 2], "stiffness": [3, 4]})";
    const BuildingFile file = ReadBuildingFile(json, ',');
    for (const Storey& storey : file.building.Storeys())
        EXPECT_EQ(storey.Height, 2.75);
    EXPECT_EQ(file.building.Name(), "");
    EXPECT_EQ(file.building.Units(), UnitSystem::TonneKilonewtonMetre);
    EXPECT_EQ(file.design, std::nullopt);
    EXPECT_EQ(BuildingFileText(file), "{\n"
                                      "  \"format\": \"modeshape-building\",\n"
                                      "  \"version\": 1,\n"
                                      "  \"name\": \"\",\n"
                                      "  \"units\": \"t-kN-m\",\n"
                                      "  \"storey_height\": 2.75,\n"
                                      "  \"mass\": [1.0, 2.0],\n"
                                      "  \"stiffness\": [3.0, 4.0]\n"
                                      "}\n");
}

// Numbers are written so that the calculation's own parser, not only a correctly rounded one, gives back
// the same double.
TEST(BuildingFileTest, NumbersReadBackExactlyThroughTheGridsParser) {
    std::mt19937_64 rng(21);
    std::uniform_real_distribution<double> exponent(-12.0, 12.0), mantissa(1.0, 10.0);
    for (int i = 0; i < 20000; ++i) {
        const Real value = mantissa(rng) * std::pow(10.0, std::floor(exponent(rng)));
        std::vector<Real> mass{value, 1.0 / value}, stiffness{value, value * 3.0};
        const BuildingFile file{Building::FromNumbers(mass, stiffness), {}};
        const BuildingFile reread = ReadBuildingFile(BuildingFileText(file), '.');
        ASSERT_EQ(reread, file) << FormatShortest(value);
    }
}

// A number is the cell text it was written as, with the locale's separator; a text is a cell text as it
// stands. What the grid makes of those cells, the file makes of them too, an error included.
TEST(BuildingFileTest, NumbersAndTextsReadAsGridCellsDo) {
    struct Case {
        char separator;
        std::string massText; // the third storey's mass, given as a text
        ModelTexts cells;     // the cells the grid would hold
    };
    const Case cases[] = {
        {'.', "0.5E+01", {{"1.25", "7", "0.5E+01"}, {"1.427E+06", "2.5e3", " 3"}}},
        {',', "0,5E+01", {{"1,25", "7", "0,5E+01"}, {"1,427E+06", "2,5e3", " 3"}}},
        {',', "0.5E+01", {{"1,25", "7", "0.5E+01"}, {"1,427E+06", "2,5e3", " 3"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.separator) + " " + c.massText);
        const std::string json = R"({"format": "modeshape-building", "version": 1, "mass": [1.25, 7, ")" +
                                 c.massText + R"("], "stiffness": [1.427E+06, 2.5e3, " 3"]})";
        std::optional<std::vector<Storey>> viaGrid;
        std::string gridMessage;
        try {
            viaGrid = ReadBuilding(c.cells, c.separator).Storeys();
        } catch (const Error& e) {
            gridMessage = e.what();
        }
        if (viaGrid)
            EXPECT_EQ(ReadBuildingFile(json, c.separator).building.Storeys(), *viaGrid);
        else
            EXPECT_EQ(MessageOf([&] { ReadBuildingFile(json, c.separator); }),
                      "The building file cannot be read: \"mass\" of storey 3: " + gridMessage);
    }
    // The one that fails does so for the reason a cell would.
    EXPECT_EQ(MessageOf([&] { ReadBuilding(cases[2].cells, ','); }),
              "'0.5E+01' is not a valid floating point value");
}

struct Refusal {
    const char* name;
    std::string members; // after "format" and "version"
    std::string message; // after "The building file cannot be read: "
};

TEST(BuildingFileTest, EachErrorSaysWhatIsWrongAndWhere) {
    const std::string storeys = R"("mass": [1, 2], "stiffness": [3, 4])";
    const Refusal refusals[] = {
        {"unknown member", storeys + R"(, "heights": [3, 3])",
         "it has a member \"heights\" that a building file does not have; its members are format, version, "
         "name, units, storey_height, mass, stiffness, height, weight, gravity_load, design"},
        {"no mass", R"("stiffness": [3, 4])", "it has no \"mass\""},
        {"no stiffness", R"("mass": [3, 4])", "it has no \"stiffness\""},
        {"mass not an array", R"("mass": 1, "stiffness": [3, 4])", "\"mass\" is a number, not an array"},
        {"an object for a mass", R"("mass": [1, {}], "stiffness": [3, 4])",
         "\"mass\" of storey 2 is an object, neither a number nor a text"},
        {"null for a stiffness", R"("mass": [1, 2], "stiffness": [null, 4])",
         "\"stiffness\" of storey 1 is null, neither a number nor a text"},
        {"true for a weight", storeys + R"(, "weight": [1, true])",
         "\"weight\" of storey 2 is true or false, neither a number, a text nor null"},
        {"a bad text", R"("mass": [1, "l"], "stiffness": [3, 4])",
         "\"mass\" of storey 2: 'l' is not a valid floating point value"},
        {"a bad height", storeys + R"(, "height": [3, ""])",
         "\"height\" of storey 2: '' is not a valid floating point value"},
        {"a bad gravity load", storeys + R"(, "gravity_load": ["x", null])",
         "\"gravity_load\" of storey 1: 'x' is not a valid floating point value"},
        {"a short stiffness", R"("mass": [1, 2, 3], "stiffness": [3, 4])",
         "\"stiffness\" holds 2 values and \"mass\" 3; each holds one value a storey"},
        {"a long weight", storeys + R"(, "weight": [1, 2, 3])",
         "\"weight\" holds 3 values and \"mass\" 2; each holds one value a storey"},
        {"too few storeys", R"("mass": [1], "stiffness": [3])", "a building has 2 to 20 storeys, not 1"},
        {"a negative stiffness", R"("mass": [1, 2], "stiffness": [3, -4])",
         "the stiffness of storey 2 is negative; a storey stiffness must be positive"},
        {"two heights", storeys + R"(, "height": [3, 3], "storey_height": 3)",
         "it gives both \"height\" and \"storey_height\"; give one of them"},
        {"a bad storey height", storeys + R"(, "storey_height": "3m")",
         "\"storey_height\": '3m' is not a valid floating point value"},
        {"a storey height array", storeys + R"(, "storey_height": [3, 3])",
         "\"storey_height\" is an array, neither a number nor a text"},
        {"a numeric name", storeys + R"(, "name": 12)", "\"name\" is a number, not a text"},
        {"an unknown unit system", storeys + R"(, "units": "SI")",
         "its \"units\": 'SI' is not a unit system; the systems are t-kN-m, kg-N-m, kip-in, kip-ft"},
        {"a numeric unit system", storeys + R"(, "units": 1)", "\"units\" is a number, not a text"},
        {"a numeric design", storeys + R"(, "design": 1)", "\"design\" is a number, not a text"},
        {"a member twice", storeys + R"(, "name": "a", "name": "b")", "\"name\" is given twice"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        const std::string json = R"({"format": "modeshape-building", "version": 1, )" + refusal.members + "}";
        EXPECT_EQ(MessageOf([&] { ReadBuildingFile(json, '.'); }),
                  "The building file cannot be read: " + refusal.message);
    }
}

TEST(BuildingFileTest, TheFormatAndVersionAreCheckedFirst) {
    const std::string storeys = R"(, "mass": [1, 2], "stiffness": [3, 4], "new_member": 1})";
    const Refusal refusals[] = {
        {"an array", "[]", "it holds an array, not an object"},
        {"no format", R"({"version": 1)" + storeys,
         "it has no \"format\"; a building file holds \"format\": \"modeshape-building\""},
        {"another format", R"({"format": "modeshape-result", "version": 1)" + storeys,
         "its \"format\" is \"modeshape-result\", not \"modeshape-building\""},
        {"no version", R"({"format": "modeshape-building")" + storeys, "it has no \"version\""},
        {"a text version", R"({"format": "modeshape-building", "version": "1")" + storeys,
         "\"version\" is a text, not a number"},
        {"a fractional version", R"({"format": "modeshape-building", "version": 1.0)" + storeys,
         "its \"version\" is 1.0; a version is a whole number from 1"},
        {"version 0", R"({"format": "modeshape-building", "version": 0)" + storeys,
         "its \"version\" is 0; a version is a whole number from 1"},
        {"a newer version", R"({"format": "modeshape-building", "version": 2)" + storeys,
         "it is version 2 of the building file, written by a newer program; this one reads version 1"},
        {"not JSON", "{\"format\": \"modeshape-building\",\n \"version\": 1,,",
         "not valid JSON: parse error at line 2, column 15: syntax error while parsing object key - "
         "unexpected "
         "','; expected string literal"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        EXPECT_EQ(MessageOf([&] { ReadBuildingFile(refusal.members, '.'); }),
                  "The building file cannot be read: " + refusal.message);
    }
}

TEST(BuildingFileTest, TextsAreKeptAsTheGridWouldHoldThem) {
    const BuildingTexts texts = ReadBuildingTexts(
        R"({"format": "modeshape-building", "version": 1, "name": "n", "units": "KIP-FT",
            "mass": [1.50, "abc"], "stiffness": [1E+06, 2], "weight": [null, 3.0], "design": "x"})",
        ',');
    EXPECT_EQ(texts.name, "n");
    EXPECT_EQ(texts.units, UnitSystem::KipFoot);
    EXPECT_EQ(texts.cells.mass, (std::vector<std::string>{"1,50", "abc"}));
    EXPECT_EQ(texts.cells.stiff, (std::vector<std::string>{"1E+06", "2"}));
    EXPECT_TRUE(texts.height.empty());
    EXPECT_EQ(texts.weight, (std::vector<std::optional<std::string>>{std::nullopt, "3,0"}));
    EXPECT_TRUE(texts.gravityLoad.empty());
    EXPECT_EQ(texts.design, "x");
    EXPECT_EQ(
        MessageOf([&] { ReadBuildingFile(texts, ','); }),
        "The building file cannot be read: \"mass\" of storey 2: 'abc' is not a valid floating point value");
    // Texts made elsewhere are held to the same lengths.
    BuildingTexts shorter = texts;
    shorter.weight.pop_back();
    EXPECT_EQ(
        MessageOf([&] { ReadBuildingFile(shorter, ','); }),
        "The building file cannot be read: \"weight\" holds 1 value and \"mass\" 2; each holds one value a "
        "storey");
}

TEST(BuildingFileTest, SavesAndLoadsThroughTheFileNamingItInItsMessages) {
    ScratchFolder folder;
    const std::string path = folder / "block.json";
    const BuildingFile file = Full(UnitSystem::KilogramNewtonMetre);
    WriteBytes(path, std::string(5000, 'x'));
    SaveBuildingFile(path, file);
    EXPECT_EQ(ReadBytes(path), BuildingFileText(file));
    EXPECT_EQ(LoadBuildingFile(path, '.'), file);

    WriteBytes(path, "{}");
    EXPECT_EQ(MessageOf([&] { LoadBuildingFile(path, '.'); }),
              "The building file \"" + FullPath(path) +
                  "\" cannot be read: it has no \"format\"; a building file holds \"format\": "
                  "\"modeshape-building\"");
    WriteBytes(path, std::string(kMaxFileBytes + 1, ' '));
    EXPECT_NE(MessageOf([&] {
                  LoadBuildingFile(path, '.');
              }).find("It is larger than 1 MiB; a building file of at most 20 storeys is far smaller"),
              std::string::npos);
}

TEST(BuildingFileTest, TextsThatAreNotUtf8AreRefusedBeforeAnythingIsSaved) {
    ScratchFolder folder;
    const std::string path = folder / "latin1.json";
    BuildingFile file = Full(UnitSystem::TonneKilonewtonMetre);
    file.building.SetName("Caf\xe9");
    EXPECT_EQ(MessageOf([&] { SaveBuildingFile(path, file); }),
              "The building's name is not UTF-8 text, and a building file holds only UTF-8");
    EXPECT_FALSE(fs::exists(path));
    file.building.SetName("Café");
    file.design = "\xff";
    EXPECT_EQ(MessageOf([&] { BuildingFileText(file); }),
              "The building's design case is not UTF-8 text, and a building file holds only UTF-8");
}

TEST(BuildingFileTest, TheDefaultExtensionIsJson) {
    EXPECT_TRUE(HasBuildingFileExtension("a/b.json"));
    EXPECT_TRUE(HasBuildingFileExtension("B.JSON"));
    EXPECT_FALSE(HasBuildingFileExtension("a.json/b.dat"));
    EXPECT_FALSE(HasBuildingFileExtension(".json"));
    EXPECT_FALSE(HasBuildingFileExtension("a.jsonl"));
    EXPECT_EQ(WithBuildingFileExtension("a/b"), "a/b.json");
    EXPECT_EQ(WithBuildingFileExtension("a.d/b"), "a.d/b.json");
    EXPECT_EQ(WithBuildingFileExtension("b.dat"), "b.dat");
    EXPECT_EQ(WithBuildingFileExtension("b.json"), "b.json");
}

// The guide's example is the built-in example with storeys of 3 m, in the form the program writes.
TEST(BuildingFileTest, TheGuidesExampleIsTheBuiltInExampleWithHeights) {
    const std::string path = MODESHAPE_SOURCE_DIR "/docs/examples/twelve-storey.building.json";
    const BuildingFile file = LoadBuildingFile(path, '.');
    std::vector<Storey> storeys = ReadBuilding(DefaultModel, '.').Storeys();
    for (Storey& storey : storeys)
        storey.Height = 3.0;
    EXPECT_EQ(file.building, Building(storeys, "twelve-storey"));
    EXPECT_EQ(file.design, std::nullopt);
    EXPECT_EQ(BuildingFileText(file), ReadBytes(path));
    const std::string page = ReadBytes(MODESHAPE_SOURCE_DIR "/docs/file-formats.md");
    EXPECT_NE(page.find("```json\n" + ReadBytes(path) + "```\n"), std::string::npos)
        << "docs/file-formats.md lists the example as it is";
}

} // namespace
} // namespace modeshape::test
