// GB 50011-2010, the Chinese code for seismic design of buildings: its tables 5.1.4-1 and 5.1.4-2, the
// seismic influence coefficient alpha(T) of 5.1.5 with its damping factors, and its parameters; and the
// design case (gb50011-2010:...) with the tables of the base shear method (5.2.1), the minimum storey
// shear (5.2.5) and the elastic drift limits (5.5.1). The check that applies them is DesignCheck's.
#pragma once

#include "SpectrumParameters.h"

#include <array>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

namespace modeshape {

enum class SeismicIntensity { Six, Seven, Seven015g, Eight, Eight030g, Nine };
inline constexpr std::array<SeismicIntensity, 6> kSeismicIntensities = {
    SeismicIntensity::Six,   SeismicIntensity::Seven,     SeismicIntensity::Seven015g,
    SeismicIntensity::Eight, SeismicIntensity::Eight030g, SeismicIntensity::Nine};
// "6", "7", "7 (0.15g)", "8", "8 (0.30g)", "9"
std::string_view IntensityName(SeismicIntensity intensity);

// The frequent (minor), fortified (design-basis) and rare (major) earthquakes of 5.1.4.
enum class EarthquakeLevel { Frequent = 0, Rare = 1, Fortified = 2 };
std::string_view EarthquakeLevelName(EarthquakeLevel level); // "frequent", "fortified", "rare"

enum class SiteClass { I0, I1, II, III, IV };
inline constexpr std::array<SiteClass, 5> kSiteClasses = {SiteClass::I0, SiteClass::I1, SiteClass::II,
                                                          SiteClass::III, SiteClass::IV};
std::string_view SiteClassName(SiteClass site); // "I0", "I1", "II", "III", "IV"

inline constexpr int kDesignGroups = 3;

// alpha_max of table 5.1.4-1.
Real Gb50011AlphaMax(SeismicIntensity intensity, EarthquakeLevel level);
// Tg of table 5.1.4-2 for design group 1..3, 0.05 s longer for rare earthquakes (5.1.4). Throws for another
// group.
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

// intensity, level, alpha_max, group, site, tg and damping; the text form has alpha_max, tg and damping.
extern const CodeDescription kGb50011;

// The code as the spectrum, the text form and the window use it.
const CodeDescription& CodeOf(const Gb50011Parameters&);
std::vector<Real> TextValues(const Gb50011Parameters& p); // alpha_max, tg, damping
void SetTextValues(Gb50011Parameters& p, std::span<const Real> values);
void CheckParameters(const Gb50011Parameters& p);
// alpha(T) for a period within the code's range.
Ext SpectralValue(const Gb50011Parameters& p, Ext period);

// --- The design case ---

// The structure types of table 5.5.1.
enum class Gb50011Structure { RcFrame, RcFrameWall, RcWall, RcTransfer, Steel };

struct Gb50011Design {
    static constexpr Real kAbsent = std::numeric_limits<Real>::quiet_NaN();
    SeismicIntensity Intensity = SeismicIntensity::Seven;
    EarthquakeLevel Level = EarthquakeLevel::Frequent;
    int Group = 1;
    SiteClass Site = SiteClass::II;
    Real AlphaMax = kAbsent; // absent: table 5.1.4-1
    Real Tg = kAbsent;       // absent: table 5.1.4-2
    Real Damping = 0.05;
    Real PsiT = 1.0; // period reduction factor
    Gb50011Structure Structure = Gb50011Structure::RcFrame;
    bool Torsion = false; // torsion marked: table 5.2.5's first row whatever the period
};

// intensity, level, group, site, alpha_max, tg, damping, psi_t, structure, torsion in "gb50011-2010:".
extern const CodeDescription kGb50011Design;

const CodeDescription& CodeOf(const Gb50011Design&);
std::vector<Real> TextValues(const Gb50011Design& p);
void SetTextValues(Gb50011Design& p, std::span<const Real> values);
void CheckParameters(const Gb50011Design& p);

// The 5.1.5 spectrum of the case: alpha_max and Tg as given or from the tables.
Gb50011Parameters SpectrumOf(const Gb50011Design& p);
// Table 5.2.1: delta_n = 0 for T_1 <= 1.4 T_g, else 0.08 T_1 + 0.07, + 0.01 or - 0.02 as T_g is up to
// 0.35 s, up to 0.55 s or longer.
Real Gb50011TopForceFactor(Real t1, Real tg);
// Table 5.2.5's lambda: the first row below 3.5 s (or with torsion), the second from 5 s, linear between.
Real Gb50011MinimumShearFactor(SeismicIntensity intensity, Real t1, bool torsion);
// Table 5.5.1's [theta_e]: 1/550, 1/800, 1/1000, 1/1000, 1/250.
Real Gb50011DriftLimit(Gb50011Structure structure);

} // namespace modeshape
