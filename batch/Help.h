// The batch tool's --help text and its report of a bad command line.
#pragma once

#include <iosfwd>
#include <string>

namespace modeshape::batch {

inline constexpr const char* kProgram = "modeshape-batch";

// The whole of --help: the options, the spectra written from the codes' descriptions, the exit status.
void WriteHelp(std::ostream& out);

// "modeshape-batch: PROBLEM" and a pointer to --help on `err`; returns kBatchUsage.
int UsageError(std::ostream& err, const std::string& problem);

} // namespace modeshape::batch
