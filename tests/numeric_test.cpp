#include "numeric/Unit2.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace modeshape {
namespace {

class NumericTest : public ::testing::Test {
protected:
    WarningScope scope{[this](const std::string& m) { warnings.push_back(m); }};

    static matrx2 Square(int n, const std::vector<std::vector<Real>>& rows) {
        matrx2 m;
        m.SetSize(n + 1, n + 1);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                m[i][j] = rows[i - 1][j - 1];
        return m;
    }

    std::vector<std::string> warnings;
};

TEST_F(NumericTest, StoreRaisesOverflowAndInvalidOperation) {
    const auto message = [](Ext x) -> std::string {
        try {
            Store(x);
            return "stored";
        } catch (const Error& e) {
            return e.what();
        }
    };
    EXPECT_EQ(Store(std::nextafter(kRoundsToInfinity, 0.0L)), DBL_MAX); // rounds down to the largest double
    EXPECT_EQ(Store(-std::nextafter(kRoundsToInfinity, 0.0L)), -DBL_MAX);
    EXPECT_EQ(message(kRoundsToInfinity), kOverflow);
    EXPECT_EQ(message(-1e4000L), kOverflow);
    EXPECT_EQ(message(std::numeric_limits<Ext>::infinity()), kOverflow);
    EXPECT_EQ(message(std::numeric_limits<Ext>::quiet_NaN()), kInvalidOperation);
    EXPECT_EQ(Store(1e-4000L), 0.0); // underflow is silent
    EXPECT_EQ(message(Div(0.0L, 1.0L)), "stored");
    EXPECT_THROW(Div(1.0L, 0.0L), Error);
    EXPECT_THROW(Sqrt(-1e-300L), Error);
}

TEST_F(NumericTest, StoreSumHasTheBitsOfTheExtendedSum) {
    // StoreSum(x, y) must be Store(Ext(x) + y) bit for bit. The two roundings (to 64 bits, then to 53)
    // differ from one rounding where the exact sum lies just off a midpoint between two doubles; the
    // cases below put it there on purpose, on both sides and at binade edges, among ordinary ones.
    std::uint64_t state = 12345;
    const auto next = [&] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return state >> 11;
    };
    const auto bits = [](Real r) { return std::bit_cast<std::uint64_t>(r); };
    int doubleRoundings = 0;
    for (int k = 0; k < 300000; ++k) {
        Real x = std::ldexp(1.0 + static_cast<double>(next()) * 0x1p-53, static_cast<int>(next() % 64) - 32);
        const int e = std::ilogb(x);
        Real y;
        switch (k % 6) {
        case 4: // a power of two less a quarter of its ulp: the midpoint below it, where the spacing halves
            x = std::ldexp(1.0, e);
            y = -(std::ldexp(1.0, e - 54) + std::ldexp(static_cast<double>(next() % 64) - 32.0, e - 71));
            break;
        case 5: // a power of two and half its ulp
            x = -std::ldexp(1.0, e);
            y = -(std::ldexp(1.0, e - 53) + std::ldexp(static_cast<double>(next() % 64) - 32.0, e - 70));
            break;
        case 0: // half an ulp of x, nudged by a few units of 2^-64 relative
            y = std::ldexp(1.0, e - 53) + std::ldexp(static_cast<double>(next() % 64) - 32.0, e - 70);
            break;
        case 1: // the same below x
            y = -(std::ldexp(1.0, e - 53) + std::ldexp(static_cast<double>(next() % 64) - 32.0, e - 70));
            break;
        case 2: // anything
            y = std::ldexp(static_cast<double>(next()) * 0x1p-53 - 0.5, e - static_cast<int>(next() % 80));
            break;
        default: // cancellation
            y = -x * (1.0 + static_cast<double>(next() % 1024) * 0x1p-52);
            break;
        }
        const Real expected = Store(static_cast<Ext>(x) + y);
        ASSERT_EQ(bits(StoreSum(x, y)), bits(expected)) << std::hexfloat << x << " + " << y;
        doubleRoundings += bits(expected) != bits(x + y);
    }
    EXPECT_GT(doubleRoundings, 1500); // the cases do reach the fallback
    // Signed zeros, subnormals and the overflow edge.
    const Real tiny = std::numeric_limits<Real>::denorm_min();
    for (const auto& [x, y] : std::vector<std::pair<Real, Real>>{
             {0.0, -0.0}, {-0.0, -0.0}, {1.0, -1.0}, {tiny, tiny}, {-tiny, 3 * tiny}, {DBL_MIN, -tiny}})
        EXPECT_EQ(bits(StoreSum(x, y)), bits(Store(static_cast<Ext>(x) + y))) << x << " + " << y;
    EXPECT_EQ(StoreSum(DBL_MAX, std::ldexp(1.0, 969) - std::ldexp(1.0, 950)), DBL_MAX); // rounds down
    const auto message = [](Real x, Real y) -> std::string {
        try {
            StoreSum(x, y);
            return "stored";
        } catch (const Error& e) {
            return e.what();
        }
    };
    EXPECT_EQ(message(DBL_MAX, std::ldexp(1.0, 970)), kOverflow); // exactly the midpoint: ties to infinity
    EXPECT_EQ(message(DBL_MAX, DBL_MAX), kOverflow);
    EXPECT_EQ(message(std::numeric_limits<Real>::infinity(), 1.0), kOverflow);
    EXPECT_EQ(message(std::numeric_limits<Real>::quiet_NaN(), 1.0), kInvalidOperation);
}

TEST_F(NumericTest, Matrx2ResizeKeepsElementsAndZeroFills) {
    matrx2 m;
    EXPECT_TRUE(m.Empty());
    m.SetSize(2, 2);
    m[1][1] = 5.0;
    m.SetSize(4, 4);
    EXPECT_EQ(m[1][1], 5.0);
    EXPECT_EQ(m[3][3], 0.0);
    EXPECT_EQ(m[1][3], 0.0);
    m.SetSize(2, 2);
    EXPECT_EQ(m[1][1], 5.0);
}

TEST_F(NumericTest, JacobiDiagonalMatrixReturnsAtOnce) {
    matrx2 a = Square(3, {{3, 0, 0}, {0, -1, 0}, {0, 0, 7}});
    matrx2 v;
    v.SetSize(4, 4);
    Real d[4] = {42, 0, 0, 0};
    int rotations = -1;
    JacobiEigen(a, 3, d, v, rotations);
    EXPECT_EQ(rotations, 0);
    EXPECT_EQ(d[0], 42); // entry 0 untouched
    EXPECT_EQ(d[1], 3);
    EXPECT_EQ(d[2], -1);
    EXPECT_EQ(d[3], 7);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_EQ(v[i][j], i == j ? 1.0 : 0.0);
}

TEST_F(NumericTest, JacobiTwoByTwoMakesOneRotation) {
    matrx2 a = Square(2, {{2, 1}, {1, 2}});
    matrx2 v;
    v.SetSize(3, 3);
    v[0][0] = 9.0;
    Real d[3] = {};
    int rotations = -1;
    JacobiEigen(a, 2, d, v, rotations);
    EXPECT_EQ(rotations, 1);
    EXPECT_DOUBLE_EQ(d[1], 1.0);
    EXPECT_DOUBLE_EQ(d[2], 3.0);
    const Real r = std::sqrt(0.5);
    EXPECT_NEAR(v[1][1], r, 1e-15);
    EXPECT_NEAR(v[2][1], -r, 1e-15);
    EXPECT_NEAR(v[1][2], r, 1e-15);
    EXPECT_NEAR(v[2][2], r, 1e-15);
    EXPECT_EQ(v[0][0], 9.0); // row and column 0 untouched
    EXPECT_EQ(a[1][2], 0.0);
    EXPECT_EQ(a[2][1], 1.0);
    EXPECT_EQ(a[1][1], 2.0);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(NumericTest, JacobiOrderOne) {
    matrx2 a = Square(1, {{-4.5}});
    matrx2 v;
    v.SetSize(2, 2);
    Real d[2] = {};
    int rotations = -1;
    JacobiEigen(a, 1, d, v, rotations);
    EXPECT_EQ(rotations, 0);
    EXPECT_EQ(d[1], -4.5);
    EXPECT_EQ(v[1][1], 1.0);
}

TEST_F(NumericTest, JacobiReadsOnlyTheUpperPartAndKeepsTheLower) {
    // The lower part holds garbage the solver must neither read nor change.
    matrx2 a = Square(3, {{4, 1, 2}, {99, 5, 3}, {-7, 8, 6}});
    const matrx2 before = a;
    matrx2 v;
    v.SetSize(4, 4);
    Real d[4] = {};
    int rotations = 0;
    JacobiEigen(a, 3, d, v, rotations);
    EXPECT_GT(rotations, 0);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_EQ(a[i][j], j > i ? 0.0 : before[i][j]) << i << "," << j;
    // A v = v D for the symmetric matrix the upper part describes.
    const Real sym[4][4] = {{0, 0, 0, 0}, {0, 4, 1, 2}, {0, 1, 5, 3}, {0, 2, 3, 6}};
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) {
            Real av = 0;
            for (int k = 1; k <= 3; ++k)
                av += sym[i][k] * v[k][j];
            EXPECT_NEAR(av, d[j] * v[i][j], 1e-12);
        }
}

// Columns v[1..n][j] against a known symmetric matrix: A v = d v, V^T V = I.
void ExpectEigenpairs(const std::vector<std::vector<Real>>& A, int n, const Real* d, const matrx2& v,
                      double tolerance) {
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) {
            Real av = 0;
            for (int k = 1; k <= n; ++k)
                av += A[i - 1][k - 1] * v[k][j];
            EXPECT_NEAR(av, d[j] * v[i][j], tolerance) << "pair " << j << " row " << i;
        }
    for (int j = 1; j <= n; ++j)
        for (int k = 1; k <= n; ++k) {
            Real dot = 0;
            for (int i = 1; i <= n; ++i)
                dot += v[i][j] * v[i][k];
            EXPECT_NEAR(dot, j == k ? 1.0 : 0.0, tolerance) << j << "," << k;
        }
}

TEST_F(NumericTest, JacobiRepeatedEigenvalueOfAKnownBasis) {
    // A = H diag(1, 2, 2, 5) H with the reflection H = I - u u^T / 2, u = (1, 1, 1, 1): H is orthogonal and
    // symmetric with entries +-1/2, so A is exact. Its eigenvectors are the columns of H; the two for the
    // double eigenvalue 2 may be any orthonormal pair in the span of columns 2 and 3.
    const Real H[4][4] = {
        {0.5, -0.5, -0.5, -0.5}, {-0.5, 0.5, -0.5, -0.5}, {-0.5, -0.5, 0.5, -0.5}, {-0.5, -0.5, -0.5, 0.5}};
    const Real D[4] = {1, 2, 2, 5};
    std::vector<std::vector<Real>> A(4, std::vector<Real>(4, 0.0));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                A[i][j] += H[i][k] * D[k] * H[k][j];
    EXPECT_EQ(A[0][0], 2.5); // exact: (1 + 2 + 2 + 5) / 4
    matrx2 a = Square(4, A);
    matrx2 v;
    v.SetSize(5, 5);
    Real d[5] = {};
    int rotations = 0;
    JacobiEigen(a, 4, d, v, rotations);
    EXPECT_GT(rotations, 0);
    EXPECT_TRUE(warnings.empty());
    ExpectEigenpairs(A, 4, d, v, 1e-14);

    int twos = 0;
    for (int j = 1; j <= 4; ++j) {
        // The projection of eigenvector j on the columns of H that share its eigenvalue has length 1.
        double projected = 0;
        int matched = 0;
        for (int k = 0; k < 4; ++k) {
            if (std::fabs(d[j] - D[k]) > 1e-12)
                continue;
            ++matched;
            double dot = 0;
            for (int i = 0; i < 4; ++i)
                dot += H[i][k] * v[i + 1][j];
            projected += dot * dot;
        }
        ASSERT_GE(matched, 1) << "eigenvalue " << d[j];
        EXPECT_NEAR(projected, 1.0, 1e-14) << "eigenvector " << j;
        twos += matched == 2;
    }
    EXPECT_EQ(twos, 2);
}

TEST_F(NumericTest, JacobiOnesPlusIdentityHasOneSimpleAndOneRepeatedEigenvalue) {
    // J + 3I (J all ones, n = 6): eigenvalue 9 for (1, ..., 1) / sqrt(6), and 3 five times for every
    // vector whose components sum to 0.
    const int n = 6;
    std::vector<std::vector<Real>> A(n, std::vector<Real>(n, 1.0));
    for (int i = 0; i < n; ++i)
        A[i][i] = 4.0;
    matrx2 a = Square(n, A);
    matrx2 v;
    v.SetSize(n + 1, n + 1);
    Real d[n + 1] = {};
    int rotations = 0;
    JacobiEigen(a, n, d, v, rotations);
    ExpectEigenpairs(A, n, d, v, 1e-14);
    int nines = 0;
    for (int j = 1; j <= n; ++j) {
        Real sum = 0;
        for (int i = 1; i <= n; ++i)
            sum += v[i][j];
        if (std::fabs(d[j] - 9.0) < 1e-13) {
            ++nines;
            EXPECT_NEAR(std::fabs(sum), std::sqrt(6.0), 1e-14);
        } else {
            EXPECT_NEAR(d[j], 3.0, 1e-13);
            EXPECT_NEAR(sum, 0.0, 1e-14);
        }
    }
    EXPECT_EQ(nines, 1);
}

TEST_F(NumericTest, JacobiSweepLimitWarnsAndKeepsWhatTheLastSweepLeft) {
    // A dense matrix that needs several sweeps: one sweep leaves elements above the diagonal.
    const std::vector<std::vector<Real>> rows = {
        {4, 1, 2, 0.5}, {1, 3, 0.25, 1}, {2, 0.25, 5, 1.5}, {0.5, 1, 1.5, 2}};
    matrx2 a = Square(4, rows);
    matrx2 v;
    v.SetSize(5, 5);
    Real d[5] = {};
    int rotations = 0;
    detail::JacobiEigen(a, 4, d, v, rotations, 1);
    EXPECT_EQ(warnings, std::vector<std::string>{kNoConvergence});
    EXPECT_EQ(std::string(kNoConvergence), " 50 iterations should never happen");
    EXPECT_EQ(rotations, 6); // every element of the first sweep is above the threshold
    int left = 0;
    for (int p = 1; p <= 4; ++p)
        for (int q = p + 1; q <= 4; ++q)
            left += a[p][q] != 0.0;
    EXPECT_GT(left, 0);

    warnings.clear();
    matrx2 full = Square(4, rows);
    JacobiEigen(full, 4, d, v, rotations);
    EXPECT_TRUE(warnings.empty());
    ExpectEigenpairs(rows, 4, d, v, 1e-14);
}

TEST_F(NumericTest, JacobiHugeElementsOverflow) {
    // Beyond about 1e306, storing g = 100 |a[p][q]| overflows.
    matrx2 a = Square(2, {{1, 1e307}, {1e307, 1}});
    matrx2 v;
    v.SetSize(3, 3);
    Real d[3] = {};
    int rotations = 0;
    try {
        JacobiEigen(a, 2, d, v, rotations);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), kOverflow);
    }
}

TEST_F(NumericTest, GaussJordanInvertsADiagonalMatrix) {
    matrx2 a = Square(2, {{2, 0}, {0, 4}});
    Real b[3] = {0, 1, 1};
    GaussJordan(a, 2, b);
    EXPECT_EQ(b[1], 0.5);
    EXPECT_EQ(b[2], 0.25);
    EXPECT_EQ(a[1][1], 0.5);
    EXPECT_EQ(a[2][2], 0.25);
    EXPECT_EQ(a[1][2], 0.0);
    EXPECT_EQ(a[2][1], 0.0);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(NumericTest, GaussJordanMultipliesByTheReciprocal) {
    // 3 * (1/3) differs from 3/3 by nothing, but 0.7 * (1/0.1) is not 0.7 / 0.1.
    matrx2 a = Square(3, {{0.1, 0, 0}, {0, 3, 0}, {0, 0, 0.1}});
    Real b[4] = {0, 0.7, 1, 0.3};
    GaussJordan(a, 3, b);
    const Real r = 1 / 0.1;
    EXPECT_EQ(b[1], 0.7 * r);
    EXPECT_EQ(b[2], 1 * (1.0 / 3));
    EXPECT_EQ(b[3], 0.3 * r);
}

TEST_F(NumericTest, GaussJordanGeneralMatrixWithExchanges) {
    matrx2 a = Square(3, {{0, 2, 1}, {1, 0, 0}, {3, 0, 1}});
    const matrx2 original = a;
    Real b[4] = {0, 5, 1, 4};
    GaussJordan(a, 3, b);
    // x = (1, 2, 1)
    EXPECT_NEAR(b[1], 1.0, 1e-15);
    EXPECT_NEAR(b[2], 2.0, 1e-15);
    EXPECT_NEAR(b[3], 1.0, 1e-15);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            Real sum = 0;
            for (int k = 1; k <= 3; ++k)
                sum += original[i][k] * a[k][j];
            EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-15);
        }
}

TEST_F(NumericTest, GaussJordanZeroColumnWarnsThenDividesByZero) {
    matrx2 a = Square(2, {{1, 0}, {2, 0}});
    Real b[3] = {0, 1, 1};
    try {
        GaussJordan(a, 2, b);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), kDivisionByZero);
    }
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.back(), kSingularMatrix);
}

TEST_F(NumericTest, GaussJordanWithoutACandidatePivotWarnsThenDividesByZero) {
    // NaN is not >= 0, so no pivot qualifies: the initial row and column 0 are taken, whose zero element
    // warns and then divides.
    matrx2 a = Square(1, {{std::numeric_limits<Real>::quiet_NaN()}});
    Real b[2] = {0, 1};
    try {
        GaussJordan(a, 1, b);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), kDivisionByZero);
    }
    EXPECT_EQ(warnings, std::vector<std::string>{kSingularMatrix});
}

TEST_F(NumericTest, GaussJordanMatchesTheInverseOfAFullMatrix) {
    // Hilbert matrix of order 4: its inverse has integer elements, known in closed form.
    matrx2 a;
    a.SetSize(5, 5);
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j)
            a[i][j] = 1.0 / (i + j - 1);
    const Real inverse[4][4] = {{16, -120, 240, -140},
                                {-120, 1200, -2700, 1680},
                                {240, -2700, 6480, -4200},
                                {-140, 1680, -4200, 2800}};
    Real b[5] = {0, 1, 0, 0, 0};
    GaussJordan(a, 4, b);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_NEAR(b[i], inverse[i - 1][0], 1e-9 * 6480) << i;
        for (int j = 1; j <= 4; ++j)
            EXPECT_NEAR(a[i][j], inverse[i - 1][j - 1], 1e-9 * 6480) << i << "," << j;
    }
    EXPECT_TRUE(warnings.empty());
}

} // namespace
} // namespace modeshape

namespace modeshape {
namespace {

TEST(WarningScopeTest, NestsRestoresOnUnwindingAndBelongsToItsThread) {
    std::vector<std::string> outer, inner, other;
    {
        const WarningScope a([&](const std::string& m) { outer.push_back(m); });
        Warn("1");
        try {
            const WarningScope b([&](const std::string& m) { inner.push_back(m); });
            Warn("2");
            // Another thread has no sink of its own: it sees neither of ours.
            std::thread([&] {
                Warn("lost");
                const WarningScope c([&](const std::string& m) { other.push_back(m); });
                Warn("3");
            }).join();
            throw Error("unwinds");
        } catch (const Error&) {
        }
        Warn("4");
    }
    Warn("dropped");
    EXPECT_EQ(outer, (std::vector<std::string>{"1", "4"}));
    EXPECT_EQ(inner, std::vector<std::string>{"2"});
    EXPECT_EQ(other, std::vector<std::string>{"3"});
}

} // namespace
} // namespace modeshape
