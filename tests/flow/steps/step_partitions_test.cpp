#include "flow/steps/step_partitions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "solvers/solver_fixture.h"

namespace vemto {
namespace {

using test::SolverCase;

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

// The loop and its residual in one region give StepResidual's residual; an end recorded by a
// partition ends the run with its code once the region is left, and no partition forms its
// residual after it.
TEST(PartsMeetThenResidual, ResidualOfStepResidualAndTheRecordedEnd) {
    for (const int parts : {2, 3, 4}) {
        SolverCase k(6, 4, 5, [&](Parameters& p) { p.NoThreads = parts; });
        Model& m = k.m;
        k.randomSystem(5, false);
        StepResidual(m, parts);
        const double expected = m.eq.MaxResidual[1];
        m.eq.MaxResidual[1] = -1.0;
        std::atomic<int> loops{0};
        PartsMeetThenResidual(m, parts, [&](int, int) { ++loops; });
        EXPECT_EQ(loops.load(), parts);
        EXPECT_EQ(m.eq.MaxResidual[1], expected) << parts;

        m.it.PartResidual.assign(static_cast<std::size_t>(parts) + 1, -7.0);
        const auto code = test::endCodeOf(m, [&](Model& x) {
            PartsMeetThenResidual(x, parts, [&](int a, int) {
                if (a == x.grid.CellRangeFirst) endOrDefer(x, -30);
            });
        });
        EXPECT_EQ(code, -30);
        for (int q = 1; q <= parts; ++q) EXPECT_EQ(m.it.PartResidual[static_cast<std::size_t>(q)], -7.0) << q;
        EXPECT_EQ(m.run.DeferredEnd.load(), 0);
    }
}

}  // namespace
}  // namespace vemto
