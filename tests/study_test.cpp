// The building value and the one analysis call: the same figures as the stages, bit for bit, the input
// read as the grid reads it, and warnings kept as data.
#include "TestModels.h"
#include "analysis/Analyze.h"

#include <gtest/gtest.h>

#include <cstring>

namespace modeshape {
namespace {

using test::MessageOf;
using test::RandomBuildings;

// Every field the stages fill, compared as bits.
void ExpectSameBits(const AnalysisState& a, const AnalysisState& b) {
    const int n = a.StoreyCount;
    ASSERT_EQ(n, b.StoreyCount);
    ASSERT_EQ(a.CompleteStoreys(), n);
    ASSERT_EQ(b.CompleteStoreys(), n);
    EXPECT_EQ(std::memcmp(a.EigenValue.data(), b.EigenValue.data(), sizeof a.EigenValue), 0);
    EXPECT_EQ(std::memcmp(a.Period.data(), b.Period.data(), sizeof a.Period), 0);
    EXPECT_EQ(a.ModeOrder, b.ModeOrder);
    for (const auto& [ma, mb] :
         {std::pair{&a.EigenVector, &b.EigenVector}, std::pair{&a.NormShape, &b.NormShape},
          std::pair{&a.ModeShape, &b.ModeShape}})
        for (int i = 1; i <= n; ++i)
            EXPECT_EQ(std::memcmp((*ma)[i] + 1, (*mb)[i] + 1, sizeof(Real) * static_cast<std::size_t>(n)), 0);
}

TEST(AnalyzeTest, GivesTheStagesFiguresBitForBit) {
    RandomBuildings buildings(19);
    for (int k = 0; k < 300; ++k) {
        const ModelTexts texts = buildings.Next();
        AnalysisState staged;
        const int rotations = test::RunAll(staged, texts);
        const AnalysisResult result = Analyze(ReadBuilding(texts, '.'));
        ExpectSameBits(result.Modes(), staged);
        EXPECT_EQ(result.Rotations(), rotations);
        EXPECT_TRUE(result.Warnings().empty());
        EXPECT_FALSE(result.Modal());
        EXPECT_FALSE(result.Response());
    }
}

TEST(AnalyzeTest, TheWindowsFormLeavesItsStateAsTheStagesDo) {
    const ModelTexts texts = test::Uniform(5, "100", "2E+05");
    AnalysisState state;
    state.StoreyCount = 5;
    const AnalysisResult result = Analyze(ReadBuilding(texts, '.', &state), {}, {}, state);
    ExpectSameBits(state, result.Modes());
    ExpectSameBits(state, test::Calculated(texts));

    // A failure in the stages leaves the state without complete results, as the window's Calc always has.
    const ModelTexts zeroMass = {{"1", "0"}, {"1", "1"}};
    EXPECT_EQ(MessageOf([&] { Analyze(ReadBuilding(zeroMass, '.', &state), {}, {}, state); }),
              "Floating point division by zero");
    EXPECT_EQ(state.CompleteStoreys(), 0);
    EXPECT_EQ(state.StoreyCount, 2);
}

TEST(AnalyzeTest, AnalysesOnEarlierModesEqualTheWholeCall) {
    const Building building = ReadBuilding(test::Uniform(4, "50", "1E+05"), '.');
    const SpectrumRequest spectrum{Spectrum(Asce7Parameters{1.0, 0.6, 8.0}), {}};
    AnalysisRequest request;
    request.Spectrum = &spectrum;
    const AnalysisResult whole = Analyze(building, request);
    const AnalysisResult later = Analyze(Analyze(building), request);
    ASSERT_TRUE(whole.Modal() && whole.Response() && later.Modal() && later.Response());
    ExpectSameBits(whole.Modes(), later.Modes());
    EXPECT_EQ(std::memcmp(&whole.Response()->BaseShear, &later.Response()->BaseShear, sizeof(Real)), 0);
    EXPECT_EQ(whole.Modal()->TotalMass, 200.0);
    // The shear of storey 1 is the base shear (the identity that every combination keeps).
    EXPECT_EQ(whole.Response()->Shear[1], whole.Response()->BaseShear);
}

TEST(AnalyzeTest, WarningsAreKeptAndReachTheCallersSink) {
    std::vector<std::string> shown;
    CalcHooks hooks;
    // A warning raised while the stages run, as the solvers raise theirs.
    hooks.modesListed = [] { Warn("Singular matrix."); };
    hooks.warning = [&](const std::string& message) { shown.push_back(message); };
    const AnalysisResult result = Analyze(ReadBuilding(test::Uniform(3, "1", "1"), '.'), {}, hooks);
    EXPECT_EQ(result.Warnings(), std::vector<std::string>{"Singular matrix."});
    EXPECT_EQ(shown, result.Warnings());
}

TEST(BuildingTest, ReadsTheCellsAsTheGridDoes) {
    const struct {
        const char* name;
        ModelTexts texts;
        std::string message;
        CellLocation cell;
    } rows[] = {
        {"bad mass", {{"1", "x"}, {"1", "1"}}, "'x' is not a valid floating point value", {kMassColumn, 2}},
        {"empty stiffness",
         {{"1", "1"}, {"", "1"}},
         "'' is not a valid floating point value",
         {kStiffColumn, 1}},
        {"zero stiffness",
         {{"1", "1"}, {"1", ","}},
         "The stiffness of storey 2 is 0; a storey stiffness must be positive",
         {kStiffColumn, 2}},
        {"negative stiffness",
         {{"1", "1"}, {"-3", "1"}},
         "The stiffness of storey 1 is negative; a storey stiffness must be positive",
         {kStiffColumn, 1}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        try {
            ReadBuilding(r.texts, ',');
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), r.message);
            EXPECT_EQ(e.Cell(), r.cell);
        }
    }
    const Building b = ReadBuilding({{"1,5", " 2E1 "}, {"3", "4e+00"}}, ',');
    ASSERT_EQ(b.StoreyCount(), 2);
    EXPECT_EQ(b.At(1), (Storey{1.5, 3.0, {}, {}, {}}));
    EXPECT_EQ(b.At(2), (Storey{20.0, 4.0, {}, {}, {}}));
    EXPECT_EQ(b.Units(), UnitSystem::TonneKilonewtonMetre);
}

TEST(BuildingTest, KeepsWhatWasReadInTheStateUpToTheFailure) {
    AnalysisState s;
    EXPECT_THROW(ReadBuilding({{"7", "x", "9"}, {"1", "2", "3"}}, '.', &s), Error);
    EXPECT_EQ(s.Mass[1], 7.0);
    EXPECT_EQ(s.Stiff[2], 2.0); // the bad row's stiffness is read before its mass
    EXPECT_EQ(s.Mass[2], 0.0);
    EXPECT_EQ(s.Stiff[3], 0.0);
}

TEST(BuildingTest, FromNumbersChecksCountAndStiffness) {
    const std::vector<Real> one{1.0};
    const std::vector<Real> two{1.0, 2.0};
    const std::vector<Real> bad{1.0, 0.0};
    const std::vector<Real> many(21, 1.0);
    EXPECT_EQ(MessageOf([&] { Building::FromNumbers(one, one); }), "A building has 2 to 20 storeys, not 1");
    EXPECT_EQ(MessageOf([&] { Building::FromNumbers(many, many); }),
              "A building has 2 to 20 storeys, not 21");
    EXPECT_EQ(MessageOf([&] { Building::FromNumbers(two, one); }),
              "The building has 2 masses and 1 stiffnesses; every storey needs one of each");
    EXPECT_EQ(MessageOf([&] { Building::FromNumbers(two, bad); }),
              "The stiffness of storey 2 is 0; a storey stiffness must be positive");
    const Building b = Building::FromNumbers(two, two, "test");
    EXPECT_EQ(b.Name(), "test");
    EXPECT_EQ(b.Storeys(), ReadBuilding({{"1", "2"}, {"1", "2"}}, '.').Storeys());
}

TEST(BuildingTest, UnitSystemsByName) {
    const struct {
        const char* name;
        UnitSystem units;
        Real gravity;
    } rows[] = {
        {"t-kN-m", UnitSystem::TonneKilonewtonMetre, 9.81},
        {"kg-N-m", UnitSystem::KilogramNewtonMetre, 9.81},
        {"kip-in", UnitSystem::KipInch, 386.1},
        {"kip-ft", UnitSystem::KipFoot, 32.17},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(UnitSystemName(r.units), r.name);
        EXPECT_EQ(ParseUnitSystem(r.name), r.units);
        EXPECT_EQ(StandardGravity(r.units), r.gravity);
    }
    EXPECT_EQ(ParseUnitSystem("KIP-IN"), UnitSystem::KipInch);
    EXPECT_EQ(MessageOf([] { ParseUnitSystem("SI"); }),
              "'SI' is not a unit system; the systems are t-kN-m, kg-N-m, kip-in, kip-ft");
}

} // namespace
} // namespace modeshape
