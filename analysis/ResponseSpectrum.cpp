// The modal responses to a design spectrum and their SRSS and CQC combinations.
#include "ResponseSpectrum.h"

#include "numeric/Conversions.h"

#include <array>
#include <cmath>

namespace modeshape {

namespace {

// Relative size of the negative CQC double sum that is taken as round-off. The sum carries about
// n^2 extended-precision roundings of terms no larger than the sum of their magnitudes.
constexpr Ext kCqcRoundOff = 1e-12L;

// The modal properties must describe the results the state holds, mode for mode.
void CheckBelongs(const AnalysisState& s, const ModalProperties& mp, int n) {
    bool same = mp.Storeys == n && mp.Modes.size() == static_cast<std::size_t>(n);
    for (int p = 1; same && p <= n; ++p) {
        const ModeProperties& m = mp.Modes[static_cast<std::size_t>(p - 1)];
        same = m.Mode == p && m.EigenIndex == s.ModeOrder[p] && m.Period == s.Period[p];
    }
    if (!same)
        throw Error("The modal properties are not those of the last calculation; compute them again");
}

} // namespace

void CheckResponseSpectrumOptions(const ResponseSpectrumOptions& o) {
    if (!(o.Damping > 0.0 && o.Damping < 1.0))
        throw Error("The damping ratio of the modal combination is a ratio between 0 and 1 (0.05 for 5 %), "
                    "not " +
                    FormatShortest(o.Damping));
    if (!(o.Gravity > 0.0 && std::isfinite(o.Gravity)))
        throw Error("The acceleration of gravity must be greater than 0, not " + FormatShortest(o.Gravity));
    if (!(o.Scale > 0.0 && std::isfinite(o.Scale)))
        throw Error("The spectrum scale factor must be greater than 0, not " + FormatShortest(o.Scale));
    if (o.Combination != ModalCombination::Srss && o.Combination != ModalCombination::Cqc)
        throw Error("Unknown modal combination");
}

std::string_view CombinationName(ModalCombination combination) {
    return combination == ModalCombination::Srss ? "SRSS" : "CQC";
}

ModalCombination ParseCombination(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (lower == "srss")
        return ModalCombination::Srss;
    if (lower == "cqc")
        return ModalCombination::Cqc;
    throw Error("Unknown modal combination '" + std::string(text) + "'; use SRSS or CQC");
}

Real CombineSrss(std::span<const Real> responses) {
    Ext sum = 0.0L;
    for (const Real r : responses)
        sum += static_cast<Ext>(r) * r;
    return Store(Sqrt(sum));
}

Real CqcCorrelation(Real omegaJ, Real omegaK, Real damping) {
    const Ext r = Div(omegaJ, omegaK);
    const Ext z2 = static_cast<Ext>(damping) * damping;
    const Ext numerator = 8.0L * z2 * (1.0L + r) * r * Sqrt(r);
    const Ext denominator = (1.0L - r * r) * (1.0L - r * r) + 4.0L * z2 * r * (1.0L + r) * (1.0L + r);
    return Store(Div(numerator, denominator));
}

std::vector<Real> CqcCorrelations(std::span<const Real> omegas, Real damping) {
    const std::size_t n = omegas.size();
    std::vector<Real> rho(n * n);
    for (std::size_t j = 0; j < n; ++j) {
        rho[j * n + j] = 1.0;
        // The formula is symmetric in the two modes; computing it once keeps the matrix exactly so.
        for (std::size_t k = j + 1; k < n; ++k)
            rho[j * n + k] = rho[k * n + j] = CqcCorrelation(omegas[j], omegas[k], damping);
    }
    return rho;
}

Real CombineCqc(std::span<const Real> responses, std::span<const Real> correlations) {
    const std::size_t n = responses.size();
    if (correlations.size() != n * n)
        throw Error("The CQC correlations do not match the number of modal responses");
    // The correlations are symmetric: each pair of distinct modes is counted twice.
    const auto term = [&](std::size_t j, std::size_t k) {
        return static_cast<Ext>(correlations[j * n + k]) * responses[j] * responses[k];
    };
    Ext sum = 0.0L;
    for (std::size_t j = 0; j < n; ++j) {
        Ext cross = 0.0L;
        for (std::size_t k = j + 1; k < n; ++k)
            cross += term(j, k);
        sum += term(j, j) + 2.0L * cross;
    }
    if (sum < 0.0L) {
        Ext magnitude = 0.0L;
        for (std::size_t j = 0; j < n; ++j)
            for (std::size_t k = 0; k < n; ++k)
                magnitude += std::fabs(term(j, k));
        if (-sum <= kCqcRoundOff * magnitude)
            sum = 0.0L;
    }
    return Store(Sqrt(sum));
}

ResponseSpectrumResult ComputeResponseSpectrum(const AnalysisState& s, const ModalProperties& mp,
                                               const Spectrum& spectrum,
                                               const ResponseSpectrumOptions& opts) {
    const int n = s.CompleteStoreys();
    if (n == 0)
        throw Error(kNoResults);
    CheckBelongs(s, mp, n);
    CheckResponseSpectrumOptions(opts);

    ResponseSpectrumResult result;
    result.Storeys = n;
    result.SpectrumDescription = spectrum.Description();
    result.Options = opts;
    result.Modes.resize(static_cast<std::size_t>(n));

    for (int p = 1; p <= n; ++p) {
        const ModeProperties& m = mp.Modes[static_cast<std::size_t>(p - 1)];
        ModeResponse& r = result.Modes[static_cast<std::size_t>(p - 1)];
        r.Mode = p;
        r.Period = m.Period;
        r.CircularFrequency = m.CircularFrequency;
        r.SpectralValue = spectrum.EvaluateMode(p, m.Period);
        const Ext sa = static_cast<Ext>(r.SpectralValue) * opts.Scale * opts.Gravity;
        r.Acceleration = Store(sa);
        r.BaseShear = Store(static_cast<Ext>(m.EffectiveMass) * sa);

        // Gamma Sa is the modal acceleration of a shape component; over omega^2 it is a displacement.
        const Ext amplitude = static_cast<Ext>(m.Participation) * sa;
        const Ext omega = m.CircularFrequency;
        const Ext displacementAmplitude = Div(amplitude, omega * omega);
        Ext below = 0.0L;
        for (int i = 1; i <= n; ++i) {
            r.Force[i] = Store(static_cast<Ext>(s.ResultMass[i]) * m.Shape[i] * amplitude);
            const Ext u = m.Shape[i] * displacementAmplitude;
            r.Displacement[i] = Store(u);
            r.Drift[i] = Store(u - below);
            below = u;
        }
        Ext shear = 0.0L;
        for (int i = n; i >= 1; --i) {
            shear += r.Force[i];
            r.Shear[i] = Store(shear);
        }
    }

    std::array<Real, MaxStoreys> omegas{};
    for (int p = 0; p < n; ++p)
        omegas[static_cast<std::size_t>(p)] = result.Modes[static_cast<std::size_t>(p)].CircularFrequency;
    std::vector<Real> rho;
    if (opts.Combination == ModalCombination::Cqc)
        rho =
            CqcCorrelations(std::span<const Real>(omegas.data(), static_cast<std::size_t>(n)), opts.Damping);

    std::array<Real, MaxStoreys> modal{};
    const std::span<const Real> values(modal.data(), static_cast<std::size_t>(n));
    const auto combine = [&](auto field, StoreyReals& combined) {
        for (int i = 1; i <= n; ++i) {
            for (int p = 0; p < n; ++p)
                modal[static_cast<std::size_t>(p)] = (result.Modes[static_cast<std::size_t>(p)].*field)[i];
            combined[i] =
                opts.Combination == ModalCombination::Cqc ? CombineCqc(values, rho) : CombineSrss(values);
        }
    };
    combine(&ModeResponse::Force, result.Force);
    combine(&ModeResponse::Shear, result.Shear);
    combine(&ModeResponse::Displacement, result.Displacement);
    combine(&ModeResponse::Drift, result.Drift);
    result.BaseShear = result.Shear[1];
    return result;
}

} // namespace modeshape
