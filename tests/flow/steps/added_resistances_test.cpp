#include "flow/steps/added_resistances.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flow/flow_fixture.h"
#include "grid/grid_fixture.h"

namespace vemto {
namespace {

using test::cellOf;
using test::FlowCase;

// Cap of every cell set to 1 and returned as the starting values.
std::vector<double> unitCap(Model& m) {
    for (int c = 0; c <= m.grid.NoCells; ++c) m.eq.Cap[c] = 1.0;
    return FlowCase::copy(m.eq.Cap, m.grid.NoCells);
}

// A zone over the middle columns (i = 2, both j) from 0.5 m below the surface to the surface, on
// columns of three cells 1 m deep (cells of 1/3 m) whose bed cells are 4 m2: the bottom cells
// lie below the band, the middle cells overlap it by 1/6 m, the top cells by 1/3 m. A
// coefficient of 0.7 and more gives the linear drag c 1000 sqrt(A) overlap; below 0.7 the
// overlap is multiplied by the horizontal speed (here 5 m/s).
TEST(ZoneResistance, OverlapOfTheBandLinearAndQuadraticDrag) {
    struct Case {
        double coefficient, speedFactor;
    };
    for (const Case& k : {Case{1.0, 1.0}, Case{0.7, 1.0}, Case{0.5, 5.0}}) {
        FlowCase f(3, 2, 3, {}, 1.0, 4.0, 1.0);
        Model& m = f.m;
        m.par.NoResistanceZones = 1;
        m.par.ResistanceZones[1] = ResistanceZone{2, 2, 1, 2, -0.5, 0.0, k.coefficient};
        f.fill(m.flow.Cu, [](int) { return 3.0; });
        f.fill(m.flow.Cv, [](int) { return -4.0; });
        const std::vector<double> before = unitCap(m);
        AddZoneResistance(m);
        const double overlap[4] = {0.0, 0.0, 1.0 / 6.0, 1.0 / 3.0};
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 2; ++j)
                for (int q = 1; q <= 3; ++q) {
                    const int c = cellOf(m, i, j, q);
                    ASSERT_GT(c, 0);
                    const double add =
                        i == 2 ? k.coefficient * 1000.0 * 2.0 * overlap[q] * k.speedFactor : 0.0;
                    EXPECT_NEAR(m.eq.Cap[c] - before[static_cast<std::size_t>(c)], add, 1e-9 * (1.0 + add))
                        << "coefficient " << k.coefficient << ", column " << i << "," << j << ", cell " << q;
                }
    }
}

// The loss of the face between the first two columns of a channel of three-cell columns: with
// the face's corner depths summing to h and the two bottom cells' half heights kc + ke, r =
// h / 2 / (kc + ke); below 0.5 both columns get 1000 (1 - r^2) times their normal speed in Cap,
// walked up together to the top of the shorter column; at exactly 0.5 none; a negative depth
// counts as 0. Only faces with flow flag 1 count. The other faces of the channel (full depth,
// r = 3) get nothing. East faces are taken along i, north faces along j.
TEST(FaceLoss, LossByTheDepthOfTheFace) {
    struct Case {
        const char* name;
        bool north;
        double r;        // the ratio set by the corner depths; negative: depths summing below 0
        bool flowFlag;   // the face is open to the flow
        bool shortSide;  // the neighbouring column is cut to two cells
    };
    const Case cases[] = {
        {"quarter depth, east", false, 0.25, true, false},
        {"quarter depth, north", true, 0.25, true, false},
        {"half the height, no loss", false, 0.5, true, false},
        {"negative depth counts as dry", true, -1.0, true, false},
        {"closed face", false, 0.25, false, false},
        {"shorter neighbour column", false, 0.25, true, true},
    };
    for (const Case& k : cases) {
        FlowCase f(k.north ? 1 : 3, k.north ? 3 : 1, 3);
        Model& m = f.m;
        Grid& g = m.grid;
        m.par.OptionF341 = 1;
        const int c = cellOf(m, 1, 1), e = k.north ? cellOf(m, 1, 2) : cellOf(m, 2, 1);
        const int s = k.north ? g.Csurfn[c] : g.Csurfe[c];
        ASSERT_EQ(k.north ? g.Ccelln[c] : g.Ccelle[c], e);
        ASSERT_EQ(g.Fflagflow[s], 1);
        if (!k.flowFlag) g.Fflagflow[s] = 0;
        if (k.shortSide) g.Ccellt[cellOf(m, 2, 1, 2)] = 0;
        // The corner points of the face: (1, 1) and (1, 0) for the east face, (1, 1) and (0, 1)
        // for the north face, each given half the depth h.
        const double h = k.r < 0 ? -0.3 : 2.0 * k.r * (g.Ckdist[c] + g.Ckdist[e]);
        const int K = m.par.NoGridLinesK;
        for (auto [i, j] : {std::pair{1, 1}, k.north ? std::pair{0, 1} : std::pair{1, 0}}) {
            g.GridZ(i, j, 1) = -0.5 * h;
            g.GridZ(i, j, K) = 0.0;
        }
        f.fill(m.flow.Cu, [&](int x) { return g.Cbedcell[x] == g.Cbedcell[c] ? 2.0 : -3.0; });
        f.fill(m.flow.Cv, [&](int x) { return g.Cbedcell[x] == g.Cbedcell[c] ? 2.0 : -3.0; });
        const std::vector<double> before = unitCap(m);
        AddFaceLossAp(m);

        const double r = std::max(k.r, 0.0);
        const double loss = k.flowFlag && r < 0.5 ? 1000.0 * (1.0 - r * r) : 0.0;
        for (int x = 1; x <= g.NoCells; ++x) {
            double add = 0.0;
            for (int q = 1; q <= (k.shortSide ? 2 : 3); ++q) {
                if (x == cellOf(m, 1, 1, q)) add = 2.0 * loss;
                if (x == (k.north ? cellOf(m, 1, 2, q) : cellOf(m, 2, 1, q))) add = 3.0 * loss;
            }
            EXPECT_NEAR(m.eq.Cap[x] - before[static_cast<std::size_t>(x)], add, 1e-9 * (1.0 + add))
                << k.name << ", cell " << x;
        }
    }
}

// Cells with fewer than three horizontal neighbours take at least their neighbours' Cap scaled
// by the ratio of the half heights, in cell order and in place: along a row of three cells the
// raise of the first reaches the last, while a raise that comes from the last reaches only the
// middle one (the first was visited before). A cell with three or four neighbours and a cell
// with none keep their Cap.
TEST(FewNeighbours, RaisedFromTheNeighboursInCellOrder) {
    {
        FlowCase f(3, 1, 1);
        Model& m = f.m;
        Array1<double>& ap = m.eq.Cap;
        const int a = cellOf(m, 1, 1), b = cellOf(m, 2, 1), c = cellOf(m, 3, 1);
        ap[a] = 10.0, ap[b] = 1.0, ap[c] = 1.0;
        FixApFewNeighbours(m, 1, m.grid.NoCells);
        EXPECT_EQ(ap[a], 10.0);
        EXPECT_EQ(ap[b], 10.0);
        EXPECT_EQ(ap[c], 10.0);

        ap[a] = 1.0, ap[b] = 1.0, ap[c] = 10.0;
        m.grid.Ckdist[b] *= 2.0;  // b's floor is twice its neighbours' Cap
        FixApFewNeighbours(m, 1, m.grid.NoCells);
        EXPECT_EQ(ap[a], 1.0);
        EXPECT_NEAR(ap[b], 20.0, 1e-12);
        EXPECT_EQ(ap[c], 10.0);  // max(10, 20 / 2)
    }
    {
        FlowCase f(3, 3, 1);
        Model& m = f.m;
        for (int c = 1; c <= m.grid.NoCells; ++c) m.eq.Cap[c] = 100.0 * c;
        FixApFewNeighbours(m, 1, m.grid.NoCells);
        const int centre = cellOf(m, 2, 2), side = cellOf(m, 2, 1), corner = cellOf(m, 1, 1);
        EXPECT_EQ(m.eq.Cap[centre], 100.0 * centre);
        EXPECT_EQ(m.eq.Cap[side], 100.0 * side);
        EXPECT_GT(m.eq.Cap[corner], 100.0 * corner);
    }
    {
        FlowCase f(1, 1, 2);
        Model& m = f.m;
        m.eq.Cap[1] = 5.0, m.eq.Cap[2] = 50.0;  // vertical neighbours do not count
        FixApFewNeighbours(m, 1, 2);
        EXPECT_EQ(m.eq.Cap[1], 5.0);
        EXPECT_EQ(m.eq.Cap[2], 50.0);
    }
}

// The bed diffusion of the last block flagged special: the second cell of each of its columns
// gets the diffusion coefficient of its bottom face (area x eddy viscosity / half height); the
// columns of other blocks and the other cells nothing.
TEST(BedDiffusion, SecondCellOfTheColumnsOfTheLastSpecialBlock) {
    struct Case {
        const char* name;
        int special1, special2;  // BlockSpecial of blocks 1 and 2
        int firstColumn;         // first column that gets the term (0: none)
    };
    for (const Case& k : {Case{"no special block", 0, 0, 0}, Case{"block 1", 1, 0, 1},
                          Case{"the last of two", 1, 1, 2}}) {
        FlowCase f(2, 1, 3);
        Model& m = f.m;
        Grid& g = m.grid;
        // Block 2 is a record over the second column of the same cells.
        g.NoBlocks = 2;
        g.Blocks[1].BlockFirstBedCell = 1;
        g.Blocks[1].BlockLastBedCell = 2;
        g.Blocks[2] = g.Blocks[1];
        g.Blocks[2].BlockFirstBedCell = 2;
        g.Blocks[1].BlockSpecial = k.special1;
        g.Blocks[2].BlockSpecial = k.special2;
        f.fill(m.flow.Cgamma, [](int c) { return 0.01 * c; });
        const std::vector<double> before = unitCap(m);
        AddBedDiffusionAp(m);
        for (int c = 1; c <= g.NoCells; ++c) {
            const int col = g.Cbedcell[c];
            const bool gets = k.firstColumn > 0 && col >= k.firstColumn && c == g.Ccellt[g.Bcellb[col]];
            const double add = gets ? g.Farea[g.Csurfb[c]] * 0.01 * c / g.Ckdist[c] : 0.0;
            EXPECT_NEAR(m.eq.Cap[c] - before[static_cast<std::size_t>(c)], add, 1e-12) << k.name << ", cell " << c;
        }
    }
}

// Dead-end cells get exactly 1000 times their volume in Cap, no source; other cells nothing.
TEST(DeadEndDamping, ThousandTimesTheVolumeInTheFlaggedCells) {
    FlowCase f(3, 2, 2, {}, 2.0, 3.0, 1.5);
    Model& m = f.m;
    for (int c = 1; c <= m.grid.NoCells; ++c) m.grid.CdampFlag[c] = c % 3 == 0 ? 1 : 0;
    const std::vector<double> before = unitCap(m);
    f.fill(m.eq.Csource, [](int c) { return 0.5 * c; });
    DampDeadEndCells(m, 1, m.grid.NoCells);
    for (int c = 1; c <= m.grid.NoCells; ++c) {
        EXPECT_DOUBLE_EQ(m.eq.Cap[c], before[static_cast<std::size_t>(c)] + (c % 3 == 0 ? 1000.0 * m.grid.Cvolume[c] : 0.0));
        EXPECT_EQ(m.eq.Csource[c], 0.5 * c);
    }
}

}  // namespace
}  // namespace vemto
