// Running the batch tool inside a test: its exit status and what it wrote to standard output and error;
// or as a process of its own, for a signal to end.
#pragma once

#include "batch/Batch.h"

#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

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

// The lines of a JSON Lines output, each parsed as a `Json` (nlohmann's json or ordered_json).
template <class Json> std::vector<Json> JsonLinesOf(const std::string& out) {
    std::vector<Json> lines;
    std::istringstream stream(out);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(Json::parse(line));
    return lines;
}

// Starts `args` (the program first) as a child process, its standard output discarded with
// `quiet`; returns its process id, or -1.
inline pid_t StartProcess(std::vector<std::string> args, bool quiet = false) {
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (quiet)
            ::dup2(::open("/dev/null", O_WRONLY), STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

} // namespace modeshape::test
