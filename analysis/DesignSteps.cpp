#include "DesignSteps.h"

#include "numeric/Conversions.h"

#include <cmath>

namespace modeshape::design {

Reals ShearsOf(const Reals& forces) {
    Reals shears(forces.size());
    Ext sum = 0.0L;
    for (std::size_t i = forces.size(); i-- > 0;) {
        sum += forces[i];
        shears[i] = Store(sum);
    }
    return shears;
}

Reals MomentsOf(const Reals& shears, const std::vector<DesignStoreyData>& storeys) {
    Reals moments(shears.size());
    Ext sum = 0.0L;
    for (std::size_t i = shears.size(); i-- > 0;) {
        sum += static_cast<Ext>(shears[i]) * storeys[i].Height;
        moments[i] = Store(sum);
    }
    return moments;
}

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

// Six significant digits: an integer over a power of ten is the double nearest the decimal, whose
// shortest text is that decimal.
std::string Number(Real value) {
    if (value == 0.0 || !std::isfinite(value))
        return FormatShortest(value);
    const int digits = 5 - static_cast<int>(std::floor(std::log10(std::fabs(value))));
    if (digits >= 0) {
        const Real scale = std::pow(10.0, digits);
        return FormatShortest(std::round(value * scale) / scale);
    }
    const Real scale = std::pow(10.0, -digits);
    return FormatShortest(std::round(value / scale) * scale);
}

void SetElf(DesignStorey& d, std::size_t i, const Reals& force, const Reals& shear, const Reals& moment) {
    d.ElfForce = force[i];
    d.ElfShear = shear[i];
    d.ElfMoment = moment[i];
}

void JudgeDrift(DesignCheckResult& r, DesignStorey& d, Real drift, Real allowed, const std::string& clause,
                const std::string& limitText) {
    d.Drift = drift;
    d.DriftRatio = Store(Div(drift, d.Height));
    d.DriftLimit = allowed;
    d.DriftOk = std::isnan(allowed) || d.DriftRatio <= allowed;
    if (!d.DriftOk)
        r.Failed.push_back(clause + ": storey " + std::to_string(d.Storey) + " drift ratio " +
                           Number(d.DriftRatio) + " exceeds " + limitText);
}

} // namespace modeshape::design
