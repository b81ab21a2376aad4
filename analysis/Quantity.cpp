#include "Quantity.h"

namespace modeshape {

std::string_view QuantityName(Quantity quantity) {
    switch (quantity) {
    case Quantity::None:
        return "none";
    case Quantity::Count:
        return "count";
    case Quantity::Time:
        return "time";
    case Quantity::Frequency:
        return "frequency";
    case Quantity::CircularFrequency:
        return "circular_frequency";
    case Quantity::Mass:
        return "mass";
    case Quantity::Force:
        return "force";
    case Quantity::Length:
        return "length";
    case Quantity::Acceleration:
        return "acceleration";
    case Quantity::Ratio:
        return "ratio";
    case Quantity::GravityRatio:
        return "gravity_ratio";
    case Quantity::Moment:
        return "moment";
    }
    return "none";
}

} // namespace modeshape
