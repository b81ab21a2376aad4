// Design spectra: the spectral acceleration S(T) as a fraction of g, from a building code's formula or a
// table of points, with the codes' parameter tables and a one-line text form.
#pragma once

#include "numeric/FloatOps.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace modeshape {

// --- GB 50011-2010, 5.1.4 and 5.1.5: the seismic influence coefficient alpha(T) ---

enum class SeismicIntensity { Six, Seven, Seven015g, Eight, Eight030g, Nine };
inline constexpr std::array<SeismicIntensity, 6> kSeismicIntensities = {
    SeismicIntensity::Six,   SeismicIntensity::Seven,     SeismicIntensity::Seven015g,
    SeismicIntensity::Eight, SeismicIntensity::Eight030g, SeismicIntensity::Nine};
// "6", "7", "7 (0.15g)", "8", "8 (0.30g)", "9"
std::string_view IntensityName(SeismicIntensity intensity);

enum class EarthquakeLevel { Frequent, Rare };
std::string_view EarthquakeLevelName(EarthquakeLevel level); // "frequent", "rare"

enum class SiteClass { I0, I1, II, III, IV };
inline constexpr std::array<SiteClass, 5> kSiteClasses = {SiteClass::I0, SiteClass::I1, SiteClass::II,
                                                          SiteClass::III, SiteClass::IV};
std::string_view SiteClassName(SiteClass site); // "I0", "I1", "II", "III", "IV"

inline constexpr int kDesignGroups = 3;

// alpha_max of table 5.1.4-1.
Real Gb50011AlphaMax(SeismicIntensity intensity, EarthquakeLevel level);
// Tg of table 5.1.4-2 for design group 1..3, 0.05 s longer for rare earthquakes. Throws for another group.
Real Gb50011Tg(int designGroup, SiteClass site, EarthquakeLevel level);

struct Gb50011Parameters {
    Real AlphaMax = 0.0;
    Real Tg = 0.0;       // s, 0.1 to 1.2
    Real Damping = 0.05; // ratio zeta, 0 < zeta < 1
};

// The damping-dependent shape factors of 5.1.5.
struct Gb50011Factors {
    Ext Gamma; // exponent of the descending curve
    Ext Eta1;  // slope of the straight descent, at least 0
    Ext Eta2;  // damping adjustment, at least 0.55
};
Gb50011Factors Gb50011DampingFactors(Real damping);

// --- ASCE 7, 11.4.6: the design response spectrum Sa(T) ---

struct Asce7Parameters {
    Real Sds = 0.0; // g
    Real Sd1 = 0.0; // g at 1 s
    Real Tl = 0.0;  // s, long-period transition; not below TS = Sd1 / Sds
};

// --- EN 1998-1, 3.2.2.2: the horizontal elastic response spectrum Se(T) ---

enum class Ec8SpectrumType { Type1 = 1, Type2 = 2 };
enum class GroundType { A, B, C, D, E };
inline constexpr std::array<GroundType, 5> kGroundTypes = {GroundType::A, GroundType::B, GroundType::C,
                                                           GroundType::D, GroundType::E};
char GroundTypeName(GroundType ground); // 'A' .. 'E'

// Tables 3.2 (type 1) and 3.3 (type 2).
struct Ec8GroundParameters {
    Real S;  // soil factor
    Real Tb; // s
    Real Tc; // s
    Real Td; // s
};
Ec8GroundParameters Ec8Ground(Ec8SpectrumType type, GroundType ground);

struct Ec8Parameters {
    Ec8SpectrumType Type = Ec8SpectrumType::Type1;
    GroundType Ground = GroundType::A;
    Real Ag = 0.0;      // design ground acceleration on type A ground, a fraction of g
    Real Damping = 5.0; // viscous damping xi in percent, 1 to below 100
};

// eta = sqrt(10 / (5 + xi)), at least 0.55.
Ext Ec8DampingCorrection(Real dampingPercent);

// --- A table of points ---

struct SpectrumPoint {
    Real Period; // s
    Real Value;  // S, fraction of g
};

// Linear between the points, constant beyond the first and the last.
struct SpectrumTable {
    std::string Source; // where the points came from (a file name); names the table in messages
    std::vector<SpectrumPoint> Points;
};

// Reads a table from text: one point a line, its period and its value, separated by blanks, tabs, a
// comma or a semicolon; '.' is the decimal separator. Blank lines and everything from '#' to the end of
// a line are ignored. Periods are at least 0 and strictly increasing, values at least 0; at least two
// points. Errors name the source and the line.
SpectrumTable ParseSpectrumTable(std::string_view text, std::string source);

// --- The text form ---

// A table spectrum as written: the file still has to be read.
struct SpectrumTableFile {
    std::string Path;
};

using SpectrumChoice = std::variant<Gb50011Parameters, Asce7Parameters, Ec8Parameters, SpectrumTableFile>;

// Reads one of
//   gb50011:alpha_max=0.08,tg=0.35[,damping=0.05]
//   asce7:sds=1.0,sd1=0.6,tl=8
//   ec8:type=1,ground=B,ag=0.25[,damping=5]
//   table:FILE
// Kinds and parameter names are not case-sensitive; blanks around names and values are allowed; numbers
// use '.'. The values are checked as the spectrum checks them. Throws an Error saying what is wrong.
SpectrumChoice ParseSpectrumChoice(std::string_view text);

// The canonical text of a choice, every parameter written out: ParseSpectrumChoice reads it back unchanged.
std::string FormatSpectrumChoice(const SpectrumChoice& choice);

// --- The spectrum ---

class Spectrum {
public:
    using Definition = std::variant<Gb50011Parameters, Asce7Parameters, Ec8Parameters, SpectrumTable>;

    // Checks the parameters; throws an Error naming the one that is wrong.
    explicit Spectrum(Definition definition);

    // S(T) as a fraction of g for a period T >= 0 within the code's range.
    Real Evaluate(Real period) const;
    // The same for the period of a mode: errors name the mode ("Mode 1 has a period of 6.512 s, beyond
    // the 6 s that GB 50011 defines"); the period must be positive.
    Real EvaluateMode(int mode, Real period) const;

    // The longest period the code defines (6 s for GB 50011, 4 s for EN 1998-1), infinity otherwise.
    Real MaxPeriod() const;
    // "GB 50011", "ASCE 7", "EN 1998-1" or "table".
    std::string_view Code() const;
    // The canonical text form (a table as table:SOURCE).
    std::string Description() const;

    const Definition& Parameters() const { return definition_; }

private:
    Definition definition_;
};

using TableLoader = std::function<std::string(const std::string& path)>;

// The spectrum a choice describes; a table's text is fetched with loadTable (which reads the file).
Spectrum MakeSpectrum(const SpectrumChoice& choice, const TableLoader& loadTable);

} // namespace modeshape
