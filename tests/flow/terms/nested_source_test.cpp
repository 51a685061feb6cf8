#include <gtest/gtest.h>

#include "flow/flow_fixture.h"
#include "flow/terms/nested_source.h"
#include "hooks/nested_source_hook.h"

namespace vemto {
namespace {

using test::FlowCase;

// Three cells in a row: cells 1 and 2 the outer grid, cell 3 a nested block (block 2) whose
// west surface carries coupling items. Items are filled by hand: item n has the west surface
// of cell 3 (Fcell2 = 3, so an eastward velocity flows into the block) and entries in cells 1
// and 2 with the vector (1, 0, 0).
struct NestedRow : FlowCase {
    NestedRow() : FlowCase(3, 1, 1, {}, 1.0, 1.0, 2.0) {
        Grid& g = m.grid;
        g.NoBlocks = 2;
        g.Blocks[1].BlockLastCell = 2;
        g.Blocks[2].BlockNestLevel = 1;
        g.Blocks[2].BlockFirstCell = g.Blocks[2].BlockLastCell = 3;
        g.MaxNestLevel = 1;
        g.NoNestItems = 0;
    }
    int addItem(int surface, int side, int block) {
        Grid& g = m.grid;
        const int n = ++g.NoNestItems;
        g.NestItemSurface[n] = surface;
        g.NestItemSideCell[n] = side;
        g.NestItemBlock[n] = block;
        for (int k = 0; k < 4; ++k) {
            g.NestEntryCell(n, k) = k < 2 ? 1 : 2;
            g.NestEntryXyz(n, k, 0) = 1.0;
            g.NestEntryXyz(n, k, 1) = g.NestEntryXyz(n, k, 2) = 0.0;
        }
        return n;
    }
    void solve(int eq) {
        m.eq.iEquation = eq;
        ComputeNestedSource(m);
    }
};

// An inflowing item carries the outer cells' values, weighted by the entries' velocity along
// their vectors, into the side cell: Cap gets the inflowing mass. An outflowing item adds
// nothing, and entries whose velocity is perpendicular to their vectors give no inflow.
TEST(ComputeNestedSource, InflowCarriesOuterValues) {
    const struct {
        double u1, u2, v;
        double mass, source;  // expected Cap and Csource of cell 3 for U
    } cases[] = {
        // w = 1 and 3, normalised 0.25 and 0.75 (two entries each): inflow E = 2.5 m/s x 2 m2.
        {1.0, 3.0, 0.0, 5000.0, 5000.0 * 2.5},
        {-1.0, -3.0, 0.0, 0.0, 0.0},
        {0.0, 0.0, 1.0, 0.0, 0.0},
    };
    for (const auto& k : cases) {
        NestedRow f;
        const Grid& g = f.m.grid;
        f.addItem(g.Csurfw[3], 3, 2);
        f.m.flow.Cu[1] = k.u1;
        f.m.flow.Cu[2] = k.u2;
        f.m.flow.Cv[1] = f.m.flow.Cv[2] = k.v;
        f.solve(1);
        EXPECT_NEAR(f.m.eq.Cap[3], k.mass, 1e-9) << k.u1;
        EXPECT_NEAR(f.m.eq.Csource[3], k.source, 1e-9) << k.u1;
        EXPECT_EQ(f.m.eq.Cap[1] + f.m.eq.Cap[2], 0.0);
        // V reuses the weights of U.
        f.m.flow.Cv[1] = f.m.flow.Cv[2] = 2.0;
        f.m.eq.Csource[3] = 0.0;
        f.solve(2);
        EXPECT_NEAR(f.m.eq.Csource[3], 2.0 * k.mass, 1e-9);
    }
}

// Pressure correction: per nested block the coupling fluxes (the mean of the interpolated flux
// and the side cell's own flux), their outflow scaled to the inflow, enter the continuity sources
// and sum to zero.
TEST(ComputeNestedSource, PressureCorrectionBalancesEachBlock) {
    NestedRow f;
    const Grid& g = f.m.grid;
    ASSERT_EQ(g.Fcell2[g.Csurfe[3]], 0);
    const int in = f.addItem(g.Csurfw[3], 3, 2);   // into the block where u > 0
    const int out = f.addItem(g.Csurfe[3], 3, 2);  // out of the block where u > 0
    for (int k = 0; k < 4; ++k) f.m.grid.NestEntryCell(out, k) = 2;
    auto& u = f.m.flow.Cu;
    u[1] = 1.0;
    u[2] = 2.0;
    u[3] = 0.5;
    f.solve(4);
    const double area = g.FareaX[g.Csurfw[3]];
    const double mIn = (10.0 / 6.0 * area + 0.5 * area) * 0.5, mOut = (-2.0 * area - 0.5 * area) * 0.5;
    const auto& M = f.m.flow.NestGridArrays;
    EXPECT_NEAR(M[static_cast<std::size_t>(in)], mIn, 1e-12);
    EXPECT_NEAR(M[static_cast<std::size_t>(out)], mOut * mIn / (-mOut + 1e-30), 1e-12);
    EXPECT_NEAR(M[static_cast<std::size_t>(in)] + M[static_cast<std::size_t>(out)], 0.0, 1e-12);
    EXPECT_NEAR(f.m.eq.Csource[3], 0.0, 1e-9);
    EXPECT_EQ(f.m.eq.Cap[3], 0.0);
}

int hookCalls = 0;
int countingHook(int, int equation, int, int, int, const int*, const int*, const int*, const int*, const int*,
                 const int*, const int*, const int*, const double*, const double*, const double*, const double*,
                 const double*, const double*, double*, double* Csource, const int*, const int*, const double*,
                 const double*, const double*, const double*, const int*, const double*, double*, double*,
                 int* flags) {
    ++hookCalls;
    Csource[3] += equation;
    EXPECT_EQ(flags[1], 0);
    EXPECT_EQ(flags[2], 1);
    return 0;
}

// With F 126 set and the library installed, the library adds the terms and the own computation
// adds nothing.
TEST(ComputeNestedSource, LibraryReplacesTheOwnTerms) {
    NestedRow f;
    f.m.par.NestOption = 1;
    f.addItem(f.m.grid.Csurfw[3], 3, 2);
    f.m.flow.Cu[1] = f.m.flow.Cu[2] = 1.0;
    NestedSourceHooks& h = nestedSourceHooks();
    h.computeSourceNestedgrid = countingHook;
    hookCalls = 0;
    f.solve(1);
    h.computeSourceNestedgrid = nullptr;
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(f.m.eq.Csource[3], 1.0);
    EXPECT_EQ(f.m.eq.Cap[3], 0.0);
}

}  // namespace
}  // namespace vemto
