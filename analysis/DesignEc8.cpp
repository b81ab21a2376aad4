// The EN 1998-1 design check: 4.3.3.2 lateral force method, 4.3.3.3 modal response spectrum analysis
// with the design spectrum of 3.2.2.5, 4.3.4 displacements, 4.4.3.2 damage limitation and 4.4.2.2 the
// interstorey drift sensitivity coefficient.
#include "Building.h"
#include "DesignSteps.h"
#include "Spectrum.h"

#include <algorithm>

namespace modeshape::design {

void Check(const Ec8Design& c, const Building& building, const AnalysisState& s, const ModalProperties& mp,
           const DesignRequest& request, const std::vector<DesignStoreyData>& storeys, DesignCheckResult& r) {
    const std::size_t n = storeys.size();
    const std::string code = "EN 1998-1, ";
    const Ec8DesignParameters sp = SpectrumOf(c);
    const Spectrum spectrum(sp);
    const Ec8GroundParameters ground = Ec8Ground(sp.Type, sp.Ground);

    // 4.3.3.2.2: F_b = S_d(T_1) m lambda, with m lambda g as the weights give it.
    r.PeriodUsed = r.Period;
    const Real sd = spectrum.EvaluateMode(1, r.Period);
    const Real lambda = Ec8CorrectionFactor(r.Period, ground.Tc, static_cast<int>(n));
    r.ElfCoefficient = sd;
    r.ElfGoverning = code + "4.3.3.2.2";
    r.ElfBaseShear = Store(static_cast<Ext>(sd) * r.TotalWeight * lambda);
    r.Notes.push_back(code + "3.2.2.5: a_g = gamma_I a_gR = " + Number(sp.Ag) +
                      " g, S_d(T_1) = " + Number(sd) + " g; 4.3.3.2.2: lambda = " + Number(lambda));
    const Real limit = std::min(4.0 * ground.Tc, 2.0);
    r.Notes.push_back(code +
                      "4.3.3.2.1: the lateral force method needs T_1 <= min(4 T_C, 2 s) = " + Number(limit) +
                      " s; T_1 = " + Number(r.Period) + " s" + (r.Period <= limit ? "" : " exceeds it"));

    // 4.3.3.2.3: F_i = F_b s_i m_i / sum s_j m_j, s the elevations (4.11) or the first mode shape (4.10).
    Reals force;
    if (c.Distribution == Ec8Distribution::Heights) {
        force = DistributeByHeight(storeys, 1.0, r.ElfBaseShear);
    } else {
        const ModeProperties& first = mp.Modes.front();
        Ext sum = 0.0L;
        for (std::size_t i = 0; i < n; ++i)
            sum += static_cast<Ext>(first.Shape[i + 1]) * storeys[i].Weight;
        for (std::size_t i = 0; i < n; ++i)
            force.push_back(
                Store(Div(static_cast<Ext>(first.Shape[i + 1]) * storeys[i].Weight, sum) * r.ElfBaseShear));
    }
    const Reals shear = ShearsOf(force);
    const Reals moment = MomentsOf(shear, storeys);

    // 4.3.3.3 with S_d; every mode is taken, so 4.3.3.3.1 (3)'s 90 % and 5 % rules hold when the modes
    // reach 90 % at all.
    ResponseSpectrumOptions options;
    options.Damping = request.Damping;
    options.Gravity = r.Gravity;
    options.Combination = request.Combination;
    const ResponseSpectrumResult rsa = ComputeResponseSpectrum(s, mp, spectrum, options);
    r.RsaBaseShearUnscaled = rsa.BaseShear;
    r.RsaBaseShear = rsa.BaseShear;
    r.Notes.push_back(
        code + "4.3.3.3.1: " + std::to_string(r.ModesForRequiredMass) +
        " modes reach 90 % of the mass; all modes, every one above 5 %, are taken into account");
    const Reals rsaMoment = CombinedMoments(rsa, storeys);

    const Real qd = Ec8DisplacementFactor(c);
    const Real nu = Ec8ReductionFactor(c);
    const Real allowed = Store(static_cast<Ext>(Ec8DriftAlpha(c.NonStructural)) / nu);
    for (std::size_t i = 0; i < n; ++i) {
        DesignStorey& d = r.Storeys[i];
        const int storey = static_cast<int>(i + 1);
        const Real stiffness = building.At(storey).Stiffness;
        SetElf(d, i, force, shear, moment);
        d.ElfDrift = Store(static_cast<Ext>(qd) * Div(shear[i], stiffness));
        d.RsaForce = rsa.Force[i + 1];
        d.RsaShear = rsa.Shear[i + 1];
        d.RsaMoment = rsaMoment[i];
        // 4.3.4: d_s = q_d d_e; 4.4.3.2: d_r nu <= alpha h, so d_r / h against alpha / nu.
        JudgeDrift(r, d, Store(static_cast<Ext>(qd) * rsa.Drift[i + 1]), allowed, code + "4.4.3.2",
                   "alpha / nu = " + Number(allowed));
        // 4.4.2.2: theta = P_tot d_r / (V_tot h): to 0.10 passes, to 0.20 with 1 / (1 - theta), beyond
        // that only a second-order analysis (not made here) could pass it, and never above 0.30.
        const Real load = SumFrom(storeys, i, &DesignStoreyData::GravityLoad);
        d.Stability = Store(Div(static_cast<Ext>(load) * d.Drift, static_cast<Ext>(d.RsaShear) * d.Height));
        d.StabilityLimit = 0.20;
        d.StabilityOk = d.Stability <= 0.20;
        if (d.Stability > 0.10 && d.Stability <= 0.20)
            d.StabilityFactor = Store(1.0L / (1.0L - d.Stability));
        if (!d.StabilityOk)
            r.Failed.push_back(
                code + "4.4.2.2: storey " + std::to_string(storey) + " theta " + Number(d.Stability) +
                (d.Stability <= 0.30 ? " exceeds 0.2 (a second-order analysis is needed)" : " exceeds 0.3"));
    }
}

} // namespace modeshape::design
