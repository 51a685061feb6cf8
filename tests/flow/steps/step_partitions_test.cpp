#include "flow/steps/step_partitions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace vemto {
namespace {


// Every phase calls each partition once, and a phase sees all that the phases before it wrote:
// the second phase reads the other partitions' values of the first.
TEST(PartitionPhases, EachPartitionOncePerPhaseAfterThePhaseBefore) {
    for (const int parts : {1, 2, 3, 8}) {
        std::vector<int> first(static_cast<std::size_t>(parts) + 1, 0), second(first);
        std::atomic<int> calls{0};
        partitionPhases(
            parts,
            [&](int q) {
                first[static_cast<std::size_t>(q)] += q;
                ++calls;
            },
            [&](int q) {
                int sum = 0;
                for (int k = 1; k <= parts; ++k) sum += first[static_cast<std::size_t>(k)];
                second[static_cast<std::size_t>(q)] = sum;
                ++calls;
            });
        EXPECT_EQ(calls.load(), 2 * parts);
        for (int q = 1; q <= parts; ++q) {
            EXPECT_EQ(first[static_cast<std::size_t>(q)], q) << parts;
            EXPECT_EQ(second[static_cast<std::size_t>(q)], parts * (parts + 1) / 2) << parts;
        }
    }
}

}  // namespace
}  // namespace vemto
