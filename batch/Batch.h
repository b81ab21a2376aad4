// modeshape-batch: calculates model files without the window and writes their result files.
#pragma once

#include "Terminal.h"

#include <atomic>
#include <iosfwd>
#include <string>
#include <vector>

namespace modeshape {

namespace batch {
class InFlight;
}

inline constexpr int kBatchOk = 0;
inline constexpr int kBatchModelFailed = 1;
inline constexpr int kBatchUsage = 2;

// What the run takes from the process it runs in; main fills it in once, before any thread starts.
struct BatchEnvironment {
    char decimalSeparator = '.'; // the user's locale's, unless --decimal-separator names one
    int cores = 1;               // the default of -j
    bool progress = false;       // whether standard error is a terminal that shows the progress line
    Progress::Clock clock = std::chrono::steady_clock::now;
    // The descriptors behind the `in` and `out` of RunBatch, -1 when they have none: a run never reads
    // a file that standard output is.
    int standardInput = -1;
    int standardOutput = -1;
    // Set by the process to the number of a signal that asks it to stop: no model starts after that, and
    // those in flight are finished and their files made durable. May be null.
    const std::atomic<int>* interrupted = nullptr;
    // Where a JSON Lines run, which a signal ends at once, registers what it has in flight. May be null.
    batch::InFlight* inFlight = nullptr;
};

// args excludes the program name. --jsonl - reads `in`; results for "-o -" and --jsonl go to `out`,
// --help and --version too; errors and solver warnings go to `err` as "MODEL: message". Returns one
// of the exit codes above.
int RunBatch(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
             const BatchEnvironment& environment);

// The same with standard input as `in` and every core.
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             char decimalSeparator);

// Where a result of a model goes when -o is not given: beside it, .dat (or any other extension)
// replaced by `extension`, which is appended instead when there is none or when the model itself ends
// in `extension`.
std::string OutputPathFor(const std::string& modelPath, const std::string& extension);
// Where --plot DIR puts the mode sheet of a model: DIR/MODEL.modes.svg.
std::string SheetPathFor(const std::string& modelPath, const std::string& folder);
// OutputPathFor(modelPath, ".out").
std::string ResultPathFor(const std::string& modelPath);

// The cores this process may run on.
int CoreCount();

} // namespace modeshape
