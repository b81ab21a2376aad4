// Running the batch tool inside a test: its exit status and what it wrote to standard output and error.
#pragma once

#include "batch/Batch.h"

#include <sstream>
#include <string>
#include <vector>

namespace modeshape::test {

struct BatchRun {
    int exitCode;
    std::string out, err;
};

inline BatchRun Batch(const std::vector<std::string>& args, char separator = '.') {
    std::ostringstream out, err;
    const int code = RunBatch(args, out, err, separator);
    return {code, out.str(), err.str()};
}

// The full run: standard input, the cores and the locale's separator as a test chooses them.
inline BatchRun BatchWith(const std::vector<std::string>& args, const std::string& input = "", int cores = 2,
                          char separator = '.') {
    std::istringstream in(input);
    std::ostringstream out, err;
    BatchEnvironment environment;
    environment.decimalSeparator = separator;
    environment.cores = cores;
    const int code = RunBatch(args, in, out, err, environment);
    return {code, out.str(), err.str()};
}

} // namespace modeshape::test
