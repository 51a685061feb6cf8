// The bed change by grid point (F 255 = 3): every point moves by the mean change of the wet
// columns that share it, on the block's outer lines of those inside; dry columns do not count.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/flow_fixture.h"
#include "sediment/bed_change.h"

namespace vemto {
namespace {

using test::FlowCase;

// Columns 1 and 2 wet, column 3 dry, in one row.
struct PointMeanCase : FlowCase {
    PointMeanCase() : FlowCase(3, 1, [](int i, int) { return i == 3 ? 0 : 1; }) {
        Grid& g = m.grid;
        g.Blocks[1].BlockBedActive = 1;
        for (int i = 0; i <= 3; ++i)
            for (int j = 0; j <= 1; ++j) {
                g.GridZ(i, j, 1) = 0.0;
                g.GridPointFields(1, i, j) = 0.0;
                g.GridPointFields(3, i, j) = -100.0;
            }
        m.bed.Bmove[g.Cbedcell[static_cast<int>(g.GridZ(1, 1, 0))]] = 0.2;
        m.bed.Bmove[g.Cbedcell[static_cast<int>(g.GridZ(2, 1, 0))]] = 0.4;
        m.par.GridUpdateInterval = 1000;
        m.par.OutflowBedOption = 0;
        m.run.Iter = 2;
    }
};

TEST(BedChangeNoCells, PointsMoveByTheMeanOfTheirWetColumns) {
    PointMeanCase f;
    ASSERT_FALSE(test::endCodeOf(f.m, bedchangeGridUpdateNoCells));
    const double expected[] = {0.2, 0.3, 0.4, 0.0};  // grid lines i = 0..3
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 1; ++j) {
            EXPECT_NEAR(f.m.grid.GridZ(i, j, 1), expected[i], 1e-15) << i << " " << j;
            EXPECT_NEAR(f.m.grid.GridPointFields(1, i, j), expected[i], 1e-15);
        }
}

// Erosion stops at the non-erodible level.
TEST(BedChangeNoCells, NotBelowTheNonErodibleLevel) {
    PointMeanCase f;
    f.m.bed.Bmove[f.m.grid.Cbedcell[static_cast<int>(f.m.grid.GridZ(1, 1, 0))]] = -1.0;
    f.m.grid.GridPointFields(3, 0, 0) = -0.5;
    MoveBedPointsByColumnMean(f.m);
    EXPECT_EQ(f.m.grid.GridZ(0, 0, 1), -0.5);
    EXPECT_EQ(f.m.grid.GridPointFields(1, 0, 0), -0.5);
    EXPECT_NEAR(f.m.grid.GridZ(0, 1, 1), -1.0, 1e-15);
}

}  // namespace
}  // namespace vemto

namespace vemto {
namespace {

using test::FlowCase;

// The per-column bed change (F 255 = 1) on a block of 4 x 3 wet columns, bed at 0, no limits.
struct PerColumnCase : FlowCase {
    PerColumnCase() : FlowCase(4, 3, 1) {
        Grid& g = m.grid;
        g.Blocks[1].BlockBedActive = 1;
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 3; ++j) {
                g.GridZ(i, j, 1) = 0.0;
                g.GridPointFields(1, i, j) = 0.0;
                g.GridPointFields(3, i, j) = -100.0;
            }
        m.par.GridUpdateInterval = 1000;
        m.par.OutflowBedOption = 0;
        m.run.Iter = 2;
    }
    int bed(int i, int j) const { return m.grid.Cbedcell[static_cast<int>(m.grid.GridZ(i, j, 0))]; }
    // Volume between the old and the new bed surface: each column's area times its mean corner change.
    double placedVolume() const {
        const Grid& g = m.grid;
        double v = 0.0;
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 3; ++j)
                v += g.GridCellArea(i, j) * 0.25 *
                     (g.GridZ(i, j, 1) + g.GridZ(i - 1, j, 1) + g.GridZ(i, j - 1, 1) + g.GridZ(i - 1, j - 1, 1));
        return v;
    }
};

TEST(BedChangePerColumn, EqualColumnsMoveEveryInnerPointByTheirChange) {
    for (double dz : {0.1, -0.07}) {
        PerColumnCase f;
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 3; ++j) f.m.bed.Bmove[f.bed(i, j)] = dz;
        ASSERT_FALSE(test::endCodeOf(f.m, bedchangeGridUpdate));
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 2; ++j) {
                EXPECT_NEAR(f.m.grid.GridZ(i, j, 1), dz, 1e-14) << i << " " << j;
                EXPECT_NEAR(f.m.grid.GridPointFields(1, i, j), dz, 1e-14);
            }
        EXPECT_NEAR(f.placedVolume(), 12.0 * dz, 1e-13);
        EXPECT_EQ(f.m.bed.BedMoveDefectAbs, 0.0);
    }
}

// Unequal areas and mixed deposition and erosion: the bed surface gains exactly sum Bmove * A.
TEST(BedChangePerColumn, PlacedVolumeIsTheSumOfChangeTimesArea) {
    PerColumnCase f;
    double expected = 0.0;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 3; ++j) {
            const double A = 0.5 + 0.3 * i + 0.11 * j * j, dz = 0.01 * ((3 * i + 5 * j) % 7 - 3);
            f.m.grid.GridCellArea(i, j) = A;
            f.m.bed.Bmove[f.bed(i, j)] = dz;
            expected += A * dz;
        }
    ASSERT_FALSE(test::endCodeOf(f.m, bedchangeGridUpdate));
    EXPECT_NEAR(f.placedVolume(), expected, 1e-13);
    EXPECT_EQ(f.m.bed.BedMoveDefectAbs, 0.0);
}

// A column eroding 1 m with one corner at the non-erodible level gives back a quarter of what is
// left in every pass, so 0.25^n stays after n passes: the distribution stops below 1e-10 for an odd
// reference cell (n = 17) and below 1e-9 for an even one (n = 15); the rest is booked as defect.
TEST(BedChangePerColumn, DistributionStopsByTheParityOfTheReferenceCell) {
    PerColumnCase f;
    const Parameters& p = f.m.par;
    int parities = 0;
    for (int i = 1; i <= 2; ++i) {
        const int c = static_cast<int>(f.m.grid.GridZ(i, 1, 0));
        const int b = f.bed(i, 1);
        parities |= 1 << (c % 2);
        f.m.bed.Bmove[b] = -1.0;
        f.m.grid.GridPointFields(3, i, 1) = 0.0;
        f.m.bed.BedMoveDefectAbs = 0.0;
        bedchangeCell(f.m, i, 1, b, 1, 4, 1, 3);
        const double rest = std::pow(0.25, c % 2 == 1 ? 17 : 15);
        const double mass = 1000.0 * f.m.grid.GridCellArea(i, 1) * rest * p.SedDensity * p.BedSolidFraction;
        EXPECT_NEAR(f.m.bed.BedMoveDefectAbs, mass, 1e-6 * mass) << "cell " << c;
        EXPECT_EQ(f.m.grid.GridZ(i, 1, 1), 0.0);
    }
    EXPECT_EQ(parities, 3);  // one odd and one even reference cell
}

// F 132 above 0.5: corner depths below (u^2 + v^2) / (9.81 F132^2) are raised to it, the other
// points untouched; F 132 at 0.5 or below never touches the water levels.
TEST(BedChangePerColumn, CornerWaterLevelsKeepTheFroudeDepth) {
    struct Row {
        double froude, u, raise;  // raise: -1 for hmin - depth
    };
    for (const Row& r : {Row{1.0, 4.0, -1.0}, Row{1.0, 2.0, 0.0}, Row{0.5, 4.0, 0.0}}) {
        PerColumnCase f;
        Grid& g = f.m.grid;
        f.m.par.SurfFroudeLimit = r.froude;
        const int K = f.m.par.NoGridLinesK;
        const int c = static_cast<int>(g.GridZ(2, 2, 0));
        f.m.flow.Cu[c] = r.u;
        f.m.flow.Cv[c] = 0.0;
        double depth = 0.0;
        for (int q = 0; q < 4; ++q) depth += g.GridZ(2 - q / 2, 2 - (q + 1) / 2 % 2, K);
        for (const Array1<int>* pt : {&g.Cpoint1, &g.Cpoint2, &g.Cpoint3, &g.Cpoint4}) depth -= g.Pz[(*pt)[c]];
        depth *= 0.25;
        ASSERT_GT(depth, 0.0);
        const double hmin = r.u * r.u / (9.81 * r.froude * r.froude);
        const double raise = r.raise < 0.0 ? hmin - depth : 0.0;
        Array3<double> before = g.GridZ;
        f.m.bed.Bmove[f.bed(2, 2)] = 1e-6;
        bedchangeCell(f.m, 2, 2, f.bed(2, 2), 1, 4, 1, 3);
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 3; ++j) {
                const bool corner = (i == 1 || i == 2) && (j == 1 || j == 2);
                EXPECT_NEAR(g.GridZ(i, j, K), before(i, j, K) + (corner ? raise : 0.0), 1e-14)
                    << r.froude << " " << r.u << " " << i << " " << j;
            }
    }
}

// With F 132 above 0.5 and a corner depth at or above the Froude depth, F 105 above 10000 relaxes
// each corner water level lying above the value its point holds one level higher to that value
// plus 0.97 of the difference; corners at or below that value, other points and F 105 10000 keep
// their levels.
TEST(BedChangePerColumn, CornerWaterLevelsRelaxWithALongSurfacePeriod) {
    for (const int period : {20000, 10000}) {
        PerColumnCase f;
        Grid& g = f.m.grid;
        f.m.par.SurfFroudeLimit = 1.0;
        f.m.par.SurfUpdatePeriod = period;
        const int K = f.m.par.NoGridLinesK;
        ASSERT_TRUE(g.GridZ.contains(4, 3, K + 1));
        const int c = static_cast<int>(g.GridZ(2, 2, 0));
        f.m.flow.Cu[c] = 0.1;  // Froude depth 1e-3 m, far below the depth
        f.m.flow.Cv[c] = 0.0;
        // Corners NE (2, 2) and SW (1, 1) above their upper value, SE (2, 1) and NW (1, 2) below.
        const double upper[4] = {-0.5, 0.0, -0.25, 0.0};
        const int ci[4] = {2, 2, 1, 1}, cj[4] = {2, 1, 1, 2};
        for (int q = 0; q < 4; ++q) g.GridZ(ci[q], cj[q], K + 1) = g.GridZ(ci[q], cj[q], K) + upper[q];
        Array3<double> before = g.GridZ;
        f.m.bed.Bmove[f.bed(2, 2)] = 1e-6;
        bedchangeCell(f.m, 2, 2, f.bed(2, 2), 1, 4, 1, 3);
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 3; ++j) {
                double expect = before(i, j, K);
                for (int q = 0; q < 4; ++q)
                    if (period > 10000 && i == ci[q] && j == cj[q] && upper[q] < 0.0)
                        expect = before(i, j, K + 1) + 0.97 * (before(i, j, K) - before(i, j, K + 1));
                EXPECT_NEAR(g.GridZ(i, j, K), expect, 1e-14) << period << " " << i << " " << j;
            }
    }
}

// Deposition is placed before erosion whatever the column order: with the bed at its non-erodible
// level, column (1, 1) can erode only what column (2, 1) deposited on their shared corners, which
// it could not if it came first.
TEST(BedChangePerColumn, DepositionComesBeforeErosion) {
    PerColumnCase f;
    Grid& g = f.m.grid;
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 3; ++j) g.GridPointFields(3, i, j) = 0.0;
    f.m.bed.Bmove[f.bed(1, 1)] = -0.01;
    f.m.bed.Bmove[f.bed(2, 1)] = 0.01;
    ASSERT_FALSE(test::endCodeOf(f.m, bedchangeGridUpdate));
    const Parameters& p = f.m.par;
    const double full = 1000.0 * g.GridCellArea(1, 1) * 0.01 * p.SedDensity * p.BedSolidFraction;
    EXPECT_GT(f.m.bed.BedMoveDefectAbs, 0.0);
    EXPECT_LT(f.m.bed.BedMoveDefectAbs, 0.99 * full);
    EXPECT_EQ(g.GridZ(0, 0, 1), 0.0);
    EXPECT_EQ(g.GridZ(0, 1, 1), 0.0);
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 3; ++j) EXPECT_GE(g.GridZ(i, j, 1), 0.0) << i << " " << j;
}

// Strong erosion (more than 0.9 of the top two layers' thickness) comes before the other
// erosion, and a column eroding exactly 0.9 of it counts with the other erosion. Column (2, 2)
// deposits on a bed at its non-erodible level; X = (1, 2) and Y = (2, 1) erode it and meet at
// its corner (1, 1): whichever comes first takes from that corner, so the level left at X's own
// corner (1, 2) tells the order. Y is strong in the first three rows.
TEST(BedChangePerColumn, StrongErosionFirstAndTheRatioNineTenthsIsNotStrong) {
    const auto cornerLeft = [](double layersX, double layersY) {
        PerColumnCase f;
        Grid& g = f.m.grid;
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 3; ++j) g.GridPointFields(3, i, j) = 0.0;
        auto& L = f.m.bed.BSedDistrib;
        const auto column = [&](int i, int j, double move, double layers) {
            const int b = f.bed(i, j);
            f.m.bed.Bmove[b] = move;
            L(0, 0, b) = L(1, 0, b) = 0.5 * layers;
        };
        column(2, 2, 4.0, 1.0);
        column(1, 2, -0.9, layersX);
        column(2, 1, -5.0, layersY);
        EXPECT_FALSE(test::endCodeOf(f.m, MoveBedPointsByColumn));
        return g.GridZ(1, 2, 1);
    };
    const double xAtNineTenths = cornerLeft(1.0, 1.0);  // X's ratio 0.9, Y's 5
    EXPECT_EQ(cornerLeft(2.0, 1.0), xAtNineTenths);     // X weak (0.45): Y first as well
    const double xFirst = cornerLeft(0.5, 100.0);      // X strong (1.8), Y weak (0.05)
    EXPECT_GT(xFirst, xAtNineTenths + 0.1);
    EXPECT_EQ(cornerLeft(0.5, 10.0), xFirst);           // Y weak (0.5)
}

}  // namespace
}  // namespace vemto
