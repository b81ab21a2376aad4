// The GB 50011-2010 design check: 5.2.1 base shear method, 5.2.2 mode decomposition response spectrum
// method with the periods reduced by psi_T, 5.2.5 minimum storey shear, 5.5.1 elastic drift, and the
// stability of JGJ 3-2010 5.4.1 and 5.4.4.
#include "Building.h"
#include "DesignSteps.h"
#include "Spectrum.h"

#include <algorithm>
#include <numbers>

namespace modeshape::design {

void Check(const Gb50011Design& c, const Building& building, const AnalysisState& s,
           const ModalProperties& mp, const DesignRequest& request,
           const std::vector<DesignStoreyData>& storeys, DesignCheckResult& r) {
    const std::size_t n = storeys.size();
    const std::string code = "GB 50011-2010, ";
    const Gb50011Parameters sp = SpectrumOf(c);
    const Spectrum spectrum(sp);

    // 5.1.4: the periods times psi_T before the spectrum is read.
    r.PeriodUsed = Store(static_cast<Ext>(r.Period) * c.PsiT);
    const Real alpha1 = spectrum.EvaluateMode(1, r.PeriodUsed);
    r.Notes.push_back(code + "5.1.4: alpha_max = " + Number(sp.AlphaMax) + ", Tg = " + Number(sp.Tg) +
                      " s; psi_T T1 = " + Number(r.PeriodUsed) + " s; 5.1.5: alpha_1 = " + Number(alpha1));

    // 5.2.1: F_Ek = alpha_1 G_eq with G_eq = 0.85 sum G, delta_n F_Ek added at the top.
    const Real geq = Store(0.85L * r.TotalWeight);
    r.ElfCoefficient = alpha1;
    r.ElfGoverning = code + "5.2.1";
    r.ElfBaseShear = Store(static_cast<Ext>(alpha1) * geq);
    const Real deltaN = Gb50011TopForceFactor(r.PeriodUsed, sp.Tg);
    Reals force = DistributeByHeight(storeys, 1.0, Store(static_cast<Ext>(r.ElfBaseShear) * (1.0L - deltaN)));
    force.back() = Store(force.back() + static_cast<Ext>(deltaN) * r.ElfBaseShear);
    const Reals shear = ShearsOf(force);
    const Reals moment = MomentsOf(shear, storeys);
    r.Notes.push_back(code + "5.2.1: G_eq = " + Number(geq) + ", F_Ek = " + Number(r.ElfBaseShear) +
                      ", delta_n = " + Number(deltaN) + " (table 5.2.1)");
    r.Notes.push_back(
        code +
        "5.1.2: the base shear method is for buildings up to 40 m high, deforming mainly "
        "in shear, with mass and stiffness evenly distributed over the height; the height here is " +
        Number(storeys.back().Elevation));

    // 5.2.2 on the reduced periods: in a uniform scaling the CQC correlations, which go by period ratios,
    // stay the same; drifts follow from the shears through the storey stiffnesses.
    ModalProperties reduced = mp;
    AnalysisState reducedState = s;
    for (ModeProperties& m : reduced.Modes) {
        m.Period = Store(static_cast<Ext>(m.Period) * c.PsiT);
        m.Frequency = FrequencyOf(m.Period);
        m.CircularFrequency = Store(2.0L * std::numbers::pi_v<Ext> / m.Period);
        reducedState.Period[m.Mode] = m.Period;
    }
    ResponseSpectrumOptions options;
    options.Damping = c.Damping;
    options.Gravity = r.Gravity;
    options.Combination = request.Combination;
    const ResponseSpectrumResult rsa = ComputeResponseSpectrum(reducedState, reduced, spectrum, options);
    r.RsaBaseShearUnscaled = rsa.BaseShear;
    const Reals rsaMoment = CombinedMoments(rsa, storeys);

    // 5.2.5: V_Eki >= lambda sum_{j>=i} G_j, a storey's response raised by the factor where it falls short.
    const Real lambda = Gb50011MinimumShearFactor(c.Intensity, r.PeriodUsed, c.Torsion);
    r.Notes.push_back(code + "5.2.5: lambda = " + Number(lambda) + " (table 5.2.5)");
    const bool judged = c.Level == EarthquakeLevel::Frequent;
    if (!judged)
        r.Notes.push_back(code + "5.5.1: the drifts are judged under the frequent earthquake; at the " +
                          std::string(EarthquakeLevelName(c.Level)) + " one they are reported only");
    const Real allowed = Gb50011DriftLimit(c.Structure);
    for (std::size_t i = 0; i < n; ++i) {
        DesignStorey& d = r.Storeys[i];
        const int storey = static_cast<int>(i + 1);
        const Real stiffness = building.At(storey).Stiffness;
        SetElf(d, i, force, shear, moment);
        d.ElfDrift = Store(Div(shear[i], stiffness));
        d.MinimumShear = Store(static_cast<Ext>(lambda) * SumFrom(storeys, i, &DesignStoreyData::Weight));
        d.MinimumShearFactor =
            rsa.Shear[i + 1] < d.MinimumShear ? Store(Div(d.MinimumShear, rsa.Shear[i + 1])) : 1.0;
        r.ScaleFactor = std::max(r.ScaleFactor, d.MinimumShearFactor);
        d.RsaForce = Store(static_cast<Ext>(rsa.Force[i + 1]) * d.MinimumShearFactor);
        d.RsaShear = Store(static_cast<Ext>(rsa.Shear[i + 1]) * d.MinimumShearFactor);
        d.RsaMoment = Store(static_cast<Ext>(rsaMoment[i]) * d.MinimumShearFactor);

        // 5.5.1: the elastic drift of the frequent earthquake, before any 5.2.5 adjustment.
        JudgeDrift(r, d, Store(Div(rsa.Shear[i + 1], stiffness)),
                   judged ? allowed : std::numeric_limits<Real>::quiet_NaN(), code + "5.5.1",
                   Number(allowed));

        // JGJ 3-2010 5.4.4: D_i >= 10 sum G_j / h_i, that is sum G_j / (D_i h_i) <= 0.10; from 0.05
        // (D_i below 20 sum G_j / h_i, 5.4.1) the second-order effects count, by 1 / (1 - that) (5.4.3).
        const Real load = SumFrom(storeys, i, &DesignStoreyData::GravityLoad);
        d.Stability = Store(Div(load, static_cast<Ext>(stiffness) * d.Height));
        d.StabilityLimit = 0.10;
        d.StabilityOk = d.Stability <= 0.10;
        if (d.Stability > 0.05 && d.Stability < 1.0)
            d.StabilityFactor = Store(1.0L / (1.0L - d.Stability));
        if (!d.StabilityOk)
            r.Failed.push_back("JGJ 3-2010, 5.4.4: storey " + std::to_string(storey) + " sum G / (D h) " +
                               Number(d.Stability) + " exceeds 0.1");
    }
    r.RsaBaseShear = r.Storeys.front().RsaShear;
}

} // namespace modeshape::design
