// Modal superposition of the storey responses, their peaks, envelopes and kept series.
#include "ResponseHistory.h"

#include "ModalIntegration.h"
#include "numeric/Conversions.h"
#include "numeric/Error.h"

#include <cmath>

namespace modeshape {

std::string_view HistoryQuantityName(HistoryQuantity quantity) {
    switch (quantity) {
    case HistoryQuantity::Displacement:
        return "displacement";
    case HistoryQuantity::Drift:
        return "drift";
    case HistoryQuantity::DriftRatio:
        return "drift_ratio";
    case HistoryQuantity::Shear:
        return "shear";
    case HistoryQuantity::Moment:
        return "moment";
    case HistoryQuantity::Acceleration:
        return "acceleration";
    }
    return {};
}

Real HistorySeries::At(HistoryQuantity quantity, int sample, int storey) const {
    return Values[static_cast<std::size_t>(quantity)].at(
        static_cast<std::size_t>(sample * Storeys + storey - 1));
}

namespace {

void CheckRecord(const GroundMotion& record) {
    if (record.Acceleration.size() < 2)
        throw Error("The record " + record.Name + " holds fewer than two samples");
    if (!(record.Step > 0.0 && std::isfinite(record.Step)))
        throw Error("The time step of the record " + record.Name + " must be greater than 0, not " +
                    FormatShortest(record.Step));
    for (std::size_t k = 0; k < record.Acceleration.size(); ++k)
        if (!std::isfinite(record.Acceleration[k]))
            throw Error("Sample " + std::to_string(k) + " of the record " + record.Name + " is not a number");
}

void Track(HistoryPeak& peak, Real value, Real time) {
    if (std::abs(value) > std::abs(peak.Value))
        peak = {value, time};
}

constexpr std::size_t Index(HistoryQuantity q) { return static_cast<std::size_t>(q); }

} // namespace

HistoryResult ComputeResponseHistory(const AnalysisState& s, const ModalProperties& mp,
                                     const Building& building, const GroundMotion& record,
                                     const HistoryDamping& damping,
                                     const HistorySeriesOptions& seriesOptions) {
    const int n = s.CompleteStoreys();
    if (n == 0 || mp.Storeys != n)
        throw Error(kNoResults);
    CheckRecord(record);
    if (seriesOptions.Keep && seriesOptions.Every < 1)
        throw Error("Every how many samples a time series keeps must be at least 1, not " +
                    std::to_string(seriesOptions.Every));
    const auto un = static_cast<std::size_t>(n);

    std::vector<Real> omegas;
    for (const ModeProperties& m : mp.Modes)
        omegas.push_back(m.CircularFrequency);

    HistoryResult result;
    result.Record = record.Name;
    result.Steps = static_cast<int>(record.Acceleration.size());
    result.Step = record.Step;
    result.Storeys = n;
    result.ModalDamping = ModalDampingRatios(damping, omegas);

    StoreyReals height{};
    result.HasHeights = building.StoreyCount() == n;
    for (int i = 1; i <= n && result.HasHeights; ++i) {
        const std::optional<Real>& h = building.At(i).Height;
        result.HasHeights = h.has_value();
        if (h)
            height[static_cast<std::size_t>(i)] = *h;
    }

    // gamma[j * n + i]: Gamma_j phi_ij, the storey-i part of mode j for a unit modal displacement.
    std::vector<Real> gamma(un * un);
    std::vector<StepCoefficients> steps(un);
    std::vector<Real> velocityFactor(un), stiffnessFactor(un);
    for (std::size_t j = 0; j < un; ++j) {
        const ModeProperties& m = mp.Modes[j];
        for (std::size_t i = 0; i < un; ++i)
            gamma[j * un + i] = m.Participation * m.Shape[i + 1];
        steps[j] = NigamJennings(m.CircularFrequency, result.ModalDamping[j], record.Step);
        velocityFactor[j] = 2.0 * result.ModalDamping[j] * m.CircularFrequency;
        stiffnessFactor[j] = m.CircularFrequency * m.CircularFrequency;
    }

    // The quantities that need heights are left out, in the series too, when the building has none.
    std::array<bool, kHistoryQuantities> present{};
    for (int q = 0; q < kHistoryQuantities; ++q) {
        const auto quantity = static_cast<HistoryQuantity>(q);
        present[static_cast<std::size_t>(q)] =
            result.HasHeights ||
            (quantity != HistoryQuantity::DriftRatio && quantity != HistoryQuantity::Moment);
    }
    if (seriesOptions.Keep) {
        HistorySeries& series = result.Series.emplace();
        series.Every = seriesOptions.Every;
        series.Step = record.Step * seriesOptions.Every;
        series.Storeys = n;
        const std::size_t kept =
            (record.Acceleration.size() - 1) / static_cast<std::size_t>(seriesOptions.Every) + 1;
        series.Ground.reserve(kept);
        for (std::size_t q = 0; q < present.size(); ++q)
            if (present[q])
                series.Values[q].reserve(kept * un);
    }

    // values[q * n + i - 1]: quantity q at storey i at the present sample; peak (largest magnitude),
    // signed (its value) and at (its sample) likewise, over the samples so far. Flat arrays and
    // branch-free updates, so that the storey loops vectorise.
    const std::size_t width = static_cast<std::size_t>(kHistoryQuantities) * un;
    std::vector<Real> values(width, 0.0), peak(width, 0.0), signedPeak(width, 0.0), at(width, 0.0);
    std::vector<Real> q(un, 0.0), v(un, 0.0), a(un, 0.0), stiffness(un);
    for (std::size_t i = 0; i < un; ++i)
        stiffness[i] = s.Stiff[i + 1];
    Real* const disp = &values[Index(HistoryQuantity::Displacement) * un];
    Real* const drift = &values[Index(HistoryQuantity::Drift) * un];
    Real* const ratio = &values[Index(HistoryQuantity::DriftRatio) * un];
    Real* const shear = &values[Index(HistoryQuantity::Shear) * un];
    Real* const moment = &values[Index(HistoryQuantity::Moment) * un];
    Real* const accel = &values[Index(HistoryQuantity::Acceleration) * un];

    const std::size_t count = record.Acceleration.size();
    for (std::size_t k = 0; k < count; ++k) {
        const Real ground = record.Acceleration[k];
        if (k > 0)
            for (std::size_t j = 0; j < un; ++j) {
                const OscillatorState next =
                    Advance(steps[j], {q[j], v[j]}, -record.Acceleration[k - 1], -ground);
                q[j] = next.Displacement;
                v[j] = next.Velocity;
                // With all modes, sum Gamma_j phi_j = 1, so the absolute acceleration is the sum of the
                // modes' -(2 zeta omega q' + omega^2 q): the ground term cancels exactly, not in round-off.
                a[j] = -(velocityFactor[j] * v[j] + stiffnessFactor[j] * q[j]);
            }
        std::fill(disp, disp + un, 0.0);
        std::fill(accel, accel + un, 0.0);
        for (std::size_t j = 0; j < un; ++j) {
            const Real* __restrict g = &gamma[j * un];
            const Real qj = q[j], aj = a[j];
            Real* __restrict du = disp;
            Real* __restrict da = accel;
            for (std::size_t i = 0; i < un; ++i) {
                du[i] += g[i] * qj;
                da[i] += g[i] * aj;
            }
        }
        drift[0] = disp[0];
        for (std::size_t i = 1; i < un; ++i)
            drift[i] = disp[i] - disp[i - 1];
        for (std::size_t i = 0; i < un; ++i)
            shear[i] = stiffness[i] * drift[i];
        if (result.HasHeights) {
            Real above = 0.0;
            for (std::size_t i = un; i-- > 0;) {
                above += shear[i] * height[i + 1];
                moment[i] = above;
            }
            for (std::size_t i = 0; i < un; ++i)
                ratio[i] = drift[i] / height[i + 1];
        }

        Track(result.GroundAcceleration, ground, static_cast<Real>(k) * record.Step);
        const Real sample = static_cast<Real>(k);
        for (std::size_t c = 0; c < width; ++c) {
            const Real magnitude = std::abs(values[c]);
            const bool larger = magnitude > peak[c];
            peak[c] = larger ? magnitude : peak[c];
            signedPeak[c] = larger ? values[c] : signedPeak[c];
            at[c] = larger ? sample : at[c];
        }

        if (result.Series && k % static_cast<std::size_t>(seriesOptions.Every) == 0) {
            HistorySeries& series = *result.Series;
            series.Ground.push_back(ground);
            for (std::size_t c = 0; c < present.size(); ++c)
                if (present[c])
                    series.Values[c].insert(series.Values[c].end(),
                                            values.begin() + static_cast<std::ptrdiff_t>(c * un),
                                            values.begin() + static_cast<std::ptrdiff_t>((c + 1) * un));
        }
    }

    auto peakOf = [&](HistoryQuantity quantity, std::size_t storey) {
        const std::size_t c = Index(quantity) * un + storey - 1;
        return HistoryPeak{signedPeak[c], at[c] * record.Step};
    };
    for (std::size_t c = 0; c < present.size(); ++c) {
        if (!present[c])
            continue;
        HistoryEnvelope& envelope = result.Envelopes[c];
        for (std::size_t i = 1; i <= un; ++i) {
            envelope.Value[i] = peak[c * un + i - 1];
            envelope.Time[i] = at[c * un + i - 1] * record.Step;
        }
    }
    result.BaseShear = peakOf(HistoryQuantity::Shear, 1);
    result.RoofDisplacement = peakOf(HistoryQuantity::Displacement, un);
    result.RoofAcceleration = peakOf(HistoryQuantity::Acceleration, un);
    // The largest of the storeys' peaks, the earliest where two are equal.
    auto largest = [&](HistoryQuantity quantity) {
        HistoryPeak best = peakOf(quantity, 1);
        for (std::size_t i = 2; i <= un; ++i) {
            const HistoryPeak p = peakOf(quantity, i);
            if (std::abs(p.Value) > std::abs(best.Value) ||
                (std::abs(p.Value) == std::abs(best.Value) && p.Time < best.Time))
                best = p;
        }
        return best;
    };
    result.Drift = largest(HistoryQuantity::Drift);
    if (result.HasHeights) {
        result.BaseMoment = peakOf(HistoryQuantity::Moment, 1);
        result.DriftRatio = largest(HistoryQuantity::DriftRatio);
    }
    return result;
}

} // namespace modeshape
