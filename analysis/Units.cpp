// The unit text of every quantity in every unit system.
#include "Units.h"

#include <array>
#include <string_view>

namespace modeshape {

namespace {

// The base units a system's other units are made of.
struct BaseUnits {
    std::string_view mass, force, length;
};

BaseUnits BaseOf(UnitSystem units) {
    switch (units) {
    case UnitSystem::TonneKilonewtonMetre:
        return {"t", "kN", "m"};
    case UnitSystem::KilogramNewtonMetre:
        return {"kg", "N", "m"};
    case UnitSystem::KipInch:
        return {"kip·s²/in", "kip", "in"};
    case UnitSystem::KipFoot:
        return {"kip·s²/ft", "kip", "ft"};
    }
    return {"t", "kN", "m"};
}

std::string Unicode(UnitSystem units, Quantity quantity) {
    const BaseUnits base = BaseOf(units);
    const std::string length(base.length), force(base.force);
    switch (quantity) {
    case Quantity::None:
    case Quantity::Count:
    case Quantity::Ratio:
        return "";
    case Quantity::Time:
        return "s";
    case Quantity::Frequency:
        return "Hz";
    case Quantity::CircularFrequency:
        return "rad/s";
    case Quantity::GravityRatio:
        return "g";
    case Quantity::Mass:
        return std::string(base.mass);
    case Quantity::Force:
        return force;
    case Quantity::Length:
        return length;
    case Quantity::Acceleration:
        return length + "/s²";
    case Quantity::Moment:
        return force + "·" + length;
    case Quantity::Stiffness:
        return force + "/" + length;
    }
    return "";
}

// Each non-ASCII character a unit text holds, with its ASCII form.
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kAsciiForms = {{
    {"·", "*"},
    {"²", "^2"},
}};

std::string Ascii(std::string text) {
    for (const auto& [unicode, ascii] : kAsciiForms)
        for (std::size_t at = text.find(unicode); at != std::string::npos; at = text.find(unicode, at))
            text.replace(at, unicode.size(), ascii);
    return text;
}

} // namespace

std::string UnitText(UnitSystem units, Quantity quantity, UnitSpelling spelling) {
    std::string text = Unicode(units, quantity);
    return spelling == UnitSpelling::Ascii ? Ascii(std::move(text)) : text;
}

UnitLookup UnitLookupFor(UnitSystem units, UnitSpelling spelling) {
    return [units, spelling](Quantity quantity) { return UnitText(units, quantity, spelling); };
}

} // namespace modeshape
