// The calculation against the old code kept in tests/reference: on a large corpus of buildings and of
// symmetric matrices generated from fixed seeds, every rotation count, every stored double (compared as
// bits, so signed zeros count), every warning and every error message with the stage that raised it
// must be the same.
#include "analysis/Analysis.h"
#include "reference/Reference.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Buildings in the corpus. A sanitizer build runs the code some twenty times slower, so it checks a
// smaller corpus to keep the CI run within its time; the normal build checks all of it.
#ifndef MODESHAPE_IDENTITY_BUILDINGS
#define MODESHAPE_IDENTITY_BUILDINGS 100000
#endif
#ifndef MODESHAPE_IDENTITY_MATRICES
#define MODESHAPE_IDENTITY_MATRICES 20000
#endif

namespace modeshape {
namespace {

constexpr int kBuildings = MODESHAPE_IDENTITY_BUILDINGS;
constexpr int kMatrices = MODESHAPE_IDENTITY_MATRICES;

// SplitMix64: a small generator whose sequence is the same on every platform and library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }
    int Int(int lo, int hi) {
        return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    bool Chance(int percent) { return Int(1, 100) <= percent; }
    // Uniform in [0, 1) with 53 random bits.
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1p-53; }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * Unit(); }
    // A positive double with a random 53-bit mantissa and binary exponent in [lo, hi]; exponents below
    // -1022 give subnormals.
    double Binary(int lo, int hi) { return std::ldexp(1.0 + Unit(), Int(lo, hi)); }
    // A positive double with only a few significant bits: small integers over small powers of two.
    double Short() { return std::ldexp(static_cast<double>(Int(1, 16)), -Int(0, 4)); }

private:
    std::uint64_t state_;
};

struct Building {
    int n = 0;
    std::array<Real, MaxStoreys + 1> mass{};
    std::array<Real, MaxStoreys + 1> stiff{};
};

// The kinds of building in the corpus, each generated from its own seed.
enum class Kind {
    Typical,         // masses 50..900, stiffnesses 1e4..2e6
    Decades,         // masses and stiffnesses spread over 24 decades, independently per storey
    Extreme,         // spread over the whole double range: overflow, underflow and subnormal inputs
    Uniform,         // equal masses and equal stiffnesses
    Repeated,        // values drawn from a pool of two or three
    SmallIntegers,   // 1..9
    ShortFractions,  // few significant bits: exact arithmetic, equal diagonal elements, signed zeros
    Graded,          // geometric change with height and a soft storey
    NearlyUncoupled, // one storey far softer than the others: near-repeated eigenvalues
    Scaled,          // a typical building with its stiffnesses scaled by up to 2^+-1000
    NearOverflow,    // stiffnesses scaled so that the matrix elements come near the largest double
    Faults,          // zero, negative or missing values
};
constexpr Kind kKinds[] = {Kind::Typical,         Kind::Decades,       Kind::Extreme,        Kind::Uniform,
                           Kind::Repeated,        Kind::SmallIntegers, Kind::ShortFractions, Kind::Graded,
                           Kind::NearlyUncoupled, Kind::Scaled,        Kind::NearOverflow,   Kind::Faults};
constexpr int kKindCount = static_cast<int>(std::size(kKinds));

const char* KindName(Kind kind) {
    constexpr const char* names[] = {"Typical",         "Decades",       "Extreme",        "Uniform",
                                     "Repeated",        "SmallIntegers", "ShortFractions", "Graded",
                                     "NearlyUncoupled", "Scaled",        "NearOverflow",   "Faults"};
    return names[static_cast<int>(kind)];
}

Building MakeBuilding(Kind kind, Random& rng) {
    Building b;
    b.n = rng.Chance(10) ? MaxStoreys : rng.Int(MinStoreys, MaxStoreys);
    const int n = b.n;
    auto each = [&](const std::function<void(int)>& f) {
        for (int i = 1; i <= n; ++i)
            f(i);
    };
    auto typical = [&] {
        each([&](int i) {
            b.mass[i] = rng.Uniform(50.0, 900.0);
            b.stiff[i] = rng.Uniform(1e4, 2e6);
        });
    };
    switch (kind) {
    case Kind::Typical:
        typical();
        break;
    case Kind::Decades:
        each([&](int i) {
            b.mass[i] = rng.Binary(-40, 40);
            b.stiff[i] = rng.Binary(-40, 40);
        });
        break;
    case Kind::Extreme:
        each([&](int i) {
            b.mass[i] = rng.Chance(50) ? rng.Binary(-1074, -900) : rng.Binary(900, 1023);
            b.stiff[i] = rng.Chance(50) ? rng.Binary(-1074, -900) : rng.Binary(900, 1023);
            if (rng.Chance(30))
                b.mass[i] = rng.Binary(-60, 60);
            if (rng.Chance(30))
                b.stiff[i] = rng.Binary(-60, 60);
        });
        break;
    case Kind::Uniform: {
        const Real m = rng.Chance(50) ? rng.Binary(-30, 30) : rng.Short();
        const Real k = rng.Chance(50) ? rng.Binary(-30, 30) : rng.Short();
        each([&](int i) {
            b.mass[i] = m;
            b.stiff[i] = k;
        });
        break;
    }
    case Kind::Repeated: {
        const int pool = rng.Int(2, 3);
        std::array<Real, 3> masses{}, stiffs{};
        for (int p = 0; p < pool; ++p) {
            masses[p] = rng.Chance(50) ? rng.Uniform(1.0, 1000.0) : rng.Short();
            stiffs[p] = rng.Chance(50) ? rng.Uniform(1.0, 1e6) : rng.Short();
        }
        each([&](int i) {
            b.mass[i] = masses[rng.Int(0, pool - 1)];
            b.stiff[i] = stiffs[rng.Int(0, pool - 1)];
        });
        break;
    }
    case Kind::SmallIntegers:
        each([&](int i) {
            b.mass[i] = rng.Int(1, 9);
            b.stiff[i] = rng.Int(1, 9);
        });
        break;
    case Kind::ShortFractions:
        each([&](int i) {
            b.mass[i] = rng.Short();
            b.stiff[i] = rng.Short();
        });
        break;
    case Kind::Graded: {
        const Real massRatio = rng.Uniform(0.8, 1.2);
        const Real stiffRatio = rng.Uniform(0.7, 1.1);
        Real m = rng.Uniform(100.0, 1000.0);
        Real k = rng.Uniform(1e5, 1e7);
        const int soft = rng.Int(1, n);
        const Real softness = std::ldexp(1.0, -rng.Int(1, 30));
        each([&](int i) {
            b.mass[i] = m;
            b.stiff[i] = i == soft ? k * softness : k;
            m *= massRatio;
            k *= stiffRatio;
        });
        break;
    }
    case Kind::NearlyUncoupled:
        typical();
        b.stiff[rng.Int(1, n)] *= std::ldexp(1.0, -rng.Int(30, 200));
        break;
    case Kind::Scaled: {
        typical();
        const int e = rng.Int(-1000, 1000);
        each([&](int i) { b.stiff[i] = std::ldexp(b.stiff[i], e); });
        break;
    }
    case Kind::NearOverflow:
        // Quotients from about 1e305 up to beyond the largest double: some overflow while assembling,
        // some inside the solver (100 |a| or a diagonal sum), some come through.
        each([&](int i) {
            b.mass[i] = rng.Uniform(0.001, 0.1);
            b.stiff[i] = std::ldexp(rng.Uniform(0.5, 1.0), rng.Int(1010, 1023));
        });
        break;
    case Kind::Faults: {
        typical();
        const int faults = rng.Int(1, 3);
        for (int f = 0; f < faults; ++f) {
            const int i = rng.Int(1, n);
            switch (rng.Int(0, 6)) {
            case 0:
                b.mass[i] = 0.0;
                break;
            case 1:
                b.mass[i] = -b.mass[i];
                break;
            case 2:
                b.stiff[i] = 0.0;
                break;
            case 3:
                b.stiff[i] = -b.stiff[i];
                break;
            case 4:
                each([&](int j) { b.stiff[j] = 0.0; });
                break;
            case 5:
                b.mass[i] = -0.0;
                break;
            default:
                b.stiff[i] = rng.Binary(1000, 1023);
                break;
            }
        }
        break;
    }
    }
    return b;
}

// The bits of a double, so that -0 and +0 (and NaNs) compare as different values.
std::uint64_t Bits(Real x) { return std::bit_cast<std::uint64_t>(x); }

enum Stage { kPrepare, kSolve, kPeriods, kRecover, kNormalise, kDone };
constexpr const char* kStageNames[] = {"PrepareSystem",     "SolveEigen",          "ComputePeriods",
                                       "RecoverModeShapes", "NormaliseModeShapes", "done"};

// One calculation's observable outcome.
struct Outcome {
    AnalysisState s;
    matrx2 work;
    int rotations = -1;
    Stage reached = kPrepare; // the stage that raised, or kDone
    std::string error;
    std::vector<std::string> warnings;
};

template <class Stages> Outcome RunStagesOf(const Building& b, const Stages& stages) {
    Outcome o;
    o.s.StoreyCount = b.n;
    o.s.Mass = b.mass;
    o.s.Stiff = b.stiff;
    const WarningScope scope([&](const std::string& m) { o.warnings.push_back(m); });
    try {
        stages.prepare(o.s, o.work);
        o.reached = kSolve;
        o.rotations = stages.solve(o.s);
        o.reached = kPeriods;
        stages.periods(o.s);
        o.reached = kRecover;
        stages.recover(o.s, o.work);
        o.reached = kNormalise;
        stages.normalise(o.s);
        o.reached = kDone;
    } catch (const Error& e) {
        o.error = e.what();
    }
    return o;
}

struct StageSet {
    std::function<void(AnalysisState&, matrx2&)> prepare;
    std::function<int(AnalysisState&)> solve;
    std::function<void(AnalysisState&)> periods;
    std::function<void(AnalysisState&, matrx2&)> recover;
    std::function<void(AnalysisState&)> normalise;
};

const StageSet kCurrent{PrepareSystem, SolveEigen, ComputePeriods, RecoverModeShapes, NormaliseModeShapes};
const StageSet kReference{reference::PrepareSystem, reference::SolveEigen, reference::ComputePeriods,
                          reference::RecoverModeShapes, reference::NormaliseModeShapes};

// The first difference between two matrices (every element, rows and columns 0 included), or nothing.
std::optional<std::string> MatrixDifference(const char* name, const matrx2& x, const matrx2& y) {
    if (x.Rows() != y.Rows() || x.Cols() != y.Cols())
        return std::string(name) + " sizes differ";
    for (int i = 0; i < x.Rows(); ++i)
        for (int j = 0; j < x.Cols(); ++j)
            if (Bits(x[i][j]) != Bits(y[i][j])) {
                std::ostringstream out;
                out.precision(17);
                out << name << "[" << i << "][" << j << "]: " << x[i][j] << " vs " << y[i][j];
                return out.str();
            }
    return std::nullopt;
}

template <class Array>
std::optional<std::string> ArrayDifference(const char* name, const Array& x, const Array& y) {
    for (std::size_t i = 0; i < x.size(); ++i)
        if (std::memcmp(&x[i], &y[i], sizeof x[i]) != 0) {
            std::ostringstream out;
            out.precision(17);
            out << name << "[" << i << "]: " << x[i] << " vs " << y[i];
            return out.str();
        }
    return std::nullopt;
}

// The first difference between two outcomes. A failure inside the solver leaves its matrices and
// eigenvalues half done in an order of work that is free to differ; everything else must agree.
std::optional<std::string> Difference(const Outcome& x, const Outcome& y) {
    if (x.reached != y.reached || x.error != y.error)
        return std::string("ended in ") + kStageNames[x.reached] + " with '" + x.error + "' vs " +
               kStageNames[y.reached] + " with '" + y.error + "'";
    if (x.warnings != y.warnings)
        return "warnings differ: " + std::to_string(x.warnings.size()) + " vs " +
               std::to_string(y.warnings.size());
    if (x.rotations != y.rotations)
        return "rotations " + std::to_string(x.rotations) + " vs " + std::to_string(y.rotations);
    if (x.s.CompletedStoreys != y.s.CompletedStoreys)
        return "CompletedStoreys differs";
    const bool solverFailed = x.reached == kSolve;
    std::optional<std::string> d;
    if (!solverFailed && ((d = MatrixDifference("SysMatrix", x.s.SysMatrix, y.s.SysMatrix)) ||
                          (d = MatrixDifference("EigenVector", x.s.EigenVector, y.s.EigenVector)) ||
                          (d = ArrayDifference("EigenValue", x.s.EigenValue, y.s.EigenValue))))
        return d;
    if ((d = ArrayDifference("Period", x.s.Period, y.s.Period)) ||
        (d = ArrayDifference("ModeOrder", x.s.ModeOrder, y.s.ModeOrder)) ||
        (d = MatrixDifference("ModeShape", x.s.ModeShape, y.s.ModeShape)) ||
        (d = MatrixDifference("NormShape", x.s.NormShape, y.s.NormShape)) ||
        (d = MatrixDifference("work matrix", x.work, y.work)))
        return d;
    return std::nullopt;
}

std::string Describe(const Building& b) {
    std::ostringstream out;
    out.precision(17);
    out << b.n << " storeys, mass/stiffness:";
    for (int i = 1; i <= b.n; ++i)
        out << " " << b.mass[i] << "/" << b.stiff[i];
    return out.str();
}

class BuildingIdentityTest : public ::testing::TestWithParam<Kind> {};

TEST_P(BuildingIdentityTest, SameAsTheOldCalculation) {
    const Kind kind = GetParam();
    Random rng(0x6d6f646573686170u + static_cast<std::uint64_t>(kind) * 0x100000001b3u);
    const int count = kBuildings / kKindCount + (static_cast<int>(kind) < kBuildings % kKindCount ? 1 : 0);
    std::array<int, kDone + 1> ended{};
    long rotations = 0;
    int differences = 0;
    for (int k = 0; k < count; ++k) {
        const Building b = MakeBuilding(kind, rng);
        const Outcome now = RunStagesOf(b, kCurrent);
        const Outcome before = RunStagesOf(b, kReference);
        ++ended[now.reached];
        rotations += std::max(now.rotations, 0);
        if (const auto d = Difference(now, before)) {
            if (++differences <= 5)
                ADD_FAILURE() << KindName(kind) << " building " << k << ": " << *d << "\n  " << Describe(b);
        }
    }
    EXPECT_EQ(differences, 0) << "of " << count << " buildings";
    std::ostringstream summary;
    summary << KindName(kind) << ": " << count << " buildings, " << rotations << " rotations, ended in";
    for (int st = kPrepare; st <= kDone; ++st)
        summary << " " << kStageNames[st] << " " << ended[st];
    std::cout << summary.str() << "\n";
    RecordProperty("summary", summary.str());
    // The corpus must reach what it is meant to reach.
    if (kind == Kind::Typical || kind == Kind::Uniform || kind == Kind::Graded) {
        EXPECT_EQ(ended[kDone], count);
    }
    if (kind == Kind::Decades || kind == Kind::NearlyUncoupled) { // ill-conditioned: both outcomes
        EXPECT_GT(ended[kDone], count / 4);
        EXPECT_GT(count - ended[kDone], count / 4);
    }
    if (kind == Kind::Faults || kind == Kind::Extreme) {
        EXPECT_GT(count - ended[kDone], count / 2);
    }
    if (kind == Kind::NearOverflow) { // faults inside the solver
        EXPECT_GT(ended[kSolve], count / 20);
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, BuildingIdentityTest, ::testing::ValuesIn(kKinds),
                         [](const auto& row) { return std::string(KindName(row.param)); });

// Symmetric matrices of every kind, for the solver alone: dense and sparse ones, repeated and equal
// values, huge and non-finite elements, and sweep limits that end on the warning.
struct MatrixCase {
    int n = 0;
    matrx2 a;
    int maxSweeps = kJacobiMaxSweeps;
};

MatrixCase MakeMatrix(Random& rng) {
    MatrixCase c;
    c.n = rng.Chance(5) ? rng.Int(21, 40) : rng.Int(1, 20);
    const int n = c.n;
    c.a.SetSize(n + 1, n + 1);
    const int kind = rng.Int(0, 7);
    const Real pool[] = {1.0, -1.0, 0.5, 2.0, 0.0, -0.0, 3.0};
    auto element = [&](bool diagonal) -> Real {
        switch (kind) {
        case 0:
            return rng.Uniform(-1.0, 1.0);
        case 1:
            return (rng.Chance(50) ? -1 : 1) * rng.Binary(-60, 60);
        case 2:
            return pool[rng.Int(0, 6)];
        case 3:
            return rng.Chance(70) ? 0.0 : rng.Uniform(-10.0, 10.0);
        case 4:
            return diagonal ? rng.Uniform(100.0, 200.0) : rng.Uniform(-1e-3, 1e-3);
        case 5:
            return (rng.Chance(50) ? -1 : 1) * rng.Binary(990, 1023);
        case 6:
            return (rng.Chance(50) ? -1 : 1) * rng.Binary(-1074, -1000);
        default:
            return diagonal ? rng.Uniform(-1.0, 1.0) : 0.5;
        }
    };
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            c.a[i][j] = j < i ? rng.Uniform(-5.0, 5.0) : element(i == j); // the lower part is never read
    if (rng.Chance(3)) {
        const Real special[] = {std::numeric_limits<Real>::infinity(),
                                std::numeric_limits<Real>::quiet_NaN()};
        const int i = rng.Int(1, n);
        const int j = rng.Chance(50) ? i : rng.Int(i, n);
        c.a[i][j] = special[rng.Int(0, 1)];
    }
    if (rng.Chance(10))
        c.maxSweeps = rng.Int(1, 8);
    return c;
}

struct SolverOutcome {
    matrx2 a;
    matrx2 v;
    std::array<Real, kJacobiMaxOrder + 1> d{};
    int rotations = -1;
    std::string error;
    std::vector<std::string> warnings;
};

template <class Solver> SolverOutcome Solve(const MatrixCase& c, const Solver& solver) {
    SolverOutcome o;
    o.a = c.a;
    o.v.SetSize(c.n + 1, c.n + 1);
    o.v[0][0] = 7.0; // must stay
    o.d[0] = 9.0;
    const WarningScope scope([&](const std::string& m) { o.warnings.push_back(m); });
    try {
        solver(o.a, c.n, std::span<Real>(o.d), o.v, o.rotations, c.maxSweeps);
    } catch (const Error& e) {
        o.error = e.what();
    }
    return o;
}

TEST(SolverIdentityTest, SameAsTheOldSolver) {
    Random rng(0x6a61636f6269u);
    int failures = 0;
    int warned = 0;
    int differences = 0;
    for (int k = 0; k < kMatrices; ++k) {
        const MatrixCase c = MakeMatrix(rng);
        const SolverOutcome now = Solve(c, detail::JacobiEigen);
        const SolverOutcome before =
            Solve(c, [](matrx2& a, int n, std::span<Real> d, matrx2& v, int& r, int sweeps) {
                reference::JacobiEigen(a, n, d, v, r, sweeps);
            });
        failures += !now.error.empty();
        warned += !now.warnings.empty();
        std::optional<std::string> d;
        if (now.error != before.error)
            d = "error '" + now.error + "' vs '" + before.error + "'";
        else if (now.warnings != before.warnings)
            d = "warnings differ";
        else if (!now.error.empty())
            d = std::nullopt; // a failed solve leaves its matrices half done
        else if (now.rotations != before.rotations)
            d = "rotations " + std::to_string(now.rotations) + " vs " + std::to_string(before.rotations);
        else if (!(d = MatrixDifference("a", now.a, before.a)) &&
                 !(d = MatrixDifference("v", now.v, before.v)))
            d = ArrayDifference("d", now.d, before.d);
        if (d && ++differences <= 5)
            ADD_FAILURE() << "matrix " << k << " (n = " << c.n << ", sweeps " << c.maxSweeps << "): " << *d;
    }
    EXPECT_EQ(differences, 0) << "of " << kMatrices << " matrices";
    std::cout << kMatrices << " matrices, " << failures << " failed, " << warned << " warned\n";
    EXPECT_GT(failures, 0);
    EXPECT_GT(warned, 0);
}

} // namespace
} // namespace modeshape
