// The batch tool's help on the text form of a spectrum, written from the codes' parameter descriptions.
#pragma once

#include "SpectrumParameters.h"

#include <cstddef>
#include <string>

namespace modeshape {

// What a parameter is: "HELP, in UNIT; RANGE or CHOICES[, default D] (CLAUSE)", the default for one the
// text form may leave out. The help's line for it and the window's tooltip.
std::string ParameterHelp(const ParameterDescription& parameter);

// Lines, each indented by `indent` blanks and ended by '\n': for every code its text form with example
// values (optional parameters in brackets) and its title, then a line per parameter; then the table.
std::string SpectrumOptionHelp(std::size_t indent);

} // namespace modeshape
