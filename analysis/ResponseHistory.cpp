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

    std::vector<OscillatorState> modes(un);
    std::vector<Real> u(un), acc(un);
    std::array<StoreyReals, kHistoryQuantities> values{};
    const std::size_t count = record.Acceleration.size();
    for (std::size_t k = 0; k < count; ++k) {
        const Real time = static_cast<Real>(k) * record.Step;
        const Real ground = record.Acceleration[k];
        if (k > 0)
            for (std::size_t j = 0; j < un; ++j)
                modes[j] = Advance(steps[j], modes[j], -record.Acceleration[k - 1], -ground);
        // With all modes, sum Gamma_j phi_j = 1, so the absolute acceleration is the sum of the modes'
        // -(2 zeta omega q' + omega^2 q): the ground term cancels exactly rather than in round-off.
        std::fill(u.begin(), u.end(), 0.0);
        std::fill(acc.begin(), acc.end(), 0.0);
        for (std::size_t j = 0; j < un; ++j) {
            const Real q = modes[j].Displacement;
            const Real a = -(velocityFactor[j] * modes[j].Velocity + stiffnessFactor[j] * q);
            const Real* g = &gamma[j * un];
            for (std::size_t i = 0; i < un; ++i) {
                u[i] += g[i] * q;
                acc[i] += g[i] * a;
            }
        }
        StoreyReals& disp = values[Index(HistoryQuantity::Displacement)];
        StoreyReals& drift = values[Index(HistoryQuantity::Drift)];
        StoreyReals& ratio = values[Index(HistoryQuantity::DriftRatio)];
        StoreyReals& shear = values[Index(HistoryQuantity::Shear)];
        StoreyReals& moment = values[Index(HistoryQuantity::Moment)];
        StoreyReals& accel = values[Index(HistoryQuantity::Acceleration)];
        for (std::size_t i = 1; i <= un; ++i) {
            disp[i] = u[i - 1];
            drift[i] = u[i - 1] - (i > 1 ? u[i - 2] : 0.0);
            shear[i] = s.Stiff[i] * drift[i];
            accel[i] = acc[i - 1];
        }
        if (result.HasHeights) {
            Real above = 0.0;
            for (std::size_t i = un; i >= 1; --i) {
                ratio[i] = drift[i] / height[i];
                above += shear[i] * height[i];
                moment[i] = above;
            }
        }

        Track(result.GroundAcceleration, ground, time);
        for (int q = 0; q < kHistoryQuantities; ++q) {
            HistoryEnvelope& envelope = result.Envelopes[static_cast<std::size_t>(q)];
            const StoreyReals& v = values[static_cast<std::size_t>(q)];
            for (std::size_t i = 1; i <= un; ++i)
                if (std::abs(v[i]) > envelope.Value[i]) {
                    envelope.Value[i] = std::abs(v[i]);
                    envelope.Time[i] = time;
                }
        }
        Track(result.BaseShear, shear[1], time);
        Track(result.RoofDisplacement, disp[un], time);
        Track(result.RoofAcceleration, accel[un], time);
        for (std::size_t i = 1; i <= un; ++i)
            Track(result.Drift, drift[i], time);
        if (result.HasHeights) {
            Track(result.BaseMoment, moment[1], time);
            for (std::size_t i = 1; i <= un; ++i)
                Track(result.DriftRatio, ratio[i], time);
        }

        if (result.Series && k % static_cast<std::size_t>(seriesOptions.Every) == 0) {
            HistorySeries& series = *result.Series;
            series.Ground.push_back(ground);
            for (std::size_t q = 0; q < present.size(); ++q)
                if (present[q])
                    series.Values[q].insert(series.Values[q].end(), values[q].begin() + 1,
                                            values[q].begin() + 1 + n);
        }
    }
    return result;
}

} // namespace modeshape
