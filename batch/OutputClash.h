// The check, before anything is written, that no two models write one file and no result replaces a
// model.
#pragma once

#include "Targets.h"

#include <string>
#include <vector>

namespace modeshape::batch {

// A file the run reads besides its models: a spectrum table, the JSON Lines input.
struct InputFile {
    const char* role; // "the spectrum table"
    std::string path;
    int descriptor = -1; // instead of the path: standard input (not for OutputClash)
};

// Two models writing one file, or a result replacing a model or one of the `others` the run reads: the
// command-line error, or "". Notes in every target whether its file exists. The files are looked at on
// up to `threads` threads.
std::string OutputClash(const std::vector<std::string>& models, std::vector<std::vector<Target>>& targets,
                        const std::vector<InputFile>& others, bool namedOutput, int threads);

// Standard output (the descriptor; -1 for none) that is a regular file the run also reads, which would
// make the run read its own results, perhaps without end: the command-line error, or "".
std::string StandardOutputClash(int standardOutput, const std::vector<InputFile>& inputs);

} // namespace modeshape::batch
