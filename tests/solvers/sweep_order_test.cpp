#include "solvers/sweep_order.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "solvers/gauss_seidel.h"
#include "solvers/partitions.h"
#include "solvers/solver.h"
#include "solvers/solver_fixture.h"

namespace vemto {
namespace {

using test::SolverCase;

// One pass of the point solver in plain cell order: forward first..last or backward last..first,
// each new value stored at once.
void cellOrderPass(Model& m, int first, int last, bool forward) {
    const Stencil s = stencilOf(m);
    const OwnValues v{m.eq.Cf.cells()};
    const bool far = usesFarTerms(m);
    auto update = [&](int i) { v.set(i, (far ? numerator13(s, v, i) : numerator7(s, v, i)) / s.ap[i]); };
    if (forward)
        for (int i = first; i <= last; ++i) update(i);
    else
        for (int i = last; i >= first; --i) update(i);
}

// The point solver's sweeps written out in plain cell order: forward, then backward.
void cellOrderSweeps(Model& m, int first, int last, int sweeps) {
    for (int it = 0; it < sweeps; ++it) {
        cellOrderPass(m, first, last, true);
        cellOrderPass(m, first, last, false);
    }
}

void setValues(Model& m, const std::vector<double>& v) {
    for (int c = 0; c <= m.grid.NoCells; ++c) m.eq.Cf[c] = v[static_cast<std::size_t>(c)];
}

// GaussSeidel over first..last gives bit for bit the values of the sweeps in cell order.
void expectCellOrderValues(SolverCase& k, int first, int last, int sweeps) {
    Model& m = k.m;
    const std::vector<double> start = k.values();
    cellOrderSweeps(m, first, last, sweeps);
    const std::vector<double> expected = k.values();
    setValues(m, start);
    GaussSeidel(m, first, last, sweeps);
    EXPECT_EQ(k.values(), expected);
    EXPECT_NE(expected, start);
}

// Every cell of the range exactly once, in one step.
void expectEachCellOnce(const SweepOrder& o) {
    std::vector<int> seen(static_cast<std::size_t>(o.last + 1), 0);
    for (std::size_t n = 0; n < o.x.size(); ++n)
        for (int c : {o.x[n], o.y[n], o.z[n], o.w[n]})
            if (c > 0) ++seen[static_cast<std::size_t>(c)];
    for (int c = o.first; c <= o.last; ++c) EXPECT_EQ(seen[static_cast<std::size_t>(c)], 1) << c;
}

// On the columns of a channel the order pairs the cells of neighbouring columns, and the 7- and
// 13-point sweeps over the whole grid and over parts of it (as the slices of the threaded solver
// take them) keep the values of the sweeps in cell order.
TEST(SweepOrder, PairedColumnsKeepTheValuesOfTheCellOrder) {
    for (const bool far : {false, true}) {
        SCOPED_TRACE(far);
        SolverCase k(6, 5, 7, [far](Parameters& p) { p.EqScheme[1] = far ? 1 : 0; });
        Model& m = k.m;
        k.randomSystem(far ? 41 : 42, far);
        const int n = m.grid.NoCells;
        const SweepOrder o = makeSweepOrder(stencilOf(m), 1, n, far);
        EXPECT_TRUE(o.paired);
        EXPECT_LT(o.x.size(), static_cast<std::size_t>(n) * 3 / 5);
        EXPECT_EQ(o.groups.empty(), far);  // the 7-point form sweeps groups of columns in lockstep
        expectEachCellOnce(o);
        for (auto [first, last] : {std::pair{1, n}, std::pair{1, n / 3}, std::pair{n / 3 + 1, 2 * n / 3 + 3},
                                   std::pair{n - 10, n}})
            expectCellOrderValues(k, first, last, 3);
    }
}

// Neighbour maps that break the pairing in places (a cell's east neighbour one level up, a column
// cut in two, a cell reading a cell of the column after next): the order takes those columns cell
// by cell, and the sweeps keep the values of the cell order, also when the maps change between
// two calls (the cached order is made anew): on maps set by hand (the order is compared with them
// in full) and on maps whose makings are counted (the count tells).
TEST(SweepOrder, ChangedOrIrregularNeighbourMapsKeepTheValuesOfTheCellOrder) {
    for (const bool counted : {false, true}) {
        SCOPED_TRACE(counted);
        SolverCase k(6, 5, 7);
        Model& m = k.m;
        Grid& g = m.grid;
        k.randomSystem(43, false);
        const int n = g.NoCells;
        if (counted) neighbourMapsChanged(g);
        expectCellOrderValues(k, 1, n, 2);  // caches the order of the regular maps
        const SweepOrder regular = makeSweepOrder(stencilOf(m), 1, n, false);
        ASSERT_EQ(m.eq.SweepOrderCache.entries.size(), 1u);
        EXPECT_EQ(m.eq.SweepOrderCache.entries[0].mapsGeneration, g.NeighbourMapsGeneration);

        std::mt19937 gen(44);
        std::uniform_int_distribution<int> cell(1, n - 1);
        for (int change = 0; change < 12; ++change) {
            const int c = cell(gen);
            switch (change % 3) {
                case 0: g.Ccelle[c] = std::min(c + 8, n); break;
                case 1:
                    g.Ccellt[c] = 0;
                    g.Ccellb[c + 1] = 0;
                    break;
                default: g.Ccelln[c] = std::min(c + 15, n); break;
            }
        }
        if (counted) neighbourMapsChanged(g);
        EXPECT_FALSE(sweepOrderCurrent(regular, stencilOf(m)));
        const SweepOrder irregular = makeSweepOrder(stencilOf(m), 1, n, false);
        EXPECT_TRUE(irregular.paired);
        EXPECT_NE(irregular.x, regular.x);
        expectEachCellOnce(irregular);
        expectCellOrderValues(k, 1, n, 2);
        expectCellOrderValues(k, 7, n - 5, 1);
    }
}

// The groups of the wave order hold the steps of the order; the columns of a group read
// nothing of each other.
void expectGroupsHoldTheSteps(const SweepOrder& o) {
    std::vector<int> steps;
    for (std::size_t g = 0; g + 6 <= o.groups.size(); g += 6)
        for (int t = 0; t < o.groups[g + 1]; ++t)
            for (int k = 0; k < 4; ++k) steps.push_back(k < o.groups[g] ? o.groups[g + 2 + k] + t : 0);
    std::vector<int> expected;
    for (std::size_t n = 0; n < o.x.size(); ++n)
        for (int c : {o.x[n], o.y[n], o.z[n], o.w[n]}) expected.push_back(c);
    EXPECT_EQ(steps, expected);
}

// Water columns of different heights (columns cut in two at different levels, as dry cells or a
// second block leave them), and a top neighbour that is not the next cell of the column: the 7-point
// sweeps keep the values of the cell order, over the whole grid and parts of it; the groups are
// taken only where every column's top neighbour is the next cell.
TEST(SweepOrder, ColumnsOfDifferentHeightsKeepTheValuesOfTheCellOrder) {
    struct Case {
        const char* name;
        std::vector<int> cutAbove;  // the column is cut above these cells
        int topNotNext;             // a cell whose top neighbour is not the next cell (0: none)
    };
    const Case cases[] = {{"cut columns", {3, 12, 18, 30, 33, 51, 95, 120, 121, 122, 160}, 0},
                          {"top not next", {12, 40}, 66}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolverCase k(6, 5, 7);
        Model& m = k.m;
        Grid& g = m.grid;
        k.randomSystem(47, false);
        const int n = g.NoCells;
        for (int cell : c.cutAbove) {
            g.Ccellt[cell] = 0;
            g.Ccellb[cell + 1] = 0;
        }
        if (c.topNotNext > 0) g.Ccellt[c.topNotNext] = 0;
        const SweepOrder o = makeSweepOrder(stencilOf(m), 1, n, false);
        EXPECT_TRUE(o.paired);
        EXPECT_EQ(o.groups.empty(), c.topNotNext > 0);
        expectEachCellOnce(o);
        if (!o.groups.empty()) expectGroupsHoldTheSteps(o);
        for (auto [first, last] : {std::pair{1, n}, std::pair{5, n - 3}, std::pair{n / 2, n}})
            expectCellOrderValues(k, first, last, 2);
    }
}

// The slices of the threaded solver sweep their parts in checked orders too, and remake them when
// the maps change: each pass gives the values of the cell-order passes of every slice from the
// values before the pass.
TEST(SweepOrder, SlicesKeepTheValuesOfTheCellOrderAndRemakeTheirOrders) {
    SolverCase k(6, 5, 7);
    Model& m = k.m;
    Grid& g = m.grid;
    k.randomSystem(45, false);
    const std::vector<double> start = k.values();
    const int first = g.CellRangeFirst, last = g.CellRangeLast;
    constexpr int kSweeps = 2, kThreads = 3;
    m.par.EqIterations[1] = kSweeps;
    neighbourMapsChanged(g);  // maps whose makings are counted, as a built grid's
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        if (changed) {
            g.Ccelle[40] = 49;
            g.Ccellt[100] = 0;
            g.Ccellb[101] = 0;
            neighbourMapsChanged(g);  // a new count: the orders and the slices' maps are made anew
        }
        std::vector<double> expected = start;
        for (int pass = 0; pass < 2 * kSweeps; ++pass) {
            const std::vector<double> before = expected;
            for (int p = 1; p <= kThreads; ++p) {
                const CellSpan r = partitionOf(first, last, kThreads, p);
                setValues(m, before);
                cellOrderPass(m, r.first, r.last, pass % 2 == 0);
                for (int c = r.first; c <= r.last; ++c) expected[static_cast<std::size_t>(c)] = m.eq.Cf[c];
            }
        }
        setValues(m, start);
        m.par.NoThreads = kThreads;
        solver(m);
        m.par.NoThreads = 0;
        EXPECT_EQ(k.values(), expected);
    }
}

// The cache holds, beyond the current solve's ranges, no more cells than its budget, and never
// lets go of an order taken in the current solve (the slices use them together).
TEST(SweepOrder, TheCacheKeepsToItsBudgetAndTheCurrentSolvesOrders) {
    SolverCase k(6, 5, 7);
    Model& m = k.m;
    k.randomSystem(46, false);
    const int n = m.grid.NoCells;
    const Stencil s = stencilOf(m);
    SweepOrders cache;
    auto held = [&cache] {
        long cells = 0;
        for (const SweepOrder& o : cache.entries) cells += o.first <= o.last ? o.last - o.first + 1 : 0;
        return cells;
    };
    for (int solve = 0; solve < 300; ++solve) {
        nextSweepOrderSolve(cache);
        const int first = 1 + solve % 41, last = n - solve % 29;
        const SweepOrder* o = sweepOrderFor(cache, s, first, last, false, 2L * n);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->first, first);
        EXPECT_EQ(o->last, last);
        EXPECT_LE(held(), 3L * n);
        EXPECT_LE(cache.entries.size(), static_cast<std::size_t>(kCachedSweepOrders));
    }
    // Three slices of one solve with a budget of one slice: all three stay.
    nextSweepOrderSolve(cache);
    std::vector<SweepOrder*> slices;
    for (int p = 1; p <= 3; ++p) {
        const CellSpan r = partitionOf(1, n, 3, p);
        slices.push_back(sweepOrderEntry(cache, r.first, r.last, false, n / 3));
    }
    for (int p = 1; p <= 3; ++p) {
        const CellSpan r = partitionOf(1, n, 3, p);
        ASSERT_NE(slices[static_cast<std::size_t>(p - 1)], nullptr);
        keepSweepOrderCurrent(*slices[static_cast<std::size_t>(p - 1)], s);
        EXPECT_EQ(slices[static_cast<std::size_t>(p - 1)]->first, r.first);
        EXPECT_EQ(slices[static_cast<std::size_t>(p - 1)]->last, r.last);
        EXPECT_TRUE(sweepOrderCurrent(*slices[static_cast<std::size_t>(p - 1)], s));
    }
}

}  // namespace
}  // namespace vemto
