#include "SpectrumTableFile.h"

#include "LineList.h"
#include "ReadFile.h"
#include "numeric/Error.h"

namespace modeshape {

std::string ReadSpectrumTableFile(const std::string& path) {
    std::string bytes =
        ReadFileBytes(path, kMaxFileBytes, "a spectrum table file holds one period and value a line");
    // A table is text: a NUL would silently cut the points after it.
    if (const auto nul = bytes.find('\0'); nul != std::string::npos)
        throw Error("Spectrum table '" + path + "', line " +
                    std::to_string(LineList::LineNumberAt(bytes, nul)) + " holds a NUL byte");
    return bytes;
}

} // namespace modeshape
