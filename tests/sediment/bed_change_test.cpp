#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "model/model.h"
#include "sediment/bed_change.h"
#include "sediment/bed_smoothing.h"
#include "output/series_fixture.h"
#include "sediment/sediment_fixture.h"

namespace vemto {
namespace {

using test::SedimentCase;

// A block of ci x cj columns of unit area with its bed at -1 m and the water level at 0; the
// non-erodible level (field 3) far below.
struct BedCase : SedimentCase {
    BedCase(int ci, int cj, const std::function<void(Parameters&)>& more = {})
        : SedimentCase(ci, cj, 1, [&](Parameters& p) {
              test::sizes({0.001})(p);
              p.TimeStep = 1.0;
              if (more) more(p);
          }) {
        for (int i = 0; i <= ci + 2; ++i)
            for (int j = 0; j <= cj + 2; ++j) m.grid.GridPointFields(3, i, j) = -10.0;
    }
    void allMove(double dz) {
        for (int b = 1; b <= m.grid.NoBedCells; ++b) m.bed.Bmove[b] = dz;
    }
    double z(int i, int j) const { return m.grid.GridZ(i, j, 1); }
};

TEST(BedChange, EqualColumnsMoveEveryPointByTheirChange) {
    BedCase k(4, 3);
    k.allMove(0.1);
    MoveBedPoints(k.m);
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 3; ++j) {
            EXPECT_NEAR(k.z(i, j), -0.9, 1e-12) << i << " " << j;
            EXPECT_NEAR(k.m.grid.GridPointFields(1, i, j), 0.1, 1e-12) << i << " " << j;
        }
    EXPECT_EQ(k.m.bed.BedMoveDefect, 0.0);
}

TEST(BedChange, DryOrStillColumnsMoveNothing) {
    BedCase k(3, 3);
    k.allMove(1e-13);
    const int b = k.column(2, 2);
    k.m.bed.Bmove[b] = 0.5;
    k.m.grid.Bcellb[b] = 0;
    MoveBedPoints(k.m);
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 3; ++j) EXPECT_EQ(k.z(i, j), -1.0) << i << " " << j;
}

// Erosion of the middle column of a 3 x 3 block with its NE corner 0.01 m above the
// non-erodible level: that corner stops there, the rest goes to the other three corners over the
// passes, and what is still left after the last pass is booked as defect.
TEST(BedChange, ErosionStopsAtTheNonErodibleLevel) {
    for (int passes : {100, 1}) {
        BedCase k(3, 3, [passes](Parameters& p) {
            p.CornerMoveIterations = passes;
            p.OptionLetterF1 = 'S';
        });
        k.m.bed.Bmove[k.column(2, 2)] = -0.08;
        k.m.grid.GridPointFields(3, 2, 2) = -1.01;
        MoveBedPoints(k.m);
        EXPECT_NEAR(k.z(2, 2), -1.01, 1e-12) << passes;
        // Placed volume: each corner's move times a quarter of the four unit columns around it.
        double placed = 0.0;
        for (auto [i, j] : {std::pair{2, 2}, {2, 1}, {1, 1}, {1, 2}}) placed += -1.0 - k.z(i, j);
        const double booked = -k.m.bed.BedMoveDefect / (1000.0 * 2.65 * 0.5);
        EXPECT_NEAR(placed + booked, 0.08, 1e-9) << passes;
        EXPECT_NEAR(k.m.bed.BedMoveDefectAbs, std::fabs(k.m.bed.BedMoveDefect), 1e-12);
        if (passes == 1) {
            EXPECT_NEAR(booked, 0.01, 1e-12);
            EXPECT_NEAR(k.z(2, 1), -1.02, 1e-12);
            const std::string log = k.log();
            EXPECT_EQ(log.rfind("Warning in bed change, i,j,ii,l,rest,dz,area = 2 2 3 1 0.01 -0.08 1\n"
                                "Iter: 0, Thickness top: 1 bottom: 1\n",
                                0),
                      0u)
                << log;
            EXPECT_NE(log.find("Corner 1, move, factor, minmove = 0.01 4 0.01\n"), std::string::npos) << log;
        } else {
            EXPECT_LT(std::fabs(booked), 1e-9);
            EXPECT_EQ(k.log(), "");
            EXPECT_NEAR(k.z(2, 1), -1.0 - 0.07 / 3.0, 1e-9);
        }
    }
}

// F 205 = 8: erosion at a column without cells beside it is taken from the corners of that side
// (the south side overriding the east one at a corner column), in every column whatever its cell
// number.
TEST(BedChange, EdgeColumnErodesFromItsOpenSide) {
    {
        BedCase k(3, 3, [](Parameters& p) { p.CornerMoveFactor = 8; });
        k.m.bed.Bmove[k.column(3, 2)] = -0.04;
        MoveBedPoints(k.m);
        EXPECT_NEAR(k.z(3, 2), -1.04, 1e-12);
        EXPECT_NEAR(k.z(3, 1), -1.04, 1e-12);
        EXPECT_EQ(k.z(2, 2), -1.0);
        EXPECT_EQ(k.z(2, 1), -1.0);
    }
    {
        BedCase k(3, 3, [](Parameters& p) { p.CornerMoveFactor = 8; });
        k.m.bed.Bmove[k.column(3, 1)] = -0.04;
        MoveBedPoints(k.m);
        EXPECT_NEAR(k.z(3, 0), -1.08, 1e-12);  // corner area of the one column
        EXPECT_NEAR(k.z(2, 0), -1.04, 1e-12);
        EXPECT_EQ(k.z(3, 1), -1.0);
        EXPECT_EQ(k.z(2, 1), -1.0);
    }
}

TEST(BedChange, GridUpdateSteps) {
    std::vector<int> due;
    for (int step = 1; step <= 9; ++step)
        if (GridUpdateDue(step, 3)) due.push_back(step);
    EXPECT_EQ(due, (std::vector<int>{1, 4, 7}));
    EXPECT_TRUE(GridUpdateDue(5, 1));
    EXPECT_FALSE(GridUpdateDue(1, 0));
}

// Two blocks joined along a line of points: block 1 holds columns i = 1, 2 and block 2 the
// columns i = 4, 5 of its own grid lines, whose point line i = 3 is its copy of block 1's line
// i = 2. With equal changes every point of both grids, the joined line in each, moves once.
TEST(BedChange, JoinedBlocksMoveTheirCopiesOfAPoint) {
    BedCase k(4, 2);
    Grid& g = k.m.grid;
    const int K = k.m.par.NoGridLinesK;
    for (int i = 4; i >= 2; --i)
        for (int j = 0; j <= 2; ++j) {
            for (int l = 0; l <= K; ++l) g.GridZ(i + 1, j, l) = g.GridZ(i, j, l);
            for (int f = 0; f <= 4; ++f) g.GridPointFields(f, i + 1, j) = g.GridPointFields(f, i, j);
            g.GridX(i + 1, j) = g.GridX(i, j);
            g.GridY(i + 1, j) = g.GridY(i, j);
            g.GridCellArea(i + 1, j) = g.GridCellArea(i, j);
            g.pointbed(i + 1, j) = g.pointbed(i, j);
        }
    for (int j = 0; j <= 2; ++j) {
        g.GridZ(3, j, 0) = 0.0;
        g.pointbed(3, j) = 0;
    }
    for (int b = 1; b <= g.NoBedCells; ++b)
        if (g.Bi[b] >= 3) ++g.Bi[b];
    g.NoBlocks = 2;
    g.Blocks[2] = g.Blocks[1];
    g.Blocks[1].BlockILast = 2;
    g.Blocks[2].BlockIFirst = 4;
    g.Blocks[2].BlockILast = 5;
    k.allMove(0.1);
    MoveBedPoints(k.m);
    for (int i = 0; i <= 5; ++i)
        for (int j = 0; j <= 2; ++j) EXPECT_NEAR(k.z(i, j), -0.9, 1e-12) << i << " " << j;
}

// With F 99 = 3 the grid is rebuilt with the new bed at steps 1, 4 and 7.
TEST(BedChange, GridRebuiltEveryThirdStep) {
    test::ScratchDir dir;
    Model m;
    test::buildResultGrid(m, dir, 4, 3, 2, 1.0, 1.0, 1.0);
    Grid& g = m.grid;
    g.Blocks[1].BlockBedActive = 1;
    m.par.GridUpdateInterval = 3;
    m.par.OutflowBedOption = 0;
    std::vector<int> rebuilt;
    for (int step = 1; step <= 7; ++step) {
        m.run.Iter = step;
        for (int b = 1; b <= g.NoBedCells; ++b) m.bed.Bmove[b] = 0.01;
        // The column depths follow the bed only when the grid is rebuilt.
        const double depth = g.Bdepth[1];
        ASSERT_FALSE(test::endCodeOf(m, [](Model& x) { bedchange(x); })) << dir.read("boogie");
        if (std::fabs(g.Bdepth[1] - depth) > 1e-6) rebuilt.push_back(step);
    }
    EXPECT_EQ(rebuilt, (std::vector<int>{1, 4, 7}));
    EXPECT_NEAR(g.GridZ(2, 2, 1), -1.0 + 0.07, 1e-9);
    // An inner column, whose corners all lie inside the channel, has the depth of the last rebuild.
    EXPECT_NEAR(g.Bdepth[g.Cbedcell[static_cast<int>(g.GridZ(2, 2, 0))]], 0.93, 1e-9);
}

// F 371 (first and third values above 0): at a grid update the wet level of every column of block
// 1 that has one (above -10) follows the column's bed change; a column without one keeps it.
TEST(BedChange, WetLevelsFollowTheBedAtAGridUpdate) {
    test::ScratchDir dir;
    Model m;
    m.par.WetAreaOption = 1;
    m.par.WetAreaParam3 = 1;
    test::buildResultGrid(m, dir, 4, 3, 2, 1.0, 1.0, 1.0);
    Grid& g = m.grid;
    ASSERT_TRUE(m.flow.Bwetlevel.allocated());
    g.Blocks[1].BlockBedActive = 1;
    m.par.GridUpdateInterval = 1;
    m.par.OutflowBedOption = 0;
    m.run.Iter = 2;
    for (int b = 1; b <= g.NoBedCells; ++b) {
        m.bed.Bmove[b] = 0.01 * b;
        m.flow.Bwetlevel[b] = 0.5;
    }
    const int dry = g.pointbed(2, 2);
    ASSERT_GT(dry, 0);
    m.flow.Bwetlevel[dry] = -1000.0;
    ASSERT_FALSE(test::endCodeOf(m, [](Model& x) { bedchange(x); })) << dir.read("boogie");
    for (int b = 1; b <= g.NoBedCells; ++b)
        EXPECT_NEAR(m.flow.Bwetlevel[b], b == dry ? -1000.0 : 0.5 + 0.01 * b, 1e-12) << b;
}

// The nested copy (GridParentIJ with more than one nested item): after the moves a point with a
// parent point takes the parent's bed level and field 1; points without a parent, and every point
// of a block of nest level 2, keep theirs.
TEST(BedChange, NestedPointsTakeTheirParentsLevel) {
    for (const int nestLevel : {0, 2}) {
        BedCase k(3, 3, [](Parameters& p) { p.GridUpdateInterval = 100; });
        Grid& g = k.m.grid;
        g.GridParentIJ.allocate(0, 4, 0, 4, 0, 1);
        g.NoNestItems = 2;
        g.Blocks[1].BlockNestLevel = nestLevel;
        g.GridParentIJ(0, 0, 0) = 3;
        g.GridParentIJ(0, 0, 1) = 3;
        k.m.run.Iter = 2;
        k.m.bed.Bmove[k.column(3, 3)] = 0.1;
        bedchange(k.m);
        ASSERT_GT(k.z(3, 3), -1.0);
        EXPECT_EQ(k.z(0, 0), nestLevel < 2 ? k.z(3, 3) : -1.0) << nestLevel;
        EXPECT_EQ(g.GridPointFields(1, 0, 0), nestLevel < 2 ? g.GridPointFields(1, 3, 3) : 0.0);
        EXPECT_EQ(k.z(0, 3), -1.0);
    }
}

TEST(BedChange, WholeCallWithoutGridUpdate) {
    BedCase k(3, 2, [](Parameters& p) { p.GridUpdateInterval = 100; });
    k.m.run.Iter = 2;
    k.allMove(0.05);
    bedchange(k.m);
    EXPECT_NEAR(k.z(1, 1), -0.95, 1e-12);
    EXPECT_EQ(k.m.bed.SuspVolumeChangeDefect, 0.0);
}

// Sum of level times a quarter of the area of the columns around each point.
double bedVolume(const Model& m, int ci, int cj) {
    const Grid& g = m.grid;
    double v = 0.0;
    for (int i = 0; i <= ci; ++i)
        for (int j = 0; j <= cj; ++j) {
            double a = 0.0;
            for (int di = 0; di <= 1; ++di)
                for (int dj = 0; dj <= 1; ++dj) {
                    const int c = static_cast<int>(g.GridZ(i + di, j + dj, 0));
                    if (c > 0) a += g.Careaz[c];
                }
            v += 0.25 * a * g.GridZ(i, j, 1);
        }
    return v;
}

// Modes 1 and 3 exchange bed between the two points of each edge shared by two wet columns,
// shared by the areas around the points so that the volume stays.
TEST(BedSmoothing, BedFormExchangeKeepsTheVolume) {
    for (int mode : {1, 3}) {
        BedCase k(4, 4, [mode](Parameters& p) {
            p.BedSmoothMode = mode;
            p.SlideRheologyCoef = 1.0;
        });
        k.flow(1.0, 0.0, 1.0);
        for (int b = 1; b <= k.m.grid.NoBedCells; ++b) k.m.bed.BbedFormHeight[b] = 0.1;
        for (int c = 1; c <= k.m.grid.NoCells; ++c) k.m.sed.Cconc(0, c) = 0.01;
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 4; ++j) k.m.grid.GridZ(i, j, 1) = -1.0 + 0.1 * ((7 * i + 3 * j) % 5);
        std::vector<double> before;
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 4; ++j) before.push_back(k.z(i, j));
        const double v0 = bedVolume(k.m, 4, 4);
        SmoothBedLevels(k.m);
        EXPECT_NEAR(bedVolume(k.m, 4, 4), v0, 1e-12) << mode;
        double changed = 0.0, spread = 0.0, spread0 = 0.0;
        for (int i = 0, n = 0; i <= 4; ++i)
            for (int j = 0; j <= 4; ++j, ++n) {
                changed += std::fabs(k.z(i, j) - before[static_cast<std::size_t>(n)]);
                spread += (k.z(i, j) + 0.8) * (k.z(i, j) + 0.8);
                spread0 += (before[static_cast<std::size_t>(n)] + 0.8) * (before[static_cast<std::size_t>(n)] + 0.8);
            }
        EXPECT_GT(changed, 1e-4) << mode;
        EXPECT_LT(spread, spread0) << mode;  // the exchange flattens the bed
        // Without the factor nothing moves.
        k.m.par.SlideRheologyCoef = 0.0;
        const double z11 = k.z(1, 1);
        SmoothBedLevels(k.m);
        EXPECT_EQ(k.z(1, 1), z11) << mode;
    }
}

// Mode 6 moves near-bed sediment along the bed vector of the bottom surface: the corners ahead
// rise and those behind sink; without turbulence nothing moves.
TEST(BedSmoothing, DownSlopeTransportFollowsTheBedVector) {
    for (double kinen : {0.0, 0.01}) {
        BedCase k(3, 3, [](Parameters& p) {
            p.BedSmoothMode = 6;
            p.SlideRheologyCoef = 1.0;
        });
        Grid& g = k.m.grid;
        k.flow(1.0, 0.0, 300.0 * kinen);
        const int c = k.cell(2, 2), sb = g.Csurfb[c];
        for (int s = 1; s <= g.NoSurfaces; ++s) g.FbedVecX[s] = g.FbedVecY[s] = 0.0;
        g.FbedVecX[sb] = 0.1;
        g.FdistZ[sb] = 0.8;
        k.m.sed.Cconc(1, c) = 0.001;
        SmoothBedLevels(k.m);
        const double rise = k.z(2, 2) + 1.0;
        if (kinen == 0.0) {
            EXPECT_EQ(rise, 0.0);
            continue;
        }
        EXPECT_GT(rise, 0.0);
        EXPECT_NEAR(k.z(2, 1) + 1.0, rise, 1e-15);
        EXPECT_NEAR(k.z(1, 1) + 1.0, -rise, 1e-15);
        EXPECT_NEAR(k.z(1, 2) + 1.0, -rise, 1e-15);
        EXPECT_NEAR(g.GridPointFields(1, 2, 2), rise, 1e-15);
    }
}

// A point 0.5 m above its four neighbours, each of which lies below the point beyond it unless
// the bed falls again beyond the east neighbour.
TEST(BedSmoothing, PeaksAndSpikes) {
    struct Row {
        int mode;
        double beyondEast;
        bool lowered;
    };
    for (const Row& r : {Row{9, -1.0, true}, Row{9, -1.2, false}, Row{10, -1.2, true}}) {
        BedCase k(6, 6, [&r](Parameters& p) {
            p.BedSmoothMode = r.mode;
            p.SlideRheologyCoef = 0.5;
        });
        Grid& g = k.m.grid;
        g.GridZ(3, 3, 1) = -0.6;
        for (auto [i, j] : {std::pair{4, 3}, {2, 3}, {3, 4}, {3, 2}}) g.GridZ(i, j, 1) = -1.1;
        g.GridZ(5, 3, 1) = r.beyondEast;
        SmoothBedLevels(k.m);
        if (r.lowered) {
            EXPECT_NEAR(k.z(3, 3), -0.85, 1e-12) << r.mode;
            EXPECT_NEAR(k.z(2, 3), -1.1 + 0.0625, 1e-12) << r.mode;
            EXPECT_NEAR(g.GridPointFields(1, 3, 3), -0.25, 1e-12) << r.mode;
        } else {
            EXPECT_EQ(k.z(3, 3), -0.6) << r.mode;
        }
    }
}

TEST(BedSmoothing, ColumnChangesOfASingleWetColumnStay) {
    BedCase k(3, 3, [](Parameters& p) {
        p.BedSmoothMode = 5;
        p.SlideRheologyCoef = 1.0;
    });
    k.m.bed.Bmove[k.column(2, 2)] = 0.1;
    SmoothBedLevels(k.m);
    EXPECT_EQ(k.m.bed.Bmove[k.column(2, 2)], 0.1);
    EXPECT_EQ(k.m.bed.Bmove[k.column(1, 2)], 0.0);
}

TEST(OutflowBedLevels, ShallowOutflowCornerIsLowered) {
    BedCase k(3, 3, [](Parameters& p) { p.OutflowBedOption = 1; });
    const int b = k.column(3, 2);
    k.m.bed.BInflowDischarge[b] = -1.0;
    k.m.grid.GridZ(3, 2, 1) = -0.8;  // 0.2 m shallower than the column
    AdjustOutflowBedLevels(k.m);
    EXPECT_NEAR(k.z(3, 2), -1.0, 1e-12);
    EXPECT_EQ(k.z(3, 1), -1.0);
    EXPECT_NEAR(k.m.bed.BedOutflowMoveDefect, 2.65 * 250.0 * 0.5 * 1.0 * 0.2, 1e-9);
    // Mode 3 pins the four corners of an outflow column to their reference level.
    k.m.par.OutflowBedOption = 3;
    for (auto [i, j] : {std::pair{3, 2}, {3, 1}, {2, 1}, {2, 2}}) k.m.grid.GridPointFields(0, i, j) = -1.5;
    AdjustOutflowBedLevels(k.m);
    EXPECT_EQ(k.z(2, 1), -1.5);
    EXPECT_EQ(k.z(3, 2), -1.5);
    EXPECT_EQ(k.z(1, 1), -1.0);
}

// The corner weighting of F 205 on one moving column of a 3 x 3 block of unit columns, by the
// weighting formulas: the interior column (2, 2) with its corner areas 4, its corners NE, SE, SW,
// NW at -1.0, -1.2, -1.4, -1.0 m, the flow (1, 0) and the bed vector (0.1, 0) with the slope
// parameter 0.2; and the corner column (1, 1), whose corner areas are 4, 2, 1, 2 (no columns
// outside the block) and whose west and south sides are dry. Each case gives the moves of the
// four corners (NE, SE, SW, NW); no other point moves.
TEST(BedChange, CornerWeightingModes) {
    struct Case {
        int mode;
        bool corner;  // the corner column (1, 1) instead of the interior one
        double move;  // Bmove of the column
        std::array<double, 4> expect;
    };
    const Case cases[] = {
        // 1-4: the areas times the height above the lowest corner (deposition) or below the
        // highest (erosion), over the corners' range, plus 1.5, 2, 5, 10; back to their sum.
        {1, false, 0.1, {0.02125, 0.0265625, 0.0354166666667, 0.02125}},
        {1, false, -0.1, {-0.03125, -0.0234375, -0.01875, -0.03125}},
        {2, false, 0.1, {0.021875, 0.02625, 0.0328125, 0.021875}},
        {2, false, -0.1, {-0.0296875, -0.02375, -0.0197916666667, -0.0296875}},
        {3, false, 0.1, {0.0234375, 0.0255681818182, 0.028125, 0.0234375}},
        {3, false, -0.1, {-0.026875, -0.0244318181818, -0.0223958333333, -0.026875}},
        {4, false, 0.1, {0.0241477272727, 0.0252976190476, 0.0265625, 0.0241477272727}},
        {4, false, -0.1, {-0.0259375, -0.0247023809524, -0.0235795454545, -0.0259375}},
        // 5: the areas of the corners downstream times 1 + cos 45 degrees; 6 for erosion only.
        {5, false, 0.1, {0.0198223304703, 0.0198223304703, 0.0338388347648, 0.0338388347648}},
        {5, false, -0.1, {-0.0198223304703, -0.0198223304703, -0.0338388347648, -0.0338388347648}},
        {6, false, 0.1, {0.025, 0.025, 0.025, 0.025}},
        {6, false, -0.1, {-0.0198223304703, -0.0198223304703, -0.0338388347648, -0.0338388347648}},
        // 7, erosion only: a corner beside one wet side gives half its area to the corner
        // opposite, a corner beside two a quarter to each, all from the areas before: at the
        // corner column (east and north wet) NE gives 1 to NW and 1 to SE, SE 1 to SW, NW 1 to
        // SW (areas 2, 2, 3, 2); a column wet on all four sides keeps its equal areas.
        {7, true, -0.1, {-0.05, -0.05, -0.0333333333333, -0.05}},
        {7, false, -0.1, {-0.025, -0.025, -0.025, -0.025}},
        {7, false, 0.1, {0.025, 0.025, 0.025, 0.025}},
        // 9: the weights 1 + s cos of the bed vector, s = min(1, 0.1 / 0.2) for deposition and
        // -1 for erosion; 10 only at a column with a dry side.
        {9, false, 0.1, {0.0338388347648, 0.0338388347648, 0.0161611652352, 0.0161611652352}},
        {9, false, -0.1, {-0.00732233047034, -0.00732233047034, -0.0426776695297, -0.0426776695297}},
        {10, false, -0.1, {-0.025, -0.025, -0.025, -0.025}},
        {10, true, -0.1, {-0.00732233047034, -0.0146446609407, -0.170710678119, -0.0853553390593}},
    };
    const int di[4] = {0, 0, -1, -1}, dj[4] = {0, -1, -1, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.corner ? " corner" : " interior") << " move "
                                        << c.move);
        BedCase k(3, 3, [&](Parameters& p) {
            p.CornerMoveFactor = c.mode;
            p.SlopeCorrParam[1] = 0.2;
        });
        const int ci = c.corner ? 1 : 2, cj = ci;
        const double levels[4] = {-1.0, -1.2, -1.4, -1.0};
        if (!c.corner)
            for (int q = 0; q < 4; ++q) k.m.grid.GridZ(ci + di[q], cj + dj[q], 1) = levels[q];
        const int cell = k.cell(ci, cj);
        k.m.flow.Cu[cell] = 1.0;
        k.m.flow.Cv[cell] = 0.0;
        k.m.grid.FbedVecX[k.m.grid.Csurfb[cell]] = 0.1;
        k.m.grid.FbedVecY[k.m.grid.Csurfb[cell]] = 0.0;
        k.m.bed.Bmove[k.column(ci, cj)] = c.move;
        std::vector<double> before;
        for (int i = 0; i <= 3; ++i)
            for (int j = 0; j <= 3; ++j) before.push_back(k.z(i, j));
        MoveBedPoints(k.m);
        for (int i = 0; i <= 3; ++i)
            for (int j = 0; j <= 3; ++j) {
                double expect = 0.0;
                for (int q = 0; q < 4; ++q)
                    if (i == ci + di[q] && j == cj + dj[q]) expect = c.expect[static_cast<std::size_t>(q)];
                EXPECT_NEAR(k.z(i, j) - before[static_cast<std::size_t>(4 * i + j)], expect, 1e-11) << i << " " << j;
            }
    }
}

// Outflow bed mode 2 (F 222 2): a column with inflow or outflow on the edge of the block takes
// the reference level (field 0) at the two corners of its open side; a column without discharge,
// or one inside the block, keeps its corners.
TEST(OutflowBedLevels, Mode2PinsTheOpenSidesOfColumnsWithDischarge) {
    struct Case {
        int i, j;
        double q;
        std::vector<std::pair<int, int>> pinned;
    };
    const Case cases[] = {
        {3, 2, -1.0, {{3, 2}, {3, 1}}},          // east edge, outflow
        {1, 2, 1.0, {{0, 2}, {0, 1}}},           // west edge, inflow
        {2, 1, 1.0, {{1, 0}, {2, 0}}},           // south edge
        {2, 3, -1.0, {{2, 3}, {1, 3}}},          // north edge
        {3, 3, -1.0, {{3, 3}, {3, 2}, {2, 3}}},  // north-east corner column: both open sides
        {3, 2, 0.0, {}},                         // no discharge
        {2, 2, -1.0, {}},                        // inside the block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.i << " " << c.j << " q " << c.q);
        BedCase k(3, 3, [](Parameters& p) { p.OutflowBedOption = 2; });
        for (int i = 0; i <= 3; ++i)
            for (int j = 0; j <= 3; ++j) k.m.grid.GridPointFields(0, i, j) = -1.5;
        k.m.bed.BInflowDischarge[k.column(c.i, c.j)] = c.q;
        AdjustOutflowBedLevels(k.m);
        for (int i = 0; i <= 3; ++i)
            for (int j = 0; j <= 3; ++j) {
                const bool pinned = std::find(c.pinned.begin(), c.pinned.end(), std::pair{i, j}) != c.pinned.end();
                EXPECT_EQ(k.z(i, j), pinned ? -1.5 : -1.0) << i << " " << j;
            }
    }
}

}  // namespace
}  // namespace vemto
