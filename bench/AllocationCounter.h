#pragma once
// Counts heap allocations made anywhere in the benchmark program (the global operator new
// is replaced in AllocationCounter.cpp), so a benchmark can show that a path allocates
// nothing: read the count before and after the loop and report the difference.
#include <cstdint>

namespace bench {
int64_t AllocationCount();
} // namespace bench
