// GB 50011-2010, the Chinese code for seismic design of buildings: its tables 5.1.4-1 and 5.1.4-2, the
// seismic influence coefficient alpha(T) of 5.1.5 with its damping factors, and its parameters.
//
// The code's equivalent base shear method (5.2.1) and its storey drift limits (5.5.1) belong here too,
// beside the spectrum they use, as functions of Gb50011Parameters and the modal properties.
#pragma once

#include "SpectrumParameters.h"

#include <array>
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

} // namespace modeshape
