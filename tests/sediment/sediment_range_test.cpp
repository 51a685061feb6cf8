#include <gtest/gtest.h>

#include <array>

#include "grid/active_range.h"
#include "model/model.h"
#include "sediment/sediment_range.h"

namespace vemto {
namespace {

// Four blocks of 10 cells, 30 surfaces and 5 columns each, numbered one after the other; block 2
// is an appended level.
void fourBlocks(Model& m) {
    Grid& g = m.grid;
    g.NoBlocks = 4;
    g.NoCells = 40;
    g.NoSurfaces = 120;
    g.NoBedCells = 20;
    for (int b = 1; b <= 4; ++b) {
        BlockRecord& r = g.Blocks[static_cast<std::size_t>(b)];
        r.BlockFirstCell = 10 * b - 9;
        r.BlockLastCell = 10 * b;
        r.BlockFirstSurface = 30 * b - 29;
        r.BlockLastSurface = 30 * b;
        r.BlockFirstBedCell = 5 * b - 4;
        r.BlockLastBedCell = 5 * b;
        r.BlockLevel = b == 2 ? 2 : 0;
        r.BlockBedActive = 7;
    }
}

std::array<int, 6> ranges(const Model& m) {
    return {m.grid.CellRangeFirst, m.grid.CellRangeLast, m.grid.SurfRangeFirst,
            m.grid.SurfRangeLast,  m.sed.FirstBedCell,   m.sed.LastBedCell};
}
std::array<int, 4> active(const Model& m) {
    std::array<int, 4> a{};
    for (int b = 1; b <= 4; ++b) a[static_cast<std::size_t>(b - 1)] = m.grid.Blocks[static_cast<std::size_t>(b)].BlockBedActive;
    return a;
}

TEST(SetSedimentRange, WholeGridAndSpecialLastBlock) {
    Model m;
    fourBlocks(m);
    EXPECT_TRUE(SetSedimentRange(m, 1));
    EXPECT_EQ(ranges(m), (std::array<int, 6>{1, 40, 1, 120, 1, 20}));
    EXPECT_EQ(active(m), (std::array<int, 4>{1, 0, 1, 1}));
    // The last block marked special: the range stops with block 3, block 4 keeps its flag.
    m.grid.Blocks[4].BlockSpecial = 1;
    m.grid.Blocks[4].BlockBedActive = 7;
    EXPECT_TRUE(SetSedimentRange(m, 1));
    EXPECT_EQ(ranges(m), (std::array<int, 6>{1, 30, 1, 90, 1, 15}));
    EXPECT_EQ(active(m), (std::array<int, 4>{1, 0, 1, 7}));
    EXPECT_EQ(sedimentPassCount(m), 1);
}

// "G 25" 4 values 1, 0, 2, 1: pass 1 spans blocks 1 to 4 (block 2 between them included, its bed
// not active), pass 2 is block 3, block 2 is never computed; a pass no block carries is skipped
// with the ranges left as they were. The flow's per-column work follows the pass's columns.
TEST(SetSedimentRange, PassesOfG25) {
    Model m;
    fourBlocks(m);
    m.par.NoComputeBlocks = 4;
    m.par.ComputeBlocks[1] = 1;
    m.par.ComputeBlocks[2] = 0;
    m.par.ComputeBlocks[3] = 2;
    m.par.ComputeBlocks[4] = 1;
    EXPECT_EQ(sedimentPassCount(m), 2);
    EXPECT_TRUE(SetSedimentRange(m, 1));
    EXPECT_EQ(ranges(m), (std::array<int, 6>{1, 40, 1, 120, 1, 20}));
    EXPECT_EQ(active(m), (std::array<int, 4>{1, 0, 0, 1}));
    EXPECT_TRUE(SetSedimentRange(m, 2));
    EXPECT_EQ(ranges(m), (std::array<int, 6>{21, 30, 61, 90, 11, 15}));
    EXPECT_EQ(active(m), (std::array<int, 4>{0, 0, 1, 0}));
    // The flow of the pass works on the pass's water columns in a sediment run (F 37).
    m.par.TransientSediment = 1;
    EXPECT_EQ(ActiveWaterColumns(m).first, 11);
    EXPECT_EQ(ActiveWaterColumns(m).last, 15);
    EXPECT_FALSE(SetSedimentRange(m, 3));
    EXPECT_EQ(ranges(m), (std::array<int, 6>{21, 30, 61, 90, 11, 15}));
}

}  // namespace
}  // namespace vemto
