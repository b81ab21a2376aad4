#include "Gb50011.h"

#include "numeric/Error.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace modeshape {

namespace {

// [intensity][level]: frequent, rare, fortified (the fortified, design-basis row of table 5.1.4-1 is
// written from secondary sources on the 2016 revision).
constexpr std::array<std::array<Real, 3>, 6> kAlphaMax = {{
    {0.04, 0.28, 0.12}, // 6
    {0.08, 0.50, 0.23}, // 7
    {0.12, 0.72, 0.34}, // 7 (0.15g)
    {0.16, 0.90, 0.45}, // 8
    {0.24, 1.20, 0.68}, // 8 (0.30g)
    {0.32, 1.40, 0.90}, // 9
}};

// [level][group - 1][site]; the rare rows are the frequent ones plus 0.05 s, written out so that each is
// the nearest Real to its decimal value.
constexpr std::array<std::array<std::array<Real, 5>, kDesignGroups>, 2> kTg = {{
    {{{0.20, 0.25, 0.35, 0.45, 0.65}, {0.25, 0.30, 0.40, 0.55, 0.75}, {0.30, 0.35, 0.45, 0.65, 0.90}}},
    {{{0.25, 0.30, 0.40, 0.50, 0.70}, {0.30, 0.35, 0.45, 0.60, 0.80}, {0.35, 0.40, 0.50, 0.70, 0.95}}},
}};

constexpr std::array<ParameterChoice, 6> kIntensities = {
    {{"6", 0}, {"7", 1}, {"7 (0.15g)", 2}, {"8", 3}, {"8 (0.30g)", 4}, {"9", 5}}};
constexpr std::array<ParameterChoice, 3> kLevels = {{{"frequent", 0}, {"fortified", 2}, {"rare", 1}}};
constexpr std::array<ParameterChoice, kDesignGroups> kGroups = {{{"1", 1}, {"2", 2}, {"3", 3}}};
constexpr std::array<ParameterChoice, 5> kSites = {{{"I0", 0}, {"I1", 1}, {"II", 2}, {"III", 3}, {"IV", 4}}};

constexpr std::array<std::string_view, 2> kAlphaMaxFrom = {"Intensity", "Level"};
constexpr std::array<std::string_view, 3> kTgFrom = {"DesignGroup", "Site", "Level"};

Real AlphaMaxOf(std::span<const int> c) {
    return Gb50011AlphaMax(static_cast<SeismicIntensity>(c[0]), static_cast<EarthquakeLevel>(c[1]));
}

Real TgOf(std::span<const int> c) {
    return Gb50011Tg(c[0], static_cast<SiteClass>(c[1]), static_cast<EarthquakeLevel>(c[2]));
}

// The defaults are the window's: intensity 7, frequent earthquake, design group 1, site class II.
constexpr std::array<ParameterDescription, 7> kParameters = {{
    {.Key = "Intensity",
     .Label = "Intensity",
     .Choices = kIntensities,
     .Default = 1,
     .Help = "seismic fortification intensity, with the design basic acceleration",
     .Clause = "GB 50011-2010, table 5.1.4-1"},
    {.Key = "Level",
     .Label = "Earthquake",
     .Choices = kLevels,
     .Default = 0,
     .Help =
         "frequent earthquakes for the elastic analysis, fortified (design-basis) ones, rare ones for the "
         "check of large deformation",
     .Clause = "GB 50011-2010, 5.1.4"},
    {.Key = "AlphaMax",
     .Name = "alpha_max",
     .Label = "αmax",
     .Default = 0.08,
     .Required = true,
     .Lookup = {kAlphaMaxFrom, AlphaMaxOf},
     .Help = "largest seismic influence coefficient",
     .Clause = "GB 50011-2010, 5.1.4"},
    {.Key = "DesignGroup",
     .Label = "Design group",
     .Choices = kGroups,
     .Default = 1,
     .Help = "design earthquake group of the site",
     .Clause = "GB 50011-2010, table 5.1.4-2"},
    {.Key = "Site",
     .Label = "Site class",
     .Choices = kSites,
     .Default = 2,
     .Help = "site class, from the shear-wave velocity and the depth of the overburden",
     .Clause = "GB 50011-2010, 4.1.6"},
    {.Key = "Tg",
     .Name = "tg",
     .Label = "Tg",
     .Unit = ParameterUnit::Seconds,
     .Range = {.Low = 0.1,
               .LowClosed = true,
               .High = 1.2,
               .HighClosed = true,
               .Note = " (the rising branch ends at 0.1 s and 5 tg may not pass 6 s)"},
     .Default = 0.35,
     .Required = true,
     .Lookup = {kTgFrom, TgOf},
     .Help = "characteristic period of the site",
     .Clause = "GB 50011-2010, 5.1.4"},
    {.Key = "Damping",
     .Name = "damping",
     .Label = "ζ",
     .Range = {.High = 1.0, .Lead = "is a ratio", .Note = " (0.05 for 5 %)"},
     .Default = 0.05,
     .PerDampingRatio = 1.0,
     .Help = "damping ratio",
     .Clause = "GB 50011-2010, 5.1.5"},
}};

} // namespace

constinit const CodeDescription kGb50011 = {.Kind = "gb50011",
                                            .Name = "GB 50011",
                                            .Title = "GB 50011-2010",
                                            .Example = "gb50011:alpha_max=0.08,tg=0.35",
                                            .MaxPeriod = 6.0,
                                            .Parameters = kParameters};

std::string_view IntensityName(SeismicIntensity intensity) {
    const auto i = static_cast<std::size_t>(intensity);
    if (i >= kIntensities.size())
        throw Error("Unknown seismic intensity");
    return kIntensities[i].Text;
}

std::string_view EarthquakeLevelName(EarthquakeLevel level) {
    for (const ParameterChoice& c : kLevels)
        if (c.Value == static_cast<int>(level))
            return c.Text;
    throw Error("Unknown earthquake level");
}

std::string_view SiteClassName(SiteClass site) { return kSites.at(static_cast<std::size_t>(site)).Text; }

Real Gb50011AlphaMax(SeismicIntensity intensity, EarthquakeLevel level) {
    return kAlphaMax.at(static_cast<std::size_t>(intensity)).at(static_cast<std::size_t>(level));
}

Real Gb50011Tg(int designGroup, SiteClass site, EarthquakeLevel level) {
    if (designGroup < 1 || designGroup > kDesignGroups)
        throw Error("GB 50011 has design groups 1 to 3, not " + std::to_string(designGroup));
    return kTg[level == EarthquakeLevel::Rare ? 1 : 0][static_cast<std::size_t>(designGroup - 1)].at(
        static_cast<std::size_t>(site));
}

// 5.1.5: gamma = 0.9 + (0.05 - zeta) / (0.3 + 6 zeta), eta1 = 0.02 + (0.05 - zeta) / (4 + 32 zeta) at least
// 0, eta2 = 1 + (0.05 - zeta) / (0.08 + 1.6 zeta) at least 0.55.
Gb50011Factors Gb50011DampingFactors(Real damping) {
    const Ext z = damping;
    const Ext excess = 0.05L - z;
    Gb50011Factors f;
    f.Gamma = 0.9L + excess / (0.3L + 6.0L * z);
    f.Eta1 = std::max(0.0L, 0.02L + excess / (4.0L + 32.0L * z));
    f.Eta2 = std::max(0.55L, 1.0L + excess / (0.08L + 1.6L * z));
    return f;
}

const CodeDescription& CodeOf(const Gb50011Parameters&) { return kGb50011; }

std::vector<Real> TextValues(const Gb50011Parameters& p) { return {p.AlphaMax, p.Tg, p.Damping}; }

void SetTextValues(Gb50011Parameters& p, std::span<const Real> values) {
    p.AlphaMax = values[0];
    p.Tg = values[1];
    p.Damping = values[2];
}

void CheckParameters(const Gb50011Parameters& p) { CheckTextValues(kGb50011, TextValues(p)); }

// Figure 5.1.5: a straight rise from 0.45 alpha_max at T = 0 to eta2 alpha_max at 0.1 s, level to Tg, the
// curve (Tg / T)^gamma eta2 alpha_max to 5 Tg, then the straight descent
// (eta2 0.2^gamma - eta1 (T - 5 Tg)) alpha_max to 6 s.
Ext SpectralValue(const Gb50011Parameters& p, Ext t) {
    const auto [gamma, eta1, eta2] = Gb50011DampingFactors(p.Damping);
    const Ext tg = p.Tg;
    Ext factor;
    if (t < 0.1L)
        factor = 0.45L + (eta2 - 0.45L) * t / 0.1L;
    else if (t <= tg)
        factor = eta2;
    else if (t <= 5.0L * tg)
        factor = std::pow(tg / t, gamma) * eta2;
    else
        factor = eta2 * std::pow(0.2L, gamma) - eta1 * (t - 5.0L * tg);
    return factor * p.AlphaMax;
}

// --- The design case ---

namespace {

constexpr std::array<ParameterChoice, 6> kDesignIntensities = {
    {{"6", 0}, {"7", 1}, {"7(0.15g)", 2}, {"8", 3}, {"8(0.30g)", 4}, {"9", 5}}};
constexpr std::array<ParameterChoice, 5> kStructures = {
    {{"rc-frame", 0}, {"rc-frame-wall", 1}, {"rc-wall", 2}, {"rc-transfer", 3}, {"steel", 4}}};
constexpr std::array<ParameterChoice, 2> kTorsion = {{{"no", 0}, {"yes", 1}}};

constexpr std::array<ParameterDescription, 10> kDesignParameters = {{
    {.Key = "Intensity",
     .Name = "intensity",
     .Label = "Intensity",
     .Choices = kDesignIntensities,
     .Default = 1,
     .Help = "seismic fortification intensity, with the design basic acceleration",
     .Clause = "GB 50011-2010, table 5.1.4-1"},
    {.Key = "Level",
     .Name = "level",
     .Label = "Earthquake",
     .Choices = kLevels,
     .Default = 0,
     .Help =
         "frequent, fortified (design-basis) or rare earthquake; drifts are judged under the frequent one",
     .Clause = "GB 50011-2010, 5.1.4"},
    Named(kParameters[3], "group"),
    Named(kParameters[4], "site"),
    {.Key = "AlphaMax",
     .Name = "alpha_max",
     .Label = "αmax",
     .Default = 0.08,
     .Optional = true,
     .Help = "largest seismic influence coefficient; by default table 5.1.4-1's",
     .Clause = "GB 50011-2010, 5.1.4"},
    {.Key = "Tg",
     .Name = "tg",
     .Label = "Tg",
     .Unit = ParameterUnit::Seconds,
     .Range = {.Low = 0.1, .LowClosed = true, .High = 1.2, .HighClosed = true},
     .Default = 0.35,
     .Optional = true,
     .Help = "characteristic period; by default table 5.1.4-2's",
     .Clause = "GB 50011-2010, 5.1.4"},
    kParameters[6],
    {.Key = "PsiT",
     .Name = "psi_t",
     .Label = "ψT",
     .Range = {.High = 1.0, .HighClosed = true},
     .Default = 1.0,
     .Help = "period reduction factor, multiplying the periods before the spectrum is read",
     .Clause = "GB 50011-2010, 5.1.4"},
    {.Key = "Structure",
     .Name = "structure",
     .Label = "Structure",
     .Choices = kStructures,
     .Default = 0,
     .Help = "structure type for the elastic drift limit",
     .Clause = "GB 50011-2010, table 5.5.1"},
    {.Key = "Torsion",
     .Name = "torsion",
     .Label = "Marked torsion",
     .Choices = kTorsion,
     .Default = 0,
     .Help = "marked torsion: the minimum shear of table 5.2.5's first row",
     .Clause = "GB 50011-2010, 5.2.5"},
}};

} // namespace

constinit const CodeDescription kGb50011Design = {.Kind = "gb50011-2010",
                                                  .Name = "GB 50011-2010",
                                                  .Title = "GB 50011-2010",
                                                  .Example = "gb50011-2010:intensity=8,group=2,site=II",
                                                  .MaxPeriod = 6.0,
                                                  .Parameters = kDesignParameters,
                                                  .Subject = "design case"};

const CodeDescription& CodeOf(const Gb50011Design&) { return kGb50011Design; }

std::vector<Real> TextValues(const Gb50011Design& p) {
    return {static_cast<Real>(p.Intensity),
            static_cast<Real>(p.Level),
            static_cast<Real>(p.Group),
            static_cast<Real>(p.Site),
            p.AlphaMax,
            p.Tg,
            p.Damping,
            p.PsiT,
            static_cast<Real>(p.Structure),
            p.Torsion ? 1.0 : 0.0};
}

void SetTextValues(Gb50011Design& p, std::span<const Real> v) {
    p.Intensity = static_cast<SeismicIntensity>(static_cast<int>(v[0]));
    p.Level = static_cast<EarthquakeLevel>(static_cast<int>(v[1]));
    p.Group = static_cast<int>(v[2]);
    p.Site = static_cast<SiteClass>(static_cast<int>(v[3]));
    p.AlphaMax = v[4];
    p.Tg = v[5];
    p.Damping = v[6];
    p.PsiT = v[7];
    p.Structure = static_cast<Gb50011Structure>(static_cast<int>(v[8]));
    p.Torsion = v[9] != 0.0;
}

void CheckParameters(const Gb50011Design& p) {
    CheckTextValues(kGb50011Design, TextValues(p));
    CheckParameters(SpectrumOf(p));
}

Gb50011Parameters SpectrumOf(const Gb50011Design& p) {
    return {.AlphaMax = std::isnan(p.AlphaMax) ? Gb50011AlphaMax(p.Intensity, p.Level) : p.AlphaMax,
            .Tg = std::isnan(p.Tg) ? Gb50011Tg(p.Group, p.Site, p.Level) : p.Tg,
            .Damping = p.Damping};
}

Real Gb50011TopForceFactor(Real t1, Real tg) {
    if (static_cast<Ext>(t1) <= 1.4L * tg)
        return 0.0;
    const Ext base = 0.08L * t1;
    if (tg <= 0.35)
        return Store(base + 0.07L);
    if (tg <= 0.55)
        return Store(base + 0.01L);
    return Store(base - 0.02L);
}

// Table 5.2.5 by intensity: the first row (torsion marked or T_1 below 3.5 s) and the second (T_1 above
// 5 s); the intensities 7 (0.15g) and 8 (0.30g) have the table's values in parentheses.
Real Gb50011MinimumShearFactor(SeismicIntensity intensity, Real t1, bool torsion) {
    constexpr std::array<std::array<Real, 2>, 6> kLambda = {{
        {0.008, 0.006}, // 6
        {0.016, 0.012}, // 7
        {0.024, 0.018}, // 7 (0.15g)
        {0.032, 0.024}, // 8
        {0.048, 0.036}, // 8 (0.30g)
        {0.064, 0.048}, // 9
    }};
    const auto& row = kLambda.at(static_cast<std::size_t>(intensity));
    if (torsion || t1 <= 3.5)
        return row[0];
    if (t1 >= 5.0)
        return row[1];
    return Store(row[0] + (static_cast<Ext>(t1) - 3.5L) / 1.5L * (static_cast<Ext>(row[1]) - row[0]));
}

Real Gb50011DriftLimit(Gb50011Structure structure) {
    switch (structure) {
    case Gb50011Structure::RcFrameWall:
        return 1.0 / 800.0;
    case Gb50011Structure::RcWall:
    case Gb50011Structure::RcTransfer:
        return 1.0 / 1000.0;
    case Gb50011Structure::Steel:
        return 1.0 / 250.0;
    case Gb50011Structure::RcFrame:
        break;
    }
    return 1.0 / 550.0;
}

} // namespace modeshape
