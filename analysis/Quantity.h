// What kind of physical quantity a number is, so that a label can name its unit: the unit itself depends
// on the building's unit system, so a unit text is looked up (analysis/Units.h) by whoever shows the
// number.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace modeshape {

enum class Quantity {
    None,              // a pure number, such as a participation factor
    Count,             // a mode or storey number
    Time,              // periods
    Frequency,         // 1 / T
    CircularFrequency, // 2 pi / T
    Mass,
    Force,
    Length,
    Acceleration,
    Ratio,        // a fraction of a whole, such as an effective mass ratio
    GravityRatio, // an acceleration as a fraction of g, such as a design spectrum's value
    Moment,       // force times length, such as an overturning moment
    Stiffness,    // force per length, a storey's lateral stiffness
};

// Every quantity, in the order above.
inline constexpr std::array kQuantities = {
    Quantity::None,
    Quantity::Count,
    Quantity::Time,
    Quantity::Frequency,
    Quantity::CircularFrequency,
    Quantity::Mass,
    Quantity::Force,
    Quantity::Length,
    Quantity::Acceleration,
    Quantity::Ratio,
    Quantity::GravityRatio,
    Quantity::Moment,
    Quantity::Stiffness,
};

// "none", "count", "time", "frequency", "circular_frequency", "mass", "force", "length", "acceleration",
// "ratio", "gravity_ratio", "moment", "stiffness".
std::string_view QuantityName(Quantity quantity);

// A unit text for a quantity ("s", "kN"); empty for a quantity shown without one.
using UnitLookup = std::function<std::string(Quantity)>;

} // namespace modeshape
