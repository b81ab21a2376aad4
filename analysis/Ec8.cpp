#include "Ec8.h"

#include <algorithm>
#include <cmath>

namespace modeshape {

namespace {

// [type - 1][ground]
constexpr std::array<std::array<Ec8GroundParameters, 5>, 2> kGround = {{
    {{{1.00, 0.15, 0.40, 2.0},
      {1.20, 0.15, 0.50, 2.0},
      {1.15, 0.20, 0.60, 2.0},
      {1.35, 0.20, 0.80, 2.0},
      {1.40, 0.15, 0.50, 2.0}}},
    {{{1.00, 0.05, 0.25, 1.2},
      {1.35, 0.05, 0.25, 1.2},
      {1.50, 0.10, 0.25, 1.2},
      {1.80, 0.10, 0.30, 1.2},
      {1.60, 0.05, 0.25, 1.2}}},
}};

constexpr std::array<ParameterChoice, 2> kTypes = {{{"1", 1}, {"2", 2}}};
constexpr std::array<ParameterChoice, 5> kGrounds = {{{"A", 0}, {"B", 1}, {"C", 2}, {"D", 3}, {"E", 4}}};

constexpr std::array<ParameterDescription, 4> kParameters = {{
    {.Key = "Ec8Type",
     .Name = "type",
     .Label = "Type",
     .Choices = kTypes,
     .Default = 1,
     .Required = true,
     .Help = "spectrum type, 1 where earthquakes of magnitude Ms above 5.5 govern",
     .Clause = "EN 1998-1, 3.2.2.2"},
    {.Key = "Ground",
     .Name = "ground",
     .Label = "Ground",
     .Choices = kGrounds,
     .ChoiceNote = " (grounds S1 and S2 need a spectrum of their own, given as a table)",
     .Default = 0,
     .Required = true,
     .Help = "ground type",
     .Clause = "EN 1998-1, 3.1.2"},
    {.Key = "Ag",
     .Name = "ag",
     .Label = "ag",
     .Unit = ParameterUnit::G,
     .Default = 0.25,
     .Required = true,
     .Help = "design ground acceleration on ground A",
     .Clause = "EN 1998-1, 3.2.1"},
    {.Key = "Damping",
     .Name = "damping",
     .Label = "ξ",
     .Unit = ParameterUnit::Percent,
     .Range =
         {.Low = 1.0, .LowClosed = true, .High = 100.0, .Lead = "is in percent,", .Note = " (5 for 5 %)"},
     .Default = 5.0,
     .PerDampingRatio = 100.0,
     .Help = "viscous damping",
     .Clause = "EN 1998-1, 3.2.2.2"},
}};

} // namespace

constinit const CodeDescription kEc8 = {.Kind = "ec8",
                                        .Name = "EN 1998-1",
                                        .Title = "EN 1998-1",
                                        .Example = "ec8:type=1,ground=B,ag=0.25",
                                        .MaxPeriod = 4.0,
                                        .Parameters = kParameters};

char GroundTypeName(GroundType ground) { return static_cast<char>('A' + static_cast<int>(ground)); }

Ec8GroundParameters Ec8Ground(Ec8SpectrumType type, GroundType ground) {
    return kGround.at(type == Ec8SpectrumType::Type2 ? 1 : 0).at(static_cast<std::size_t>(ground));
}

// 3.2.2.2 (3): eta = sqrt(10 / (5 + xi)) >= 0.55.
Ext Ec8DampingCorrection(Real dampingPercent) {
    return std::max(0.55L, std::sqrt(10.0L / (5.0L + dampingPercent)));
}

const CodeDescription& CodeOf(const Ec8Parameters&) { return kEc8; }

std::vector<Real> TextValues(const Ec8Parameters& p) {
    return {static_cast<Real>(p.Type), static_cast<Real>(p.Ground), p.Ag, p.Damping};
}

void SetTextValues(Ec8Parameters& p, std::span<const Real> values) {
    p.Type = static_cast<Ec8SpectrumType>(static_cast<int>(values[0]));
    p.Ground = static_cast<GroundType>(static_cast<int>(values[1]));
    p.Ag = values[2];
    p.Damping = values[3];
}

void CheckParameters(const Ec8Parameters& p) { CheckTextValues(kEc8, TextValues(p)); }

// 3.2.2.2 (1), expressions 3.2 to 3.5: a straight rise from ag S at T = 0 to ag S eta 2.5 at TB, level to
// TC, then ag S eta 2.5 TC / T to TD and ag S eta 2.5 TC TD / T^2 beyond.
Ext SpectralValue(const Ec8Parameters& p, Ext t) {
    const Ec8GroundParameters g = Ec8Ground(p.Type, p.Ground);
    const Ext eta = Ec8DampingCorrection(p.Damping);
    const Ext agS = static_cast<Ext>(p.Ag) * g.S;
    if (t <= g.Tb)
        return agS * (1.0L + t / g.Tb * (2.5L * eta - 1.0L));
    if (t <= g.Tc)
        return agS * eta * 2.5L;
    if (t <= g.Td)
        return agS * eta * 2.5L * g.Tc / t;
    return agS * eta * 2.5L * g.Tc * g.Td / (t * t);
}

} // namespace modeshape
