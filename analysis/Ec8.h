// EN 1998-1 (Eurocode 8): the horizontal elastic response spectrum Se(T) of 3.2.2.2 with its tables 3.2
// and 3.3, the design spectrum Sd(T) of 3.2.2.5 (ec8d:), and their parameters; and the design case
// (en1998-1:...) with the factors of the lateral force method (4.3.3.2), the damage limitation (4.4.3.2)
// and the importance classes (4.2.5). The check that applies them is DesignCheck's.
#pragma once

#include "SpectrumParameters.h"

#include <array>
#include <limits>
#include <span>
#include <vector>

namespace modeshape {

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

// type, ground, ag and damping, all in the text form.
extern const CodeDescription kEc8;

const CodeDescription& CodeOf(const Ec8Parameters&);
std::vector<Real> TextValues(const Ec8Parameters& p); // type, ground (by their choices' Values), ag, damping
void SetTextValues(Ec8Parameters& p, std::span<const Real> values);
void CheckParameters(const Ec8Parameters& p);
Ext SpectralValue(const Ec8Parameters& p, Ext period);

// --- The design spectrum of 3.2.2.5 ---

struct Ec8DesignParameters {
    Ec8SpectrumType Type = Ec8SpectrumType::Type1;
    GroundType Ground = GroundType::A;
    Real Ag = 0.0;   // design ground acceleration on type A ground, a fraction of g
    Real Q = 1.5;    // behaviour factor
    Real Beta = 0.2; // lower bound factor
};

// type, ground, ag, q and beta in the text form "ec8d:".
extern const CodeDescription kEc8Design;

const CodeDescription& CodeOf(const Ec8DesignParameters&);
std::vector<Real> TextValues(const Ec8DesignParameters& p);
void SetTextValues(Ec8DesignParameters& p, std::span<const Real> values);
void CheckParameters(const Ec8DesignParameters& p);
Ext SpectralValue(const Ec8DesignParameters& p, Ext period);

// --- The design case ---

enum class Ec8ImportanceClass { I = 1, II = 2, III = 3, IV = 4 };
enum class Ec8Distribution { Heights, Mode };
// 4.4.3.2 (1): a), b), c) of the non-structural elements.
enum class Ec8NonStructural { Brittle, Ductile, None };

struct Ec8Design {
    static constexpr Real kAbsent = std::numeric_limits<Real>::quiet_NaN();
    Ec8SpectrumType Type = Ec8SpectrumType::Type1;
    GroundType Ground = GroundType::A;
    Real Agr = 0.0; // reference peak ground acceleration on type A ground, a fraction of g
    Ec8ImportanceClass Importance = Ec8ImportanceClass::II;
    Real GammaI = kAbsent; // absent: 4.2.5's recommended value for the class
    Real Q = 1.5;
    Real Qd = kAbsent; // absent: q
    Real Beta = 0.2;
    Ec8Distribution Distribution = Ec8Distribution::Heights;
    Ec8NonStructural NonStructural = Ec8NonStructural::Brittle;
    Real Nu = kAbsent; // absent: 0.5 for classes I and II, 0.4 for III and IV
};

// type, ground, agr, importance, gamma_i, q, qd, beta, distribution, nonstructural, nu in "en1998-1:".
extern const CodeDescription kEc8DesignCase;

const CodeDescription& CodeOf(const Ec8Design&);
std::vector<Real> TextValues(const Ec8Design& p);
void SetTextValues(Ec8Design& p, std::span<const Real> values);
void CheckParameters(const Ec8Design& p);

// gamma_I: given, or 0.8, 1.0, 1.2, 1.4 for classes I to IV (4.2.5 (5), recommended values).
Real Ec8ImportanceFactor(const Ec8Design& p);
// q_d: given, or q (4.3.4 (1)).
Real Ec8DisplacementFactor(const Ec8Design& p);
// nu: given, or 0.5 for classes I and II and 0.4 for III and IV (4.4.3.2 (2), recommended values).
Real Ec8ReductionFactor(const Ec8Design& p);
// alpha of 4.4.3.2 (1): 0.005, 0.0075, 0.010.
Real Ec8DriftAlpha(Ec8NonStructural elements);
// The case's design spectrum, a_g = gamma_I a_gR.
Ec8DesignParameters SpectrumOf(const Ec8Design& p);
// 4.3.3.2.2 (1): lambda = 0.85 where T_1 <= 2 T_C and the building has more than two storeys, else 1.
Real Ec8CorrectionFactor(Real t1, Real tc, int storeys);

} // namespace modeshape
