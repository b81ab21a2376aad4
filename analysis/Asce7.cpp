#include "Asce7.h"

#include "numeric/Conversions.h"
#include "numeric/Error.h"

#include <array>

namespace modeshape {

namespace {

constexpr std::array<ParameterDescription, 3> kParameters = {{
    {.Key = "Sds",
     .Name = "sds",
     .Label = "SDS",
     .Unit = ParameterUnit::G,
     .Default = 1.0,
     .Decimals = 1,
     .Required = true,
     .Help = "design spectral acceleration at short periods",
     .Clause = "ASCE 7-16, 11.4.5"},
    {.Key = "Sd1",
     .Name = "sd1",
     .Label = "SD1",
     .Unit = ParameterUnit::G,
     .Default = 0.6,
     .Decimals = 1,
     .Required = true,
     .Help = "design spectral acceleration at 1 s",
     .Clause = "ASCE 7-16, 11.4.5"},
    {.Key = "Tl",
     .Name = "tl",
     .Label = "TL",
     .Unit = ParameterUnit::Seconds,
     .Default = 8.0,
     .Decimals = 0,
     .Required = true,
     .Help = "long-period transition, at least TS = SD1/SDS",
     .Clause = "ASCE 7-16, 11.4.6"},
}};

} // namespace

constinit const CodeDescription kAsce7 = {.Kind = "asce7",
                                          .Name = "ASCE 7",
                                          .Title = "ASCE 7",
                                          .Example = "asce7:sds=1.0,sd1=0.6,tl=8",
                                          .MaxPeriod = std::numeric_limits<Real>::infinity(),
                                          .Parameters = kParameters};

const CodeDescription& CodeOf(const Asce7Parameters&) { return kAsce7; }

std::vector<Real> TextValues(const Asce7Parameters& p) { return {p.Sds, p.Sd1, p.Tl}; }

void SetTextValues(Asce7Parameters& p, std::span<const Real> values) {
    p.Sds = values[0];
    p.Sd1 = values[1];
    p.Tl = values[2];
}

void CheckParameters(const Asce7Parameters& p) {
    CheckTextValues(kAsce7, TextValues(p));
    // 11.4.6 takes TS below TL: the plateau ends before the long-period branch begins.
    const Real ts = Store(Div(p.Sd1, p.Sds));
    if (p.Tl < ts)
        throw Error("ASCE 7 spectrum: tl (" + ValueText(p.Tl, ParameterUnit::Seconds) +
                    ") may not be shorter than TS = sd1/sds (" + ValueText(ts, ParameterUnit::Seconds) + ")");
}

// 11.4.6: Sa = SDS (0.4 + 0.6 T / T0) below T0 = 0.2 TS, SDS to TS = SD1 / SDS, SD1 / T to TL, and
// SD1 TL / T^2 beyond.
Ext SpectralValue(const Asce7Parameters& p, Ext t) {
    const Ext sds = p.Sds;
    const Ext sd1 = p.Sd1;
    const Ext ts = sd1 / sds;
    const Ext t0 = 0.2L * ts;
    if (t < t0)
        return sds * (0.4L + 0.6L * t / t0);
    if (t <= ts)
        return sds;
    if (t <= p.Tl)
        return sd1 / t;
    return sd1 * p.Tl / (t * t);
}

} // namespace modeshape
