/*
 * Tests CheckGrid and CheckGridLinks on a 2 x 2 block of two-cell columns, built with or without
 * shared points, by breaking one link and comparing the exact lines each check adds to the
 * "boogie" log. CheckGrid writes only numbered error lines. CheckGridLinks writes its errors and
 * then two closing lines with the checked cell and surface ranges. Each case builds a fresh model
 * in its own scratch directory, so one corruption never leaks into the next.
 */
#include "grid/grid_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "grid/grid_fixture.h"
#include "support/test_support.h"

namespace vemto {
namespace {

// Two by two columns of two cells each: cells 1, 2 in column (1, 1), 3, 4 in (2, 1), 5, 6 in
// (1, 2) and 7, 8 in (2, 2), bottom-up.
void buildGrid(Model& m, const test::ScratchDir& dir, bool share = false) {
    m.run.dir = dir.path();
    test::allocateGrid(m, test::GridSize{});
    test::makeBlock(m, 2, 2);
    // A failing ASSERT inside this void helper returns only from the helper, so the test goes on
    // with a partial grid; the lambda gives every column two cells.
    ASSERT_TRUE(test::buildBlock(m, [](int, int) { return 2; }, share));
    // The side codes set here are the Ftype1/Ftype2 values that CheckGridLinks compares.
    test::classifySurfaces(m);
}

// CheckGridLinks writes these lines after its errors, even when it finds none.
std::string closing(const Model& m) {
    return format("Have checked grid from cell %d to %d\nHave checked grid from surface %d to %d\n\n",
                  m.grid.CellRangeFirst, m.grid.CellRangeLast, m.grid.SurfRangeFirst,
                  m.grid.SurfRangeLast);
}

class GridChecks : public ::testing::Test {
protected:
    void build(bool share = false) { buildGrid(m, dir, share); }
    test::ScratchDir dir;
    Model m;
};

TEST_F(GridChecks, SilentOnAGridBuiltByEitherBuilder) {
    for (bool share : {false, true}) {
        Model mm;
        test::ScratchDir d;
        buildGrid(mm, d, share);
        ASSERT_EQ(mm.grid.NoCells, 8);
        CheckGrid(mm);
        // A valid grid leaves CheckGrid silent, so the log later holds only CheckGridLinks'
        // closing lines.
        EXPECT_EQ(d.read("boogie"), "") << "share " << share;
        CheckGridLinks(mm);
        EXPECT_EQ(d.read("boogie"), closing(mm)) << "share " << share;
    }
}

TEST(GridCheckConditions, CheckGridReportsTheConditionsOfABrokenLink) {
    struct Case {
        const char* what;
        std::function<void(Grid&)> breakIt;
        std::string lines;
    };
    // One broken link can be reported from both ends: pointing cell 1 east at 7 also fails cell 3,
    // whose west neighbour no longer points back.
    const Case cases[] = {
        {"east neighbour of 1 points at 7", [](Grid& g) { g.Ccelle[1] = 7; },
         "Error 4 in grid for cell 1\nError 3 in grid for cell 3\n"},
        {"top neighbour of 2 points at itself", [](Grid& g) { g.Ccellt[2] = 2; },
         "Error 6 in grid for cell 2\n"},
        {"east surface of 1 lost its Fcell1", [](Grid& g) { g.Fcell1[g.Csurfe[1]] = 0; },
         "Error 7 in grid for cell 1\n"},
        {"bottom surface of 3 names cell 4 as Fcell2", [](Grid& g) { g.Fcell2[g.Csurfb[3]] = 4; },
         "Error 12 in grid for cell 3\n"},
        {"Fpoint1 and Fpoint2 of the surface between 1 and 2 swapped",
         [](Grid& g) { std::swap(g.Fpoint1[g.Csurft[1]], g.Fpoint2[g.Csurft[1]]); },
         "Error 33 in grid for cell 1\nError 36 in grid for cell 1\n"
         "Error 29 in grid for cell 2\nError 32 in grid for cell 2\n"},
        {"corner 7 of cell 1 replaced", [](Grid& g) { g.Cpoint7[1] = 99; },
         "Error 15 in grid for cell 1\nError 27 in grid for cell 1\nError 35 in grid for cell 1\n"},
        {"north surface of 4 beyond the arrays", [](Grid& g) { g.Csurfn[4] = 1000000; },
         "Error 8 in grid for cell 4\nError 25 in grid for cell 4\nError 26 in grid for cell 4\n"
         "Error 27 in grid for cell 4\nError 28 in grid for cell 4\n"},
    };
    // Each case breaks an unbroken rebuild, so only the lines of that one fault appear.
    for (const Case& c : cases) {
        Model mm;
        test::ScratchDir d;
        buildGrid(mm, d);
        c.breakIt(mm.grid);
        CheckGrid(mm);
        EXPECT_EQ(d.read("boogie"), c.lines) << c.what;
    }
}

TEST_F(GridChecks, CheckGridLinksReportsLinksAndSideCodes) {
    build();
    // The rebuilt grids number their surfaces the same way, so these values from m match the grids
    // broken in the loop.
    const int east1 = m.grid.Csurfe[1], north4 = m.grid.Csurfn[4];
    struct Case {
        const char* what;
        std::function<void(Grid&)> breakIt;
        std::string lines;
    };
    // The west surface of cell 3 is the east surface of cell 1, hence east1; an index past the
    // arrays is reported as reading -1.
    const Case cases[] = {
        {"east surface of 1 lost its Fcell1", [](Grid& g) { g.Fcell1[g.Csurfe[1]] = 0; },
         format("Grid error for cell 1 e, Fcell1[%d] = 0\n", east1)},
        {"east surface of 1 classified as north", [](Grid& g) { g.Ftype1[g.Csurfe[1]] = 3; },
         format("Grid error for cell 1 e, Ftype1[%d] = 3\nGrid error for surface %d, type = 3, cell 1\n",
                east1, east1)},
        {"west side code of cell 3 missing", [](Grid& g) { g.Ftype2[g.Csurfw[3]] = 0; },
         format("Grid error for cell 3 w, Ftype2[%d] = 0\n", east1)},
        {"north surface of 4 beyond the arrays", [](Grid& g) { g.Csurfn[4] = 1000000; },
         format("Grid error for cell 4 n, Fcell1[1000000] = -1\nGrid error for cell 4 n, Ftype1[1000000] = -1\n"
                "Grid error for surface %d, type = 3, cell 4\n",
                north4)},
    };
    for (const Case& c : cases) {
        Model mm;
        test::ScratchDir d;
        buildGrid(mm, d);
        c.breakIt(mm.grid);
        CheckGridLinks(mm);
        EXPECT_EQ(d.read("boogie"), c.lines + closing(mm)) << c.what;
    }
}

// With first above last no cell is checked, but the closing lines are still written.
TEST_F(GridChecks, EmptyCellRangeWritesOnlyTheClosingLines) {
    build();
    m.grid.CellRangeFirst = 5;
    m.grid.CellRangeLast = 4;
    CheckGrid(m);
    EXPECT_EQ(dir.read("boogie"), "");
    CheckGridLinks(m);
    EXPECT_EQ(dir.read("boogie"), closing(m));
}

// Pointing the run at a missing directory makes opening the log fail, which ends the process with
// code -3.
TEST_F(GridChecks, CheckGridLinksEndsTheProcessWhenTheLogCannotBeOpened) {
    build();
    m.run.dir = dir.path() / "missing";
    EXPECT_EQ(test::endCodeOf(m, [](Model& mm) { CheckGridLinks(mm); }), -3);
    EXPECT_EQ(m.run.StatusText.get(), "cannot open file 'boogie' ");
}

}  // namespace
}  // namespace vemto
