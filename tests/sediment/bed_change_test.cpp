#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/model.h"
#include "sediment/bed_change.h"
#include "sediment/bed_smoothing.h"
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
        BedCase k(3, 3, [passes](Parameters& p) { p.CornerMoveIterations = passes; });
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
        } else {
            EXPECT_LT(std::fabs(booked), 1e-9);
            EXPECT_NEAR(k.z(2, 1), -1.0 - 0.07 / 3.0, 1e-9);
        }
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

TEST(BedSmoothing, BedFormExchangeKeepsTheVolume) {
    BedCase k(4, 4, [](Parameters& p) {
        p.BedSmoothMode = 1;
        p.SlideRheologyCoef = 1.0;
    });
    k.flow(1.0, 0.0, 1.0);
    for (int b = 1; b <= k.m.grid.NoBedCells; ++b) k.m.bed.BbedFormHeight[b] = 0.1;
    for (int c = 1; c <= k.m.grid.NoCells; ++c) k.m.sed.Cconc(0, c) = 0.01;
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) k.m.grid.GridZ(i, j, 1) = -1.0 + 0.1 * ((7 * i + 3 * j) % 5);
    const std::vector<double> before = [&] {
        std::vector<double> z;
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 4; ++j) z.push_back(k.z(i, j));
        return z;
    }();
    const double v0 = bedVolume(k.m, 4, 4);
    SmoothBedLevels(k.m);
    EXPECT_NEAR(bedVolume(k.m, 4, 4), v0, 1e-12);
    double changed = 0.0;
    for (int i = 0, n = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j, ++n) changed += std::fabs(k.z(i, j) - before[static_cast<std::size_t>(n)]);
    EXPECT_GT(changed, 1e-4);
    // Without the factor nothing moves.
    k.m.par.SlideRheologyCoef = 0.0;
    const double z11 = k.z(1, 1);
    SmoothBedLevels(k.m);
    EXPECT_EQ(k.z(1, 1), z11);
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

}  // namespace
}  // namespace vemto
