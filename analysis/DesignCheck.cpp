#include "DesignCheck.h"

#include "Building.h"
#include "Spectrum.h"
#include "numeric/Conversions.h"
#include "numeric/Error.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace modeshape {

namespace {

constexpr Real kNotGiven = std::numeric_limits<Real>::quiet_NaN();

using Reals = std::vector<Real>; // storeys 1..n as 0..n-1

// Storey shears from storey forces: the sum of the forces at and above.
Reals ShearsOf(const Reals& forces) {
    Reals shears(forces.size());
    Ext sum = 0.0L;
    for (std::size_t i = forces.size(); i-- > 0;) {
        sum += forces[i];
        shears[i] = Store(sum);
    }
    return shears;
}

// The overturning moment at the foot of each storey: the shears above it times their storeys' heights.
Reals MomentsOf(const Reals& shears, const std::vector<DesignStoreyData>& storeys) {
    Reals moments(shears.size());
    Ext sum = 0.0L;
    for (std::size_t i = shears.size(); i-- > 0;) {
        sum += static_cast<Ext>(shears[i]) * storeys[i].Height;
        moments[i] = Store(sum);
    }
    return moments;
}

// Storey forces proportional to weights[i] * elevation[i]^k, adding up to `baseShear`.
Reals DistributeByHeight(const std::vector<DesignStoreyData>& storeys, Real k, Real baseShear) {
    Reals share(storeys.size());
    Ext sum = 0.0L;
    for (std::size_t i = 0; i < storeys.size(); ++i) {
        const Ext wh =
            storeys[i].Weight * std::pow(static_cast<Ext>(storeys[i].Elevation), static_cast<Ext>(k));
        share[i] = Store(wh);
        sum += wh;
    }
    Reals forces(storeys.size());
    for (std::size_t i = 0; i < storeys.size(); ++i)
        forces[i] = Store(Div(share[i], sum) * baseShear);
    return forces;
}

// The overturning moments of each mode, combined as the analysis combined its other responses.
Reals CombinedMoments(const ResponseSpectrumResult& rsa, const std::vector<DesignStoreyData>& storeys) {
    const std::size_t n = storeys.size();
    std::vector<Reals> modal; // [mode][storey]
    std::vector<Real> omegas;
    for (const ModeResponse& mode : rsa.Modes) {
        Reals shears(n);
        for (std::size_t i = 0; i < n; ++i)
            shears[i] = mode.Shear[i + 1];
        modal.push_back(MomentsOf(shears, storeys));
        omegas.push_back(mode.CircularFrequency);
    }
    const bool cqc = rsa.Options.Combination == ModalCombination::Cqc;
    const std::vector<Real> rho = cqc ? CqcCorrelations(omegas, rsa.Options.Damping) : std::vector<Real>{};
    Reals combined(n);
    Reals values(modal.size());
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t p = 0; p < modal.size(); ++p)
            values[p] = modal[p][i];
        combined[i] = cqc ? CombineCqc(values, rho) : CombineSrss(values);
    }
    return combined;
}

Real SumFrom(const std::vector<DesignStoreyData>& storeys, std::size_t from, Real DesignStoreyData::*field) {
    Ext sum = 0.0L;
    for (std::size_t j = from; j < storeys.size(); ++j)
        sum += storeys[j].*field;
    return Store(sum);
}

std::string Number(Real value) { return FormatShortest(value); }

// --- ASCE 7-16 ---

void CheckAsce7(const Asce7Design& c, const Building& building, const AnalysisState& s,
                const ModalProperties& mp, const DesignRequest& request,
                const std::vector<DesignStoreyData>& storeys, DesignCheckResult& r) {
    const std::size_t n = storeys.size();
    const std::string code = "ASCE 7-16, ";
    const Real ie = ImportanceFactor(c);

    // 12.8.2: T = min(T_1, C_u T_a).
    const Real ta = Asce7ApproximatePeriod(c, storeys.back().Elevation, building.Units());
    const Real cu = Asce7UpperLimitCoefficient(c.Sd1);
    const Real cap = Store(static_cast<Ext>(cu) * ta);
    r.PeriodUsed = std::min(r.Period, cap);
    r.Notes.push_back(code + "12.8.2: Ta = " + Number(ta) + " s, Cu = " + Number(cu) +
                      ", Cu Ta = " + Number(cap) + " s, T = " + Number(r.PeriodUsed) + " s");

    // 12.8.1 and 12.8.3.
    const Asce7ResponseCoefficient cs = Asce7Cs(c, r.PeriodUsed);
    r.ElfCoefficient = cs.Cs;
    r.ElfGoverning = code + std::string(EquationName(cs.Governing));
    r.ElfBaseShear = Store(static_cast<Ext>(cs.Cs) * r.TotalWeight);
    const Real k = Asce7DistributionExponent(r.PeriodUsed);
    r.Notes.push_back(code + "12.8.1.1: Cs = " + Number(cs.Cs) + " by " +
                      std::string(EquationName(cs.Governing)) + "; 12.8.3: k = " + Number(k));
    const Reals force = DistributeByHeight(storeys, k, r.ElfBaseShear);
    const Reals shear = ShearsOf(force);
    const Reals moment = MomentsOf(shear, storeys);

    // 12.8.6: the drifts of the forces of the computed period (12.8.6.2) without 12.8-5 (12.8.6.1).
    const Asce7ResponseCoefficient csDrift = Asce7Cs(c, r.Period, false);
    const Real driftBaseShear = Store(static_cast<Ext>(csDrift.Cs) * r.TotalWeight);
    const Reals driftShear =
        ShearsOf(DistributeByHeight(storeys, Asce7DistributionExponent(r.Period), driftBaseShear));

    // 12.9.1: the 11.4.6 spectrum times I_e / R.
    ResponseSpectrumOptions options;
    options.Damping = request.Damping;
    options.Gravity = r.Gravity;
    options.Scale = Store(static_cast<Ext>(ie) / c.R);
    options.Combination = request.Combination;
    const ResponseSpectrumResult rsa = ComputeResponseSpectrum(s, mp, Spectrum(SpectrumOf(c)), options);
    r.RsaBaseShearUnscaled = rsa.BaseShear;
    // 12.9.1.4.1: forces to V where V_t falls short; 12.9.1.4.2: drifts to C_s W where 12.8-6 sets C_s.
    if (rsa.BaseShear < r.ElfBaseShear)
        r.ScaleFactor = Store(Div(r.ElfBaseShear, rsa.BaseShear));
    if (cs.Governing == Asce7CsEquation::Eq12_8_6 && rsa.BaseShear < r.ElfBaseShear)
        r.DriftScaleFactor = r.ScaleFactor;
    r.RsaBaseShear = Store(static_cast<Ext>(rsa.BaseShear) * r.ScaleFactor);
    const Reals rsaMoment = CombinedMoments(rsa, storeys);

    const Real allowed = Asce7AllowedDriftRatio(c);
    const Real thetaMax = Asce7StabilityLimit(c);
    for (std::size_t i = 0; i < n; ++i) {
        DesignStorey& d = r.Storeys[i];
        const int storey = static_cast<int>(i + 1);
        d.ElfForce = force[i];
        d.ElfShear = shear[i];
        d.ElfMoment = moment[i];
        d.RsaForce = Store(static_cast<Ext>(rsa.Force[i + 1]) * r.ScaleFactor);
        d.RsaShear = Store(static_cast<Ext>(rsa.Shear[i + 1]) * r.ScaleFactor);
        d.RsaMoment = Store(static_cast<Ext>(rsaMoment[i]) * r.ScaleFactor);
        const Real stiffness = building.At(storey).Stiffness;
        // 12.8.6: delta_x = C_d delta_xe / I_e, the elastic drift of a shear building being V / k.
        const Real elasticElf = Store(Div(driftShear[i], stiffness));
        d.ElfDrift = Store(static_cast<Ext>(c.Cd) * elasticElf / ie);
        d.Drift = Store(static_cast<Ext>(c.Cd) * rsa.Drift[i + 1] * r.DriftScaleFactor / ie);
        d.DriftRatio = Store(Div(d.Drift, d.Height));
        d.DriftLimit = allowed;
        d.DriftOk = d.DriftRatio <= allowed;
        if (!d.DriftOk)
            r.Failed.push_back(code + "12.12.1: storey " + std::to_string(storey) + " drift ratio " +
                               Number(d.DriftRatio) + " exceeds " + Number(allowed));
        // 12.8-16 with the 12.8.6 drift and the shear acting with it.
        const Real load = SumFrom(storeys, i, &DesignStoreyData::GravityLoad);
        d.Stability = Store(
            Div(static_cast<Ext>(load) * d.ElfDrift * ie, static_cast<Ext>(driftShear[i]) * d.Height * c.Cd));
        d.StabilityLimit = thetaMax;
        d.StabilityOk = d.Stability <= thetaMax;
        if (d.Stability > 0.10)
            d.StabilityFactor = Store(1.0L / (1.0L - d.Stability));
        if (!d.StabilityOk)
            r.Failed.push_back(code + "12.8.7: storey " + std::to_string(storey) + " stability coefficient " +
                               Number(d.Stability) + " exceeds " + Number(thetaMax));
    }
}

} // namespace

std::vector<DesignStoreyData> DesignStoreys(const Building& building, Real gravity) {
    std::vector<DesignStoreyData> storeys;
    Ext elevation = 0.0L;
    for (int i = 1; i <= building.StoreyCount(); ++i) {
        const Storey& s = building.At(i);
        if (!s.Height)
            throw Error("The design check needs every storey's height; storey " + std::to_string(i) +
                        " has none");
        DesignStoreyData& d = storeys.emplace_back();
        d.Height = *s.Height;
        elevation += d.Height;
        d.Elevation = Store(elevation);
        d.Weight = s.Weight ? *s.Weight : Store(static_cast<Ext>(s.Mass) * gravity);
        d.GravityLoad = s.GravityLoad ? *s.GravityLoad : d.Weight;
    }
    return storeys;
}

DesignCheckResult CheckDesign(const Building& building, const AnalysisState& s, const ModalProperties& mp,
                              const DesignRequest& request) {
    if (mp.Modes.empty())
        throw Error(kNoResults);
    DesignCheckResult r;
    r.Case = FormatDesignCase(request.Case);
    r.Code = std::string(CodeOf(request.Case).Title);
    r.Gravity = request.Gravity ? *request.Gravity : StandardGravity(building.Units());
    const std::vector<DesignStoreyData> storeys = DesignStoreys(building, r.Gravity);
    r.Period = mp.Modes.front().Period;
    r.TotalWeight = SumFrom(storeys, 0, &DesignStoreyData::Weight);
    r.ModesForRequiredMass = mp.ModesForRequiredMass;
    for (std::size_t i = 0; i < storeys.size(); ++i) {
        DesignStorey& d = r.Storeys.emplace_back();
        d.Storey = static_cast<int>(i + 1);
        d.Height = storeys[i].Height;
        d.Elevation = storeys[i].Elevation;
        d.Weight = storeys[i].Weight;
        d.GravityLoad = storeys[i].GravityLoad;
        d.ElfDrift = kNotGiven;
    }
    std::visit(
        [&](const auto& c) {
            if constexpr (std::is_same_v<std::decay_t<decltype(c)>, Asce7Design>)
                CheckAsce7(c, building, s, mp, request, storeys, r);
        },
        request.Case);
    return r;
}

} // namespace modeshape
