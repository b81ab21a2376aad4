// The ASCE 7-16 design check: 12.8 equivalent lateral force, 12.9.1 modal response spectrum analysis
// scaled to it, 12.12.1 storey drift and 12.8.7 stability.
#include "Building.h"
#include "DesignSteps.h"
#include "Spectrum.h"

#include <algorithm>

namespace modeshape::design {

void Check(const Asce7Design& c, const Building& building, const AnalysisState& s, const ModalProperties& mp,
           const DesignRequest& request, const std::vector<DesignStoreyData>& storeys, DesignCheckResult& r) {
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
        SetElf(d, i, force, shear, moment);
        d.RsaForce = Store(static_cast<Ext>(rsa.Force[i + 1]) * r.ScaleFactor);
        d.RsaShear = Store(static_cast<Ext>(rsa.Shear[i + 1]) * r.ScaleFactor);
        d.RsaMoment = Store(static_cast<Ext>(rsaMoment[i]) * r.ScaleFactor);
        const Real stiffness = building.At(storey).Stiffness;
        // 12.8.6: delta_x = C_d delta_xe / I_e, the elastic drift of a shear building being V / k.
        const Real elasticElf = Store(Div(driftShear[i], stiffness));
        d.ElfDrift = Store(static_cast<Ext>(c.Cd) * elasticElf / ie);
        JudgeDrift(r, d, Store(static_cast<Ext>(c.Cd) * rsa.Drift[i + 1] * r.DriftScaleFactor / ie), allowed,
                   code + "12.12.1", Number(allowed));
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

} // namespace modeshape::design
