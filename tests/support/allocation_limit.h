// A memory limit for tests: while it is set, every allocation through operator new or new[]
// above the given number of bytes fails with std::bad_alloc, and every calloc of the program's
// own code above it (the blocks of the model arrays) returns no block, so that a test can run out
// of memory at a chosen array. The test program is linked with --wrap=calloc for this.
#pragma once

#include <cstddef>

namespace vemto::test {

class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t largestBlock);
    ~AllocationLimit();
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;

    // Lifts the limit before the end of the scope.
    void lift();
};

}  // namespace vemto::test
