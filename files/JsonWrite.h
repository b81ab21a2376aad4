// JSON as the program writes it: every number in the shortest text that reads back to the same double,
// and a layout chosen by depth so that a file is both compact and easy to read.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace modeshape {

// A double in the shortest form that reads back to the same double, with ".0" after an integer value so
// that it stays a fraction for every reader; null for a value that is not finite.
std::string JsonNumber(double value);

// The value as JSON text. With wrapDepth 0 all on one line; otherwise each member and element of the
// outer wrapDepth levels starts a line of its own, indented by two blanks a level. Doubles are written
// as `number` writes them (JsonNumber unless told): nlohmann's own dump is not always the shortest.
std::string DumpJson(const nlohmann::ordered_json& value, int wrapDepth = 0,
                     std::string (*number)(double) = JsonNumber);

} // namespace modeshape
