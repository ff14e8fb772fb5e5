#pragma once
// Counts every heap allocation of the process (the bench binary replaces the
// global operator new), so a benchmark can report allocations per step.
#include <cstddef>

namespace bench {
std::size_t allocationCount();
}
