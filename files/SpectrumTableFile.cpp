#include "SpectrumTableFile.h"

#include "ReadFile.h"

namespace modeshape {

std::string ReadSpectrumTableFile(const std::string& path) {
    return ReadFileBytes(path, kMaxFileBytes, "a spectrum table file holds one period and value a line");
}

} // namespace modeshape
