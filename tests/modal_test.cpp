// Modal properties against closed forms, hand-worked buildings and LAPACK's generalised eigensolver.
#include "TestModels.h"
#include "analysis/ModalProperties.h"

#include <gtest/gtest.h>
#include <lapacke.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace modeshape {
namespace {

constexpr long double kPi = 3.141592653589793238462643383279503L;

using test::Calculated;

// The participation factor times the shape: the part of the unit base displacement pattern that the mode
// carries. It does not depend on how the shape is scaled or on its sign.
double ParticipatingShape(const ModeProperties& m, int storey) { return m.Participation * m.Shape[storey]; }

TEST(ModalPropertiesTest, DefaultModelFigures) {
    const AnalysisState s = Calculated(DefaultModel);
    const ModalProperties mp = ComputeModalProperties(s);
    ASSERT_EQ(mp.Storeys, 12);
    ASSERT_EQ(mp.Modes.size(), 12u);
    // The sum of the twelve mass texts.
    EXPECT_NEAR(mp.TotalMass, 7940.295, 1e-9);
    EXPECT_EQ(FormatFixed(mp.Modes[0].Participation, 7, '.'), "1.2779056");
    EXPECT_EQ(FormatFixed(100.0 * mp.Modes[0].MassRatio, 2, '.'), "82.63");
    EXPECT_EQ(mp.ModesForRequiredMass, 2);
    EXPECT_LT(mp.Modes[0].CumulativeRatio, 0.9);
    EXPECT_GE(mp.Modes[1].CumulativeRatio, 0.9);
}

TEST(ModalPropertiesTest, PeriodOrderShapesAndFrequencies) {
    const AnalysisState s = Calculated(DefaultModel);
    const ModalProperties mp = ComputeModalProperties(s);
    for (int p = 1; p <= 12; ++p) {
        const ModeProperties& m = mp.Modes[p - 1];
        SCOPED_TRACE(p);
        EXPECT_EQ(m.Mode, p);
        EXPECT_EQ(m.EigenIndex, s.ModeOrder[p]);
        EXPECT_EQ(m.Period, s.Period[p]);
        // The frequency the window shows, and omega^2 back to the eigenvalue.
        EXPECT_EQ(m.Frequency, static_cast<Real>(1.0L / s.Period[p]));
        EXPECT_NEAR(m.CircularFrequency * m.CircularFrequency, s.EigenValue[m.EigenIndex],
                    1e-13 * s.EigenValue[m.EigenIndex]);
        for (int i = 1; i <= 12; ++i)
            EXPECT_EQ(m.Shape[i], s.NormShape[m.EigenIndex][i]);
        // Effective mass = Gamma^2 times the generalised mass, and Gamma L.
        EXPECT_NEAR(m.EffectiveMass, m.Participation * m.Participation * m.GeneralisedMass,
                    1e-12 * mp.TotalMass);
        EXPECT_NEAR(m.EffectiveMass, m.Participation * m.Excitation, 1e-12 * mp.TotalMass);
    }
}

TEST(ModalPropertiesTest, EffectiveMassesSumToTheTotalMass) {
    std::vector<ModelTexts> buildings = {DefaultModel};
    test::RandomBuildings random(5150);
    for (int trial = 0; trial < 100; ++trial)
        buildings.push_back(random.Next());
    for (std::size_t t = 0; t < buildings.size(); ++t) {
        SCOPED_TRACE(t);
        AnalysisState s;
        ASSERT_NO_THROW(test::RunAll(s, buildings[t]));
        const ModalProperties mp = ComputeModalProperties(s);
        long double total = 0.0L;
        long double effective = 0.0L;
        for (int i = 1; i <= mp.Storeys; ++i)
            total += s.Mass[i];
        for (const ModeProperties& m : mp.Modes)
            effective += m.EffectiveMass;
        EXPECT_NEAR(static_cast<double>(effective / total), 1.0, 1e-12);
        EXPECT_NEAR(mp.Modes.back().CumulativeRatio, 1.0, 1e-12);
        // The participating shapes add up to the unit excitation at every storey.
        for (int i = 1; i <= mp.Storeys; ++i) {
            long double sum = 0.0L;
            for (const ModeProperties& m : mp.Modes)
                sum += ParticipatingShape(m, i);
            EXPECT_NEAR(static_cast<double>(sum), 1.0, 1e-10) << "storey " << i;
        }
    }
}

// Equal masses m and stiffnesses: phi_i = sin(i theta), theta = (2j - 1) pi / (2n + 1). Then
// sum sin(i theta) = cot(theta / 2) / 2 and sum sin^2(i theta) = (2n + 1) / 4, so
// Gamma phi_i = 2 cot(theta / 2) sin(i theta) / (2n + 1) and M* = m cot^2(theta / 2) / (2n + 1).
TEST(ModalPropertiesTest, UniformBuildingsMatchTheClosedForm) {
    const double m = 3.5;
    for (int n = MinStoreys; n <= MaxStoreys; ++n) {
        SCOPED_TRACE(n);
        const AnalysisState s = Calculated(test::Uniform(n, "3.5", "2000"));
        const ModalProperties mp = ComputeModalProperties(s);
        EXPECT_NEAR(mp.TotalMass, n * m, 1e-12 * n * m);
        int needed = 0;
        long double cumulative = 0.0L;
        for (int j = 1; j <= n; ++j) {
            const ModeProperties& mode = mp.Modes[j - 1];
            const long double theta = (2.0L * j - 1.0L) * kPi / (2.0L * n + 1.0L);
            const long double cot = 1.0L / std::tan(theta / 2.0L);
            const long double effective = m * cot * cot / (2.0L * n + 1.0L);
            EXPECT_NEAR(mode.EffectiveMass, static_cast<double>(effective), 1e-11 * n * m) << "mode " << j;
            cumulative += effective / (n * m);
            if (needed == 0 && cumulative >= 0.9L)
                needed = j;
            for (int i = 1; i <= n; ++i)
                EXPECT_NEAR(ParticipatingShape(mode, i),
                            static_cast<double>(2.0L * cot * std::sin(i * theta) / (2.0L * n + 1.0L)), 1e-10)
                    << "mode " << j << " storey " << i;
        }
        EXPECT_EQ(mp.ModesForRequiredMass, needed);
    }
}

// Masses 2 and 1, stiffnesses 3 and 1: K = [[4, -1], [-1, 1]], M = diag(2, 1), so 2 lambda^2 - 6 lambda
// + 3 = 0, lambda = (3 -/+ sqrt 3) / 2, and the second row gives phi_1 = (1 - lambda) phi_2.
// Mode 1: phi = ((sqrt 3 - 1) / 2, 1), L = sqrt 3, phi'M phi = 3 - sqrt 3, Gamma = (sqrt 3 + 1) / 2,
// M* = (3 + sqrt 3) / 2. Mode 2: phi = (-(sqrt 3 + 1) / 2, 1) up to scale, M* = (3 - sqrt 3) / 2,
// Gamma phi = (1/2, -(sqrt 3 - 1) / 2).
TEST(ModalPropertiesTest, TwoStoreysByHand) {
    const AnalysisState s = Calculated({{"2", "1"}, {"3", "1"}});
    const ModalProperties mp = ComputeModalProperties(s);
    const double r3 = std::sqrt(3.0);
    ASSERT_EQ(mp.Modes.size(), 2u);
    const ModeProperties& first = mp.Modes[0];
    const ModeProperties& second = mp.Modes[1];
    EXPECT_DOUBLE_EQ(mp.TotalMass, 3.0);

    EXPECT_NEAR(first.Period, 2.0 * M_PI / std::sqrt((3.0 - r3) / 2.0), 1e-13);
    EXPECT_NEAR(first.CircularFrequency, std::sqrt((3.0 - r3) / 2.0), 1e-13);
    EXPECT_NEAR(first.Shape[1], (r3 - 1.0) / 2.0, 1e-14);
    EXPECT_EQ(first.Shape[2], 1.0);
    EXPECT_NEAR(first.Excitation, r3, 1e-14);
    EXPECT_NEAR(first.GeneralisedMass, 3.0 - r3, 1e-14);
    EXPECT_NEAR(first.Participation, (r3 + 1.0) / 2.0, 1e-14);
    EXPECT_NEAR(first.EffectiveMass, (3.0 + r3) / 2.0, 1e-14);
    EXPECT_NEAR(first.MassRatio, (3.0 + r3) / 6.0, 1e-14);

    EXPECT_NEAR(second.CircularFrequency, std::sqrt((3.0 + r3) / 2.0), 1e-13);
    EXPECT_NEAR(second.EffectiveMass, (3.0 - r3) / 2.0, 1e-14);
    EXPECT_NEAR(ParticipatingShape(second, 1), 0.5, 1e-14);
    EXPECT_NEAR(ParticipatingShape(second, 2), -(r3 - 1.0) / 2.0, 1e-14);
    EXPECT_NEAR(second.CumulativeRatio, 1.0, 1e-15);
    // 78.9 % after the first mode.
    EXPECT_EQ(mp.ModesForRequiredMass, 2);
}

// LAPACK's dsygv solves K phi = lambda M phi directly, with shapes scaled to phi'M phi = 1, so that
// M* = (phi'M r)^2 and Gamma phi = (phi'M r) phi.
void ExpectMatchesLapack(const AnalysisState& s) {
    const int n = s.CompletedStoreys;
    const ModalProperties mp = ComputeModalProperties(s);
    std::vector<double> k(static_cast<std::size_t>(n) * n, 0.0);
    std::vector<double> mass(static_cast<std::size_t>(n) * n, 0.0);
    const auto at = [n](int row, int col) { return static_cast<std::size_t>(col) * n + row; };
    for (int i = 0; i < n; ++i) {
        const double below = s.Stiff[i + 1];
        const double above = i + 1 < n ? s.Stiff[i + 2] : 0.0;
        k[at(i, i)] = below + above;
        if (i + 1 < n)
            k[at(i, i + 1)] = k[at(i + 1, i)] = -above;
        mass[at(i, i)] = s.Mass[i + 1];
    }
    std::vector<double> lambda(n);
    ASSERT_EQ(LAPACKE_dsygv(LAPACK_COL_MAJOR, 1, 'V', 'U', n, k.data(), n, mass.data(), n, lambda.data()), 0);
    // Ascending eigenvalues are the modes from the longest period down.
    int needed = 0;
    double cumulative = 0.0;
    for (int p = 1; p <= n; ++p) {
        const ModeProperties& m = mp.Modes[p - 1];
        const double* phi = &k[at(0, p - 1)];
        double excitation = 0.0;
        for (int i = 0; i < n; ++i)
            excitation += s.Mass[i + 1] * phi[i];
        EXPECT_NEAR(m.CircularFrequency, std::sqrt(lambda[p - 1]), 1e-10 * std::sqrt(lambda[p - 1]));
        EXPECT_NEAR(m.EffectiveMass, excitation * excitation, 1e-9 * mp.TotalMass) << "mode " << p;
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(ParticipatingShape(m, i + 1), excitation * phi[i], 1e-8) << "mode " << p;
        cumulative += excitation * excitation / mp.TotalMass;
        if (needed == 0 && cumulative >= 0.9)
            needed = p;
    }
    EXPECT_EQ(mp.ModesForRequiredMass, needed);
}

TEST(ModalPropertiesTest, DefaultModelMatchesLapack) { ExpectMatchesLapack(Calculated(DefaultModel)); }

TEST(ModalPropertiesTest, RandomBuildingsMatchLapack) {
    test::RandomBuildings buildings(424242);
    for (int trial = 0; trial < 100; ++trial) {
        const ModelTexts b = buildings.Next();
        SCOPED_TRACE(trial);
        AnalysisState s;
        ASSERT_NO_THROW(test::RunAll(s, b));
        ExpectMatchesLapack(s);
    }
}

// On unit masses the shape (a, 1) carries (a + 1)^2 / (2 (a^2 + 1)) of the total mass: exactly 90 % at
// a = 0.5, with slope 0.48. Shapes a little off (as from any eigensolver) fall short by 0.48 times the
// error: a shortfall of 1e-12 still reaches 90 %, one of 1e-7 does not.
TEST(ModalPropertiesTest, NinetyPercentWithinRoundOff) {
    const struct {
        double shortfall;
        int modes;
    } cases[] = {{0.0, 1}, {1e-12, 1}, {1e-7, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shortfall);
        AnalysisState s = Calculated({{"1", "1"}, {"1", "1"}});
        s.ModeOrder[1] = 1;
        s.ModeOrder[2] = 2;
        s.NormShape[1][1] = 0.5 - c.shortfall / 0.48;
        s.NormShape[1][2] = 1.0;
        s.NormShape[2][1] = 1.0;
        s.NormShape[2][2] = -0.5;
        const ModalProperties mp = ComputeModalProperties(s);
        EXPECT_NEAR(mp.Modes[0].CumulativeRatio, 0.9 - c.shortfall, 1e-13);
        if (c.shortfall > 0.0) {
            EXPECT_LT(mp.Modes[0].CumulativeRatio, 0.9);
        }
        EXPECT_EQ(mp.ModesForRequiredMass, c.modes);
    }
}

TEST(ModalPropertiesTest, NoCompleteResults) {
    const auto expectNoResults = [](const AnalysisState& s) {
        try {
            ComputeModalProperties(s);
            FAIL() << "expected an error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "There are no complete results; run Calc first");
        }
    };
    AnalysisState s;
    expectNoResults(s); // never calculated

    test::RunAll(s, DefaultModel);
    AnalysisState started = s;
    matrx2 work;
    started.StoreyCount = 5;
    PrepareSystem(started, work); // a calculation that stopped after its first stage
    expectNoResults(started);

    AnalysisState shrunk = s;
    shrunk.NormShape.SetSize(6, 6); // matrices no longer hold the storeys
    expectNoResults(shrunk);

    AnalysisState released = s;
    released.Release();
    expectNoResults(released);

    // A Calc whose input stops at a bad cell keeps the earlier results, which keep their own masses.
    AnalysisState reparsed = s;
    ModelTexts halfBad = DefaultModel;
    halfBad.mass[0] = "5000";
    halfBad.stiff[5] = "x";
    EXPECT_THROW(test::RunAll(reparsed, halfBad), Error);
    EXPECT_EQ(reparsed.Mass[1], 5000.0);
    EXPECT_EQ(ComputeModalProperties(reparsed).TotalMass, ComputeModalProperties(s).TotalMass);
    EXPECT_EQ(ComputeModalProperties(reparsed).Modes[0].Participation,
              ComputeModalProperties(s).Modes[0].Participation);

    AnalysisState badOrder = s;
    badOrder.ModeOrder[3] = 13;
    expectNoResults(badOrder);

    // The storey count alone may change after a calculation: the results stay readable.
    AnalysisState stepped = s;
    stepped.StoreyCount = 13;
    EXPECT_EQ(ComputeModalProperties(stepped).Storeys, 12);
}

} // namespace
} // namespace modeshape
