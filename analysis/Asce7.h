// ASCE 7-16, Minimum Design Loads for Buildings: the design response spectrum Sa(T) of 11.4.6 and its
// parameters, and the design case (asce7-16:...) with the formulas and tables of the equivalent lateral
// force procedure (12.8), the modal response spectrum scaling (12.9.1), the allowable storey drift
// (12.12.1) and the stability coefficient (12.8.7). The check that applies them is DesignCheck's.
#pragma once

#include "Building.h"
#include "SpectrumParameters.h"

#include <limits>
#include <string_view>

#include <span>
#include <vector>

namespace modeshape {

struct Asce7Parameters {
    Real Sds = 0.0; // g
    Real Sd1 = 0.0; // g at 1 s
    Real Tl = 0.0;  // s, long-period transition; not below TS = Sd1 / Sds
};

// sds, sd1 and tl, all in the text form.
extern const CodeDescription kAsce7;

const CodeDescription& CodeOf(const Asce7Parameters&);
std::vector<Real> TextValues(const Asce7Parameters& p); // sds, sd1, tl
void SetTextValues(Asce7Parameters& p, std::span<const Real> values);
void CheckParameters(const Asce7Parameters& p);
Ext SpectralValue(const Asce7Parameters& p, Ext period);

// --- The design case ---

enum class Asce7RiskCategory { I = 1, II = 2, III = 3, IV = 4 };
// The structure types of Table 12.8-2.
enum class Asce7System { SteelMomentFrame, ConcreteMomentFrame, EccentricallyBraced, Other };
// The structure rows of Table 12.12-1.
enum class Asce7DriftRow { Other, LowRiseWalls, MasonryCantilever, MasonryOther };

struct Asce7Design {
    static constexpr Real kAbsent = std::numeric_limits<Real>::quiet_NaN();
    Real Sds = 0.0;    // g
    Real Sd1 = 0.0;    // g
    Real S1 = 0.0;     // g, mapped MCE_R acceleration at 1 s (for 12.8-6)
    Real Tl = 0.0;     // s
    Real R = 0.0;      // response modification coefficient
    Real Cd = 0.0;     // deflection amplification factor
    Real Ie = kAbsent; // absent: Table 1.5-2 for the risk category
    Asce7RiskCategory Risk = Asce7RiskCategory::II;
    Asce7System System = Asce7System::Other;
    Real Ct = kAbsent; // absent: Table 12.8-2; given: for heights in the model's length unit
    Real X = kAbsent;
    Asce7DriftRow Drift = Asce7DriftRow::Other;
    Real Rho = 1.0;  // redundancy factor, divides the allowable drift (12.12.1.1)
    Real Beta = 1.0; // shear demand to capacity ratio of 12.8-17
};

// sds, sd1, s1, tl, r, cd, ie, risk, system, ct, x, drift, rho, beta in the text form "asce7-16:".
extern const CodeDescription kAsce7Design;

const CodeDescription& CodeOf(const Asce7Design&);
std::vector<Real> TextValues(const Asce7Design& p);
void SetTextValues(Asce7Design& p, std::span<const Real> values);
// Also: tl not below TS, and ct and x given together.
void CheckParameters(const Asce7Design& p);

// The 11.4.6 spectrum of the case.
Asce7Parameters SpectrumOf(const Asce7Design& p);
// I_e: ie where given, else Table 1.5-2 (1.0 for risk categories I and II, 1.25 for III, 1.5 for IV).
Real ImportanceFactor(const Asce7Design& p);

// Table 12.8-2's C_t (for h_n in feet) and x.
struct Asce7PeriodCoefficients {
    Real Ct;
    Real X;
};
Asce7PeriodCoefficients Asce7PeriodTable(Asce7System system);
// Feet in the length unit of a unit system.
Real FeetPerLengthUnit(UnitSystem units);
// 12.8-7: T_a = C_t h_n^x, h_n in the model's length unit.
Real Asce7ApproximatePeriod(const Asce7Design& p, Real hn, UnitSystem units);
// Table 12.8-1: C_u for S_D1, interpolated between its rows.
Real Asce7UpperLimitCoefficient(Real sd1);

// The equations of 12.8.1.1 that may set C_s.
enum class Asce7CsEquation { Eq12_8_2, Eq12_8_3, Eq12_8_4, Eq12_8_5, Eq12_8_6 };
// "12.8-2" .. "12.8-6".
std::string_view EquationName(Asce7CsEquation equation);
struct Asce7ResponseCoefficient {
    Real Cs = 0.0;
    Asce7CsEquation Governing = Asce7CsEquation::Eq12_8_2;
};
// C_s for the period T: 12.8-2, at most 12.8-3 (T <= T_L) or 12.8-4, at least 12.8-5 (unless
// `minimum` is false, as 12.8.6.1 allows for drifts) and, where S_1 >= 0.6 g, 12.8-6.
Asce7ResponseCoefficient Asce7Cs(const Asce7Design& p, Real period, bool minimum = true);
// 12.8.3: k = 1 to T = 0.5 s, 2 from 2.5 s, linear between.
Real Asce7DistributionExponent(Real period);
// Table 12.12-1's Delta_a / h_sx for the structure row and risk category, divided by rho (12.12.1.1).
Real Asce7AllowedDriftRatio(const Asce7Design& p);
// 12.8-17: theta_max = 0.5 / (beta C_d), at most 0.25.
Real Asce7StabilityLimit(const Asce7Design& p);

} // namespace modeshape
