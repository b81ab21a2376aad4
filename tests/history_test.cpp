// The response history held to closed forms and to an independent integration of the full system: the
// recurrence against harmonic steady states, free vibration after a pulse and the static response to a
// constant acceleration, a set of oscillators against each alone; the superposition against Newmark's
// average-acceleration method on M, C and K; linearity; the record spectrum, the damping ratios, the
// base-shear checks and the study layer.
#include "analysis/Analyze.h"
#include "analysis/BaseShearCheck.h"
#include "analysis/HistoryValues.h"
#include "analysis/ModalIntegration.h"
#include "analysis/RecordSpectrum.h"
#include "analysis/Tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace modeshape {
namespace {

constexpr Real kPi = std::numbers::pi;

Building Shear(std::vector<Real> mass, std::vector<Real> stiffness, std::vector<Real> heights = {}) {
    std::vector<Storey> storeys;
    for (std::size_t i = 0; i < mass.size(); ++i) {
        Storey s;
        s.Mass = mass[i];
        s.Stiffness = stiffness[i];
        if (!heights.empty())
            s.Height = heights[i];
        storeys.push_back(s);
    }
    return Building(storeys);
}

HistoryRequest RequestOf(GroundMotion record, HistoryDamping damping = {}, bool series = true) {
    HistoryRequest request;
    request.Records.push_back(std::move(record));
    request.Damping = std::move(damping);
    request.Series.Keep = series;
    return request;
}

HistoryResult History(const Building& building, const HistoryRequest& request) {
    AnalysisRequest r;
    r.History = &request;
    return Analyze(building, r).History().at(0);
}

GroundMotion Sampled(Real step, int count, const std::function<Real(Real)>& a) {
    GroundMotion g{"test", step, {}};
    for (int k = 0; k < count; ++k)
        g.Acceleration.push_back(a(k * step));
    return g;
}

// --- The recurrence on one oscillator ---

struct HarmonicCase {
    Real omega, damping, forcing;
};

// x'' + 2 zeta w x' + w^2 x = p0 sin(W t): after the transient, x = p0 / w^2 Rd sin(W t - phi) with
// Rd = 1 / sqrt((1 - b^2)^2 + (2 zeta b)^2), tan phi = 2 zeta b / (1 - b^2), b = W / w (Chopra 3.2).
TEST(HistoryIntegration, HarmonicLoadReachesTheSteadyStateAmplitudeAndPhase) {
    for (const HarmonicCase c : {HarmonicCase{2 * kPi, 0.05, kPi}, HarmonicCase{2 * kPi, 0.05, 2 * kPi},
                                 HarmonicCase{10.0, 0.2, 25.0}, HarmonicCase{4.0, 0.5, 3.0}}) {
        const Real step = 0.004 / c.forcing;
        const Real duration = 30.0 / (c.damping * c.omega); // the transient is e^-30 of its start
        const int count = static_cast<int>(duration / step);
        std::vector<Real> load;
        for (int k = 0; k < count; ++k)
            load.push_back(std::sin(c.forcing * k * step));
        const std::vector<Real> x = IntegrateOscillator(c.omega, c.damping, step, load);
        const Real b = c.forcing / c.omega;
        const Real amplitude = 1.0 / (c.omega * c.omega) / std::hypot(1 - b * b, 2 * c.damping * b);
        const Real phase = std::atan2(2 * c.damping * b, 1 - b * b);
        for (int k = count - 2000; k < count; k += 97) {
            const Real expected = amplitude * std::sin(c.forcing * k * step - phase);
            EXPECT_NEAR(x[static_cast<std::size_t>(k)], expected, 1e-5 * amplitude)
                << c.omega << " " << c.forcing;
        }
    }
}

// Under a_g = A sin(W t) each mode j settles into q_j = -A / w_j^2 Rd_j sin(W t - phi_j), and the storeys
// into the sum of Gamma_j phi_ij q_j.
TEST(ResponseHistory, HarmonicGroundMotionSettlesIntoEachModesSteadyState) {
    const Building building = Shear({2.0, 1.5, 1.0}, {800.0, 600.0, 300.0});
    const AnalysisResult modes = Analyze(building, {true});
    const std::vector<ModeProperties>& mp = modes.Modal()->Modes;
    const Real zeta = 0.05, amplitude = 1.5, forcing = 1.3 * mp[0].CircularFrequency;
    const Real step = 0.004 / mp[2].CircularFrequency;
    const int count = static_cast<int>(30.0 / (zeta * mp[0].CircularFrequency) / step);
    const HistoryResult r = History(
        building, RequestOf(Sampled(step, count, [&](Real t) { return amplitude * std::sin(forcing * t); })));
    for (int k = count - 3000; k < count; k += 101)
        for (int i = 1; i <= 3; ++i) {
            Real expected = 0.0, scale = 0.0;
            for (const ModeProperties& m : mp) {
                const Real b = forcing / m.CircularFrequency;
                const Real q = -amplitude / (m.CircularFrequency * m.CircularFrequency) /
                               std::hypot(1 - b * b, 2 * zeta * b);
                const Real phase = std::atan2(2 * zeta * b, 1 - b * b);
                expected += m.Participation * m.Shape[static_cast<std::size_t>(i)] * q *
                            std::sin(forcing * k * step - phase);
                scale += std::abs(m.Participation * m.Shape[static_cast<std::size_t>(i)] * q);
            }
            EXPECT_NEAR(r.Series->At(HistoryQuantity::Displacement, k, i), expected, 1e-5 * scale)
                << k << " " << i;
        }
}

// A triangular pulse of area I, short against the period, leaves the impulse response
// I e^(-zeta w t) sin(wD t) / wD from its middle on, to (w dt)^2.
TEST(HistoryIntegration, PulseLeavesFreeVibration) {
    for (const Real damping : {0.0, 0.05, 0.3}) {
        const Real omega = 5.0, step = 1e-4, area = 2.0;
        std::vector<Real> load(60000, 0.0);
        load[1] = area / step;
        const std::vector<Real> x = IntegrateOscillator(omega, damping, step, load);
        const Real omegaD = omega * std::sqrt(1 - damping * damping);
        for (std::size_t k = 3; k < load.size(); k += 331) {
            const Real t = static_cast<Real>(k - 1) * step;
            const Real expected = area * std::exp(-damping * omega * t) * std::sin(omegaD * t) / omegaD;
            EXPECT_NEAR(x[k], expected, 1e-6 * area / omega) << damping;
        }
    }
}

// A set steps every oscillator as it steps alone, to the bit, however the load is cut into runs; under a
// load held constant each settles at rest at p / w^2, where -(2 zeta w x' + w^2 x) is -p.
TEST(HistoryIntegration, OscillatorSetStepsEachOscillatorAsAlone) {
    const std::vector<Real> omegas{0.7, 3.0, 12.0, 40.0, 95.0}, dampings{0.0, 0.02, 0.05, 0.3, 0.9};
    const Real step = 0.01;
    std::mt19937 rng(17);
    std::normal_distribution<Real> noise(0.0, 1.0);
    std::vector<Real> load(400);
    for (Real& p : load)
        p = noise(rng);
    OscillatorSet set(omegas, dampings, step);
    const std::size_t n = omegas.size();
    std::vector<Real> x(load.size() * n, 0.0), restoring(load.size() * n, 0.0);
    // Runs of 1 to 9 steps, each from the sample the one before ended on.
    for (std::size_t k = 0, run = 1; k + 1 < load.size(); k += run, run = run % 9 + 1) {
        run = std::min(run, load.size() - 1 - k);
        set.Run(std::span(&load[k], run + 1), &x[(k + 1) * n], &restoring[(k + 1) * n]);
    }
    for (std::size_t j = 0; j < n; ++j) {
        const std::vector<Real> alone = IntegrateOscillator(omegas[j], dampings[j], step, load);
        for (std::size_t k = 0; k < load.size(); ++k)
            ASSERT_EQ(x[k * n + j], alone[k]) << j << " " << k;
    }

    const std::vector<Real> constant(20000, 2.5);
    OscillatorSet held(omegas, std::vector<Real>(n, 0.3), step);
    std::vector<Real> last(constant.size() * n), accelerations(constant.size() * n);
    held.Run(constant, last.data(), accelerations.data());
    for (std::size_t j = 0; j < n; ++j) {
        const std::size_t at = (constant.size() - 2) * n + j;
        EXPECT_NEAR(last[at], 2.5 / (omegas[j] * omegas[j]), 1e-9 / (omegas[j] * omegas[j])) << j;
        EXPECT_NEAR(accelerations[at], -2.5, 1e-9) << j;
    }
}

// --- The superposition on buildings ---

// Under a constant acceleration a the damped building settles where K u = -M r a: storey shears
// -a sum of the masses above, moments sum of shear times height, absolute accelerations a.
TEST(ResponseHistory, ConstantAccelerationSettlesIntoTheStaticResponse) {
    const std::vector<Real> m{3.0, 2.0, 1.5}, k{900.0, 700.0, 400.0}, h{4.0, 3.0, 3.0};
    const Real a = 2.5;
    HistoryDamping damping;
    damping.Ratios = {0.4};
    const HistoryResult r =
        History(Shear(m, k, h), RequestOf(Sampled(0.01, 6000, [&](Real) { return a; }), damping));
    const HistorySeries& s = *r.Series;
    const int last = s.Samples() - 1;
    Real above = 0.0, moment = 0.0, u = 0.0;
    std::vector<Real> shear(3), disp(3);
    for (int i = 3; i >= 1; --i) {
        above += m[static_cast<std::size_t>(i - 1)];
        shear[static_cast<std::size_t>(i - 1)] = -a * above;
    }
    for (int i = 1; i <= 3; ++i) {
        u += shear[static_cast<std::size_t>(i - 1)] / k[static_cast<std::size_t>(i - 1)];
        disp[static_cast<std::size_t>(i - 1)] = u;
    }
    for (int i = 3; i >= 1; --i) {
        moment += shear[static_cast<std::size_t>(i - 1)] * h[static_cast<std::size_t>(i - 1)];
        EXPECT_NEAR(s.At(HistoryQuantity::Moment, last, i), moment, 1e-9 * std::abs(moment));
    }
    for (int i = 1; i <= 3; ++i) {
        const auto j = static_cast<std::size_t>(i - 1);
        EXPECT_NEAR(s.At(HistoryQuantity::Shear, last, i), shear[j], 1e-9 * std::abs(shear[j]));
        EXPECT_NEAR(s.At(HistoryQuantity::Displacement, last, i), disp[j], 1e-9 * std::abs(disp[j]));
        EXPECT_NEAR(s.At(HistoryQuantity::Acceleration, last, i), a, 1e-9 * a);
        EXPECT_NEAR(s.At(HistoryQuantity::DriftRatio, last, i), shear[j] / k[j] / h[j], 1e-9);
    }
    EXPECT_EQ(s.At(HistoryQuantity::Displacement, 0, 3), 0.0); // at rest at the first sample
}

// Tridiagonal M, C = a0 M + a1 K and K of a shear building, integrated by Newmark's average acceleration
// method at substeps of dt / substeps with the ground acceleration linear between samples.
struct NewmarkResult {
    std::vector<std::vector<Real>> displacement, acceleration; // [sample][storey - 1]; absolute acceleration
};

NewmarkResult Newmark(const std::vector<Real>& m, const std::vector<Real>& k, Real a0, Real a1,
                      const GroundMotion& g, int substeps) {
    const std::size_t n = m.size();
    const Real h = g.Step / substeps;
    auto kTimes = [&](const std::vector<Real>& x) {
        std::vector<Real> y(n);
        for (std::size_t i = 0; i < n; ++i) {
            y[i] = k[i] * (x[i] - (i > 0 ? x[i - 1] : 0.0));
            if (i + 1 < n)
                y[i] -= k[i + 1] * (x[i + 1] - x[i]);
        }
        return y;
    };
    // K^ = (1 + 2 a1 / h) K + (4 / h^2 + 2 a0 / h) M, tridiagonal.
    const Real ck = 1 + 2 * a1 / h, cm = 4 / (h * h) + 2 * a0 / h;
    std::vector<Real> diag(n), off(n); // off[i]: entry (i, i + 1)
    for (std::size_t i = 0; i < n; ++i) {
        diag[i] = ck * (k[i] + (i + 1 < n ? k[i + 1] : 0.0)) + cm * m[i];
        off[i] = i + 1 < n ? -ck * k[i + 1] : 0.0;
    }
    std::vector<Real> u(n, 0.0), v(n, 0.0), acc(n);
    for (std::size_t i = 0; i < n; ++i)
        acc[i] = -g.Acceleration[0];
    NewmarkResult out;
    out.displacement.push_back(u);
    out.acceleration.push_back(std::vector<Real>(n, 0.0));
    for (std::size_t s = 1; s < g.Acceleration.size(); ++s)
        for (int sub = 1; sub <= substeps; ++sub) {
            const Real f = static_cast<Real>(sub) / substeps;
            const Real ag = g.Acceleration[s - 1] + f * (g.Acceleration[s] - g.Acceleration[s - 1]);
            std::vector<Real> w(n), rhs(n);
            for (std::size_t i = 0; i < n; ++i)
                w[i] = 2 / h * u[i] + v[i];
            const std::vector<Real> kw = kTimes(w);
            for (std::size_t i = 0; i < n; ++i)
                rhs[i] = -m[i] * ag + m[i] * (4 / (h * h) * u[i] + 4 / h * v[i] + acc[i]) + a0 * m[i] * w[i] +
                         a1 * kw[i];
            // Thomas algorithm on the symmetric tridiagonal K^.
            std::vector<Real> c(n), d(n), x(n);
            c[0] = off[0] / diag[0];
            d[0] = rhs[0] / diag[0];
            for (std::size_t i = 1; i < n; ++i) {
                const Real den = diag[i] - off[i - 1] * c[i - 1];
                c[i] = off[i] / den;
                d[i] = (rhs[i] - off[i - 1] * d[i - 1]) / den;
            }
            x[n - 1] = d[n - 1];
            for (std::size_t i = n - 1; i-- > 0;)
                x[i] = d[i] - c[i] * x[i + 1];
            for (std::size_t i = 0; i < n; ++i) {
                const Real nv = 2 / h * (x[i] - u[i]) - v[i];
                acc[i] = 4 / (h * h) * (x[i] - u[i]) - 4 / h * v[i] - acc[i];
                v[i] = nv;
                u[i] = x[i];
            }
            if (sub == substeps) {
                out.displacement.push_back(u);
                std::vector<Real> absolute(n);
                for (std::size_t i = 0; i < n; ++i)
                    absolute[i] = acc[i] + ag;
                out.acceleration.push_back(absolute);
            }
        }
    return out;
}

// Random buildings under random records with Rayleigh damping: the superposition agrees with the full
// system integrated on its own to 2e-4 of each response's peak (Newmark's period error at
// omega_max h <= 0.02 is about 3e-5 per radian; a few hundred radians pass).
TEST(ResponseHistory, AgreesWithTheFullSystemIntegratedByNewmark) {
    std::mt19937 rng(2317);
    std::uniform_real_distribution<Real> mass(1.0, 5.0), stiff(500.0, 3000.0), noise(-1.0, 1.0);
    for (int trial = 0; trial < 6; ++trial) {
        const std::size_t n = 2 + static_cast<std::size_t>(trial);
        std::vector<Real> m(n), k(n);
        for (std::size_t i = 0; i < n; ++i)
            m[i] = mass(rng), k[i] = stiff(rng);
        GroundMotion g{"random", 0.02, {0.0}};
        Real smooth = 0.0;
        for (int s = 1; s < 250; ++s)
            g.Acceleration.push_back(smooth = 0.7 * smooth + noise(rng));
        HistoryDamping damping{DampingKind::Rayleigh, {0.05, 0.03}, {1, 2}};
        const Building building = Shear(m, k);
        const HistoryResult r = History(building, RequestOf(g, damping));
        const AnalysisResult modes = Analyze(building, {true});
        const Real w1 = modes.Modal()->Modes[0].CircularFrequency,
                   w2 = modes.Modal()->Modes[1].CircularFrequency;
        const RayleighCoefficients c = RayleighFor(w1, 0.05, w2, 0.03);
        // Gershgorin: omega^2 <= max (k_i + k_i+1) / m_i + ... ; 4 max k / min m bounds it.
        const Real omegaMax =
            std::sqrt(4 * *std::max_element(k.begin(), k.end()) / *std::min_element(m.begin(), m.end()));
        const int substeps = static_cast<int>(std::ceil(omegaMax * g.Step / 0.02));
        const NewmarkResult ref = Newmark(m, k, c.MassFactor, c.StiffnessFactor, g, substeps);
        for (int i = 1; i <= static_cast<int>(n); ++i) {
            const auto j = static_cast<std::size_t>(i - 1);
            const Real du = r.Envelope(HistoryQuantity::Displacement).Value[j + 1];
            const Real da = r.Envelope(HistoryQuantity::Acceleration).Value[j + 1];
            for (int s = 0; s < r.Steps; ++s) {
                const auto us = static_cast<std::size_t>(s);
                ASSERT_NEAR(r.Series->At(HistoryQuantity::Displacement, s, i), ref.displacement[us][j],
                            2e-4 * du)
                    << trial << " storey " << i << " sample " << s;
                ASSERT_NEAR(r.Series->At(HistoryQuantity::Acceleration, s, i), ref.acceleration[us][j],
                            2e-4 * da)
                    << trial << " storey " << i << " sample " << s;
            }
        }
    }
}

GroundMotion RandomRecord(unsigned seed, Real factor = 1.0) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<Real> noise(-1.0, 1.0);
    GroundMotion g{"random", 0.01, {0.0}};
    for (int s = 1; s < 500; ++s)
        g.Acceleration.push_back(factor * noise(rng));
    return g;
}

// Every peak and every sample of every series is `factor` times the base's, to `tolerance` of the
// series' largest magnitude (a sample near a zero crossing keeps the round-off of the larger values).
void ExpectScaled(const HistoryResult& base, const HistoryResult& scaled, Real factor, Real tolerance) {
    for (const auto& [p, q] :
         {std::pair{&base.BaseShear, &scaled.BaseShear},
          std::pair{&base.RoofDisplacement, &scaled.RoofDisplacement},
          std::pair{&base.RoofAcceleration, &scaled.RoofAcceleration},
          std::pair{&base.BaseMoment, &scaled.BaseMoment}, std::pair{&base.DriftRatio, &scaled.DriftRatio}}) {
        EXPECT_NEAR(q->Value, factor * p->Value, tolerance * std::abs(factor * p->Value));
        EXPECT_EQ(p->Time, q->Time);
    }
    for (int q = 0; q < kHistoryQuantities; ++q) {
        const auto& a = base.Series->Values[static_cast<std::size_t>(q)];
        const auto& b = scaled.Series->Values[static_cast<std::size_t>(q)];
        ASSERT_EQ(a.size(), b.size());
        ASSERT_FALSE(a.empty());
        Real largest = 0.0;
        for (const Real v : a)
            largest = std::max(largest, std::abs(v));
        for (std::size_t i = 0; i < a.size(); ++i)
            ASSERT_NEAR(b[i], factor * a[i], tolerance * std::abs(factor) * largest) << q << " " << i;
    }
}

TEST(ResponseHistory, NegatingOrScalingTheRecordDoesSoToEveryResponse) {
    const Building building = Shear({2, 2, 1, 1}, {800, 700, 500, 300}, {4, 3, 3, 3});
    const HistoryResult base = History(building, RequestOf(RandomRecord(5)));
    ExpectScaled(base, History(building, RequestOf(RandomRecord(5, -1.0))), -1.0, 0.0);
    ExpectScaled(base, History(building, RequestOf(RandomRecord(5, 3.0))), 3.0, 1e-12);
}

// Every figure of two results, to the bit.
void ExpectSame(const HistoryResult& a, const HistoryResult& b) {
    const auto same = [](const HistoryPeak& p, const HistoryPeak& q) {
        return p.Value == q.Value && p.Time == q.Time;
    };
    EXPECT_TRUE(same(a.GroundAcceleration, b.GroundAcceleration));
    for (const auto& [p, q] : {std::pair{&a.BaseShear, &b.BaseShear}, std::pair{&a.BaseMoment, &b.BaseMoment},
                               std::pair{&a.RoofDisplacement, &b.RoofDisplacement},
                               std::pair{&a.RoofAcceleration, &b.RoofAcceleration},
                               std::pair{&a.Drift, &b.Drift}, std::pair{&a.DriftRatio, &b.DriftRatio}})
        EXPECT_TRUE(same(*p, *q)) << p->Value << " at " << p->Time << ", " << q->Value << " at " << q->Time;
    for (int q = 0; q < kHistoryQuantities; ++q) {
        const auto quantity = static_cast<HistoryQuantity>(q);
        EXPECT_EQ(a.Envelope(quantity).Value, b.Envelope(quantity).Value) << q;
        EXPECT_EQ(a.Envelope(quantity).Time, b.Envelope(quantity).Time) << q;
    }
    ASSERT_EQ(a.Series.has_value(), b.Series.has_value());
    if (a.Series) {
        EXPECT_EQ(a.Series->Ground, b.Series->Ground);
        for (int q = 0; q < kHistoryQuantities; ++q) {
            const auto& u = a.Series->Values[static_cast<std::size_t>(q)];
            const auto& v = b.Series->Values[static_cast<std::size_t>(q)];
            ASSERT_EQ(u.size(), v.size()) << q;
            EXPECT_TRUE(std::equal(u.begin(), u.end(), v.begin())) << q; // NaN-free: the record is finite
        }
    }
}

// A long record is cut into spans taken on threads: the figures are those of one thread to the bit, the
// peak's first sample kept where spans reach the same magnitude (the ground's 2.5 at three samples in
// three spans, an all-zero record's peaks at the first sample), and samples kept across the spans' ends.
TEST(ResponseHistory, ThreadsGiveTheFiguresOfOneThread) {
    const Building tall =
        Shear({3, 2.5, 2, 2, 1.5, 1}, {2000, 1800, 1500, 1200, 900, 600}, {4, 3, 3, 3, 3, 3});
    const Building bare = Shear({2, 1, 1}, {900, 700, 400});
    std::mt19937 rng(17);
    std::uniform_real_distribution<Real> noise(-1.0, 1.0);
    GroundMotion random{"random", 0.005, {0.0}};
    for (int k = 1; k < 20011; ++k)
        random.Acceleration.push_back(noise(rng));
    for (const std::size_t k : {3000u, 9001u, 17500u})
        random.Acceleration[k] = k == 9001u ? -2.5 : 2.5;
    GroundMotion quiet{"quiet", 0.01, std::vector<Real>(9000, 0.0)};
    // Long enough that the tall building's series are mapped on huge pages of their own, which the
    // threads fault in before they write.
    GroundMotion long_{"long", 0.002, {0.0}};
    for (int k = 1; k < 110017; ++k)
        long_.Acceleration.push_back(std::sin(0.013 * k) + 0.25 * noise(rng));
    for (const Building* building : {&tall, &bare})
        for (const GroundMotion* record : {&random, &quiet, &long_})
            for (const HistorySeriesOptions series :
                 {HistorySeriesOptions{true, 1}, HistorySeriesOptions{true, 7},
                  HistorySeriesOptions{false, 1}}) {
                HistoryRequest one = RequestOf(*record);
                one.Series = series;
                const HistoryResult base = History(*building, one);
                for (const int threads : {2, 3, 8}) {
                    SCOPED_TRACE(record->Name + ", every " + std::to_string(series.Every) + ", " +
                                 std::to_string(threads) + " threads");
                    HistoryRequest many = one;
                    many.Threads = threads;
                    ExpectSame(base, History(*building, many));
                }
            }
    HistoryRequest request = RequestOf(random);
    request.Threads = 3;
    const HistoryResult r = History(tall, request);
    EXPECT_EQ(r.GroundAcceleration.Value, 2.5);
    EXPECT_DOUBLE_EQ(r.GroundAcceleration.Time, 3000 * 0.005);
    const HistoryResult q = History(tall, RequestOf(quiet));
    EXPECT_EQ(q.BaseShear.Value, 0.0);
    EXPECT_EQ(q.BaseShear.Time, 0.0);
}

// Several records at once give each record's figures, in the records' order, and the first failing
// record's error, as one after the other would.
TEST(ResponseHistory, RecordsTakenAtOnceKeepTheirOrderAndTheFirstError) {
    const Building building = Shear({2, 2, 1}, {900, 700, 400}, {4, 3, 3});
    HistoryRequest request;
    for (unsigned seed = 1; seed <= 5; ++seed)
        request.Records.push_back(RandomRecord(seed, seed));
    request.Records.push_back(Sampled(0.01, 5000, [](Real t) { return std::sin(7 * t); }));
    const std::vector<HistoryResult> one = Analyze(building,
                                                   [&] {
                                                       AnalysisRequest r;
                                                       r.History = &request;
                                                       return r;
                                                   }())
                                               .History();
    for (const int threads : {2, 4, 16}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        HistoryRequest many = request;
        many.Threads = threads;
        AnalysisRequest r;
        r.History = &many;
        const std::vector<HistoryResult> results = Analyze(building, r).History();
        ASSERT_EQ(results.size(), one.size());
        for (std::size_t k = 0; k < one.size(); ++k)
            ExpectSame(one[k], results[k]);
    }
    HistoryRequest failing = request;
    failing.Records[2].Step = 0.0;
    failing.Records[4].Acceleration[3] = std::nan("");
    for (const int threads : {1, 3, 8}) {
        failing.Threads = threads;
        AnalysisRequest r;
        r.History = &failing;
        try {
            (void)Analyze(building, r);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "The time step of the record random must be greater than 0, not 0")
                << threads;
        }
    }
}

TEST(ResponseHistory, DecimatedSeriesKeepsEveryNthSampleAndPeaksNeedNoSeries) {
    const Building building = Shear({2, 1}, {800, 500});
    HistoryRequest full = RequestOf(RandomRecord(9));
    HistoryRequest decimated = full;
    decimated.Series.Every = 7;
    HistoryRequest none = full;
    none.Series.Keep = false;
    const HistoryResult a = History(building, full), b = History(building, decimated),
                        c = History(building, none);
    EXPECT_EQ(b.Series->Samples(), (500 - 1) / 7 + 1);
    EXPECT_DOUBLE_EQ(b.Series->Step, 0.07);
    for (int s = 0; s < b.Series->Samples(); ++s)
        EXPECT_EQ(b.Series->At(HistoryQuantity::Shear, s, 2), a.Series->At(HistoryQuantity::Shear, 7 * s, 2));
    EXPECT_FALSE(c.Series);
    EXPECT_EQ(c.BaseShear.Value, a.BaseShear.Value);
    EXPECT_EQ(c.BaseShear.Time, a.BaseShear.Time);
    EXPECT_TRUE(a.Series->Values[static_cast<std::size_t>(HistoryQuantity::Moment)].empty()); // no heights
}

// --- Damping ---

TEST(HistoryDamping, RayleighRatiosMeetTheTwoModesAndFollowTheFormula) {
    const std::vector<Real> omegas{2.0, 5.0, 9.0};
    const std::vector<Real> ratios =
        ModalDampingRatios({DampingKind::Rayleigh, {0.05, 0.05}, {1, 3}}, omegas);
    EXPECT_NEAR(ratios[0], 0.05, 1e-15);
    EXPECT_NEAR(ratios[2], 0.05, 1e-15);
    // a0 = 2 zeta w1 w3 / (w1 + w3), a1 = 2 zeta / (w1 + w3) for equal ratios.
    EXPECT_NEAR(ratios[1], (2 * 0.05 * 18 / 11) / 10 + 2 * 0.05 / 11 * 5 / 2, 1e-15);
}

TEST(HistoryDamping, RefusesWhatDoesNotFitTheModes) {
    const std::vector<Real> omegas{2.0, 5.0};
    const struct {
        HistoryDamping damping;
        const char* message;
    } cases[] = {
        {{DampingKind::Uniform, {1.0}, {1, 2}},
         "The damping ratio of mode 1 must be at least 0 and below 1, not 1"},
        {{DampingKind::PerMode, {0.05}, {1, 2}}, "The building has 2 modes and 1 damping ratios"},
        {{DampingKind::PerMode, {0.05, -0.1}, {1, 2}},
         "The damping ratio of mode 2 must be at least 0 and below 1, not -0.1"},
        {{DampingKind::Rayleigh, {0.05, 0.05}, {2, 2}},
         "Rayleigh damping takes the ratios of two different modes of 1 to 2, not modes 2 and 2"},
    };
    for (const auto& c : cases) {
        try {
            ModalDampingRatios(c.damping, omegas);
            ADD_FAILURE() << c.message;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// --- The record's spectrum and the base-shear checks ---

// A suddenly applied constant acceleration a0 drives an undamped oscillator to 2 a0 / w^2 (Chopra 4.3).
TEST(RecordSpectrum, StepAccelerationDoublesTheStaticDisplacement) {
    const GroundMotion step = Sampled(0.001, 5000, [](Real t) { return t > 0 ? 3.0 : 0.0; });
    const std::vector<Real> periods{0.0, 0.5, 1.0, 2.0};
    const std::vector<RecordSpectrumPoint> points = ElasticSpectrum(step, 0.0, periods);
    EXPECT_EQ(points[0].PseudoAcceleration, 3.0);
    for (std::size_t p = 1; p < points.size(); ++p) {
        const Real omega = 2 * kPi / periods[p];
        EXPECT_NEAR(points[p].Displacement, 6.0 / (omega * omega), 1e-4 * 6.0 / (omega * omega));
        EXPECT_NEAR(points[p].PseudoAcceleration, 6.0, 6e-4);
        EXPECT_NEAR(points[p].AbsoluteAcceleration, 6.0, 6e-4);
    }
}

TEST(BaseShearCheck, HoldsEachRecordTo65AndTheMeanTo80PercentOfTheSpectrum) {
    const std::vector<Real> failing{70.0, -90.0, 60.0};
    const BaseShearCheck a = CheckBaseShears(failing, 100.0);
    EXPECT_EQ(a.Ratios, (std::vector<Real>{0.7, 0.9, 0.6}));
    EXPECT_EQ(a.RecordPasses, (std::vector<bool>{true, true, false}));
    EXPECT_NEAR(a.MeanRatio, 220.0 / 300.0, 1e-15);
    EXPECT_FALSE(a.MeanPasses);
    EXPECT_FALSE(a.Passes);
    const std::vector<Real> passing{65.0, 95.0};
    const BaseShearCheck b = CheckBaseShears(passing, 100.0);
    EXPECT_TRUE(b.Passes);
    EXPECT_NEAR(b.MeanRatio, 0.8, 1e-15);
}

// The check of a result divides each record's peak base shear by the result's spectrum base shear, and
// refuses a result without a spectrum analysis.
TEST(BaseShearCheck, TakesTheShearsOfAResult) {
    const Building building = Shear({2, 1}, {800, 500});
    HistoryRequest history = RequestOf(RandomRecord(3), {}, false);
    history.Records.push_back(RandomRecord(4));
    const SpectrumRequest spectrum{Spectrum(Gb50011Parameters{0.08, 0.35, 0.05}), {}};
    AnalysisRequest request;
    request.History = &history;
    request.Spectrum = &spectrum;
    const AnalysisResult result = Analyze(building, request);
    const BaseShearCheck check = CheckBaseShears(result);
    ASSERT_EQ(check.Ratios.size(), 2u);
    EXPECT_EQ(check.Ratios[1], std::abs(result.History()[1].BaseShear.Value) / result.Response()->BaseShear);
    AnalysisRequest historyOnly;
    historyOnly.History = &history;
    EXPECT_THROW(CheckBaseShears(Analyze(building, historyOnly)), Error);
}

// --- Through the study layer ---

TEST(ResponseHistory, StudyLayerGivesOneResultPerRecordAndTheValuesTheTablesName) {
    const Building building = Shear({2, 1, 1}, {800, 500, 300}, {4, 3, 3});
    HistoryRequest request = RequestOf(RandomRecord(1), {}, false);
    request.Records.push_back(RandomRecord(2));
    AnalysisRequest r;
    r.History = &request;
    const AnalysisResult result = Analyze(building, r);
    ASSERT_EQ(result.History().size(), 2u);
    ASSERT_TRUE(result.Modal());
    const HistoryValues values = ListHistoryValues(result.History()[1]);
    EXPECT_EQ(values.Steps, 500);
    EXPECT_EQ(values.Step, 0.01);
    EXPECT_EQ(values.Damping, (std::vector<Real>{0.05, 0.05, 0.05}));
    std::vector<std::string> keys;
    for (const auto& [key, value] : values.Peak)
        keys.emplace_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"ground_acceleration", "ground_acceleration_time", "base_shear",
                                              "base_shear_time", "roof_displacement",
                                              "roof_displacement_time", "roof_acceleration",
                                              "roof_acceleration_time", "drift", "drift_time", "drift_ratio",
                                              "drift_ratio_time", "base_moment", "base_moment_time"}));
    EXPECT_EQ(values.Peak[2].second, std::abs(result.History()[1].BaseShear.Value));
    ASSERT_EQ(values.Envelope[0].first, "displacement");
    ASSERT_EQ(values.Envelope[0].second.size(), 3u);
    EXPECT_EQ(values.Envelope[0].second[2], std::abs(result.History()[1].RoofDisplacement.Value));
    // The base shear is the storey-1 shear envelope.
    const Table envelope = HistoryEnvelopeTable(result.History()[0]);
    EXPECT_EQ(std::get<Real>(envelope.rows[0][7]), std::abs(result.History()[0].BaseShear.Value));
    EXPECT_EQ(envelope.columns[7].key, "shear");
    // Without heights the tables leave out what needs them.
    const HistoryResult bare = History(Shear({2, 1}, {800, 500}), RequestOf(RandomRecord(1)));
    for (const Column& column : HistoryEnvelopeTable(bare).columns)
        EXPECT_TRUE(column.key != "drift_ratio" && column.key != "moment") << column.key;
    EXPECT_EQ(HistoryPeakTable(std::span<const HistoryResult>(&bare, 1)).columns.size(), 13u);
}

} // namespace
} // namespace modeshape
