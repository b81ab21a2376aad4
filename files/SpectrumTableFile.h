// The spectrum table file: its whole text, read for ParseSpectrumTable to take the points from.
#pragma once

#include <string>

namespace modeshape {

// The bytes of a spectrum table file as ReadFileBytes reads them, up to kMaxFileBytes: a larger file is
// refused as more than a table of periods and values fills, and so is one holding a NUL byte, naming its
// line.
std::string ReadSpectrumTableFile(const std::string& path);

} // namespace modeshape
