// The damping ratio of every mode: given, or from Rayleigh damping fixed at two modes.
#include "HistoryDamping.h"

#include "numeric/Conversions.h"
#include "numeric/Error.h"

#include <cmath>
#include <string>

namespace modeshape {

RayleighCoefficients RayleighFor(Real omegaI, Real zetaI, Real omegaJ, Real zetaJ) {
    const Real d = omegaJ * omegaJ - omegaI * omegaI;
    return {2.0 * omegaI * omegaJ * (zetaI * omegaJ - zetaJ * omegaI) / d,
            2.0 * (zetaJ * omegaJ - zetaI * omegaI) / d};
}

Real RayleighRatio(const RayleighCoefficients& c, Real omega) {
    return c.MassFactor / (2.0 * omega) + c.StiffnessFactor * omega / 2.0;
}

namespace {
// An overdamped mode does not oscillate, and the recurrence is written for one that does.
void CheckRatio(int mode, Real ratio) {
    if (!(ratio >= 0.0 && ratio < 1.0))
        throw Error("The damping ratio of mode " + std::to_string(mode) +
                    " must be at least 0 and below 1, not " + FormatShortest(ratio));
}
} // namespace

std::vector<Real> ModalDampingRatios(const HistoryDamping& damping, std::span<const Real> omegas) {
    const int n = static_cast<int>(omegas.size());
    std::vector<Real> ratios;
    switch (damping.Kind) {
    case DampingKind::Uniform:
        if (damping.Ratios.size() != 1)
            throw Error("One damping ratio for every mode takes one ratio, not " +
                        std::to_string(damping.Ratios.size()));
        ratios.assign(omegas.size(), damping.Ratios[0]);
        break;
    case DampingKind::PerMode:
        if (static_cast<int>(damping.Ratios.size()) != n)
            throw Error("The building has " + std::to_string(n) + " modes and " +
                        std::to_string(damping.Ratios.size()) + " damping ratios");
        ratios = damping.Ratios;
        break;
    case DampingKind::Rayleigh: {
        const auto [i, j] = damping.RayleighModes;
        if (i < 1 || i > n || j < 1 || j > n || i == j || damping.Ratios.size() != 2)
            throw Error("Rayleigh damping takes the ratios of two different modes of 1 to " +
                        std::to_string(n) + ", not modes " + std::to_string(i) + " and " + std::to_string(j));
        CheckRatio(i, damping.Ratios[0]);
        CheckRatio(j, damping.Ratios[1]);
        const RayleighCoefficients c =
            RayleighFor(omegas[static_cast<std::size_t>(i - 1)], damping.Ratios[0],
                        omegas[static_cast<std::size_t>(j - 1)], damping.Ratios[1]);
        for (const Real omega : omegas)
            ratios.push_back(RayleighRatio(c, omega));
        break;
    }
    }
    for (int p = 1; p <= n; ++p)
        CheckRatio(p, ratios[static_cast<std::size_t>(p - 1)]);
    return ratios;
}

} // namespace modeshape
