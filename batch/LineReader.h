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

// Reads one line of at most kMaxJsonLine bytes, ended by LF, CR LF or a lone CR (as in a model file);
// `tooLong` tells that more followed and were skipped. Returns false at the end of the input and when
// it cannot be read: that sets the stream's badbit and `readError` to the system's error number (0 when
// none is known), also when the stream's buffer throws.
bool ReadLine(std::istream& in, std::string& line, bool& tooLong, int& readError);

} // namespace modeshape::batch
