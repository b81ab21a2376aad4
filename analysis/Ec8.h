// EN 1998-1 (Eurocode 8): the horizontal elastic response spectrum Se(T) of 3.2.2.2 with its tables 3.2
// and 3.3, and its parameters.
//
// The code's lateral force method (4.3.3.2) and its interstorey drift limits (4.4.3.2) belong here too,
// beside the spectrum they use, as functions of Ec8Parameters and the modal properties.
#pragma once

#include "SpectrumParameters.h"

#include <array>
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

} // namespace modeshape
