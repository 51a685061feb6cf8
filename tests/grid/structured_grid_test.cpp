// The structured-grid arrays: which exist with which index ranges for the data sets that decide
// them, the memory line, the limits of G 1, and the plan cell areas.
#include "grid/structured_grid.h"
#include "runcontrol/structured_arrays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>

#include "runcontrol/control_reader.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::ScratchDir;

// Index ranges of an array, or "absent".
template <class A>
std::string shape2(const A& a) {
    // Returns "absent" for an unallocated array, and otherwise the inclusive lower and upper bound
    // of both indices in one string. A wrong bound in either index therefore shows in full in the
    // failure message.
    if (!a.allocated()) return "absent";
    return format("[%ld..%ld][%ld..%ld]", a.lo1(), a.hi1(), a.lo2(), a.hi2());
}
template <class A>
std::string shape3(const A& a) {
    if (!a.allocated()) return "absent";
    return format("[%ld..%ld][%ld..%ld][%ld..%ld]", a.lo1(), a.hi1(), a.lo2(), a.hi2(), a.lo3(), a.hi3());
}

// The file "boogie" in the scratch directory gets the messages of the control reader and of
// AllocateStructuredArrays. The tests compare its text or append it to failure messages.
std::string logOf(const ScratchDir& dir) { return dir.read("boogie"); }

TEST(StructuredArrays, ShapesFollowGridLinesAndLevels) {
    struct Case {
        std::string control;
        const char* plan;     // GridX, GridY, pointbed, GridOutflag, ... [i][j]
        const char* levels;   // GridZ
        const char* profile;  // ProfileWork1
        const char* profile2; // ProfileWork2
    };
    // With G 1 giving I, J and K grid lines, the plan arrays run to [I+1][J+1] and GridZ to level
    // K+1. ProfileWork1 runs to [max(I,J)+1][max(J,K)+1]. For G 1 6 5 30 this gives a plan of
    // [0..7][0..6], levels 0..31 and a profile of [0..7][max(6,31)=31].
    const Case cases[] = {
        {"no values given\n", "[0..301][0..301]", "[0..301][0..301][0..12]", "[0..301][0..301]",
         "[0..301][0..301][0..2]"},
        {"G 1 10 400 5 1\n", "[0..11][0..401]", "[0..11][0..401][0..6]", "[0..401][0..401]",
         "[0..401][0..401][0..2]"},
        {"G 1 6 5 30 1\n", "[0..7][0..6]", "[0..7][0..6][0..31]", "[0..7][0..31]", "[0..7][0..31][0..2]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        ScratchDir dir;
        Model m;
        ASSERT_EQ(test::readControl(m, dir, c.control), std::nullopt) << logOf(dir);
        const Grid& g = m.grid;
        // All six double plan arrays share one shape, so one expected string covers them all.
        for (const auto* a : {&g.GridX, &g.GridY, &g.EllipticWork1, &g.EllipticWork2, &g.GridCellArea,
                              &g.GridRoughness})
            EXPECT_EQ(shape2(*a), c.plan);
        // The integer plan arrays take the same plan shape as the double ones.
        for (const auto* a : {&g.pointbed, &g.GridOutflag, &g.GridBedCellOld}) EXPECT_EQ(shape2(*a), c.plan);
        EXPECT_EQ(shape3(g.GridZ), c.levels);
        EXPECT_EQ(shape2(g.ProfileWork1), c.profile);
        EXPECT_EQ(shape3(g.ProfileWork2), c.profile2);
    }
}

// Reading "control" again with another G 1 makes the arrays anew for it: arrays kept from the
// first reading were too small for the second grid's lines and were written past.
TEST(StructuredArrays, ASecondReadingMakesThemForItsOwnGridLines) {
    ScratchDir dir;
    Model m;
    ASSERT_EQ(test::readControl(m, dir, "G 1 6 5 30 1\n"), std::nullopt) << logOf(dir);
    ASSERT_EQ(test::readControl(m, dir, "G 1 10 400 5 1\n"), std::nullopt) << logOf(dir);
    const Grid& g = m.grid;
    EXPECT_EQ(shape2(g.GridOutflag), "[0..11][0..401]");
    EXPECT_EQ(shape3(g.GridZ), "[0..11][0..401][0..6]");
    EXPECT_EQ(shape2(g.ProfileWork1), "[0..401][0..401]");
    // Index (10, 400) lies only inside the second grid's range. Reading 0 there shows the array
    // was made for that grid and starts cleared.
    EXPECT_EQ(g.GridOutflag(10, 400), 0);
}

TEST(StructuredArrays, ConditionalArraysExistOnlyWhenTheirDataSetAsksForThem) {
    struct Case {
        std::string control;  // after G 1 6 5 4 2
        const char* fields;
        const char* parent;
        const char* window;
        const char* trend;
        const char* trendCount;
        const char* inspace;
        long inspaceTimes;  // last index of InspaceTimes, -1 when absent
    };
    // After G 1 6 5 4 2 the plan is [0..7][0..6]. GridPointFields exists by default with first
    // index 0..4; F 236 with a negative value removes it, and F 236 1 widens it to 0..6. F 294 3
    // makes InspaceTimes run to 4, its value plus one. Zero values in F 143, F 261 and F 294 leave
    // their arrays absent.
    const Case cases[] = {
        {"", "[0..4][0..7][0..6]", "absent", "absent", "absent", "absent", "absent", -1},
        {"F 236 -1 0 0 0.8\n", "absent", "absent", "absent", "absent", "absent", "absent", -1},
        {"F 236 1 0 0 0.8\n", "[0..6][0..7][0..6]", "absent", "absent", "absent", "absent", "absent", -1},
        {"F 261 1 0.5\n", "[0..4][0..7][0..6]", "[0..7][0..6][0..1]", "absent", "absent", "absent", "absent", -1},
        {"F 358 2 9 3 12 0 0\n", "[0..4][0..7][0..6]", "absent", "[0..10][0..13]", "absent", "absent", "absent",
         -1},
        {"F 143 1\n", "[0..4][0..7][0..6]", "absent", "absent", "[0..7][0..6]", "[0..7][0..6]", "absent", -1},
        {"F 294 3\n", "[0..4][0..7][0..6]", "absent", "absent", "absent", "absent", "[0..4][0..19][0..19]", 4},
        {"F 143 0\nF 261 0 0.5\nF 294 0\n", "[0..4][0..7][0..6]", "absent", "absent", "absent", "absent",
         "absent", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        ScratchDir dir;
        Model m;
        ASSERT_EQ(test::readControl(m, dir, "G 1 6 5 4 2\n" + c.control), std::nullopt) << logOf(dir);
        const Grid& g = m.grid;
        EXPECT_EQ(shape3(g.GridPointFields), c.fields);
        EXPECT_EQ(shape3(g.GridParentIJ), c.parent);
        // All four window sums share the shape taken from F 358, which differs from the plan
        // shape.
        for (const auto* w : {&g.WindowSum1, &g.WindowSum2, &g.WindowSum3, &g.WindowSum4})
            EXPECT_EQ(shape2(*w), c.window);
        EXPECT_EQ(shape2(g.SurfTrendSumP), c.trend);
        EXPECT_EQ(shape2(g.SurfTrendSumNP), c.trend);
        // The three integer trend counts appear together with the two trend sums and have the same
        // plan shape.
        for (const auto* a : {&g.SurfTrendSumN, &g.SurfTrendSumN2, &g.SurfTrendN}) EXPECT_EQ(shape2(*a), c.trendCount);
        EXPECT_EQ(shape3(m.bc.InspaceValues), c.inspace);
        EXPECT_EQ(m.bc.InspaceTimes.allocated() ? m.bc.InspaceTimes.hi() : -1, c.inspaceTimes);
    }
}

TEST(StructuredArrays, MemoryLineCountsEveryArrayMadeButTheInspaceTables) {
    ScratchDir dir;
    Model m;
    ASSERT_EQ(test::readControl(m, dir,
                                "G 1 6 5 4 1\nF 236 1 0 0 0.8\nF 261 1 0.5\nF 358 2 9 3 12 0 0\nF 143 1\nF 294 5\n"),
              std::nullopt);
    // Each grid point counts 56 times here: (6 + 2) x (5 + 2), the plan arrays' [0..7][0..6].
    const double points = 8 * 7;            // (6 + 2) x (5 + 2) grid points with margins
    const double profile = 8 * 7;           // NR = 8, NC = 7
    const double doubles = 6 * points       // GridX, GridY, elliptic work, cell areas, roughness
                           + 6 * points     // GridZ, levels 0..5
                           + 7 * points     // seven plan fields
                           + profile        // ProfileWork1
                           + 4 * 11 * 14    // four window sums [0..10][0..13]
                           + 2 * points;    // two trend sums
    const double ints = 3 * profile + 3 * points  // ProfileWork2, pointbed, GridOutflag, GridBedCellOld
                        + 2 * points              // GridParentIJ
                        + 3 * points;             // three trend counts
    // Doubles count 8 bytes and ints 4, and the sum is printed in millions. Here doubles = 336 +
    // 336 + 392 + 56 + 616 + 112 = 1848 and ints = 616, so 8*1848 + 4*616 = 17248 bytes, printed
    // as 0.02.
    const std::string line = format("Have allocated %12.2lf Mbytes structured arrays\n", (8 * doubles + 4 * ints) * 1e-6);
    EXPECT_NE(logOf(dir).find(line), std::string::npos) << logOf(dir) << line;
    // F 294 5 made InspaceTimes with last index 6, yet no term for the inspace tables enters the
    // expected total.
    EXPECT_EQ(m.bc.InspaceTimes.hi(), 6);
}

// -------------------------------------------------------------------------------------------------
// AllocateStructuredArrays called on its own

class StructuredArraysDirect : public ::testing::Test {
protected:
    // Pointing the run directory at the scratch directory makes the log file land where the tests
    // read it. With 5, 4 and 3 grid lines the plan arrays are [0..6][0..5].
    void SetUp() override {
        m.run.dir = dir.path();
        m.par.NoGridLinesI = 5;
        m.par.NoGridLinesJ = 4;
        m.par.NoGridLinesK = 3;
    }
    ScratchDir dir;
    Model m;
};

TEST_F(StructuredArraysDirect, ArraysThatExistStayAndGridOutflagIsCleared) {
    ASSERT_EQ(AllocateStructuredArrays(m), 0);
    // A successful call sets this status text and leaves the log file closed.
    EXPECT_EQ(m.run.StatusText.get(), "Initiation of arrays o.k");
    EXPECT_FALSE(m.run.log.isOpen());
    // A value written into GridX shows afterwards whether the second call made the array again.
    m.grid.GridX(2, 2) = 7.0;
    for (long i = 0; i <= 6; ++i)
        for (long j = 0; j <= 5; ++j) m.grid.GridOutflag(i, j) = 1;

    // Every array already exists, so the second call allocates nothing new. It only clears
    // GridOutflag, and only over i 0..5 and j 0..4: the last index line in each direction (i = 6,
    // j = 5) keeps its 1.
    ASSERT_EQ(AllocateStructuredArrays(m), 0);
    EXPECT_EQ(m.grid.GridX(2, 2), 7.0);  // not made again
    for (long i = 0; i <= 6; ++i)
        for (long j = 0; j <= 5; ++j)
            EXPECT_EQ(m.grid.GridOutflag(i, j), (i == 6 || j == 5) ? 1 : 0) << i << " " << j;
    const std::string log = dir.read("boogie");
    // The memory line is written on each call, and on the second call it counts only what that
    // call newly made, here nothing.
    const std::string second = "Have allocated         0.00 Mbytes structured arrays\n";
    EXPECT_EQ(log.substr(log.size() - second.size()), second);
}

TEST_F(StructuredArraysDirect, LevelCountAbove997EndsWithMinusTwoBeforeAnythingIsMade) {
    // The largest level count is counted on without overflow: nz is the level count plus 2.
    for (const auto& [levels, nz] : {std::pair{998, "1000"}, {2147483647, "2147483649"}}) {
        SCOPED_TRACE(levels);
        std::filesystem::remove(dir.path() / "boogie");
        m.par.NoGridLinesK = levels;
        // endCodeOf captures the end code, -2 here, from a function that ends the run instead of
        // returning.
        EXPECT_EQ(test::endCodeOf(m, [](Model& mm) { AllocateStructuredArrays(mm); }), -2);
        EXPECT_EQ(dir.read("boogie"), std::string("Error - increase zdistrib array, nz = ") + nz + "\n");
        // The check comes before any allocation, so no array exists afterwards.
        EXPECT_FALSE(m.grid.GridX.allocated());
        EXPECT_FALSE(m.grid.GridZ.allocated());
    }

    m.par.NoGridLinesK = 997;
    // 997 levels are the most accepted: nz = 999, and GridZ then runs to level 998.
    ASSERT_EQ(AllocateStructuredArrays(m), 0);
    EXPECT_EQ(m.grid.GridZ.hi3(), 998);
}

TEST_F(StructuredArraysDirect, GridsBeyondA32BitCountAreRefused) {
    struct Case {
        int ni, nj, nk;
    };
    // Each case gives more points than 2147483647: 50000 x 50000 lines alone are 2.5e9. The
    // refusal ends with code 1 and an input error naming the three counts.
    const Case cases[] = {{50000, 50000, 2}, {2147483647, 4, 2}, {4, 2147483000, 2}, {30000, 30000, 997}};
    for (const auto& c : cases) {
        SCOPED_TRACE(format("%d %d %d", c.ni, c.nj, c.nk));
        std::filesystem::remove(dir.path() / "boogie");
        Model big;
        big.run.dir = dir.path();
        big.par.NoGridLinesI = c.ni;
        big.par.NoGridLinesJ = c.nj;
        big.par.NoGridLinesK = c.nk;
        EXPECT_EQ(test::endCodeOf(big, [](Model& mm) { AllocateStructuredArrays(mm); }), 1);
        EXPECT_EQ(dir.read("boogie"), format("Input error for G 1 in control: %d x %d grid lines with %d levels are "
                                             "more grid points than a 32-bit count holds\n",
                                             c.ni, c.nj, c.nk));
        EXPECT_FALSE(big.grid.GridX.allocated());
    }
}

TEST(StructuredArrays, TheLargestLevelCountOfG1EndsTheControlReaderWithMinusTwo) {
    ScratchDir dir;
    Model m;
    // The same -2 end reaches the caller of the control reader, with the message as the last line
    // of the log.
    EXPECT_EQ(test::readControl(m, dir, "G 1 6 5 2147483647 1\n"), -2);
    const std::string log = dir.read("boogie");
    const std::string line = "Error - increase zdistrib array, nz = 2147483649\n";
    ASSERT_GE(log.size(), line.size()) << log;
    EXPECT_EQ(log.substr(log.size() - line.size()), line) << log;
    EXPECT_FALSE(m.grid.GridX.allocated());
}

TEST(StructuredArrays, AGridBeyondA32BitCountEndsTheControlReaderWithOne) {
    ScratchDir dir;
    Model m;
    EXPECT_EQ(test::readControl(m, dir, "G 1 40000 60000 4 1\n"), 1);
    const std::string log = dir.read("boogie");
    EXPECT_NE(log.find("Input error for G 1 in control: 40000 x 60000 grid lines with 4 levels"), std::string::npos)
        << log;
    // No "Could not allocate" message appears, so the count was refused before any allocation was
    // tried.
    EXPECT_EQ(log.find("Could not allocate"), std::string::npos);
}

TEST_F(StructuredArraysDirect, MemoryThatRunsOutReturnsMinusOneWithTheCountSoFar) {
    // Window bounds of two thousand million make the window sums too large to allocate. The call
    // then returns -1 rather than ending the run, and closes the log first.
    m.par.WindowIFirst = 1;
    m.par.WindowILast = 2000000000;
    m.par.WindowJFirst = 1;
    m.par.WindowJLast = 2000000000;
    EXPECT_EQ(AllocateStructuredArrays(m), -1);
    EXPECT_FALSE(m.run.log.isOpen());
    const double points = 7 * 6, profile = 7 * 6;  // NR = 7, NC = 6
    // The count covers what was made before the failure: 42 points, with GridZ at 5 levels and
    // GridPointFields at 5 fields. That is 8*(16*42 + 42) + 4*(6*42) = 5712 + 1008 = 6720 bytes,
    // printed as 0.006720.
    const double bytes = 8 * (6 * points + 5 * points + 5 * points + profile) + 4 * (3 * profile + 3 * points);
    EXPECT_EQ(dir.read("boogie"), format("Allocated %lf Mbyte when out of memory\n", bytes * 1e-6));
    // Arrays made before the failure stay allocated, and those after it, starting with the window
    // sums, do not exist.
    EXPECT_TRUE(m.grid.GridBedCellOld.allocated());
    EXPECT_FALSE(m.grid.WindowSum1.allocated());
}

TEST_F(StructuredArraysDirect, UnwritableLogEndsWithMinusThree) {
    // A directory with the log file's name makes the log unopenable, which ends the run with -3
    // and this status text.
    std::filesystem::create_directory(dir.path() / "boogie");
    EXPECT_EQ(test::endCodeOf(m, [](Model& mm) { AllocateStructuredArrays(mm); }), -3);
    EXPECT_EQ(m.run.StatusText.get(), "cannot open file 'boogie' ");
}

// -------------------------------------------------------------------------------------------------
// Plan cell areas

class CellAreas : public StructuredArraysDirect {
protected:
    void SetUp() override {
        StructuredArraysDirect::SetUp();
        // The plan arrays must exist before the tests write corner coordinates into GridX and
        // GridY.
        ASSERT_EQ(AllocateStructuredArrays(m), 0);
    }
    void point(int i, int j, double x, double y) {
        m.grid.GridX(i, j) = x;
        m.grid.GridY(i, j) = y;
    }
    // One block of plan cells iFirst..iLast, jFirst..jLast at the given level.
    void block(int b, int iFirst, int iLast, int jFirst, int jLast, int level = 0) {
        // Blocks is indexed directly by the block number. NoBlocks grows to the largest number
        // given and never shrinks, so a block written earlier stays counted.
        BlockRecord& r = m.grid.Blocks[static_cast<std::size_t>(b)];
        r.BlockIFirst = iFirst;
        r.BlockILast = iLast;
        r.BlockJFirst = jFirst;
        r.BlockJLast = jLast;
        r.BlockLevel = level;
        m.grid.NoBlocks = std::max(m.grid.NoBlocks, b);
    }
};

TEST_F(CellAreas, TrapezoidAndCornersOnOneLine) {
    // Cell (2, 1): the trapezoid (1, 0), (5, 0), (4, 2), (2, 2) with parallel sides 4 and 2 and
    // height 2: area 6.
    point(1, 0, 1, 0);
    // Cell (i, j) takes its corners from grid points (i-1, j-1), (i, j-1), (i, j) and (i-1, j).
    // The shoelace sum for cell (2, 1) is (0 + 10 + 4 - 2) / 2 = 6.
    point(2, 0, 5, 0);
    point(2, 1, 4, 2);
    point(1, 1, 2, 2);
    block(1, 2, 2, 1, 1);
    ComputeGridCellAreas(m);
    EXPECT_DOUBLE_EQ(m.grid.GridCellArea(2, 1), 6.0);

    // Cell (3, 1) with its four corners on the x axis has no area.
    point(2, 0, 2, 0);
    point(3, 0, 6, 0);
    point(3, 1, 8, 0);
    point(2, 1, 4, 0);
    block(1, 3, 3, 1, 1);
    // The preset 3.0 shows that a degenerate cell is written with 0 rather than left unchanged.
    m.grid.GridCellArea(3, 1) = 3.0;
    ComputeGridCellAreas(m);
    EXPECT_EQ(m.grid.GridCellArea(3, 1), 0.0);
}

TEST_F(CellAreas, UnitSquareAndClockwiseCorners) {
    point(0, 0, 0, 0);
    point(1, 0, 1, 0);
    point(1, 1, 1, 1);
    point(0, 1, 0, 1);
    block(1, 1, 1, 1, 1);
    ComputeGridCellAreas(m);
    EXPECT_DOUBLE_EQ(m.grid.GridCellArea(1, 1), 1.0);

    // Mirrored in y: the corners run clockwise; the area is still positive.
    point(0, 0, 0, 0);
    point(1, 0, 1, 0);
    point(1, 1, 1, -1);
    point(0, 1, 0, -1);
    // The shoelace sum comes out as -2 / 2 here; the area is its absolute value.
    ComputeGridCellAreas(m);
    EXPECT_DOUBLE_EQ(m.grid.GridCellArea(1, 1), 1.0);
}

TEST_F(CellAreas, RotatedGridOfRectanglesAndAGeneralQuadrilateral) {
    // A block of 5 x 4 plan cells, spacing 2 by 0.5, rotated by 30 degrees: every area is 1.
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    for (int i = 0; i <= 6; ++i)
        for (int j = 0; j <= 5; ++j) point(i, j, 2.0 * i * c - 0.5 * j * s, 2.0 * i * s + 0.5 * j * c);
    block(1, 1, 5, 1, 4);
    ComputeGridCellAreas(m);
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 4; ++j) EXPECT_NEAR(m.grid.GridCellArea(i, j), 1.0, 1e-12) << i << " " << j;

    // A convex quadrilateral (0,0), (4,1), (5,5), (1,3): shoelace area
    // 0.5 |(0*1 - 4*0) + (4*5 - 5*1) + (5*3 - 1*5) + (1*0 - 0*3)| = 0.5 * 25 = 12.5.
    point(2, 2, 0, 0);
    point(3, 2, 4, 1);
    point(3, 3, 5, 5);
    point(2, 3, 1, 3);
    ComputeGridCellAreas(m);
    // Cell (3, 3) takes its corners from points (2, 2), (3, 2), (3, 3) and (2, 3), the ones set
    // above.
    EXPECT_DOUBLE_EQ(m.grid.GridCellArea(3, 3), 12.5);
}

TEST_F(CellAreas, TinyAreasBecomeZeroAndOnlyBlocksOfTheGridAreComputed) {
    // A square of side 1e-11: area 1e-22, below 1e-20.
    point(0, 0, 0, 0);
    point(1, 0, 1e-11, 0);
    point(1, 1, 1e-11, 1e-11);
    point(0, 1, 0, 1e-11);
    m.grid.GridCellArea(1, 1) = 5.0;
    // The cells of block 2 (an appended level over the same plan) keep their values, and so does
    // every cell outside the blocks.
    point(2, 0, 3, 0);
    point(2, 1, 3, 1);
    m.grid.GridCellArea(2, 1) = 9.0;
    m.grid.GridCellArea(3, 3) = 4.0;
    block(1, 1, 1, 1, 1);
    block(2, 2, 2, 1, 1, 2);
    ComputeGridCellAreas(m);
    // The computed 1e-22 lies under the 1e-20 cut, so the preset 5.0 is replaced by 0.
    EXPECT_EQ(m.grid.GridCellArea(1, 1), 0.0);
    EXPECT_EQ(m.grid.GridCellArea(2, 1), 9.0);
    EXPECT_EQ(m.grid.GridCellArea(3, 3), 4.0);

    // The same block at the grid's level is computed: corners (1e-11, 0), (3, 0), (3, 1),
    // (1e-11, 1e-11), nearly a right triangle of legs 3 and 1.
    block(2, 2, 2, 1, 1, 0);
    ComputeGridCellAreas(m);
    // The shoelace sum is (3e-11 + 3 - 1e-11) / 2, which is 1.5 plus about 1e-11, hence the
    // tolerance.
    EXPECT_NEAR(m.grid.GridCellArea(2, 1), 1.5, 1e-9);
}

}  // namespace
}  // namespace vemto
