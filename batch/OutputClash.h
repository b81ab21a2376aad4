// The check, before anything is written, that no two models write one file and no result replaces a
// model.
#pragma once

#include "Targets.h"

#include <string>
#include <vector>

namespace modeshape::batch {

// Two models writing one file, or a result replacing a model: the command-line error, or "". Notes in
// every target whether its file exists.
// The files are looked at on up to `threads` threads.
std::string OutputClash(const std::vector<std::string>& models, std::vector<std::vector<Target>>& targets,
                        bool namedOutput, int threads);

} // namespace modeshape::batch
