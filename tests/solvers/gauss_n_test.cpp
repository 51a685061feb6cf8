#include "solvers/gauss_n.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solvers/gauss_seidel.h"
#include "solvers/solver.h"
#include "solvers/solver_fixture.h"

namespace vemto {
namespace {

using test::SolverCase;

void setValues(Model& m, const std::vector<double>& v) {
    for (int c = 0; c <= m.grid.NoCells; ++c) m.eq.Cf[c] = v[static_cast<std::size_t>(c)];
}

// The converged solution of the current system, by many serial sweeps.
std::vector<double> converged(SolverCase& k, int first, int last) {
    const std::vector<double> start = k.values();
    GaussSeidel(k.m, first, last, 3000);
    std::vector<double> x = k.values();
    setValues(k.m, start);
    return x;
}

double maxDifference(const std::vector<double>& a, const std::vector<double>& b) {
    double d = 0.0;
    for (std::size_t i = 1; i < a.size(); ++i) d = std::max(d, std::fabs(a[i] - b[i]));
    return d;
}

std::vector<double> runMember(SolverCase& k, int member, int threads, int sweeps, const std::vector<double>& start) {
    setValues(k.m, start);
    k.m.par.SolverNumber = member;
    k.m.par.NoThreads = threads;
    GaussN(k.m, 1, k.m.grid.NoCells, sweeps);
    return k.values();
}

// The deterministic members give the same bits on 1, 2 and 7 threads, in both stencils, and
// solve the system.
TEST(GaussN, DeterministicMembersDoNotDependOnTheThreads) {
    for (const int scheme : {0, 1})
        for (const int member : {27, 29, 31, 32, 33}) {
            SCOPED_TRACE(testing::Message() << "member " << member << " scheme " << scheme);
            SolverCase k(7, 5, 6, [&](Parameters& p) { p.EqScheme[1] = scheme; });
            k.randomSystem(3, scheme == 1);
            const std::vector<double> start = k.values();
            const std::vector<double> exact = converged(k, 1, k.m.grid.NoCells);
            const std::vector<double> one = runMember(k, member, 1, 150, start);
            EXPECT_LT(maxDifference(one, exact), 1e-9);
            const std::vector<double> few = runMember(k, member, 1, 5, start);
            EXPECT_EQ(runMember(k, member, 2, 5, start), few);
            EXPECT_EQ(runMember(k, member, 7, 5, start), few);
        }
}

// Members 28 and 30 sweep each thread block in place; a cell of another block is read from the
// values before the pass. Their values depend on the thread count, not on the timing: a run
// repeats exactly, and every thread count reaches the same solution.
TEST(GaussN, BlockMembersConvergeToTheSameSolutionAndRepeatExactly) {
    for (const int member : {28, 30}) {
        SolverCase k(8, 6, 5);
        k.randomSystem(5, false);
        const std::vector<double> start = k.values();
        const std::vector<double> exact = converged(k, 1, k.m.grid.NoCells);
        for (const int threads : {1, 2, 7}) {
            SCOPED_TRACE(testing::Message() << "member " << member << " threads " << threads);
            EXPECT_LT(maxDifference(runMember(k, member, threads, 120, start), exact), 1e-9);
            const std::vector<double> few = runMember(k, member, threads, 3, start);
            for (int repeat = 0; repeat < 10; ++repeat) ASSERT_EQ(runMember(k, member, threads, 3, start), few);
        }
    }
}

TEST(GaussN, MembersThatShareTheirArithmetic) {
    SolverCase k(6, 5, 4);
    k.randomSystem(9, false);
    const std::vector<double> start = k.values();
    // 27 and 29 differ only in their parallel regions.
    EXPECT_EQ(runMember(k, 27, 3, 4, start), runMember(k, 29, 3, 4, start));
    // 30 on one thread is 31.
    EXPECT_EQ(runMember(k, 30, 1, 4, start), runMember(k, 31, 3, 4, start));
    // 25 is the serial point Gauss-Seidel, multiplying by the inverse of Cap.
    const std::vector<double> serial = runMember(k, 25, 4, 4, start);
    setValues(k.m, start);
    GaussSeidel(k.m, 1, k.m.grid.NoCells, 4);
    EXPECT_LT(maxDifference(serial, k.values()), 1e-13);
    // 28 with the 13-point scheme runs the serial sweeps.
    k.m.par.EqScheme[1] = 1;
    k.m.eq.Caee.allocate(0, k.m.par.MaxCeller);
    for (auto* a : {&k.m.eq.Caww, &k.m.eq.Cann, &k.m.eq.Cass, &k.m.eq.Catt, &k.m.eq.Cabb})
        a->allocate(0, k.m.par.MaxCeller);
    EXPECT_EQ(runMember(k, 28, 4, 3, start), runMember(k, 24, 1, 3, start));
}

TEST(GaussN, ZeroSweeps) {
    SolverCase k(3, 3, 3);
    k.randomSystem(1, false);
    const std::vector<double> start = k.values();
    for (const int member : {27, 28, 29, 30, 31, 32, 33, 25}) {
        SCOPED_TRACE(member);
        k.m.eq.Cfold.fill(7.0);
        EXPECT_EQ(runMember(k, member, 2, 0, start), start);
        // The copy members still copy the values into the old copy.
        if (member >= 30 && member <= 33) {
            EXPECT_EQ(k.m.eq.Cfold[5], start[5]);
        }
    }
}

// Column-aligned partitions: 10 columns of 5 cells on 3 partitions move the bounds from 15 and 31
// to the column tops 19 and 34; fewer cells than partitions leave the first partitions empty; 48
// threads get 48 partitions.
TEST(GaussN, PartitionBoundsFollowTheColumns) {
    SolverCase k(10, 1, 5);
    k.randomSystem(2, false);
    const std::vector<double> start = k.values();
    runMember(k, 31, 3, 1, start);
    EXPECT_EQ(std::vector<int>(k.m.eq.PartitionBounds.begin(), k.m.eq.PartitionBounds.begin() + 4),
              (std::vector<int>{0, 20, 35, 50}));

    k.m.par.SolverNumber = 31;
    k.m.par.NoThreads = 4;
    GaussN(k.m, 6, 8, 1);
    EXPECT_EQ(std::vector<int>(k.m.eq.PartitionBounds.begin(), k.m.eq.PartitionBounds.begin() + 5),
              (std::vector<int>{5, 5, 5, 5, 8}));

    const std::vector<double> one = runMember(k, 31, 1, 5, start);
    EXPECT_EQ(runMember(k, 31, 48, 5, start), one);
    ASSERT_GE(k.m.eq.PartitionBounds.size(), 49u);
    EXPECT_EQ(k.m.eq.PartitionBounds[48], 50);
    for (std::size_t p = 0; p < 48; ++p) EXPECT_LE(k.m.eq.PartitionBounds[p], k.m.eq.PartitionBounds[p + 1]);

    // G 50 forces one partition; the result stays the same.
    k.m.par.OmpRegionSwitch[8] = 1;
    EXPECT_EQ(runMember(k, 31, 8, 5, start), one);
    EXPECT_EQ(k.m.eq.PartitionBounds[1], 50);
}

TEST(GaussN, SixteenPartitionsSpreadTheRemainder) {
    SolverCase k(10, 5, 1);
    k.randomSystem(2, false);
    runMember(k, 32, 2, 1, k.values());
    const std::vector<int>& b = k.m.eq.PartitionBounds;
    EXPECT_EQ(b[0], 0);
    for (int q = 1; q < 16; ++q) EXPECT_EQ(b[static_cast<std::size_t>(q)], static_cast<int>(q * 3.125)) << q;
    EXPECT_EQ(b[16], 50);
}

// Solving part of the grid: the neighbours outside the range keep their values and are read as
// they are, whatever the old copy held before.
TEST(GaussN, NeighboursOutsideTheRangeAreReadFromTheCurrentValues) {
    for (const int member : {27, 29, 30, 31, 32}) {
        SCOPED_TRACE(member);
        SolverCase k(6, 4, 4);
        k.randomSystem(8, false);
        const int first = 17, last = 60;  // starts and ends inside columns
        const std::vector<double> exact = converged(k, first, last);
        const std::vector<double> start = k.values();
        k.m.eq.Cfold.fill(1e6);
        k.m.par.SolverNumber = member;
        k.m.par.NoThreads = 2;
        GaussN(k.m, first, last, 150);
        const std::vector<double> v = k.values();
        EXPECT_LT(maxDifference(v, exact), 1e-9);
        for (int c = 1; c <= k.m.grid.NoCells; ++c)
            if (c < first || c > last) {
                EXPECT_EQ(v[static_cast<std::size_t>(c)], start[static_cast<std::size_t>(c)]);
            }
    }
}

// A face split into two neighbours: the parallel members couple through the split list as the
// serial solver does (one iteration per call), and reach its solution.
TEST(GaussN, SplitFacesAsTheSerialSolver) {
    SolverCase k(5, 4, 3, [](Parameters& p) { p.SplitFaceFlag = 1; });
    Model& m = k.m;
    k.randomSystem(4, false);
    // Cell 2 (bottom column, second cell) couples east to cells 4 and 5 instead of its neighbour.
    const int c = 2;
    m.grid.CsplitCountE[c] = 2;
    m.grid.CsplitFirstE(c, 0) = 4;
    m.eq.CsplitCaE(c, 0) = 0.4;
    m.eq.CsplitCaE(c, 1) = 0.3;
    m.eq.Cap[c] += 0.7 - m.eq.Cae[c];
    m.eq.Cae[c] = 0.0;
    const std::vector<double> start = k.values();
    for (int call = 0; call < 400; ++call) GaussSeidel(m, 1, m.grid.NoCells, 1);
    const std::vector<double> exact = k.values();
    for (const int member : {27, 28, 29, 30, 31, 32, 24}) {
        SCOPED_TRACE(member);
        setValues(m, start);
        m.par.SolverNumber = member;
        m.par.NoThreads = 2;
        GaussN(m, 1, m.grid.NoCells, 0);  // one iteration whatever the count
        EXPECT_NE(k.values(), start);
        for (int call = 1; call < 300; ++call) GaussN(m, 1, m.grid.NoCells, 5);
        EXPECT_LT(maxDifference(k.values(), exact), 1e-9);
    }
}

}  // namespace
}  // namespace vemto
