#include "Ec8.h"

#include <algorithm>
#include <cmath>

#include "numeric/Error.h"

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

// --- The design spectrum ---

namespace {

constexpr std::array<ParameterDescription, 5> kDesignSpectrumParameters = {{
    kParameters[0],
    kParameters[1],
    kParameters[2],
    {.Key = "Q",
     .Name = "q",
     .Label = "q",
     .Range = {.Low = 1.0, .LowClosed = true},
     .Default = 1.5,
     .Decimals = 1,
     .Required = true,
     .Help = "behaviour factor",
     .Clause = "EN 1998-1, 3.2.2.5"},
    {.Key = "Beta",
     .Name = "beta",
     .Label = "β",
     .Range = {.Low = 0.0, .LowClosed = true, .High = 1.0},
     .Default = 0.2,
     .Decimals = 1,
     .Help = "lower bound factor of the design spectrum",
     .Clause = "EN 1998-1, 3.2.2.5"},
}};

} // namespace

constinit const CodeDescription kEc8Design = {.Kind = "ec8d",
                                              .Name = "EN 1998-1 design",
                                              .Title = "EN 1998-1 design spectrum",
                                              .Example = "ec8d:type=1,ground=B,ag=0.25,q=3",
                                              .MaxPeriod = 4.0,
                                              .Parameters = kDesignSpectrumParameters};

const CodeDescription& CodeOf(const Ec8DesignParameters&) { return kEc8Design; }

std::vector<Real> TextValues(const Ec8DesignParameters& p) {
    return {static_cast<Real>(p.Type), static_cast<Real>(p.Ground), p.Ag, p.Q, p.Beta};
}

void SetTextValues(Ec8DesignParameters& p, std::span<const Real> values) {
    p.Type = static_cast<Ec8SpectrumType>(static_cast<int>(values[0]));
    p.Ground = static_cast<GroundType>(static_cast<int>(values[1]));
    p.Ag = values[2];
    p.Q = values[3];
    p.Beta = values[4];
}

void CheckParameters(const Ec8DesignParameters& p) { CheckTextValues(kEc8Design, TextValues(p)); }

// 3.2.2.5 (4), expressions 3.13 to 3.16: from 2/3 ag S at T = 0 straight to 2.5/q ag S at TB, level to TC,
// then 2.5/q ag S TC / T to TD and 2.5/q ag S TC TD / T^2 beyond, neither below beta ag.
Ext SpectralValue(const Ec8DesignParameters& p, Ext t) {
    const Ec8GroundParameters g = Ec8Ground(p.Type, p.Ground);
    const Ext agS = static_cast<Ext>(p.Ag) * g.S;
    const Ext plateau = agS * 2.5L / p.Q;
    if (t <= g.Tb)
        return agS * (2.0L / 3.0L + t / g.Tb * (2.5L / p.Q - 2.0L / 3.0L));
    if (t <= g.Tc)
        return plateau;
    const Ext floor = static_cast<Ext>(p.Beta) * p.Ag;
    if (t <= g.Td)
        return std::max(plateau * g.Tc / t, floor);
    return std::max(plateau * g.Tc * g.Td / (t * t), floor);
}

// --- The design case ---

namespace {

constexpr std::array<ParameterChoice, 4> kImportance = {{{"I", 1}, {"II", 2}, {"III", 3}, {"IV", 4}}};
constexpr std::array<ParameterChoice, 2> kDistributions = {{{"heights", 0}, {"mode", 1}}};
constexpr std::array<ParameterChoice, 3> kNonStructural = {{{"brittle", 0}, {"ductile", 1}, {"none", 2}}};

constexpr std::array<ParameterDescription, 11> kDesignCaseParameters = {{
    kDesignSpectrumParameters[0],
    kDesignSpectrumParameters[1],
    {.Key = "Agr",
     .Name = "agr",
     .Label = "agR",
     .Unit = ParameterUnit::G,
     .Default = 0.25,
     .Required = true,
     .Help = "reference peak ground acceleration on ground A",
     .Clause = "EN 1998-1, 3.2.1"},
    {.Key = "Importance",
     .Name = "importance",
     .Label = "Importance class",
     .Choices = kImportance,
     .Default = 2,
     .Help = "importance class, for gamma_I and nu",
     .Clause = "EN 1998-1, 4.2.5"},
    {.Key = "GammaI",
     .Name = "gamma_i",
     .Label = "γI",
     .Default = 1.0,
     .Optional = true,
     .Help = "importance factor; by default the class's recommended value",
     .Clause = "EN 1998-1, 4.2.5"},
    kDesignSpectrumParameters[3],
    {.Key = "Qd",
     .Name = "qd",
     .Label = "qd",
     .Range = {.Low = 1.0, .LowClosed = true},
     .Default = 1.5,
     .Optional = true,
     .Help = "displacement behaviour factor; by default q",
     .Clause = "EN 1998-1, 4.3.4"},
    kDesignSpectrumParameters[4],
    {.Key = "Distribution",
     .Name = "distribution",
     .Label = "Force distribution",
     .Choices = kDistributions,
     .Default = 0,
     .Help = "lateral forces by the elevations (4.11) or by the first mode shape (4.10)",
     .Clause = "EN 1998-1, 4.3.3.2.3"},
    {.Key = "NonStructural",
     .Name = "nonstructural",
     .Label = "Non-structural elements",
     .Choices = kNonStructural,
     .Default = 0,
     .Help = "brittle elements attached, ductile elements, or none interfering: the drift limit",
     .Clause = "EN 1998-1, 4.4.3.2"},
    {.Key = "Nu",
     .Name = "nu",
     .Label = "ν",
     .Range = {.High = 1.0, .HighClosed = true},
     .Default = 0.5,
     .Optional = true,
     .Help = "reduction factor for the damage limitation; by default the class's",
     .Clause = "EN 1998-1, 4.4.3.2"},
}};

} // namespace

constinit const CodeDescription kEc8DesignCase = {.Kind = "en1998-1",
                                                  .Name = "EN 1998-1",
                                                  .Title = "EN 1998-1",
                                                  .Example = "en1998-1:type=1,ground=B,agr=0.25,q=3",
                                                  .MaxPeriod = 4.0,
                                                  .Parameters = kDesignCaseParameters,
                                                  .Subject = "design case"};

const CodeDescription& CodeOf(const Ec8Design&) { return kEc8DesignCase; }

std::vector<Real> TextValues(const Ec8Design& p) {
    return {static_cast<Real>(p.Type),
            static_cast<Real>(p.Ground),
            p.Agr,
            static_cast<Real>(p.Importance),
            p.GammaI,
            p.Q,
            p.Qd,
            p.Beta,
            static_cast<Real>(p.Distribution),
            static_cast<Real>(p.NonStructural),
            p.Nu};
}

void SetTextValues(Ec8Design& p, std::span<const Real> v) {
    p.Type = static_cast<Ec8SpectrumType>(static_cast<int>(v[0]));
    p.Ground = static_cast<GroundType>(static_cast<int>(v[1]));
    p.Agr = v[2];
    p.Importance = static_cast<Ec8ImportanceClass>(static_cast<int>(v[3]));
    p.GammaI = v[4];
    p.Q = v[5];
    p.Qd = v[6];
    p.Beta = v[7];
    p.Distribution = static_cast<Ec8Distribution>(static_cast<int>(v[8]));
    p.NonStructural = static_cast<Ec8NonStructural>(static_cast<int>(v[9]));
    p.Nu = v[10];
}

void CheckParameters(const Ec8Design& p) {
    CheckTextValues(kEc8DesignCase, TextValues(p));
    CheckParameters(SpectrumOf(p));
}

Real Ec8ImportanceFactor(const Ec8Design& p) {
    if (!std::isnan(p.GammaI))
        return p.GammaI;
    constexpr std::array<Real, 4> kGamma = {0.8, 1.0, 1.2, 1.4};
    return kGamma.at(static_cast<std::size_t>(p.Importance) - 1);
}

Real Ec8DisplacementFactor(const Ec8Design& p) { return std::isnan(p.Qd) ? p.Q : p.Qd; }

Real Ec8ReductionFactor(const Ec8Design& p) {
    if (!std::isnan(p.Nu))
        return p.Nu;
    return static_cast<int>(p.Importance) <= 2 ? 0.5 : 0.4;
}

Real Ec8DriftAlpha(Ec8NonStructural elements) {
    switch (elements) {
    case Ec8NonStructural::Ductile:
        return 0.0075;
    case Ec8NonStructural::None:
        return 0.010;
    case Ec8NonStructural::Brittle:
        break;
    }
    return 0.005;
}

Ec8DesignParameters SpectrumOf(const Ec8Design& p) {
    return {.Type = p.Type,
            .Ground = p.Ground,
            .Ag = Store(static_cast<Ext>(Ec8ImportanceFactor(p)) * p.Agr),
            .Q = p.Q,
            .Beta = p.Beta};
}

Real Ec8CorrectionFactor(Real t1, Real tc, int storeys) {
    return static_cast<Ext>(t1) <= 2.0L * tc && storeys > 2 ? 0.85 : 1.0;
}

} // namespace modeshape
