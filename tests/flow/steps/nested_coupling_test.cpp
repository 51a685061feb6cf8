// The coupling of the equations of a nested block to the coarse cells at its place, on a grid of
// two blocks: coarse cells 1 and 2 (block 1), and four fine cells, two inside each coarse cell
// (block 2). Each cell's equation is taken on its own (no neighbours), so that a cell's value is
// its source over its central coefficient.
#include "flow/steps/nested_coupling.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <tuple>

#include "model/model.h"

namespace vemto {
namespace {

constexpr int kCells = 6;

struct TwoBlocks {
    std::unique_ptr<Model> owner = std::make_unique<Model>();
    Model& m = *owner;

    // Fine block of nest level `fineNest`; the fine cells' volumes are `fineVolume` each (the coarse
    // ones 8): 4 covers a coarse cell completely.
    TwoBlocks(int option, double F, int fineNest = 2, double fineVolume = 4.0) {
        m.par.BlockCoupling = option;
        m.par.BlockCouplingFactor = F;
        Grid& g = m.grid;
        g.NoCells = kCells;
        g.NoBlocks = 2;
        g.MaxNestLevel = fineNest;
        g.Blocks[1].BlockFirstCell = 1, g.Blocks[1].BlockLastCell = 2, g.Blocks[1].BlockNestLevel = 0;
        g.Blocks[2].BlockFirstCell = 3, g.Blocks[2].BlockLastCell = 6, g.Blocks[2].BlockNestLevel = fineNest;
        EquationSystem& e = m.eq;
        for (Array1<double>* a : {&e.Cap, &e.Csource, &e.CfStorage, &g.Cvolume, &e.NestSumP, &e.NestSumQ, &e.TdmaP,
                                  &e.TdmaQ})
            a->allocate(0, kCells);
        g.CnestPartner.allocate(0, kCells);
        for (int c = 1; c <= kCells; ++c) {
            e.Cap[c] = 2.0 * c;
            e.Csource[c] = 10.0 * c;
            e.Cf[c] = 100.0 + c;
            g.Cvolume[c] = c <= 2 ? 8.0 : fineVolume;
            g.CnestPartner[c] = c <= 2 ? 0 : (c <= 4 ? 1 : 2);
            e.TdmaP[c] = -1.0 * c;
            e.TdmaQ[c] = -2.0 * c;
        }
    }
    double value(int c) const { return m.eq.Csource[c] / m.eq.Cap[c]; }
};

// Values 11 to 15 draw the coarse cell to its fine cells without changing what the coarse
// equation says when the fine cells hold the coarse cell's own value: with F = 0.5 and two fine
// cells, Cap is multiplied by 4 and the coarse value becomes 1/4 of its own and 3/4 of the fine
// value.
TEST(NestedCoupling, ScalingDrawsCoarseCellsToTheirFineCells) {
    for (int option : {11, 13, 15}) {
        TwoBlocks t(option, 0.5);
        EquationSystem& e = t.m.eq;
        const double own = t.value(1);  // 10 / 2 = 5
        for (int c : {3, 4}) e.Cf[c] = own;
        e.Cf[5] = e.Cf[6] = 40.0;
        const double own2 = t.value(2);
        CoupleNestedBlocks(t.m);
        EXPECT_DOUBLE_EQ(e.Cap[1], 4.0 * 2.0) << option;
        EXPECT_DOUBLE_EQ(t.value(1), own) << option;
        EXPECT_DOUBLE_EQ(t.value(2), 0.25 * own2 + 0.75 * 40.0) << option;
        EXPECT_DOUBLE_EQ(e.Cap[3], 6.0) << "fine cells keep their equations";
    }
}

// F = 1 has no 1 - F to divide by: the coarse cell takes the fine value, the limit of F towards 1
// (the last fine cell's value, which dominates the limit); F above 1 the same.
TEST(NestedCoupling, FactorOneFixesTheFineValue) {
    for (double F : {1.0, 1.5}) {
        TwoBlocks t(12, F);
        CoupleNestedBlocks(t.m);
        EXPECT_TRUE(std::isfinite(t.m.eq.Cap[1]));
        EXPECT_DOUBLE_EQ(t.value(1), t.m.eq.Cf[4]) << F;
        EXPECT_DOUBLE_EQ(t.value(2), t.m.eq.Cf[6]) << F;
    }
    TwoBlocks nearOne(12, 1.0 - 1e-7);
    CoupleNestedBlocks(nearOne.m);
    EXPECT_NEAR(nearOne.value(1), nearOne.m.eq.Cf[4], 1e-5);
}

// Values 16 and 17: each fine cell adds its volume share of the partner's central coefficient as
// raised by the cells before it; 17 takes only blocks of nest level 2 and above.
TEST(NestedCoupling, VolumeSharesByNestLevel) {
    for (auto [option, nest, coupled] : {std::tuple{16, 1, true}, {17, 1, false}, {17, 2, true}}) {
        TwoBlocks t(option, 0.5, nest, 2.0);
        EquationSystem& e = t.m.eq;
        const double f3 = e.Cf[3], f4 = e.Cf[4];
        CoupleNestedBlocks(t.m);
        if (!coupled) {
            EXPECT_DOUBLE_EQ(e.Cap[1], 2.0);
            EXPECT_DOUBLE_EQ(e.Csource[1], 10.0);
            continue;
        }
        const double d3 = 2.0 * 2.0 / 8.0, d4 = 2.0 * (2.0 + d3) / 8.0;
        EXPECT_DOUBLE_EQ(e.Cap[1], 2.0 + d3 + d4) << option;
        EXPECT_DOUBLE_EQ(e.Csource[1], 10.0 + 0.5 * (d3 * f3 + d4 * f4)) << option;
    }
}

// Value 19 conserves the source across the blocks: the share of a coarse cell's source that its
// fine cells cover is replaced by their summed source, the rest stays. Covered completely, the
// coarse cell's source is the fine cells' sum; covered by half, half its own plus the fine sum.
TEST(NestedCoupling, SourceReplacementConservesTheSource) {
    for (double fineVolume : {4.0, 2.0}) {
        TwoBlocks t(19, 0.5, 2, fineVolume);
        EquationSystem& e = t.m.eq;
        CoupleNestedBlocks(t.m);
        const double covered = 2.0 * fineVolume / 8.0;
        EXPECT_DOUBLE_EQ(e.Csource[1], (1.0 - covered) * 10.0 + 30.0 + 40.0) << fineVolume;
        EXPECT_DOUBLE_EQ(e.Csource[2], (1.0 - covered) * 20.0 + 50.0 + 60.0) << fineVolume;
        // The source that the coarse grid carries is its uncovered share and the fine sources.
        EXPECT_DOUBLE_EQ(e.Csource[1] + e.Csource[2], (1.0 - covered) * 30.0 + 180.0);
        for (int c = 3; c <= kCells; ++c) EXPECT_DOUBLE_EQ(e.Csource[c], 10.0 * c);
        // The tridiagonal solver's work arrays are not the coupling's: their contents stay.
        for (int c = 1; c <= kCells; ++c) {
            EXPECT_EQ(e.TdmaP[c], -1.0 * c);
            EXPECT_EQ(e.TdmaQ[c], -2.0 * c);
        }
    }
}

// The last block never receives in 18 and 19, so a grid of one block is left as it is; a
// coarse cell without volume is left too (no division by its volume).
TEST(NestedCoupling, LastBlockAndEmptyCellsReceiveNothing) {
    for (int option : {18, 19}) {
        TwoBlocks t(option, 0.5);
        t.m.grid.NoBlocks = 1;
        t.m.grid.Blocks[1].BlockLastCell = kCells;
        CoupleNestedBlocks(t.m);
        for (int c = 1; c <= kCells; ++c) EXPECT_DOUBLE_EQ(t.m.eq.Csource[c], 10.0 * c) << option;
    }
    TwoBlocks t(19, 0.5);
    t.m.grid.Cvolume[1] = 0.0;
    CoupleNestedBlocks(t.m);
    EXPECT_DOUBLE_EQ(t.m.eq.Csource[1], 10.0);
    EXPECT_TRUE(std::isfinite(t.m.eq.Csource[2]));
}

// Value 18: a coarse cell named by nested-grid items with a negative first weight is drawn by F
// towards the mean of the items' outer-side values; items with a non-negative weight do not
// count, and a cell that no item names keeps its source.
TEST(NestedCoupling, ItemMeansDrawTheNamedCells) {
    TwoBlocks t(18, 0.5);
    Grid& g = t.m.grid;
    g.NestEntryCell.allocate(0, 3, 0, 3);
    g.NestEntryWeight.allocate(0, 3, 0, 3);
    g.NestItemSideCell.allocate(0, 3);
    const std::array<std::tuple<int, int, double>, 3> items{{{1, 3, -1.0}, {1, 5, -0.5}, {1, 6, 0.0}}};
    for (int n = 0; n < 3; ++n) {
        const auto [cell, side, weight] = items[static_cast<std::size_t>(n)];
        g.NestEntryCell(n, 0) = cell;
        g.NestItemSideCell[n] = side;
        g.NestEntryWeight(n, 0) = weight;
    }
    g.NoNestItems = 3;
    EquationSystem& e = t.m.eq;
    const double mean = 0.5 * (e.Cf[3] + e.Cf[5]);
    CoupleNestedBlocks(t.m);
    EXPECT_DOUBLE_EQ(e.Csource[1], 10.0 + 0.5 * 2.0 * (mean - e.Cf[1]));
    EXPECT_DOUBLE_EQ(e.Csource[2], 20.0);
    EXPECT_EQ(e.TdmaP[1], -1.0);
}

}  // namespace
}  // namespace vemto
