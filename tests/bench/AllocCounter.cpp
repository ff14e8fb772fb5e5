/*
 * Pairs new with malloc and delete with free, adding to one running total that is never reset, so
 * callers subtract two readings.
 */
#include "tests/bench/AllocCounter.hpp"

#include <cstdlib>
#include <new>

namespace {
std::size_t g_allocations = 0;
}

std::size_t bench::allocationCount() { return g_allocations; }

void* operator new(std::size_t n) {
    ++g_allocations;
    // malloc(0) may return null, which would look like exhausted memory here, so zero becomes one
    // byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
