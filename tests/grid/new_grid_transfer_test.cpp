#include "grid/new_grid_transfer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "flow/flow_fixture.h"

namespace vemto {
namespace {

using test::FlowCase;

// The cell counts of the water columns, as the column rebuild counts them.
void countColumns(Grid& g) {
    for (int n = 1; n <= g.NoBedCells; ++n) {
        g.Bnocells[n] = 0;
        for (int c = g.Bcellb[n]; c > 0; c = g.Ccellt[c]) ++g.Bnocells[n];
    }
}

// One column of n cells; its "old" column is described by the _old index over the same arrays.
struct Column {
    FlowCase f;
    explicit Column(int n, int method = 2)
        : f(1, 1, n, [&](Parameters& p) {
              p.TimeStep = 1.0;
              p.NoSizes = 1;
              p.OldGridCopy = method;
          }) {
        countColumns(f.m.grid);
    }
    Model& m() { return f.m; }
    // The old column: U cells from old cell w, with U values of velocity u(k) and concentration 1.
    void old(int w, int U, double depth, const std::function<double(int)>& u) {
        Grid& g = f.m.grid;
        g.Bcellb_old[1] = w;
        g.Bnocells_old[1] = U;
        g.Bdepth_old[1] = depth;
        for (int k = 0; k < U; ++k) {
            f.m.flow.CuOld[w + k] = u(k);
            f.m.sed.Cconc_old(1, w + k) = 1.0;
            if (g.Ckdist_old.allocated()) g.Ckdist_old[w + k] = 0.5 * depth / U;
        }
    }
};

// The column cases of the transfer: same count, growing by position (methods 1 and 2), shrinking
// to one cell, by level (method 0) above the old top centre.
TEST(InterpolateToNewGrid, ColumnCases) {
    struct Case {
        const char* name;
        int method, S, U;
        std::vector<double> want;  // new U from the bottom up, old U = 1, 2, 3, ... from the bottom
    };
    const Case cases[] = {
        {"same count", 2, 3, 3, {1, 2, 3}},
        {"3 to 4 by position", 1, 4, 3, {1, 1.5, 2, 3}},
        {"2 to 3 with mass correction", 2, 3, 2, {1, 1.5, 2}},
        {"4 to 1: the mean", 2, 1, 4, {2.5}},
        {"one old cell fills the column", 2, 3, 1, {1, 1, 1}},
    };
    for (const Case& k : cases) {
        Column col(k.S, k.method);
        Model& m = col.m();
        Grid& g = m.grid;
        if (!g.Ckdist_old.allocated()) g.Ckdist_old.allocate(0, g.NoCells + 8);
        ASSERT_EQ(g.Bnocells[1], k.S);
        col.old(1, k.U, 1.0, [](int i) { return 1.0 + i; });
        InterpolateToNewGrid(m);
        int c = g.Bcellb[1];
        for (std::size_t i = 0; i < k.want.size(); ++i, c = g.Ccellt[c]) EXPECT_NEAR(m.flow.Cu[c], k.want[i], 1e-12) << k.name << " " << i;
        // The new values became the previous ones, and the old index the new one.
        EXPECT_EQ(m.flow.CuOld[g.Bcellb[1]], m.flow.Cu[g.Bcellb[1]]) << k.name;
        EXPECT_EQ(g.Bnocells_old[1], k.S) << k.name;
    }
}

// The suspended mass of each size becomes what the sediment loop last counted; without a count
// (no sediment loop yet) every concentration is 0.
TEST(InterpolateToNewGrid, SuspendedMassFollowsTheLastCount) {
    for (double kept : {0.0, 7.5}) {
        Column col(3);
        Model& m = col.m();
        Grid& g = m.grid;
        col.old(1, 3, 2.0, [](int) { return 0.0; });
        m.sed.SumVolConc = {0.0, kept};
        InterpolateToNewGrid(m);
        double total = 0.0;
        for (int c = 1; c <= g.NoCells; ++c) total += g.Cvolume[c] * m.sed.Cconc(1, c);
        EXPECT_NEAR(total, kept, 1e-9);
    }
}

// A column dry before and wet now, between four wet columns of velocity 1 and pressure 2, with the
// neighbour fill (F 147 third value 2): 0.2 x 4 = 0.8 and the mean pressure; with no fill passes
// all seven fields stay 0.
TEST(InterpolateToNewGrid, NewlyWetColumnFromItsNeighbours) {
    for (int passes : {20, 0}) {
        FlowCase f(3, 3, 1, [&](Parameters& p) {
            p.TimeStep = 1.0;
            p.FillOption = 2;
            p.FillPasses = passes;
        });
        Model& m = f.m;
        Grid& g = m.grid;
        countColumns(g);
        int middle = 0;
        for (int n = 1; n <= g.NoBedCells; ++n) {
            g.Bcellb_old[n] = g.Bcellb[n];
            g.Bnocells_old[n] = g.Bnocells[n];
            g.Bdepth_old[n] = g.Bdepth[n];
            const int c = g.Bcellb[n];
            if (g.Ccelle[c] && g.Ccellw[c] && g.Ccelln[c] && g.Ccells[c]) middle = n;
            m.flow.CuOld[c] = 1.0;
            m.flow.CpresOld[c] = 2.0;
        }
        ASSERT_GT(middle, 0);
        g.Bnocells_old[middle] = 0;
        g.Bcellb_old[middle] = 0;
        InterpolateToNewGrid(m);
        const int c = g.Bcellb[middle];
        EXPECT_NEAR(m.flow.Cu[c], passes > 0 ? 0.8 : 0.0, 1e-12);
        EXPECT_NEAR(m.flow.Cpres[c], passes > 0 ? 2.0 : 0.0, 1e-12);
    }
}

}  // namespace
}  // namespace vemto
