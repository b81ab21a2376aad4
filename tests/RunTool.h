// Runs a command-line tool (the poppler tools, qpdf) and collects its exit status and its output, the
// error output included: how the report tests read a PDF back.
#pragma once

#include <array>
#include <cstdio>
#include <string>

namespace modeshape {

struct Ran {
    int status;
    std::string out;
};

inline Ran RunTool(const std::string& command) {
    Ran ran{-1, {}};
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return ran;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        ran.out.append(buffer.data(), n);
    ran.status = pclose(pipe);
    return ran;
}

} // namespace modeshape
