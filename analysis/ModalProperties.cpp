// Participation factors, effective masses and mass ratios from the normalised shapes.
#include "ModalProperties.h"

namespace modeshape {

Real FrequencyOf(Real period) { return Store(Div(1.0L, period)); }

ModalProperties ComputeModalProperties(const AnalysisState& s) {
    const int n = s.CompleteStoreys();
    if (n == 0)
        throw Error(kNoResults);

    ModalProperties mp;
    mp.Storeys = n;
    Ext total = 0.0L;
    for (int i = 1; i <= n; ++i)
        total += s.ResultMass[i];
    mp.TotalMass = Store(total);

    mp.Modes.resize(static_cast<std::size_t>(n));
    Ext cumulative = 0.0L;
    for (int p = 1; p <= n; ++p) {
        ModeProperties& mode = mp.Modes[static_cast<std::size_t>(p - 1)];
        mode.Mode = p;
        mode.EigenIndex = s.ModeOrder[p];
        mode.Period = s.Period[p];
        mode.Frequency = FrequencyOf(mode.Period);
        mode.CircularFrequency = Store(Div(kTwoPi, mode.Period));

        const Real* phi = s.NormShape[mode.EigenIndex];
        Ext excitation = 0.0L;
        Ext generalised = 0.0L;
        for (int i = 1; i <= n; ++i) {
            const Ext mphi = static_cast<Ext>(s.ResultMass[i]) * phi[i];
            excitation += mphi;
            generalised += mphi * phi[i];
            mode.Shape[i] = phi[i];
        }
        mode.Excitation = Store(excitation);
        mode.GeneralisedMass = Store(generalised);
        mode.Participation = Store(Div(excitation, generalised));
        const Ext effective = Div(excitation * excitation, generalised);
        mode.EffectiveMass = Store(effective);
        mode.MassRatio = Store(Div(effective, total));
        cumulative += effective;
        mode.CumulativeRatio = Store(Div(cumulative, total));
        if (mp.ModesForRequiredMass == 0 && mode.CumulativeRatio >= kRequiredMassRatio - kMassRatioTolerance)
            mp.ModesForRequiredMass = p;
    }
    return mp;
}

} // namespace modeshape
