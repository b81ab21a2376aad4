// Response-spectrum analysis: a two-storey building worked by hand, the combination rules at their
// limits, and the built-in example.
#include "TestModels.h"
#include "analysis/ResponseSpectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace modeshape {
namespace {

using test::MessageOf;

using test::Calculated;

Spectrum Flat(double value) { return Spectrum(SpectrumTable{"flat", {{0.0, value}, {100.0, value}}}); }

// The CQC correlation as the formula reads.
double Rho(double omegaJ, double omegaK, double zeta) {
    const double r = omegaJ / omegaK;
    return 8 * zeta * zeta * (1 + r) * std::pow(r, 1.5) /
           ((1 - r * r) * (1 - r * r) + 4 * zeta * zeta * r * (1 + r) * (1 + r));
}

// Masses 2 and 1, stiffnesses 3 and 1 (worked in modal_test.cpp): lambda = (3 -/+ sqrt 3) / 2 and the
// participating shapes Gamma phi are (1/2, (1 + sqrt 3) / 2) and (1/2, (1 - sqrt 3) / 2). With S = 0.1,
// scale 2 and g = 10, Sa = 2 for both modes, so the modal forces m Gamma phi Sa are (2, 1 + sqrt 3) and
// (2, 1 - sqrt 3), the shears (3 + sqrt 3, 1 + sqrt 3) and (3 - sqrt 3, 1 - sqrt 3), the displacements
// Gamma phi Sa / lambda.
class TwoStoreyResponseTest : public ::testing::Test {
protected:
    const double r3 = std::sqrt(3.0);
    const double lambda[2] = {(3 - r3) / 2, (3 + r3) / 2};
    const double force[2][2] = {{2, 1 + r3}, {2, 1 - r3}};
    const double shear[2][2] = {{3 + r3, 1 + r3}, {3 - r3, 1 - r3}};
    const double displacement[2][2] = {{1 / lambda[0], (1 + r3) / lambda[0]},
                                       {1 / lambda[1], (1 - r3) / lambda[1]}};

    AnalysisState s = Calculated({{"2", "1"}, {"3", "1"}});
    ModalProperties mp = ComputeModalProperties(s);
    Spectrum spectrum = Flat(0.1);

    ResponseSpectrumResult Run(ModalCombination combination) const {
        ResponseSpectrumOptions o;
        o.Scale = 2.0;
        o.Gravity = 10.0;
        o.Combination = combination;
        return ComputeResponseSpectrum(s, mp, spectrum, o);
    }
};

TEST_F(TwoStoreyResponseTest, ModalResponses) {
    const ResponseSpectrumResult r = Run(ModalCombination::Srss);
    ASSERT_EQ(r.Modes.size(), 2u);
    for (int j = 0; j < 2; ++j) {
        const ModeResponse& m = r.Modes[j];
        SCOPED_TRACE(j + 1);
        EXPECT_EQ(m.Mode, j + 1);
        EXPECT_NEAR(m.CircularFrequency, std::sqrt(lambda[j]), 1e-13);
        EXPECT_NEAR(m.Period, 2 * M_PI / std::sqrt(lambda[j]), 1e-12);
        EXPECT_EQ(m.SpectralValue, 0.1);
        EXPECT_NEAR(m.Acceleration, 2.0, 1e-15);
        EXPECT_NEAR(m.BaseShear, shear[j][0], 1e-13);
        for (int i = 1; i <= 2; ++i) {
            EXPECT_NEAR(m.Force[i], force[j][i - 1], 1e-13) << "storey " << i;
            EXPECT_NEAR(m.Shear[i], shear[j][i - 1], 1e-13) << "storey " << i;
            EXPECT_NEAR(m.Displacement[i], displacement[j][i - 1], 1e-12) << "storey " << i;
        }
        EXPECT_NEAR(m.Drift[1], displacement[j][0], 1e-12);
        EXPECT_NEAR(m.Drift[2], displacement[j][1] - displacement[j][0], 1e-12);
    }
}

TEST_F(TwoStoreyResponseTest, SrssCombination) {
    const ResponseSpectrumResult r = Run(ModalCombination::Srss);
    const auto srss = [](double a, double b) { return std::sqrt(a * a + b * b); };
    EXPECT_EQ(r.Storeys, 2);
    EXPECT_EQ(r.SpectrumDescription, "table:flat");
    EXPECT_NEAR(r.BaseShear, std::sqrt(24.0), 1e-13);
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(r.Force[i], std::sqrt(8.0), 1e-13);
        EXPECT_NEAR(r.Shear[i], srss(shear[0][i - 1], shear[1][i - 1]), 1e-13);
        EXPECT_NEAR(r.Displacement[i], srss(displacement[0][i - 1], displacement[1][i - 1]), 1e-12);
    }
    EXPECT_NEAR(r.Drift[2],
                srss(displacement[0][1] - displacement[0][0], displacement[1][1] - displacement[1][0]),
                1e-12);
    // A combined drift is not the difference of combined displacements.
    EXPECT_GT(std::fabs(r.Drift[2] - (r.Displacement[2] - r.Displacement[1])), 0.1);
}

TEST_F(TwoStoreyResponseTest, CqcCombination) {
    const ResponseSpectrumResult r = Run(ModalCombination::Cqc);
    const double rho = Rho(std::sqrt(lambda[0]), std::sqrt(lambda[1]), 0.05);
    const auto cqc = [&](double a, double b) { return std::sqrt(a * a + b * b + 2 * rho * a * b); };
    EXPECT_NEAR(r.BaseShear, cqc(shear[0][0], shear[1][0]), 1e-13);
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(r.Force[i], cqc(force[0][i - 1], force[1][i - 1]), 1e-13);
        EXPECT_NEAR(r.Shear[i], cqc(shear[0][i - 1], shear[1][i - 1]), 1e-13);
        EXPECT_NEAR(r.Displacement[i], cqc(displacement[0][i - 1], displacement[1][i - 1]), 1e-12);
    }
}

TEST(CombinationTest, CorrelationFormula) {
    EXPECT_EQ(CqcCorrelation(7.0, 7.0, 0.05), 1.0);
    EXPECT_NEAR(CqcCorrelation(1.0, 2.0, 0.05), Rho(1.0, 2.0, 0.05), 1e-15);
    EXPECT_NEAR(CqcCorrelation(2.0, 1.0, 0.05), CqcCorrelation(1.0, 2.0, 0.05), 1e-15);
    // r = 1/2, zeta = 0.05: 0.02 * 1.5 * 0.5^1.5 / (0.75^2 + 0.01 * 0.5 * 2.25).
    EXPECT_NEAR(CqcCorrelation(1.0, 2.0, 0.05), 0.03 * std::sqrt(0.125) / (0.5625 + 0.01125), 1e-15);
    const std::vector<Real> rho = CqcCorrelations(std::vector<Real>{1.0, 2.0, 3.0}, 0.02);
    ASSERT_EQ(rho.size(), 9u);
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(rho[j * 3 + k], Rho(j + 1.0, k + 1.0, 0.02), 1e-15);
}

TEST(CombinationTest, CqcTendsToSrssForSeparatedModes) {
    const std::vector<Real> responses = {3.0, -4.0, 2.0};
    const std::vector<Real> omegas = {1.0, 1e3, 1e6};
    EXPECT_NEAR(CombineSrss(responses), std::sqrt(29.0), 1e-15);
    EXPECT_NEAR(CombineCqc(responses, CqcCorrelations(omegas, 0.05)), std::sqrt(29.0), 1e-5);
    EXPECT_NEAR(CombineCqc(responses, CqcCorrelations(std::vector<Real>{1.0, 2.0, 4.0}, 1e-4)),
                std::sqrt(29.0), 1e-6);
}

TEST(CombinationTest, CqcIsTheAlgebraicSumForEqualFrequencies) {
    const std::vector<Real> omegas = {5.0, 5.0, 5.0};
    EXPECT_NEAR(CombineCqc(std::vector<Real>{1.0, 2.0, 3.0}, CqcCorrelations(omegas, 0.05)), 6.0, 1e-15);
    EXPECT_NEAR(CombineCqc(std::vector<Real>{3.0, -1.0, 2.0}, CqcCorrelations(omegas, 0.05)), 4.0, 1e-15);
}

TEST(CombinationTest, NegativeRoundOffIsZeroButANegativeSumIsNot) {
    const std::vector<Real> responses = {1.0, -1.0};
    // Correlations one rounding above 1: the double sum comes out as -2.2e-16 of a total of 4.
    const double above = std::nextafter(1.0, 2.0);
    EXPECT_EQ(CombineCqc(responses, std::vector<Real>{1.0, above, above, 1.0}), 0.0);
    EXPECT_EQ(MessageOf([&] {
                  CombineCqc(responses, std::vector<Real>{1.0, 2.0, 2.0, 1.0});
              }),
              kInvalidOperation);
    EXPECT_EQ(MessageOf([&] { CombineCqc(responses, std::vector<Real>{1.0}); }),
              "The CQC correlations do not match the number of modal responses");
}

TEST(CombinationTest, Names) {
    EXPECT_EQ(CombinationName(ModalCombination::Srss), "SRSS");
    EXPECT_EQ(CombinationName(ModalCombination::Cqc), "CQC");
    EXPECT_EQ(ParseCombination("srss"), ModalCombination::Srss);
    EXPECT_EQ(ParseCombination("CQC"), ModalCombination::Cqc);
    EXPECT_EQ(MessageOf([] { ParseCombination("abs"); }), "Unknown modal combination 'abs'; use SRSS or CQC");
}

TEST(ResponseSpectrumTest, DefaultModelBaseShears) {
    const AnalysisState s = Calculated(DefaultModel);
    const ModalProperties mp = ComputeModalProperties(s);
    const Spectrum gb(Gb50011Parameters{0.08, 0.35, 0.05});
    ResponseSpectrumOptions o;
    o.Combination = ModalCombination::Srss;
    const ResponseSpectrumResult srss = ComputeResponseSpectrum(s, mp, gb, o);
    o.Combination = ModalCombination::Cqc;
    const ResponseSpectrumResult cqc = ComputeResponseSpectrum(s, mp, gb, o);
    EXPECT_EQ(FormatFixed(srss.BaseShear, 2, '.'), "1554.54");
    EXPECT_EQ(FormatFixed(cqc.BaseShear, 2, '.'), "1563.84");
    EXPECT_EQ(cqc.SpectrumDescription, "gb50011:alpha_max=0.08,tg=0.35,damping=0.05");

    // The first mode lies on the curved branch: alpha = (0.35 / T)^0.9 * 0.08, Sa = alpha g.
    const ModeResponse& first = cqc.Modes[0];
    EXPECT_NEAR(first.SpectralValue, std::pow(0.35 / s.Period[1], 0.9) * 0.08, 1e-15);
    EXPECT_NEAR(first.Acceleration, first.SpectralValue * 9.81, 1e-14);
    EXPECT_NEAR(first.BaseShear, mp.Modes[0].EffectiveMass * first.Acceleration, 1e-10);
    for (const ModeResponse& m : cqc.Modes)
        EXPECT_NEAR(m.Shear[1], m.BaseShear, 1e-9 * std::fabs(m.BaseShear) + 1e-12) << "mode " << m.Mode;
}

TEST(ResponseSpectrumTest, PeriodBeyondTheCode) {
    // Unit masses and stiffnesses: periods 10.166 and 3.883.
    const AnalysisState s = Calculated({{"1", "1"}, {"1", "1"}});
    const ModalProperties mp = ComputeModalProperties(s);
    EXPECT_EQ(MessageOf([&] {
                  ComputeResponseSpectrum(s, mp, Spectrum(Gb50011Parameters{0.08, 0.35, 0.05}), {});
              }),
              "Mode 1 has a period of 10.166 s, beyond the 6 s that GB 50011 defines");
    EXPECT_EQ(MessageOf([&] {
                  ComputeResponseSpectrum(
                      s, mp, Spectrum(Ec8Parameters{Ec8SpectrumType::Type1, GroundType::A, 0.2, 5.0}), {});
              }),
              "Mode 1 has a period of 10.166 s, beyond the 4 s that EN 1998-1 defines");
    EXPECT_NO_THROW(ComputeResponseSpectrum(s, mp, Spectrum(Asce7Parameters{1.0, 0.6, 8.0}), {}));
}

TEST(ResponseSpectrumTest, ResultsAndOptionsAreChecked) {
    const AnalysisState s = Calculated(DefaultModel);
    const ModalProperties mp = ComputeModalProperties(s);
    const Spectrum spectrum = Flat(0.2);

    EXPECT_EQ(MessageOf([&] { ComputeResponseSpectrum(AnalysisState{}, mp, spectrum, {}); }),
              "There are no complete results; run Calc first");
    const AnalysisState other = Calculated({{"1", "1"}, {"1", "1"}});
    EXPECT_EQ(MessageOf([&] { ComputeResponseSpectrum(other, mp, spectrum, {}); }),
              "The modal properties are not those of the last calculation; compute them again");

    const struct {
        ResponseSpectrumOptions options;
        const char* message;
    } cases[] = {
        {{5.0, 9.81, 1.0, ModalCombination::Cqc},
         "The damping ratio of the modal combination is a ratio between 0 and 1 (0.05 for 5 %), not 5"},
        {{0.0, 9.81, 1.0, ModalCombination::Srss},
         "The damping ratio of the modal combination is a ratio between 0 and 1 (0.05 for 5 %), not 0"},
        {{0.05, 0.0, 1.0, ModalCombination::Cqc},
         "The acceleration of gravity must be greater than 0, not 0"},
        {{0.05, 9.81, -1.0, ModalCombination::Cqc},
         "The spectrum scale factor must be greater than 0, not -1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageOf([&] { ComputeResponseSpectrum(s, mp, spectrum, c.options); }), c.message);
}

} // namespace
} // namespace modeshape
