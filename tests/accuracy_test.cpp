// Accuracy against references that do not share the solver's arithmetic.
#include "TestModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace modeshape {
namespace {

ModelTexts Uniform(int n, const std::string& mass, const std::string& stiff) {
    ModelTexts b;
    b.mass.assign(n, mass);
    b.stiff.assign(n, stiff);
    return b;
}

TEST(AccuracyTest, UniformBuildingsMatchTheClosedForm) {
    // omega_j = 2 sqrt(k/m) sin((2j-1) pi / (2(2n+1))) for equal masses and stiffnesses.
    const double m = 2.5;
    const double k = 1000.0;
    for (int n = 2; n <= MaxStoreys; ++n) {
        SCOPED_TRACE(n);
        AnalysisState s;
        ASSERT_NO_THROW(test::RunAll(s, Uniform(n, "2.5", "1000")));
        for (int j = 1; j <= n; ++j) {
            const long double omega =
                2.0L * std::sqrt(static_cast<long double>(k) / m) *
                std::sin((2.0L * j - 1.0L) * 3.141592653589793238462643383279503L / (2.0L * (2 * n + 1)));
            const double expected = static_cast<double>(6.283185307179586477L / omega);
            EXPECT_NEAR(s.Period[j], expected, 1e-12 * expected) << "mode " << j;
        }
    }
}

TEST(AccuracyTest, RandomBuildingsSatisfyTheEigenproblem) {
    std::mt19937 rng(20261215);
    std::uniform_real_distribution<double> massDist(50.0, 900.0);
    std::uniform_real_distribution<double> stiffDist(1e4, 2e6);
    std::uniform_int_distribution<int> storeys(MinStoreys, MaxStoreys);
    for (int trial = 0; trial < 200; ++trial) {
        const int n = storeys(rng);
        ModelTexts b;
        for (int i = 0; i < n; ++i) {
            b.mass.push_back(std::to_string(massDist(rng)));
            b.stiff.push_back(std::to_string(stiffDist(rng)));
        }
        SCOPED_TRACE(trial);
        AnalysisState s;
        ASSERT_NO_THROW(test::RunAll(s, b));
        const auto& M = s.Mass;
        const auto& K = s.Stiff;
        // K phi, the stiffness matrix of the shear building applied to a shape.
        const auto stiffnessTimes = [&](const Real* phi, int i) {
            double f = K[i] * phi[i] - (i > 1 ? K[i] * phi[i - 1] : 0.0);
            if (i < n)
                f += K[i + 1] * (phi[i] - phi[i + 1]);
            return f;
        };
        double scale = 0;
        for (int i = 1; i <= n; ++i)
            scale = std::max(scale, K[i]);
        for (int p = 1; p <= n; ++p) {
            const int e = s.ModeOrder[p];
            const Real* phi = s.NormShape[e];
            const double omega2 = s.EigenValue[e];
            double maxComponent = 0;
            for (int i = 1; i <= n; ++i) {
                maxComponent = std::max(maxComponent, phi[i]);
                EXPECT_NEAR(stiffnessTimes(phi, i), omega2 * M[i] * phi[i], 1e-9 * scale * 4)
                    << "mode " << p << " storey " << i;
            }
            EXPECT_EQ(maxComponent, 1.0);
            for (int q = p + 1; q <= n; ++q) {
                const Real* psi = s.NormShape[s.ModeOrder[q]];
                double cross = 0, selfP = 0, selfQ = 0;
                for (int i = 1; i <= n; ++i) {
                    cross += M[i] * phi[i] * psi[i];
                    selfP += M[i] * phi[i] * phi[i];
                    selfQ += M[i] * psi[i] * psi[i];
                }
                EXPECT_NEAR(cross / std::sqrt(selfP * selfQ), 0.0, 1e-10) << p << " vs " << q;
            }
            if (p < n) {
                EXPECT_GE(s.Period[p], s.Period[p + 1]);
            }
        }
    }
}

} // namespace
} // namespace modeshape
