/*
 * Tests ReadKoosurf, which reads lines of i, j, x, y, bed level and top level from the koosurf
 * file in the run directory into the structured grid and appends a block record over the points
 * read. Each case writes the file into a Fixture with G 1 sizes 100 x 50 x 11, runs the reader
 * through endCodeOf and checks the block table, the grid arrays and the boogie log. Refused files
 * end with code -4 and append no block.
 */
#include "grid/koosurf.h"

#include <gtest/gtest.h>

#include "model/model.h"
#include "support/test_support.h"
#include "support/grid_maps.h"

namespace vemto {
namespace {

using test::endCodeOf;
using test::ScratchDir;

// G 1 100 50 11, the structured maps not made yet.
struct Fixture {
    ScratchDir dir;
    Model m;
    Fixture() {
        m.run.dir = dir.path();
        m.par.NoGridLinesI = 100;
        m.par.NoGridLinesJ = 50;
        m.par.NoGridLinesK = 11;
    }
    // Writes the text as the koosurf file, then runs ReadKoosurf; std::nullopt means it returned
    // without ending the run, otherwise the end code comes back.
    std::optional<int> read(const std::string& koosurf) {
        dir.write("koosurf", koosurf);
        return endCodeOf(m, ReadKoosurf);
    }
};

TEST(ReadKoosurf, AppendsABlockOverThePointsRead) {
    Fixture f;
    f.m.grid.NoBlocks = 1;
    f.m.grid.Blocks[2].BlockExtra = 2;  // a field the new record keeps
    f.m.grid.Blocks[2].BlockFirstCell = 17;
    EXPECT_EQ(f.read("98 3 1.5 2.5 -3.25 0.5\n"
                     "5 48 10 20 -1 0\n"
                     "2 2 0.0 0.0 -2.0 1.0\n"),
              std::nullopt);
    // The block spans the smallest and largest indices read: i of 98, 5 and 2 gives 2..98, j of 3,
    // 48 and 2 gives 2..48.
    const Grid& g = f.m.grid;
    EXPECT_EQ(g.NoBlocks, 2);
    EXPECT_EQ(g.CurrentBlock, 2);
    const BlockRecord& r = g.Blocks[2];
    EXPECT_EQ(r.BlockIFirst, 2);
    EXPECT_EQ(r.BlockILast, 98);
    EXPECT_EQ(r.BlockJFirst, 2);
    EXPECT_EQ(r.BlockJLast, 48);
    EXPECT_EQ(r.BlockKFirst, 1);
    EXPECT_EQ(r.BlockKLast, 11);
    EXPECT_EQ(r.BlockNestLevel, 0);
    EXPECT_EQ(r.BlockAux1, 1);
    EXPECT_EQ(r.BlockAux2, 0);
    EXPECT_EQ(r.BlockAux3, 1);
    EXPECT_EQ(r.BlockBoxDepth, 0.0);
    EXPECT_EQ(r.BlockBoxTop, 0.0);
    EXPECT_EQ(r.BlockShow, 1);
    EXPECT_EQ(r.BlockExtra, 2);
    EXPECT_EQ(r.BlockFirstCell, 17);
    // The structured grid is made for G 1 and the points read go into it.
    ASSERT_TRUE(g.GridX.allocated());
    // The arrays reach NoGridLinesI + 1 and NoGridLinesJ + 1, so the block has a line of points on
    // each side.
    EXPECT_EQ(g.GridX.hi1(), 101);
    EXPECT_EQ(g.GridX.hi2(), 51);
    EXPECT_DOUBLE_EQ(g.GridX(98, 3), 1.5);
    EXPECT_DOUBLE_EQ(g.GridY(98, 3), 2.5);
    EXPECT_DOUBLE_EQ(g.GridZ(98, 3, 1), -3.25);
    // The bed level goes to layer 1 and the top level to layer NoGridLinesK, here 11.
    EXPECT_DOUBLE_EQ(g.GridZ(98, 3, 11), 0.5);
    EXPECT_DOUBLE_EQ(g.GridY(5, 48), 20.0);
    EXPECT_DOUBLE_EQ(g.GridZ(2, 2, 11), 1.0);
    // Nothing but the memory line of the structured arrays made here.
    std::string log = f.dir.read("boogie");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), '\n');
    log.pop_back();
    EXPECT_TRUE(test::isStructuredMemoryLine(log)) << log;
}

TEST(ReadKoosurf, IndicesBeyondTheGridOfG1) {
    struct Case {
        const char* line;
        const char* atLeast;
    };
    // The message asks for i + 2 and j + 2: "99 48" needs 101 lines in I, over the 100 of G 1.
    // Sums past the int range, as 2147483647 + 2, are still printed in full.
    const Case cases[] = {
        {"99 48 0 0 0 0\n", "101 50"},
        {"98 49 0 0 0 0\n", "100 51"},
        {"200 300 0 0 0 0\n", "202 302"},
        {"2147483647 3 0 0 0 0\n", "2147483649 5"},
        {"5 2147483647 0 0 0 0\n", "7 2147483649"},
    };
    for (const Case& c : cases) {
        Fixture f;
        EXPECT_EQ(f.read(c.line), -4) << c.line;
        EXPECT_EQ(f.dir.read("boogie"), std::string("Error, increase the G 1 values in control file and try again\n"
                                                     "The two first integers on G 1 data set should be at least ") +
                                            c.atLeast + "\n");
        // A refused file leaves the block table alone and makes no structured arrays.
        EXPECT_EQ(f.m.grid.NoBlocks, 0);
        EXPECT_FALSE(f.m.grid.GridX.allocated());
    }
}

TEST(ReadKoosurf, MissingFile) {
    Fixture f;
    EXPECT_EQ(endCodeOf(f.m, ReadKoosurf), -4);
    EXPECT_EQ(f.dir.read("boogie"), "Error, can not open koosurf file\n");
    EXPECT_EQ(f.m.grid.NoBlocks, 0);
}

TEST(ReadKoosurf, ReadingStopsAtTheFirstIncompleteLine) {
    Fixture f;
    ASSERT_TRUE(allocateStructuredMaps(f.m.grid, f.m.par));
    // Maps made beforehand let the test see that points missing from the file are untouched.
    f.m.grid.GridX(4, 4) = 7.0;  // not in the file: keeps its value
    // The line after the stop, "90 40", never widens the block, so its extent comes from "3 3"
    // alone.
    EXPECT_EQ(f.read("3 3 1 2 -1 0\n"
                     "-1 3 5 5 5 5\n"   // outside the grid: skipped
                     "3 -2 5 5 5 5\n"
                     "6 2 nan 0 0 0\n"  // not a number: reading stops here
                     "90 40 1 1 1 1\n"),
              std::nullopt);
    const Grid& g = f.m.grid;
    EXPECT_EQ(g.Blocks[1].BlockILast, 3);
    EXPECT_EQ(g.Blocks[1].BlockJLast, 3);
    EXPECT_DOUBLE_EQ(g.GridX(3, 3), 1.0);
    EXPECT_DOUBLE_EQ(g.GridX(4, 4), 7.0);
    EXPECT_DOUBLE_EQ(g.GridX(6, 2), 0.0);
    EXPECT_DOUBLE_EQ(g.GridX(90, 40), 0.0);
}

TEST(ReadKoosurf, ReadTwiceOrWithoutAnyPoint) {
    Fixture f;
    ASSERT_EQ(f.read("4 5 1 1 -1 0\n"), std::nullopt);
    ASSERT_EQ(f.read("4 5 1 1 -1 0\n"), std::nullopt);
    // A second read appends a further block rather than replacing the first.
    EXPECT_EQ(f.m.grid.NoBlocks, 2);
    EXPECT_EQ(f.m.grid.Blocks[1].BlockILast, 4);
    EXPECT_EQ(f.m.grid.Blocks[2].BlockILast, 4);
    EXPECT_EQ(f.m.grid.Blocks[2].BlockJLast, 5);
    EXPECT_EQ(f.m.grid.CurrentBlock, 2);

    // No line of six values: refused, no block without columns is appended.
    Fixture e;
    e.dir.write("boogie", "");
    ASSERT_EQ(e.read("koosurf of a grid that was never saved\n"), -4);
    EXPECT_EQ(e.m.grid.NoBlocks, 0);
    EXPECT_EQ(e.dir.read("boogie"), "Error in the koosurf file: no grid point could be read (a line gives i, j, x, "
                                    "y, the bed level and the top level)\n");
}

TEST(ReadKoosurf, TheBlockTableGrowsWhenFull) {
    Fixture f;
    // One slot short of kBlockRecords, the append lands at index kBlockRecords, which needs a
    // larger table.
    f.m.grid.NoBlocks = kBlockRecords - 1;
    ASSERT_EQ(f.read("4 5 1 1 -1 0\n"), std::nullopt);
    EXPECT_EQ(f.m.grid.NoBlocks, kBlockRecords);
    ASSERT_GT(f.m.grid.Blocks.size(), static_cast<std::size_t>(kBlockRecords));
    EXPECT_EQ(f.m.grid.Blocks[kBlockRecords].BlockILast, 4);
}

}  // namespace
}  // namespace vemto
