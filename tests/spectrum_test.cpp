// Design spectra at the corners of the codes' formulas, their tables, the table spectrum and the text
// form.
#include "TestModels.h"
#include "analysis/Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace modeshape {
namespace {

using test::MessageOf;

// Just below and just above a branch point the curve agrees with its value there.
void ExpectContinuousAt(const Spectrum& s, double t) {
    SCOPED_TRACE(t);
    const double at = s.Evaluate(t);
    EXPECT_NEAR(s.Evaluate(t * (1.0 - 1e-10)), at, 1e-8 * at);
    EXPECT_NEAR(s.Evaluate(t * (1.0 + 1e-10)), at, 1e-8 * at);
}

// --- GB 50011 ---

TEST(Gb50011Test, FivePercentDampingCorners) {
    // zeta = 0.05: gamma = 0.9, eta1 = 0.02, eta2 = 1.
    const Spectrum s(Gb50011Parameters{0.08, 0.35, 0.05});
    const double a = 0.08;
    EXPECT_NEAR(s.Evaluate(0.0), 0.45 * a, 1e-15);
    EXPECT_NEAR(s.Evaluate(0.05), (0.45 + 0.55 * 0.5) * a, 1e-15);
    EXPECT_NEAR(s.Evaluate(0.1), a, 1e-15);
    EXPECT_NEAR(s.Evaluate(0.2), a, 1e-15);
    EXPECT_NEAR(s.Evaluate(0.35), a, 1e-15);
    EXPECT_NEAR(s.Evaluate(1.0), std::pow(0.35 / 1.0, 0.9) * a, 1e-15);
    EXPECT_NEAR(s.Evaluate(1.75), std::pow(0.2, 0.9) * a, 1e-15);
    EXPECT_NEAR(s.Evaluate(3.0), (std::pow(0.2, 0.9) - 0.02 * (3.0 - 1.75)) * a, 1e-15);
    EXPECT_NEAR(s.Evaluate(6.0), (std::pow(0.2, 0.9) - 0.02 * (6.0 - 1.75)) * a, 1e-15);
    for (const double t : {0.1, 0.35, 1.75})
        ExpectContinuousAt(s, t);
}

TEST(Gb50011Test, OtherDampingRatios) {
    struct Case {
        double zeta, gamma, eta1, eta2;
    };
    // gamma = 0.9 + (0.05 - z) / (0.3 + 6 z), eta1 = 0.02 + (0.05 - z) / (4 + 32 z) >= 0,
    // eta2 = 1 + (0.05 - z) / (0.08 + 1.6 z) >= 0.55, worked out for each ratio.
    const Case cases[] = {
        {0.02, 0.9 + 0.03 / 0.42, 0.02 + 0.03 / 4.64, 1.0 + 0.03 / 0.112},
        {0.10, 0.9 - 0.05 / 0.9, 0.02 - 0.05 / 7.2, 1.0 - 0.05 / 0.24},
        // Both limits bite: eta1 would be 0.02 - 0.35 / 16.8 < 0, eta2 1 - 0.35 / 0.72 < 0.55.
        {0.40, 0.9 - 0.35 / 2.7, 0.0, 0.55},
    };
    const double a = 0.16;
    const double tg = 0.45;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zeta);
        const Gb50011Factors f = Gb50011DampingFactors(c.zeta);
        EXPECT_NEAR(static_cast<double>(f.Gamma), c.gamma, 1e-15);
        EXPECT_NEAR(static_cast<double>(f.Eta1), c.eta1, 1e-15);
        EXPECT_NEAR(static_cast<double>(f.Eta2), c.eta2, 1e-15);
        const Spectrum s(Gb50011Parameters{a, tg, c.zeta});
        EXPECT_NEAR(s.Evaluate(0.0), 0.45 * a, 1e-15);
        EXPECT_NEAR(s.Evaluate(0.1), c.eta2 * a, 1e-15);
        EXPECT_NEAR(s.Evaluate(tg), c.eta2 * a, 1e-15);
        EXPECT_NEAR(s.Evaluate(5 * tg), std::pow(0.2, c.gamma) * c.eta2 * a, 1e-15);
        EXPECT_NEAR(s.Evaluate(6.0), (c.eta2 * std::pow(0.2, c.gamma) - c.eta1 * (6.0 - 5 * tg)) * a, 1e-15);
        for (const double t : {0.1, tg, 5 * tg})
            ExpectContinuousAt(s, t);
    }
}

TEST(Gb50011Test, AlphaMaxTable) {
    const double frequent[] = {0.04, 0.08, 0.12, 0.16, 0.24, 0.32};
    const double rare[] = {0.28, 0.50, 0.72, 0.90, 1.20, 1.40};
    const char* names[] = {"6", "7", "7 (0.15g)", "8", "8 (0.30g)", "9"};
    for (std::size_t i = 0; i < kSeismicIntensities.size(); ++i) {
        const SeismicIntensity intensity = kSeismicIntensities[i];
        EXPECT_EQ(IntensityName(intensity), names[i]);
        EXPECT_EQ(Gb50011AlphaMax(intensity, EarthquakeLevel::Frequent), frequent[i]) << names[i];
        EXPECT_EQ(Gb50011AlphaMax(intensity, EarthquakeLevel::Rare), rare[i]) << names[i];
    }
}

TEST(Gb50011Test, CharacteristicPeriodTable) {
    const double tg[3][5] = {
        {0.20, 0.25, 0.35, 0.45, 0.65}, {0.25, 0.30, 0.40, 0.55, 0.75}, {0.30, 0.35, 0.45, 0.65, 0.90}};
    const char* sites[] = {"I0", "I1", "II", "III", "IV"};
    for (int group = 1; group <= kDesignGroups; ++group)
        for (std::size_t c = 0; c < kSiteClasses.size(); ++c) {
            const SiteClass site = kSiteClasses[c];
            SCOPED_TRACE(std::to_string(group) + " " + sites[c]);
            EXPECT_EQ(SiteClassName(site), sites[c]);
            EXPECT_EQ(Gb50011Tg(group, site, EarthquakeLevel::Frequent), tg[group - 1][c]);
            // Rare earthquakes: 0.05 s longer.
            EXPECT_NEAR(Gb50011Tg(group, site, EarthquakeLevel::Rare), tg[group - 1][c] + 0.05, 1e-15);
        }
    EXPECT_EQ(MessageOf([] { Gb50011Tg(4, SiteClass::II, EarthquakeLevel::Frequent); }),
              "GB 50011 has design groups 1 to 3, not 4");
}

// --- ASCE 7 ---

TEST(Asce7Test, Corners) {
    // T0 = 0.2 * 0.6 / 1.0 = 0.12 s, TS = 0.6 s, TL = 8 s.
    const Spectrum s(Asce7Parameters{1.0, 0.6, 8.0});
    EXPECT_NEAR(s.Evaluate(0.0), 0.4, 1e-15);
    EXPECT_NEAR(s.Evaluate(0.06), 0.4 + 0.6 * 0.5, 1e-15);
    EXPECT_NEAR(s.Evaluate(0.12), 1.0, 1e-15);
    EXPECT_NEAR(s.Evaluate(0.3), 1.0, 1e-15);
    EXPECT_NEAR(s.Evaluate(0.6), 1.0, 1e-15);
    EXPECT_NEAR(s.Evaluate(1.2), 0.5, 1e-15);
    EXPECT_NEAR(s.Evaluate(8.0), 0.6 / 8.0, 1e-15);
    EXPECT_NEAR(s.Evaluate(16.0), 0.6 * 8.0 / 256.0, 1e-15);
    EXPECT_EQ(s.MaxPeriod(), std::numeric_limits<double>::infinity());
    for (const double t : {0.12, 0.6, 8.0})
        ExpectContinuousAt(s, t);
}

// --- EN 1998-1 ---

TEST(Ec8Test, GroundTables) {
    struct Row {
        double s, tb, tc, td;
    };
    const Row type1[] = {{1.0, 0.15, 0.4, 2.0},
                         {1.2, 0.15, 0.5, 2.0},
                         {1.15, 0.20, 0.6, 2.0},
                         {1.35, 0.20, 0.8, 2.0},
                         {1.4, 0.15, 0.5, 2.0}};
    const Row type2[] = {{1.0, 0.05, 0.25, 1.2},
                         {1.35, 0.05, 0.25, 1.2},
                         {1.5, 0.10, 0.25, 1.2},
                         {1.8, 0.10, 0.30, 1.2},
                         {1.6, 0.05, 0.25, 1.2}};
    for (std::size_t g = 0; g < kGroundTypes.size(); ++g) {
        const GroundType ground = kGroundTypes[g];
        EXPECT_EQ(GroundTypeName(ground), "ABCDE"[g]);
        for (const auto& [type, row] :
             {std::pair{Ec8SpectrumType::Type1, type1[g]}, std::pair{Ec8SpectrumType::Type2, type2[g]}}) {
            SCOPED_TRACE(std::string(1, "ABCDE"[g]) + " type " + std::to_string(static_cast<int>(type)));
            const Ec8GroundParameters p = Ec8Ground(type, ground);
            EXPECT_EQ(p.S, row.s);
            EXPECT_EQ(p.Tb, row.tb);
            EXPECT_EQ(p.Tc, row.tc);
            EXPECT_EQ(p.Td, row.td);
        }
    }
}

TEST(Ec8Test, Corners) {
    // Type 1, ground B: S = 1.2, TB = 0.15, TC = 0.5, TD = 2; ag = 0.25, eta = 1 at 5 %.
    const Spectrum s(Ec8Parameters{Ec8SpectrumType::Type1, GroundType::B, 0.25, 5.0});
    const double agS = 0.25 * 1.2;
    EXPECT_NEAR(s.Evaluate(0.0), agS, 1e-15);
    EXPECT_NEAR(s.Evaluate(0.075), agS * (1.0 + 0.5 * 1.5), 1e-15);
    EXPECT_NEAR(s.Evaluate(0.15), agS * 2.5, 1e-15);
    EXPECT_NEAR(s.Evaluate(0.5), agS * 2.5, 1e-15);
    EXPECT_NEAR(s.Evaluate(1.0), agS * 2.5 * 0.5, 1e-15);
    EXPECT_NEAR(s.Evaluate(2.0), agS * 2.5 * 0.25, 1e-15);
    EXPECT_NEAR(s.Evaluate(4.0), agS * 2.5 * 0.5 * 2.0 / 16.0, 1e-15);
    EXPECT_EQ(s.MaxPeriod(), 4.0);
    for (const double t : {0.15, 0.5, 2.0})
        ExpectContinuousAt(s, t);
}

TEST(Ec8Test, DampingCorrection) {
    // eta = sqrt(10 / (5 + xi)), at least 0.55 (reached at xi = 28.06 %).
    EXPECT_NEAR(static_cast<double>(Ec8DampingCorrection(5.0)), 1.0, 1e-18);
    EXPECT_NEAR(static_cast<double>(Ec8DampingCorrection(2.0)), std::sqrt(10.0 / 7.0), 1e-15);
    EXPECT_NEAR(static_cast<double>(Ec8DampingCorrection(10.0)), std::sqrt(10.0 / 15.0), 1e-15);
    EXPECT_EQ(static_cast<double>(Ec8DampingCorrection(50.0)), 0.55);
    // Type 2, ground D: S = 1.8, TB = 0.1, TC = 0.3, TD = 1.2, with 10 % damping.
    const Spectrum s(Ec8Parameters{Ec8SpectrumType::Type2, GroundType::D, 0.1, 10.0});
    const double eta = std::sqrt(10.0 / 15.0);
    EXPECT_NEAR(s.Evaluate(0.0), 0.18, 1e-15);
    EXPECT_NEAR(s.Evaluate(0.05), 0.18 * (1.0 + 0.5 * (2.5 * eta - 1.0)), 1e-15);
    EXPECT_NEAR(s.Evaluate(0.2), 0.18 * eta * 2.5, 1e-15);
    EXPECT_NEAR(s.Evaluate(0.6), 0.18 * eta * 2.5 * 0.3 / 0.6, 1e-15);
    EXPECT_NEAR(s.Evaluate(3.0), 0.18 * eta * 2.5 * 0.3 * 1.2 / 9.0, 1e-15);
    for (const double t : {0.1, 0.3, 1.2})
        ExpectContinuousAt(s, t);
}

// --- Range ---

TEST(SpectrumRangeTest, PeriodsBeyondTheCodes) {
    const Spectrum gb(Gb50011Parameters{0.08, 0.35, 0.05});
    const Spectrum ec8(Ec8Parameters{Ec8SpectrumType::Type1, GroundType::C, 0.2, 5.0});
    EXPECT_EQ(gb.MaxPeriod(), 6.0);
    EXPECT_NO_THROW(gb.EvaluateMode(1, 6.0));
    EXPECT_EQ(MessageOf([&] { gb.EvaluateMode(1, 6.512); }),
              "Mode 1 has a period of 6.512 s, beyond the 6 s that GB 50011 defines");
    EXPECT_EQ(MessageOf([&] { ec8.EvaluateMode(3, 4.2556); }),
              "Mode 3 has a period of 4.256 s, beyond the 4 s that EN 1998-1 defines");
    // Three decimals would read 6.000: the period is written out in full.
    EXPECT_EQ(MessageOf([&] { gb.EvaluateMode(2, 6.0001); }),
              "Mode 2 has a period of 6.0001 s, beyond the 6 s that GB 50011 defines");
    EXPECT_EQ(MessageOf([&] { gb.Evaluate(7.5); }),
              "A period of 7.5 s is beyond the 6 s that GB 50011 defines");
    EXPECT_EQ(MessageOf([&] { ec8.Evaluate(-0.5); }), "A spectrum has no value at a period of -0.5 s");
    EXPECT_EQ(MessageOf([&] { ec8.EvaluateMode(4, 0.0); }),
              "Mode 4 has a period of 0 s; a spectrum needs a positive period");
    EXPECT_EQ(MessageOf([&] { ec8.Evaluate(std::nan("")); }), "A spectrum has no value at a period of nan s");
}

// --- Parameter checks ---

struct InvalidCase {
    const char* name;
    Spectrum::Definition definition;
    const char* message;
};

class InvalidSpectrumTest : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidSpectrumTest, NamesTheParameter) {
    EXPECT_EQ(MessageOf([] { Spectrum(GetParam().definition); }), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Spectra, InvalidSpectrumTest,
    ::testing::Values(
        InvalidCase{"GbAlphaMax", Gb50011Parameters{0.0, 0.35, 0.05},
                    "GB 50011 spectrum: alpha_max must be greater than 0, not 0"},
        InvalidCase{
            "GbTgLong", Gb50011Parameters{0.08, 1.5, 0.05},
            "GB 50011 spectrum: tg must be from 0.1 s to 1.2 s (the rising branch ends at 0.1 s and 5 tg "
            "may not pass 6 s), not 1.5 s"},
        InvalidCase{
            "GbTgShort", Gb50011Parameters{0.08, 0.05, 0.05},
            "GB 50011 spectrum: tg must be from 0.1 s to 1.2 s (the rising branch ends at 0.1 s and 5 tg "
            "may not pass 6 s), not 0.05 s"},
        InvalidCase{"GbDampingPercent", Gb50011Parameters{0.08, 0.35, 5.0},
                    "GB 50011 spectrum: damping is a ratio between 0 and 1 (0.05 for 5 %), not 5"},
        InvalidCase{"GbDampingZero", Gb50011Parameters{0.08, 0.35, 0.0},
                    "GB 50011 spectrum: damping is a ratio between 0 and 1 (0.05 for 5 %), not 0"},
        InvalidCase{"AsceSds", Asce7Parameters{-1.0, 0.6, 8.0},
                    "ASCE 7 spectrum: sds must be greater than 0, not -1"},
        InvalidCase{"AsceSd1", Asce7Parameters{1.0, 0.0, 8.0},
                    "ASCE 7 spectrum: sd1 must be greater than 0, not 0"},
        InvalidCase{"AsceTl", Asce7Parameters{1.0, 0.6, 0.0},
                    "ASCE 7 spectrum: tl must be greater than 0, not 0 s"},
        InvalidCase{"AsceTlBelowTs", Asce7Parameters{1.0, 0.6, 0.5},
                    "ASCE 7 spectrum: tl (0.5 s) may not be shorter than TS = sd1/sds (0.6 s)"},
        InvalidCase{"Ec8Ag", Ec8Parameters{Ec8SpectrumType::Type1, GroundType::A, 0.0, 5.0},
                    "EN 1998-1 spectrum: ag must be greater than 0, not 0"},
        InvalidCase{"Ec8DampingFraction", Ec8Parameters{Ec8SpectrumType::Type1, GroundType::A, 0.2, 0.05},
                    "EN 1998-1 spectrum: damping is in percent, from 1 to below 100 (5 for 5 %), not 0.05"},
        InvalidCase{"Ec8Type", Ec8Parameters{static_cast<Ec8SpectrumType>(3), GroundType::A, 0.2, 5.0},
                    "EN 1998-1 spectrum: type must be 1 or 2"},
        InvalidCase{"TableOnePoint", SpectrumTable{"one.txt", {{0.1, 0.2}}},
                    "Spectrum table 'one.txt' has fewer than two points"},
        InvalidCase{"TableOrder", SpectrumTable{"", {{0.1, 0.2}, {0.1, 0.3}}},
                    "Spectrum table, point 2: the period 0.1 s is not longer than the 0.1 s before it"},
        InvalidCase{"TableNegative", SpectrumTable{"t", {{0.1, 0.2}, {0.2, -0.3}}},
                    "Spectrum table 't', point 2: the value -0.3 is not 0 or more"}),
    [](const auto& row) { return std::string(row.param.name); });

// --- Table ---

TEST(SpectrumTableTest, LinearBetweenPointsConstantBeyond) {
    const Spectrum s(ParseSpectrumTable("0.1 0.2\n0.5 0.4\n2.0 0.1\n", "site.txt"));
    EXPECT_EQ(s.Evaluate(0.0), 0.2);
    EXPECT_EQ(s.Evaluate(0.05), 0.2);
    EXPECT_EQ(s.Evaluate(0.1), 0.2);
    EXPECT_NEAR(s.Evaluate(0.3), 0.3, 1e-15);
    EXPECT_EQ(s.Evaluate(0.5), 0.4);
    EXPECT_NEAR(s.Evaluate(1.0), 0.4 - 0.3 * (0.5 / 1.5), 1e-15);
    EXPECT_EQ(s.Evaluate(2.0), 0.1);
    EXPECT_EQ(s.Evaluate(50.0), 0.1);
    EXPECT_EQ(s.Description(), "table:site.txt");
    EXPECT_EQ(s.Code(), "table");
}

TEST(SpectrumTableTest, CommentsBlankLinesAndSeparators) {
    const SpectrumTable t = ParseSpectrumTable("# site spectrum, 5 % damping\r\n"
                                               "\r\n"
                                               "0.0, 0.1   # at T = 0\r\n"
                                               "  0.2\t0.25\r"
                                               "1e0;0.125\n"
                                               "   \n"
                                               "+3 0.05",
                                               "x");
    ASSERT_EQ(t.Points.size(), 4u);
    const double expected[4][2] = {{0.0, 0.1}, {0.2, 0.25}, {1.0, 0.125}, {3.0, 0.05}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(t.Points[i].Period, expected[i][0]);
        EXPECT_EQ(t.Points[i].Value, expected[i][1]);
    }
}

TEST(SpectrumTableTest, DocumentedExample) {
    const Spectrum s(ParseSpectrumTable("# site-specific spectrum, 5 % damping\n"
                                        "0.0   0.10\n"
                                        "0.15  0.25\n"
                                        "0.60  0.25\n"
                                        "2.0   0.075\n"
                                        "6.0   0.025\n",
                                        "site.txt"));
    EXPECT_NEAR(s.Evaluate(0.075), 0.175, 1e-15);
    EXPECT_EQ(s.Evaluate(0.4), 0.25);
    EXPECT_NEAR(s.Evaluate(4.0), 0.05, 1e-15);
    EXPECT_EQ(s.Evaluate(8.0), 0.025);
    EXPECT_EQ(MessageOf([] { ParseSpectrumTable("# T S\n0.1 0.2\n0.6 0.3\n0.5 0.2\n", "site.txt"); }),
              "Spectrum table 'site.txt', line 4: the period 0.5 s is not longer than the 0.6 s before it");
}

TEST(SpectrumTableTest, ErrorsNameTheLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"0.1 0.2\n0.2\n", "Spectrum table 'f.txt', line 2: expected a period and a value, found 1 number"},
        {"0.1 0.2 0.3\n", "Spectrum table 'f.txt', line 1: expected a period and a value, found 3 numbers"},
        {"# T Sa\n0.1 0.2\r\n0.2 abc\n",
         "Spectrum table 'f.txt', line 3: 'abc' is not a valid floating point value"},
        {"0,1 0,2\n", "Spectrum table 'f.txt', line 1: expected a period and a value, found 4 numbers"},
        {"0.1 0.2\n0.3 0.2\n0.3 0.1\n",
         "Spectrum table 'f.txt', line 3: the period 0.3 s is not longer than the 0.3 s before it"},
        {"0.5 0.2\n0.3 0.1\n",
         "Spectrum table 'f.txt', line 2: the period 0.3 s is not longer than the 0.5 s "
         "before it"},
        {"-0.1 0.2\n", "Spectrum table 'f.txt', line 1: the period -0.1 s is not a period of 0 s or more"},
        {"0.1 -0.2\n", "Spectrum table 'f.txt', line 1: the value -0.2 is not 0 or more"},
        {"0.1 inf\n", "Spectrum table 'f.txt', line 1: 'inf' is not a valid floating point value"},
        {"0.1 +-2\n", "Spectrum table 'f.txt', line 1: '+-2' is not a valid floating point value"},
        {"0.1 ++2\n", "Spectrum table 'f.txt', line 1: '++2' is not a valid floating point value"},
        {"0.1 1e999\n", "Spectrum table 'f.txt', line 1: '1e999' is not a valid floating point value"},
        {"", "Spectrum table 'f.txt' has fewer than two points"},
        {"# nothing\n0.1 0.2\n", "Spectrum table 'f.txt' has fewer than two points"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageOf([&] { ParseSpectrumTable(c.text, "f.txt"); }), c.message) << c.text;
}

// --- Text form ---

TEST(SpectrumChoiceTest, ReadsEachKind) {
    const auto gb = std::get<Gb50011Parameters>(ParseSpectrumChoice("gb50011:alpha_max=0.08,tg=0.35"));
    EXPECT_EQ(gb.AlphaMax, 0.08);
    EXPECT_EQ(gb.Tg, 0.35);
    EXPECT_EQ(gb.Damping, 0.05);
    const auto gb2 = std::get<Gb50011Parameters>(
        ParseSpectrumChoice("  GB50011 : Damping = 0.03 , TG=0.4, alpha_max=1.2 "));
    EXPECT_EQ(gb2.AlphaMax, 1.2);
    EXPECT_EQ(gb2.Tg, 0.4);
    EXPECT_EQ(gb2.Damping, 0.03);

    const auto asce = std::get<Asce7Parameters>(ParseSpectrumChoice("asce7:sds=1.0,sd1=0.6,tl=8"));
    EXPECT_EQ(asce.Sds, 1.0);
    EXPECT_EQ(asce.Sd1, 0.6);
    EXPECT_EQ(asce.Tl, 8.0);

    const auto ec8 = std::get<Ec8Parameters>(ParseSpectrumChoice("ec8:type=1,ground=B,ag=0.25"));
    EXPECT_EQ(ec8.Type, Ec8SpectrumType::Type1);
    EXPECT_EQ(ec8.Ground, GroundType::B);
    EXPECT_EQ(ec8.Ag, 0.25);
    EXPECT_EQ(ec8.Damping, 5.0);
    const auto ec8b = std::get<Ec8Parameters>(ParseSpectrumChoice("ec8:type=2,ground=e,ag=0.1,damping=2"));
    EXPECT_EQ(ec8b.Type, Ec8SpectrumType::Type2);
    EXPECT_EQ(ec8b.Ground, GroundType::E);
    EXPECT_EQ(ec8b.Damping, 2.0);

    EXPECT_EQ(std::get<SpectrumTableFile>(ParseSpectrumChoice("table:C:\\spectra\\site 1,a.txt")).Path,
              "C:\\spectra\\site 1,a.txt");
}

TEST(SpectrumChoiceTest, CanonicalTextReadsBack) {
    const char* texts[] = {
        "gb50011:alpha_max=0.08,tg=0.35,damping=0.05",
        "asce7:sds=1,sd1=0.6,tl=8",
        "ec8:type=1,ground=B,ag=0.25,damping=5",
        "ec8:type=2,ground=D,ag=0.35,damping=7.5",
        "table:spectra/site.txt",
    };
    for (const char* text : texts) {
        EXPECT_EQ(FormatSpectrumChoice(ParseSpectrumChoice(text)), text);
        if (std::string(text).rfind("table:", 0) != 0) {
            EXPECT_EQ(MakeSpectrum(ParseSpectrumChoice(text), nullptr).Description(), text);
        }
    }
    EXPECT_EQ(FormatSpectrumChoice(ParseSpectrumChoice("GB50011: tg=0.35, alpha_max=0.080")),
              "gb50011:alpha_max=0.08,tg=0.35,damping=0.05");
}

TEST(SpectrumChoiceTest, MakeSpectrumLoadsATable) {
    std::vector<std::string> asked;
    const Spectrum s = MakeSpectrum(ParseSpectrumChoice("table:a.txt"), [&](const std::string& path) {
        asked.push_back(path);
        return std::string("0 0.1\n1 0.3\n");
    });
    EXPECT_EQ(asked, std::vector<std::string>{"a.txt"});
    EXPECT_NEAR(s.Evaluate(0.5), 0.2, 1e-15);
    EXPECT_EQ(s.Description(), "table:a.txt");
    EXPECT_EQ(MessageOf([] {
                  MakeSpectrum(ParseSpectrumChoice("table:b.txt"),
                               [](const std::string&) { return "0 1\n"; });
              }),
              "Spectrum table 'b.txt' has fewer than two points");
}

TEST(SpectrumChoiceTest, ErrorsSayWhatIsWrong) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "No spectrum is given; write e.g. gb50011:alpha_max=0.08,tg=0.35"},
        {"gb50011", "'gb50011' is not a spectrum; write kind:parameters, e.g. gb50011:alpha_max=0.08,tg=0.35 "
                    "(the kinds are gb50011, asce7, ec8, ec8d and table)"},
        {"nbc:x=1", "Unknown spectrum kind 'nbc'; the kinds are gb50011, asce7, ec8, ec8d and table"},
        {"gb50011:", "gb50011 needs alpha_max; write e.g. gb50011:alpha_max=0.08,tg=0.35"},
        {"gb50011:alpha_max=0.08", "gb50011 needs tg; write e.g. gb50011:alpha_max=0.08,tg=0.35"},
        {"asce7:sds=1,sd1=0.6", "asce7 needs tl; write e.g. asce7:sds=1.0,sd1=0.6,tl=8"},
        {"ec8:ground=B,ag=0.2", "ec8 needs type; write e.g. ec8:type=1,ground=B,ag=0.25"},
        {"gb50011:alpha_max=0.08,tg=0.35,zeta=0.05",
         "gb50011 has no parameter 'zeta'; its parameters are alpha_max, tg and damping"},
        {"gb50011:alpha_max=0.08,tg=0.35,tg=0.4", "gb50011: tg is given twice"},
        {"gb50011:alpha_max=0.08,tg", "gb50011: 'tg' is not name=value (decimals are written with '.')"},
        {"gb50011:alpha_max=0.08,tg=", "gb50011: tg has no value"},
        {"gb50011:alpha_max=0.08,,tg=0.35",
         "gb50011: a parameter is empty; write name=value, separated by commas"},
        {"gb50011:alpha_max=0.08,tg=0,35", "gb50011: '35' is not name=value (decimals are written with '.')"},
        {"gb50011:alpha_max=0.08,tg=0.35s", "gb50011: tg: '0.35s' is not a valid floating point value"},
        {"gb50011:alpha_max=8%,tg=0.35", "gb50011: alpha_max: '8%' is not a valid floating point value"},
        {"gb50011:alpha_max=0.08,tg=0.35,damping=5",
         "GB 50011 spectrum: damping is a ratio between 0 and 1 (0.05 for 5 %), not 5"},
        {"asce7:sds=1,sd1=0.6,tl=nan", "asce7: tl: 'nan' is not a valid floating point value"},
        {"ec8:type=3,ground=B,ag=0.2", "ec8: type must be 1 or 2, not '3'"},
        {"ec8:type=1,ground=S1,ag=0.2",
         "ec8: ground must be A, B, C, D or E, not 'S1' (grounds S1 and S2 need a "
         "spectrum of their own, given as a table)"},
        {"ec8:type=1,ground=B,ag=0.2,damping=0.05",
         "EN 1998-1 spectrum: damping is in percent, from 1 to below 100 (5 for 5 %), not 0.05"},
        {"table:", "table: the file name is missing; write table:FILE"},
        {"table:   ", "table: the file name is missing; write table:FILE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageOf([&] { ParseSpectrumChoice(c.text); }), c.message) << c.text;
}

} // namespace
} // namespace modeshape
