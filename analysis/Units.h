// The unit texts of each unit system: what a header, an axis or a document names a quantity's unit as.
// The numbers themselves are never converted; a system only says what the model's numbers are in.
#pragma once

#include "Building.h"
#include "Quantity.h"

#include <string>

namespace modeshape {

// Unicode as the window and the JSON show units ("kN·m", "m/s²"); Ascii for a reader that takes plain
// ASCII ("kN*m", "m/s^2").
enum class UnitSpelling { Unicode, Ascii };

// The unit of `quantity` in `units`: "t", "kN", "kN/m", "kip·s²/in"; "g" for a gravity ratio; empty for a
// pure number, a count or a ratio.
std::string UnitText(UnitSystem units, Quantity quantity, UnitSpelling spelling = UnitSpelling::Unicode);

// UnitText of `units` as a lookup for ColumnHeader, ShownTexts and the window's tables.
UnitLookup UnitLookupFor(UnitSystem units, UnitSpelling spelling = UnitSpelling::Unicode);

} // namespace modeshape
