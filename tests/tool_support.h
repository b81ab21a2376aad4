// Running a command-line tool (the poppler tools, qpdf) inside a test: its exit status and its output.
#pragma once

#include <array>
#include <cstdio>
#include <string>

namespace modeshape::test {

struct Ran {
    int status;
    std::string out; // standard output and error together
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

} // namespace modeshape::test
