#include "support/allocation_limit.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_largestBlock{SIZE_MAX};

}  // namespace

// The test program's global allocation functions: the ordinary ones, with the test limit.
void* operator new(std::size_t size) {
    if (size > g_largestBlock.load(std::memory_order_relaxed)) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace vemto::test {

AllocationLimit::AllocationLimit(std::size_t largestBlock) { g_largestBlock = largestBlock; }
AllocationLimit::~AllocationLimit() { lift(); }
void AllocationLimit::lift() { g_largestBlock = SIZE_MAX; }

}  // namespace vemto::test
