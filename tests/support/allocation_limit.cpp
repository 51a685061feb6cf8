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

// The array forms take the same limit of their own: a sanitizer's runtime serves new[] itself
// instead of through operator new, and the reader's whole-file buffer is a char array.
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

// calloc as the program's own code calls it (the linker's --wrap=calloc), with the test limit.
extern "C" void* __real_calloc(std::size_t count, std::size_t size);
extern "C" void* __wrap_calloc(std::size_t count, std::size_t size) {
    std::size_t bytes = 0;
    if (!__builtin_mul_overflow(count, size, &bytes) && bytes > g_largestBlock.load(std::memory_order_relaxed))
        return nullptr;
    return __real_calloc(count, size);
}

namespace vemto::test {

AllocationLimit::AllocationLimit(std::size_t largestBlock) { g_largestBlock = largestBlock; }
AllocationLimit::~AllocationLimit() { lift(); }
void AllocationLimit::lift() { g_largestBlock = SIZE_MAX; }

}  // namespace vemto::test
