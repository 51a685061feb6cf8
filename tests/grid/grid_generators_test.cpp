#include "grid/grid_generators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "app/editor_state.h"
#include "model/model.h"

namespace vemto {
namespace {

// One block of ni x nj plan cells; grid point (i, j) at (x0 + h i, y0 + h j), bed level i + 10 j.
void lattice(Model& m, int ni, int nj, double h = 1.0, double x0 = 0.0, double y0 = 0.0) {
    Grid& g = m.grid;
    g.GridX.allocate(0, ni + 1, 0, nj + 1);
    g.GridY.allocate(0, ni + 1, 0, nj + 1);
    g.GridZ.allocate(0, ni + 1, 0, nj + 1, 0, 3);
    for (int i = 0; i <= ni + 1; ++i)
        for (int j = 0; j <= nj + 1; ++j) {
            g.GridX(i, j) = x0 + h * i;
            g.GridY(i, j) = y0 + h * j;
            g.GridZ(i, j, 1) = i + 10.0 * j;
        }
    g.NoBlocks = 1;
    g.CurrentBlock = 1;
    BlockRecord& b = g.Blocks[1];
    b.BlockIFirst = 1;
    b.BlockILast = ni;
    b.BlockJFirst = 1;
    b.BlockJLast = nj;
}

void noMove(Model& m, int i, int j) { ASSERT_TRUE(appendNoMovePoint(m, i, j)); }

void expectPoint(const Model& m, int i, int j, double x, double y, double tol = 1e-12) {
    EXPECT_NEAR(m.grid.GridX(i, j), x, tol) << "x of (" << i << ", " << j << ")";
    EXPECT_NEAR(m.grid.GridY(i, j), y, tol) << "y of (" << i << ", " << j << ")";
}

// The boundary lines of a 6 x 4 block, displaced off their straight lines, become straight and
// evenly spaced between the corners (x, y and bed level), with CurrentBlock 0 meaning block 1;
// interior points stay.
TEST(InterpolateBlockGrid, WithoutAnchorsBoundaryLinesBecomeStraightAndEven) {
    Model m;
    lattice(m, 6, 4);
    m.grid.CurrentBlock = 0;
    auto& g = m.grid;
    for (int i = 1; i <= 5; ++i) g.GridY(i, 0) = 0.3 * i, g.GridX(i, 4) += 0.2, g.GridZ(i, 0, 1) = 99.0;
    for (int j = 1; j <= 3; ++j) g.GridX(0, j) = -0.5, g.GridY(6, j) += 0.25 * j;
    g.GridX(3, 2) = 3.4;  // interior
    InterpolateBlockGrid(m, m.grid.CurrentBlock);
    EXPECT_EQ(g.CurrentBlock, 1);
    for (int i = 0; i <= 6; ++i) {
        expectPoint(m, i, 0, i, 0.0);
        expectPoint(m, i, 4, i, 4.0);
        EXPECT_NEAR(g.GridZ(i, 0, 1), i, 1e-12);
    }
    for (int j = 0; j <= 4; ++j) expectPoint(m, 0, j, 0.0, j), expectPoint(m, 6, j, 6.0, j);
    EXPECT_EQ(g.GridX(3, 2), 3.4);
}

// A NoMove point on the lower line and a connection end on the right line each split their line
// into two straight, evenly spaced pieces.
TEST(InterpolateBlockGrid, AnchorsSplitTheirLines) {
    Model m;
    lattice(m, 6, 4);
    auto& g = m.grid;
    g.GridY(2, 0) = 1.0;  // anchor at (2, 0), off the line
    g.GridY(5, 0) = 7.0;  // moved back
    noMove(m, 2, 0);
    g.GridX(6, 1) = 9.0;  // connection end B at (6, 1)
    g.GridX(6, 3) = -3.0;
    ASSERT_TRUE(appendConnection(m, 20, 6, 20, 1));
    InterpolateBlockGrid(m, m.grid.CurrentBlock);
    expectPoint(m, 1, 0, 1.0, 0.5);
    expectPoint(m, 2, 0, 2.0, 1.0);
    for (int i = 3; i <= 5; ++i) expectPoint(m, i, 0, i, 1.0 - (i - 2) / 4.0);
    expectPoint(m, 6, 1, 9.0, 1.0);
    expectPoint(m, 6, 2, 9.0 - 3.0 / 3.0, 2.0);
    expectPoint(m, 6, 3, 9.0 - 6.0 / 3.0, 3.0);
}

// With partitions (F 308) line BlockIFirst is a boundary line; above 0, line BlockIFirst - 1 is not
// straightened.
TEST(InterpolateBlockGrid, PartitionsKeepTheFirstILines) {
    for (const int mpi : {1, 2}) {
        Model m;
        lattice(m, 6, 4);
        m.par.MpiNumber = mpi;
        m.grid.GridX(0, 2) = -1.0;  // on line i = BlockIFirst - 1
        m.grid.GridY(1, 0) = 0.5;   // on line j = 0: interior with one partition, a corner with two
        InterpolateBlockGrid(m, m.grid.CurrentBlock);
        EXPECT_EQ(m.grid.GridX(0, 2), -1.0) << mpi;
        EXPECT_EQ(m.grid.GridY(1, 0), mpi == 1 ? 0.0 : 0.5) << mpi;
    }
}

// TransfiniteI keeps a NoMove point on an interior I line and makes the line straight on both sides
// of it; TransfiniteJ moves that point onto its J line. Bed levels follow.
TEST(Transfinite, IKeepsNoMovePointsAndJMovesThem) {
    for (const bool alongI : {true, false}) {
        Model m;
        lattice(m, 4, 6);
        auto& g = m.grid;
        g.GridX(2, 2) = 2.6, g.GridY(2, 2) = 2.2;  // the NoMove point
        noMove(m, 2, 2);
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 5; ++j)
                if (i != 2 || j != 2) g.GridX(i, j) += 0.1 * j, g.GridY(i, j) -= 0.05 * i;
        if (alongI) {
            TransfiniteI(m, m.grid.CurrentBlock);
            expectPoint(m, 2, 2, 2.6, 2.2);
            expectPoint(m, 2, 1, 2.3, 1.1);
            for (int j = 3; j <= 5; ++j) expectPoint(m, 2, j, 2.6 - 0.6 * (j - 2) / 4.0, 2.2 + 3.8 * (j - 2) / 4.0);
            EXPECT_NEAR(g.GridZ(2, 4, 1), 22.0 + 40.0 * 2.0 / 4.0, 1e-12);
        } else {
            TransfiniteJ(m, m.grid.CurrentBlock);
            for (int i = 1; i <= 3; ++i)
                for (int j = 1; j <= 5; ++j) expectPoint(m, i, j, i, j);
        }
    }
}

// Smoothing and the elliptic generator (empty attraction table) leave a uniform lattice in place,
// the elliptic one with coordinates away from 0 too.
TEST(SmoothingAndElliptic, LeaveAUniformLatticeInPlace) {
    for (const bool elliptic : {false, true}) {
        Model m;
        lattice(m, 7, 5, 2.5, 100.0, 300.0);
        elliptic ? GenerateElliptic(m, m.grid.CurrentBlock) : SmoothBlockGrid(m, m.grid.CurrentBlock);
        for (int i = 0; i <= 7; ++i)
            for (int j = 0; j <= 5; ++j) expectPoint(m, i, j, 100.0 + 2.5 * i, 300.0 + 2.5 * j, 1e-9);
    }
}

// Smoothing brings displaced interior points back to the lattice, keeps the partition's first line
// (F 308 above 1), and keeps a NoMove point.
TEST(SmoothBlockGrid, RestoresDisplacedPointsAndKeepsFixedOnes) {
    for (const int mpi : {0, 2}) {
        Model m;
        lattice(m, 6, 6);
        m.par.MpiNumber = mpi;
        auto& g = m.grid;
        g.GridX(3, 3) = 3.7;
        g.GridY(1, 3) = 3.3;  // line BlockIFirst
        SmoothBlockGrid(m, m.grid.CurrentBlock);
        if (mpi == 0) {
            expectPoint(m, 3, 3, 3.0, 3.0, 1e-9);
            expectPoint(m, 1, 3, 1.0, 3.0, 1e-9);
        } else {
            EXPECT_EQ(g.GridY(1, 3), 3.3);
            EXPECT_GT(g.GridY(3, 3), 3.01);  // follows the kept line
        }
    }
    Model m;
    lattice(m, 6, 6);
    m.grid.GridX(4, 2) = 4.5, m.grid.GridY(4, 2) = 2.5;
    noMove(m, 4, 2);
    SmoothBlockGrid(m, m.grid.CurrentBlock);
    expectPoint(m, 4, 2, 4.5, 2.5, 0.0);
    EXPECT_GT(m.grid.GridX(3, 3), 3.01);  // pulled towards the fixed point
}

// An attraction to cross-section I = 5 (type 2) pulls the neighbouring I lines towards it; a NoMove
// point and the boundary stay.
TEST(GenerateElliptic, AttractionToACrossSectionPullsLinesTowardsIt) {
    Model m;
    lattice(m, 10, 6);
    noMove(m, 4, 1);
    ASSERT_TRUE(appendAttraction(m, Attraction{5, 3, 2, 1.0, 0.5}));
    GenerateElliptic(m, m.grid.CurrentBlock);
    const auto& g = m.grid;
    for (int j = 2; j <= 5; ++j) {
        EXPECT_GT(g.GridX(4, j), 4.0 + 1e-6) << j;
        EXPECT_LT(g.GridX(6, j), 6.0 - 1e-6) << j;
    }
    expectPoint(m, 4, 1, 4.0, 1.0);
    for (int i = 0; i <= 10; ++i) expectPoint(m, i, 0, i, 0.0), expectPoint(m, i, 6, i, 6.0);
    EXPECT_NEAR(g.EllipticWork1(4, 3), 0.2 * 10 * 6 / 100.0 * std::exp(-0.5), 1e-15);  // E = iL jL / (hi - lo)^2
}

// Where the Jacobian is zero (all points in one place) the point stays, without NaN.
TEST(GenerateElliptic, ZeroJacobianLeavesThePointUnmoved) {
    Model m;
    lattice(m, 4, 4, 0.0, 5.0, 5.0);
    m.grid.GridX(2, 2) = 6.0;
    GenerateElliptic(m, m.grid.CurrentBlock);
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) {
            ASSERT_FALSE(std::isnan(m.grid.GridX(i, j)));
            ASSERT_FALSE(std::isnan(m.grid.GridY(i, j)));
        }
    EXPECT_EQ(m.grid.GridX(1, 1), 5.0);
}

// NoMovePLine: A at (3, 5), B at (7, 5) places and fixes (4, 5), (5, 5), (6, 5); along J too; with
// fewer than two points, or on no common line, nothing happens; a full list refuses the appends.
TEST(GenerateNoMovePLine, PlacesAndFixesThePointsBetweenTheLastTwo) {
    Model m;
    lattice(m, 10, 10);
    auto& g = m.grid;
    g.GridY(7, 5) = 9.0, g.GridZ(7, 5, 1) = 0.0;
    noMove(m, 7, 5);
    EXPECT_EQ(GenerateNoMovePLine(m), 0);
    EXPECT_EQ(m.par.NoNoMovePoints, 1);
    noMove(m, 3, 5);
    EXPECT_EQ(GenerateNoMovePLine(m), 0);
    ASSERT_EQ(m.par.NoNoMovePoints, 5);
    for (int k = 3; k <= 5; ++k) {
        const int i = k + 1;
        EXPECT_EQ(m.par.NoMoveI[k], i);
        EXPECT_EQ(m.par.NoMoveJ[k], 5);
        expectPoint(m, i, 5, i, 5.0 + (i - 3));
        EXPECT_NEAR(g.GridZ(i, 5, 1), 53.0 - 53.0 * (i - 3) / 4.0, 1e-12);
    }
    noMove(m, 8, 2), noMove(m, 8, 5);
    g.GridX(8, 5) = 11.0;
    EXPECT_EQ(GenerateNoMovePLine(m), 0);
    EXPECT_EQ(m.par.NoNoMovePoints, 9);
    expectPoint(m, 8, 4, 8.0 + 3.0 * 2.0 / 3.0, 4.0);
    noMove(m, 1, 1);  // (8, 5) and (1, 1): no common line
    const double before = g.GridX(5, 3);
    EXPECT_EQ(GenerateNoMovePLine(m), 0);
    EXPECT_EQ(m.par.NoNoMovePoints, 10);
    EXPECT_EQ(g.GridX(5, 3), before);

    m.par.NoNoMovePoints = ParamsKWP::kNoMoveRoom - 1;  // room for one more
    m.par.NoMoveI[m.par.NoNoMovePoints - 1] = 0, m.par.NoMoveJ[m.par.NoNoMovePoints - 1] = 2;
    m.par.NoMoveI[m.par.NoNoMovePoints] = 4, m.par.NoMoveJ[m.par.NoNoMovePoints] = 2;
    EXPECT_EQ(GenerateNoMovePLine(m), 2);
    EXPECT_EQ(m.par.NoNoMovePoints, ParamsKWP::kNoMoveRoom);
    EXPECT_FALSE(appendNoMovePoint(m, 1, 1));
}

// CircleSector: three points on one I line on a circle of radius 10 put the points between the
// first and the third on that circle, at equal angles counter-clockwise from the first.
TEST(GenerateCircleSector, PutsThePointsOnTheCircleThroughTheThree) {
    Model m;
    lattice(m, 4, 8);
    auto& g = m.grid;
    const double xc = 50.0, yc = -20.0, R = 10.0, deg = std::numbers::pi / 180.0;
    auto put = [&](int j, double angle) {
        g.GridX(2, j) = xc + R * std::cos(angle * deg);
        g.GridY(2, j) = yc + R * std::sin(angle * deg);
    };
    put(1, 100.0), put(3, 130.0), put(7, 190.0);
    noMove(m, 2, 1), noMove(m, 2, 3), noMove(m, 2, 7);
    const double bed = g.GridZ(2, 4, 1);
    GenerateCircleSector(m);
    for (int j = 2; j <= 6; ++j) {
        const double a = (100.0 + 15.0 * (j - 1)) * deg;
        expectPoint(m, 2, j, xc + R * std::cos(a), yc + R * std::sin(a), 1e-9);
    }
    EXPECT_EQ(g.GridZ(2, 4, 1), bed);
    EXPECT_EQ(m.par.NoNoMovePoints, 3);

    // Three points on one J line change nothing.
    Model n;
    lattice(n, 8, 4);
    noMove(n, 1, 2), noMove(n, 3, 2), noMove(n, 7, 2);
    n.grid.GridY(1, 2) = 2.5;
    GenerateCircleSector(n);
    for (int i = 0; i <= 8; ++i) EXPECT_EQ(n.grid.GridY(i, 2), i == 1 ? 2.5 : 2.0);
}

// Rotation turns the block's points by 5 degrees about grid point (BlockILast / 2 + 1,
// BlockJLast / 2 + 1); Rotate+ then Rotate- returns every point within 1e-9; bed levels stay.
TEST(RotateBlockGrid, TurnsAboutTheMiddlePointAndBack) {
    Model m;
    lattice(m, 6, 4, 1.0, 100.0, 50.0);
    m.grid.GridX(5, 1) = 104.3;
    Model before;
    lattice(before, 6, 4, 1.0, 100.0, 50.0);
    before.grid.GridX(5, 1) = 104.3;
    RotateBlockGrid(m, 0, kRotationStep);
    const double c = std::cos(kRotationStep), s = std::sin(kRotationStep);
    expectPoint(m, 4, 3, 104.0, 53.0);  // the centre
    expectPoint(m, 6, 3, 104.0 + 2.0 * c, 53.0 + 2.0 * s, 1e-12);
    expectPoint(m, 4, 0, 104.0 + 3.0 * s, 53.0 - 3.0 * c, 1e-12);
    EXPECT_EQ(m.grid.GridZ(6, 3, 1), before.grid.GridZ(6, 3, 1));
    RotateBlockGrid(m, 1, -kRotationStep);
    for (int i = 0; i <= 6; ++i)
        for (int j = 0; j <= 4; ++j) expectPoint(m, i, j, before.grid.GridX(i, j), before.grid.GridY(i, j), 1e-9);
}

// Surface from points: strict inside test (edges and outside points keep their levels), the plane
// through the triangle's corners into the surface level and the entry above it, the last triangle of
// the strip wins, three points on a line change nothing, and the bed stays.
TEST(GenerateSurfaceFromPoints, PlaneOfTheLastTriangleContainingThePoint) {
    struct Case {
        std::vector<SurfacePointXYZ> points;
        double px, py, level;  // -5: unchanged
    } cases[] = {
        {{{0, 0, 10}, {100, 0, 12}, {0, 100, 14}}, 10, 10, 10.6},
        {{{0, 0, 10}, {100, 0, 12}, {0, 100, 14}}, 50, 0, -5},
        {{{0, 0, 10}, {100, 0, 12}, {0, 100, 14}}, 0, 0, -5},
        {{{0, 0, 10}, {100, 0, 12}, {0, 100, 14}}, 200, 200, -5},
        {{{0, 0, 10}, {100, 0, 12}, {0, 100, 14}, {10, 10, 2.6}}, 30, 30, 7.8},
        {{{0, 0, 10}, {50, 50, 12}, {100, 100, 14}}, 30, 30, -5},
    };
    for (const Case& c : cases) {
        Model m;
        lattice(m, 1, 1);
        m.par.NoGridLinesK = 2;
        for (int k = 2; k <= 3; ++k) m.grid.GridZ(1, 1, k) = -5.0;
        m.grid.GridX(1, 1) = c.px, m.grid.GridY(1, 1) = c.py;
        const double bed = m.grid.GridZ(1, 1, 1);
        GenerateSurfaceFromPoints(m, c.points.data(), static_cast<int>(c.points.size()));
        EXPECT_NEAR(m.grid.GridZ(1, 1, 2), c.level, 1e-9) << c.px << " " << c.py;
        EXPECT_NEAR(m.grid.GridZ(1, 1, 3), c.level, 1e-9) << c.px << " " << c.py;
        EXPECT_EQ(m.grid.GridZ(1, 1, 1), bed);
    }
}

}  // namespace
}  // namespace vemto
