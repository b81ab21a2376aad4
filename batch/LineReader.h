// Reads JSON Lines input a line at a time, never holding more of one line than a model file may hold.
#pragma once

#include "files/ReadFile.h"

#include <cstddef>
#include <istream>
#include <string>

namespace modeshape::batch {

// Bytes past this make a JSON line an error of its own, so that one line cannot exhaust memory: the limit
// of a model file.
inline constexpr std::size_t kMaxJsonLine = kMaxFileBytes;

// Reads one line of at most kMaxJsonLine bytes; `tooLong` tells that more followed and were skipped.
bool ReadLine(std::istream& in, std::string& line, bool& tooLong);

} // namespace modeshape::batch
