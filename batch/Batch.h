// modeshape-batch: calculates model files without the window and writes their result files.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace modeshape {

inline constexpr int kBatchOk = 0;
inline constexpr int kBatchModelFailed = 1;
inline constexpr int kBatchUsage = 2;

// args excludes the program name. Result text for "-o -" goes to `out`, --help and --version too;
// errors and solver warnings go to `err` as "MODEL: message". Returns one of the exit codes above.
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             char decimalSeparator);

// Where the results of a model go when -o is not given: beside it, .dat (or any other extension)
// replaced by .out, .out appended when there is none or when the model itself ends in .out.
std::string ResultPathFor(const std::string& modelPath);

// The decimal separator of the C library's current locale; main selects the user's locale once, at start.
char LocaleDecimalSeparator();

} // namespace modeshape
