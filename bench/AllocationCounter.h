// Counts every global operator new in the benchmark binary, so that a benchmark can show that its
// timed loop does not allocate.
#pragma once

#include <cstdint>

namespace modeshape::bench {

// Number of successful global operator new calls (all forms) since the program started.
std::uint64_t AllocationCount();

} // namespace modeshape::bench
