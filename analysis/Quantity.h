// What kind of physical quantity a number is, so that a label can name its unit: the unit itself depends
// on the units the model was entered in, which the program does not know, so a unit text is looked up
// by whoever shows the number.
#pragma once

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
};

// "none", "count", "time", "frequency", "circular_frequency", "mass", "force", "length", "acceleration",
// "ratio", "gravity_ratio", "moment".
std::string_view QuantityName(Quantity quantity);

// A unit text for a quantity ("s", "kN"); empty for a quantity shown without one.
using UnitLookup = std::function<std::string(Quantity)>;

} // namespace modeshape
