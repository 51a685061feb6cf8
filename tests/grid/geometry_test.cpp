/*
 * Tests of metric, the routine that turns corner points into cell and surface geometry. Each test
 * builds a small grid, either single cells through the cell buffer with addCell or channels of
 * columns through the channel fixture, then runs metric through endCodeOf. An empty result means
 * metric returned; -1 means it stopped the run. The tests then check cell sizes, centres, areas
 * and volumes, surface areas, normals, side codes, far cells and weights, or the report written to
 * "boogie". Cases that need a fresh grid make their own ScratchDir and Model inside the loop, so
 * one case cannot leak into the next.
 */
#include "grid/geometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "grid/cell_builder.h"
#include "grid/channel_fixture.h"
#include "grid/water_columns.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::GridSize;

// A corner or centre position in metres.
struct Point3 {
    double x, y, z;
};

// One cell with the given corners 1..8 (index 0 unused), made through the cell buffer.
int addCell(Model& m, const std::array<Point3, 9>& corner) {
    // Cleared before each cell because one model can take several addCell calls, as the
    // connecting-surfaces test does with two cubes.
    clearCellBuffer(m);
    Grid& g = m.grid;
    // Slot 0 of the corner array is skipped, since the buffer's corners are numbered 1 to 8.
    for (int c = 1; c <= 8; ++c) {
        g.NewCellX[static_cast<std::size_t>(c)] = corner[static_cast<std::size_t>(c)].x;
        g.NewCellY[static_cast<std::size_t>(c)] = corner[static_cast<std::size_t>(c)].y;
        g.NewCellZ[static_cast<std::size_t>(c)] = corner[static_cast<std::size_t>(c)].z;
    }
    // NoCells is raised before AddCell, so the first call on a freshly prepared model makes cell
    // 1, which the reports below name.
    const int cell = ++g.NoCells;
    AddCell(m, cell);
    return cell;
}

// Entry 0 is filler. Corners 1 to 4 make the lower face at z = 0, counter-clockwise seen from
// above. Corners 5 to 8 sit directly over them at z = 1.
std::array<Point3, 9> unitCube() {
    return {Point3{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
}

// The centre of a surface: the mean of its four corners.
Point3 surfaceCentre(const Grid& g, int s) {
    // surfacePointMap takes a non-const Grid; the cast only lets it be called, and the points are
    // only read.
    Grid& gg = const_cast<Grid&>(g);
    Point3 c{0, 0, 0};
    // Each slot picks the map that holds one corner of the surface. For the top of the unit cube
    // the mean is (0.5, 0.5, 1).
    for (int slot = 1; slot <= 4; ++slot) {
        const int p = surfacePointMap(gg, slot)[s];
        c.x += 0.25 * g.Px[p];
        c.y += 0.25 * g.Py[p];
        c.z += 0.25 * g.Pz[p];
    }
    return c;
}

// Dot product of the step from one point to another with the surface normal (FbedVecX, FbedVecY,
// FdistZ). It is positive when the step goes the way the normal points.
double along(const Grid& g, int s, Point3 from, Point3 to) {
    return g.FbedVecX[s] * (to.x - from.x) + g.FbedVecY[s] * (to.y - from.y) + g.FdistZ[s] * (to.z - from.z);
}

Point3 centreOf(const Grid& g, int c) { return {g.Cxcenter[c], g.Cycenter[c], g.Czcenter[c]}; }

class Geometry : public ::testing::Test {
protected:
    // Every test starts from a fresh scratch directory and a model of the default grid size.
    void SetUp() override { test::prepareModel(m, dir, GridSize{}); }
    std::optional<int> runMetric() { return test::endCodeOf(m, [](Model& mm) { metric(mm); }); }

    test::ScratchDir dir;
    Model m;
};

TEST_F(Geometry, UnitCubeHasUnitSizesAreasAndOutwardOrForwardNormals) {
    const int c = addCell(m, unitCube());
    ASSERT_EQ(runMetric(), std::nullopt);
    const Grid& g = m.grid;
    // Each edge of the unit cube is one axis of length 1, so the three diagonal derivatives are 1.
    EXPECT_DOUBLE_EQ(g.Cdxdi[c], 1.0);
    EXPECT_DOUBLE_EQ(g.Cdydj[c], 1.0);
    EXPECT_DOUBLE_EQ(g.Cdzdk[c], 1.0);
    // The edges are exactly axis-aligned, so the cross derivatives must be exactly 0, not only
    // nearly 0.
    for (double d : {g.Cdydi[c], g.Cdzdi[c], g.Cdxdj[c], g.Cdzdj[c], g.Cdxdk[c], g.Cdydk[c]}) EXPECT_EQ(d, 0.0);
    // The distances from the centre to the faces, and the centre coordinates themselves, are half
    // the unit edge.
    for (double d : {g.Cidist[c], g.Cjdist[c], g.Ckdist[c], g.Cxcenter[c], g.Cycenter[c], g.Czcenter[c]})
        EXPECT_DOUBLE_EQ(d, 0.5);
    for (double a : {g.Careax[c], g.Careay[c], g.Careaz[c], g.Cvolume[c]}) EXPECT_DOUBLE_EQ(a, 1.0);

    // The normal of a surface points towards increasing i, j or k, whichever side the cell is on.
    // The cell's side code therefore lands in Ftype1 for east, north and top, and in Ftype2
    // otherwise. The other type is 0 because no neighbour exists.
    struct Side {
        int code;
        std::array<double, 3> normal;  // towards increasing i, j or k
        bool cellIsFirst;              // the cell is Fcell1 of its east, north and top surfaces
    };
    const Side sides[] = {{SideSouth, {0, 1, 0}, false}, {SideEast, {1, 0, 0}, true}, {SideNorth, {0, 1, 0}, true},
                          {SideWest, {1, 0, 0}, false},  {SideBottom, {0, 0, 1}, false}, {SideTop, {0, 0, 1}, true}};
    for (const Side& side : sides) {
        SCOPED_TRACE(side.code);
        const int s = surfaceMap(m.grid, side.code)[c];
        EXPECT_DOUBLE_EQ(g.Farea[s], 1.0);
        EXPECT_DOUBLE_EQ(g.FbedVecX[s], side.normal[0]);
        EXPECT_DOUBLE_EQ(g.FbedVecY[s], side.normal[1]);
        EXPECT_DOUBLE_EQ(g.FdistZ[s], side.normal[2]);
        EXPECT_DOUBLE_EQ(g.FareaX[s], side.normal[0]);
        EXPECT_DOUBLE_EQ(g.FareaY[s], side.normal[1]);
        EXPECT_DOUBLE_EQ(g.FareaZ[s], side.normal[2]);
        EXPECT_EQ(side.cellIsFirst ? g.Ftype1[s] : g.Ftype2[s], side.code);
        EXPECT_EQ(side.cellIsFirst ? g.Ftype2[s] : g.Ftype1[s], 0);
        // The weight on the cell's own side is its centre-to-face distance, 0.5 here.
        EXPECT_DOUBLE_EQ(side.cellIsFirst ? g.Fweight1[s] : g.Fweight2[s], 0.5);
    }
}

TEST_F(Geometry, ShearedHexahedronHasExactVolumeAreasAndNormals) {
    // A parallelogram in plan under a plane top z = 1 + x / 2: vertical edges, a sloping top.
    auto top = [](double x) { return 1.0 + 0.5 * x; };
    // The base corners (0,0), (2,0), (3,1) and (1,1) form a parallelogram of base 2 and height 1,
    // so its area is 2.
    const int c = addCell(m, {Point3{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 1, 0}, {0, 0, top(0)},
                              {2, 0, top(2)}, {3, 1, top(3)}, {1, 1, top(1)}});
    ASSERT_EQ(runMetric(), std::nullopt);
    const Grid& g = m.grid;
    // Base area 2 times the height at the centroid (x = 1.5).
    EXPECT_DOUBLE_EQ(g.Careaz[c], 2.0);
    // The top is linear, so the volume is 2 × top(1.5) = 2 × 1.75 = 3.5.
    EXPECT_DOUBLE_EQ(g.Cvolume[c], 2.0 * top(1.5));
    EXPECT_DOUBLE_EQ(g.Cdxdi[c], 2.0);
    // The i edges rise by 0 at the bottom and by top(2) − top(0) = 1 at the top, a mean of 0.5.
    EXPECT_DOUBLE_EQ(g.Cdzdi[c], 0.5);
    // The j edge runs from (0,0) to (1,1), one metre in both x and y.
    EXPECT_DOUBLE_EQ(g.Cdxdj[c], 1.0);
    EXPECT_DOUBLE_EQ(g.Cdydj[c], 1.0);
    // 2 × Ckdist is the cell's mean height. Careay is the 2 m extent in x times that height.
    // Careax uses the √2 length of the j edge.
    EXPECT_DOUBLE_EQ(g.Careay[c], 2.0 * 2.0 * g.Ckdist[c]);
    EXPECT_DOUBLE_EQ(g.Careax[c], 2.0 * std::sqrt(2.0) * g.Ckdist[c]);

    struct Face {
        int side;
        double area;
        std::array<double, 3> normal;
    };
    // r2 is the length of the j edge. r125 is the length of (−0.5, 0, 1), the unnormalised normal
    // of the top plane.
    const double r2 = std::sqrt(2.0), r125 = std::sqrt(1.25);
    // East runs from (2,0) to (3,1), along (1,1)/√2, so its plan normal is (1,−1)/√2. Its area is
    // √2 × (2 + 2.5) / 2. The top is the base of 2 stretched by the factor r125 ≈ 1.118 of its
    // slope.
    const Face faces[] = {
        {SideEast, r2 * (top(2) + top(3)) / 2, {1 / r2, -1 / r2, 0}},   // trapezoid between x = 2 and x = 3
        {SideWest, r2 * (top(0) + top(1)) / 2, {1 / r2, -1 / r2, 0}},
        {SideSouth, 2.0 * (top(0) + top(2)) / 2, {0, 1, 0}},
        {SideNorth, 2.0 * (top(1) + top(3)) / 2, {0, 1, 0}},
        {SideBottom, 2.0, {0, 0, 1}},
        {SideTop, 2.0 * r125, {-0.5 / r125, 0, 1 / r125}},  // the plane z = 1 + x / 2
    };
    for (const Face& f : faces) {
        SCOPED_TRACE(f.side);
        const int s = surfaceMap(m.grid, f.side)[c];
        EXPECT_NEAR(g.Farea[s], f.area, 1e-12);
        EXPECT_NEAR(g.FbedVecX[s], f.normal[0], 1e-12);
        EXPECT_NEAR(g.FbedVecY[s], f.normal[1], 1e-12);
        EXPECT_NEAR(g.FdistZ[s], f.normal[2], 1e-12);
        // FareaZ is the area times the z part of the normal: 0 for the four sides and 2 for both
        // bottom and top.
        EXPECT_NEAR(g.FareaZ[s], f.area * f.normal[2], 1e-12);
    }
}

TEST_F(Geometry, ChannelVolumesSumToTheWaterVolumeAndNormalsPointFromCell1ToCell2) {
    struct Case {
        const char* name;
        std::function<double(int, int)> depth;  // at grid point (i, j)
        double water;                           // volume of water over the 4 x 3 columns of 2 m x 1 m
    };
    // Depth is given at grid points i = 0..4. On the slope the four columns have mean depths
    // 1.125, 1.375, 1.625 and 1.875, which average to 1.5, the same as the uniform case.
    const Case cases[] = {
        {"uniform depth", [](int, int) { return 1.5; }, 4 * 3 * 2.0 * 1.5},
        // A bed sloping along i: the mean depth is the depth at the channel's middle (i = 2).
        {"sloping bed", [](int i, int) { return 1.0 + 0.25 * i; }, 4 * 3 * 2.0 * 1.5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        test::ScratchDir d;
        Model mm;
        test::prepareModel(mm, d, GridSize{});
        ASSERT_TRUE(test::buildChannel(mm, 4, 3, [](int, int) { return 3; }, k.depth, 2.0, 1.0));
        ASSERT_EQ(test::endCodeOf(mm, [](Model& x) { metric(x); }), std::nullopt);
        const Grid& g = mm.grid;
        // 4 × 3 columns of 3 cells each.
        ASSERT_EQ(g.NoCells, 36);
        double volume = 0.0;
        for (int c = 1; c <= g.NoCells; ++c) volume += g.Cvolume[c];
        EXPECT_NEAR(volume, k.water, 1e-12);

        // For every surface, the normal must point from the side-1 cell to the face centre and
        // from there on to the side-2 cell.
        for (int s = 1; s <= g.NoSurfaces; ++s) {
            SCOPED_TRACE(s);
            const int c1 = g.Fcell1[s], c2 = g.Fcell2[s];
            const Point3 f = surfaceCentre(g, s);
            // Every side of the surface that has a cell has the side code of that cell's map.
            if (c1 > 0) {
                EXPECT_GT(along(g, s, centreOf(g, c1), f), 0.0);
                // Ftype1 names the map of cell c1 in which s appears, so looking it up must give s
                // back.
                EXPECT_EQ(surfaceMap(const_cast<Grid&>(g), g.Ftype1[s])[c1], s);
            }
            if (c2 > 0) {
                EXPECT_GT(along(g, s, f, centreOf(g, c2)), 0.0);
                EXPECT_EQ(surfaceMap(const_cast<Grid&>(g), g.Ftype2[s])[c2], s);
            }
            if (c1 > 0 && c2 > 0) {
                EXPECT_GT(along(g, s, centreOf(g, c1), centreOf(g, c2)), 0.0);
            }
            // A side code of 0 marks exactly a side without a cell.
            EXPECT_EQ(g.Ftype1[s] == 0, c1 == 0);
            EXPECT_EQ(g.Ftype2[s] == 0, c2 == 0);
        }
    }
}

TEST_F(Geometry, FarCellsAndWeightsOfAnInteriorSurface) {
    // Three columns of one cell, 2 m long in i, so each cell's Cidist is 1.
    ASSERT_TRUE(test::buildChannel(m, 3, 1, 1, 1.0, 2.0, 1.0));
    ASSERT_EQ(runMetric(), std::nullopt);
    const Grid& g = m.grid;
    // The surface between the columns 2 and 3: cell 2 on side 1, cell 3 on side 2.
    const int s = g.Csurfe[2];
    EXPECT_EQ(g.Fcell1[s], 2);
    EXPECT_EQ(g.Fcell2[s], 3);
    EXPECT_EQ(g.Ftype1[s], SideEast);
    EXPECT_EQ(g.Ftype2[s], SideWest);
    // The far cell on each side is the next cell away along i: cell 1 west of cell 2, and none
    // east of cell 3.
    EXPECT_EQ(g.Fcell1far[s], 1);  // beyond cell 2, away from the surface
    EXPECT_EQ(g.Fcell2far[s], 0);
    // Each weight equals the centre-to-face distance of the cell on that side, 1 m here.
    EXPECT_DOUBLE_EQ(g.Fweight1[s], 1.0);
    EXPECT_DOUBLE_EQ(g.Fweight2[s], 1.0);
}

TEST_F(Geometry, BoundarySideKeepsItsEarlierFarCellAndWeight) {
    // One cell alone, so its east surface has no cell on side 2.
    ASSERT_TRUE(test::buildChannel(m, 1, 1, 1, 1.0));
    const int s = m.grid.Csurfe[1];
    // Values planted before metric. Since side 2 has no cell, metric leaves them as they are.
    m.grid.Fcell2far[s] = 77;
    m.grid.Fweight2[s] = 9.5;
    ASSERT_EQ(runMetric(), std::nullopt);
    EXPECT_EQ(m.grid.Ftype2[s], 0);
    EXPECT_EQ(m.grid.Fcell2far[s], 77);
    EXPECT_EQ(m.grid.Fweight2[s], 9.5);
}

TEST_F(Geometry, ColumnOrderListsEveryColumnBottomUpWithIOuter) {
    // Cells are numbered j outer, i inner; the list runs i outer, j inner.
    ASSERT_TRUE(test::buildChannel(m, 2, 2, [](int i, int j) { return i == 2 && j == 1 ? 0 : 2; },
                                   [](int, int) { return 1.0; }));
    ASSERT_EQ(runMetric(), std::nullopt);
    // Columns (1,1): 1, 2; (2,1): dry; (1,2): 3, 4; (2,2): 5, 6.
    const int expected[] = {0, 1, 2, 3, 4, 5, 6, 0};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(m.grid.Ci_level[k], expected[k]) << k;

    // Without a grid block of its own (every record appended) the list is empty.
    m.grid.Blocks[1].BlockExtra = 1;
    ASSERT_EQ(runMetric(), std::nullopt);
    EXPECT_EQ(m.grid.Ci_level[1], 0);
}

// Corners 2 and 4 (and 6 and 8) swapped: the lower face runs clockwise, the cell is inside out.
void turnInsideOut(Grid& g, int c) {
    // Only the cell's corner point numbers are swapped; the points and the neighbouring cells are
    // left unchanged.
    std::swap(g.Cpoint2[c], g.Cpoint4[c]);
    std::swap(g.Cpoint6[c], g.Cpoint8[c]);
}

TEST_F(Geometry, CellTurnedInsideOutStopsWithTheZeroVolumeReport) {
    // Two columns of one cell, 1 m deep.
    ASSERT_TRUE(test::buildChannel(m, 2, 1, 1, 1.0));
    ASSERT_EQ(runMetric(), std::nullopt);
    // The grid goes through metric and the column rebuild while still sound. Only then is cell 2
    // spoiled, so the second metric call is the one that stops.
    ASSERT_EQ(test::endCodeOf(m, [](Model& x) { RebuildColumnsAndInterpolate(x); }), std::nullopt);
    // Iter is set so its value can be found in the report.
    m.run.Iter = 7;
    turnInsideOut(m.grid, 2);
    // The log is emptied, so the read below holds only this report.
    dir.write("boogie", "");
    EXPECT_EQ(runMetric(), -1);
    // Cell 2 of column (2, 1): corners at x 1, 1, 2, 2 and y 0, 1, 1, 0, bed -1, surface 0.
    EXPECT_EQ(dir.read("boogie"),
              "In metric, Error for cell 2, zero volume: -1.000000\n"
              " Bed cell 2\n"
              "Cell indexes: i=2, j=1\n"
              "Iter = 7\n"
              "idist,jdist,kdist = 0.500000 0.500000 0.500000\n"
              "Careax = 1.000000, Careay = 1.000000, Careaz = -1.000000\n"
              "Coordinates: x: 1.000000 1.000000 2.000000 2.000000\n"
              "Coordinates: x: 1.000000 1.000000 2.000000 2.000000\n"
              "Coordinates: y: 0.000000 1.000000 1.000000 0.000000\n"
              "Coordinates: y: 0.000000 1.000000 1.000000 0.000000\n"
              "Coordinates: z: -1.000000 -1.000000 -1.000000 -1.000000\n"
              "Coordinates: z: 0.000000 0.000000 0.000000 0.000000\n");
}

TEST_F(Geometry, ZeroVolumeLimitAndCoordinatesThatAreNoNumbers) {
    struct Case {
        const char* name;
        double height;  // of a cell over a unit square: its volume
        bool stops;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The limit lies between 0.5e-30 and 2e-30. A NaN or infinite height also stops the run, since
    // neither is a finite volume.
    const Case cases[] = {{"volume 2e-30", 2e-30, false}, {"volume 0.5e-30", 0.5e-30, true},
                          {"flat", 0.0, true},           {"NaN", nan, true},
                          {"infinite", inf, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        test::ScratchDir d;
        Model mm;
        test::prepareModel(mm, d, GridSize{});
        auto cube = unitCube();
        // Only the upper corners move, so over the unit square the volume equals the height.
        for (int c = 5; c <= 8; ++c) cube[static_cast<std::size_t>(c)].z = k.height;
        addCell(mm, cube);
        EXPECT_EQ(test::endCodeOf(mm, [](Model& x) { metric(x); }), k.stops ? std::optional(-1) : std::nullopt);
        // rfind with position 0 is a prefix test on the log.
        EXPECT_EQ(d.read("boogie").rfind("In metric, Error for cell 1, zero volume: ", 0) == 0, k.stops);
    }
}

TEST_F(Geometry, LeaningVerticalEdgesStopWithTheSkewReport) {
    struct Case {
        double shift;  // of the upper face in x
        bool stops;
    };
    // The limit on the lean lies between 0.5e-7 and 2e-7. It holds for both signs.
    for (const Case& k : {Case{0.5e-7, false}, Case{2e-7, true}, Case{-2e-7, true}}) {
        SCOPED_TRACE(k.shift);
        test::ScratchDir d;
        Model mm;
        test::prepareModel(mm, d, GridSize{});
        auto cube = unitCube();
        // The upper face shifts in x, so Cdxdk becomes the shift and Cdydk stays 0.
        for (int c = 5; c <= 8; ++c) cube[static_cast<std::size_t>(c)].x += k.shift;
        addCell(mm, cube);
        mm.run.Iter = 3;
        EXPECT_EQ(test::endCodeOf(mm, [](Model& x) { metric(x); }), k.stops ? std::optional(-1) : std::nullopt);
        if (!k.stops) continue;
        const std::string log = d.read("boogie");
        const std::string head = "In metric, Error for cell 1, skewed in horizontal direction\nIter = 3\n" +
                                 format("Cdxdk,Cdydk = %lf %lf\n", k.shift, 0.0) +
                                 "Both these numbers should have very small values\n";
        // The head of the log must be exactly this text, with the shift printed through %lf.
        EXPECT_EQ(log.rfind(head, 0), 0u) << log;
        // Corners by vertical edges: 1, 5, 2, 6, ...; then the point numbers 1 to 8; then links.
        EXPECT_NE(log.find("with origo close to the work area\n"), std::string::npos);
        // Corners are listed by vertical edge, so point 5, over point 1, follows it.
        EXPECT_NE(log.find("Coordinates: x and y values for the eight corners of the cell: \n"
                           "Point 1: 0.000000 0.000000\n" +
                           format("Point 5: %lf 0.000000\n", k.shift) + "Point 2: 1.000000 0.000000\n"),
                  std::string::npos);
        EXPECT_NE(log.find("Indexes for pointers to cells: \nPoint 1: 1\nPoint 2: 2\n"), std::string::npos);
        EXPECT_NE(log.find("Neighbour cells: \nNorth: 0, South: 0, East: 0, West: 0, Top: 0, Bottom: 0\n"),
                  std::string::npos);
    }
}

TEST_F(Geometry, UpperFaceBelowTheLowerIsReportedAndTheRunGoesOn) {
    auto cube = unitCube();
    // Upper corners at z = −0.5, below the lower face at 0, give Cdzdk = −0.5.
    for (int c = 5; c <= 8; ++c) cube[static_cast<std::size_t>(c)].z = -0.5;
    addCell(m, cube);
    m.run.Iter = 2;
    // This fault is reported but metric still returns.
    ASSERT_EQ(runMetric(), std::nullopt);
    EXPECT_EQ(m.grid.Cdzdk[1], -0.5);
    EXPECT_EQ(dir.read("boogie"),
              "In metric, Error for cell 1, negative vertical direction\n"
              "Iter = 2\n"
              "Cdzdk = -5.000000e-01\n"
              "Ccellb = 0\n"
              "Ckdist[Ccellt[ll]] = 0.000000e+00\n"
              "Point 1: 0.000000 0.000000 0.000000e+00\n"
              "Point 5: 0.000000 0.000000 -5.000000e-01\n"
              "Point 2: 1.000000 0.000000 0.000000e+00\n"
              "Point 6: 1.000000 0.000000 -5.000000e-01\n"
              "Point 3: 1.000000 1.000000 0.000000e+00\n"
              "Point 7: 1.000000 1.000000 -5.000000e-01\n"
              "Point 4: 0.000000 1.000000 0.000000e+00\n"
              "Point 8: 0.000000 1.000000 -5.000000e-01\n"
              "2D cell indexes: 0 0\n");
}

TEST_F(Geometry, MapsNamingMissingPointsOrCellsStopTheRun) {
    struct Case {
        const char* name;
        std::function<void(Grid&)> spoil;
        const char* message;
    };
    // Each case spoils one map entry of a sound unit cube, which has 8 points and 6 surfaces. The
    // report must name exactly that entry.
    const Case cases[] = {
        {"corner point 0", [](Grid& g) { g.Cpoint3[1] = 0; },
         "In metric, Error for cell 1: corner 3 has point number 0, outside 1..8\n"},
        {"surface point beyond the points", [](Grid& g) { g.Fpoint4[2] = 9; },
         "In metric, Error for surface 2: corner 4 has point number 9, outside 1..8\n"},
        {"surface cell beyond the cells", [](Grid& g) { g.Fcell2[1] = 5; },
         "In metric, Error for surface 1: cell number 5 outside 1..1\n"},
        {"more cells than the arrays hold", [](Grid& g) { g.NoCells = 5000; },
         "In metric, Error: the grid of 5000 cells, 6 surfaces and 8 points does not fit the grid arrays\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        test::ScratchDir d;
        Model mm;
        test::prepareModel(mm, d, GridSize{});
        addCell(mm, unitCube());
        k.spoil(mm.grid);
        EXPECT_EQ(test::endCodeOf(mm, [](Model& x) { metric(x); }), -1);
        EXPECT_EQ(d.read("boogie"), k.message);
    }
}

// With threads (F 206) the geometry is formed on the threads and checked in cell and surface
// order: the same values bit for bit, and the same first fault in the log, as without threads.
TEST_F(Geometry, ThreadsGiveTheSameGeometryAndTheSameFirstFault) {
    struct Case {
        const char* name;
        std::function<void(Grid&)> spoil;
    };
    const Case cases[] = {
        {"sound grid", nullptr},
        {"cell 3 inside out", [](Grid& g) { turnInsideOut(g, 3); }},
        {"cell 20 has corner point 0", [](Grid& g) { g.Cpoint3[20] = 0; }},
        {"cell 9 inside out before cell 20's broken corner",
         [](Grid& g) {
             turnInsideOut(g, 9);
             g.Cpoint3[20] = 0;
         }},
        {"cell 20's broken corner before cell 30 inside out",
         [](Grid& g) {
             g.Cpoint3[20] = 0;
             turnInsideOut(g, 30);
         }},
        {"surface 40 names a point beyond the grid", [](Grid& g) { g.Fpoint2[40] = g.NoPoints + 1; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Index 0 holds the run without threads, index 1 the run with 4 threads.
        std::string logs[2];
        std::optional<int> ends[2];
        std::vector<std::vector<double>> values[2];
        for (int run = 0; run < 2; ++run) {
            test::ScratchDir d;
            Model mm;
            test::prepareModel(mm, d, GridSize{});
            // 5 × 4 columns of 3 cells, 60 cells. The bed varies in both i and j, so no two
            // columns are alike.
            ASSERT_TRUE(test::buildChannel(mm, 5, 4, [](int, int) { return 3; },
                                           [](int i, int j) { return 1.0 + 0.1 * i + 0.03 * j * j; }, 2.0, 1.0));
            if (k.spoil) k.spoil(mm.grid);
            mm.par.NoThreads = run == 0 ? 0 : 4;
            ends[run] = test::endCodeOf(mm, [](Model& x) { metric(x); });
            logs[run] = d.read("boogie");
            const Grid& g = mm.grid;
            // Slot 0 is skipped, because cells and surfaces are numbered from 1.
            for (const Array1<double>* a : {&g.Cvolume, &g.Cidist, &g.Ckdist, &g.Czcenter, &g.Careax, &g.Cdzdi})
                values[run].push_back(std::vector<double>(a->data() + 1, a->data() + 1 + g.NoCells));
            for (const Array1<double>* a : {&g.Farea, &g.FareaX, &g.FdistZ, &g.Fweight1, &g.Fweight2})
                values[run].push_back(std::vector<double>(a->data() + 1, a->data() + 1 + g.NoSurfaces));
        }
        EXPECT_EQ(ends[0], k.spoil ? std::optional(-1) : std::nullopt);
        EXPECT_EQ(ends[1], ends[0]);
        EXPECT_EQ(logs[1], logs[0]);
        // Values are compared only when the run went through; after a stop, only the end code and
        // the log must match.
        if (!ends[0]) {
            EXPECT_EQ(values[1], values[0]);
        }
    }
}

TEST_F(Geometry, DegenerateCellVariants) {
    struct Case {
        int option;
        double sharedArea, volume1;
    };
    // Two unit cells side by side in i, both degenerate: the surface between them is doubled once
    // from each cell with option 2.
    for (const Case& k : {Case{0, 1.0, 1.0}, Case{2, 4.0, 1.0}, Case{3, 1.0, 2.0}}) {
        SCOPED_TRACE(k.option);
        test::ScratchDir d;
        Model mm;
        test::prepareModel(mm, d, GridSize{});
        ASSERT_TRUE(test::buildChannel(mm, 2, 1, 1, 1.0));
        // Both cells are marked, so the shared surface is treated from both sides.
        mm.grid.Ctrekant[1] = mm.grid.Ctrekant[2] = 1;
        mm.par.OptionF235 = k.option;
        ASSERT_EQ(test::endCodeOf(mm, [](Model& x) { metric(x); }), std::nullopt);
        const int shared = mm.grid.Csurfe[1];
        // With option 2 the shared area of 1 is doubled twice, giving 4. With option 3 the cell
        // volume is doubled instead, giving 2.
        EXPECT_DOUBLE_EQ(mm.grid.Farea[shared], k.sharedArea);
        EXPECT_DOUBLE_EQ(mm.grid.FareaX[shared], 1.0);  // the area vector keeps the plain area
        EXPECT_DOUBLE_EQ(mm.grid.Farea[mm.grid.Csurfw[1]], 1.0);  // a boundary side is not doubled
        EXPECT_DOUBLE_EQ(mm.grid.Cvolume[1], k.volume1);
    }

    // Option 22: the projected areas become the larger face areas of the cell.
    ASSERT_TRUE(test::buildChannel(m, 1, 1, 1, 1.0, 2.0, 3.0));
    m.grid.Ctrekant[1] = 1;
    m.par.OptionF235 = 22;
    ASSERT_EQ(runMetric(), std::nullopt);
    EXPECT_DOUBLE_EQ(m.grid.Careax[1], 3.0);  // east and west faces: 3 m wide, 1 m high
    EXPECT_DOUBLE_EQ(m.grid.Careay[1], 2.0);
}

TEST_F(Geometry, SplitFacesNameTheFacingCellsOfTheCoarseSide) {
    test::ScratchDir d;
    Model mm;
    mm.par.SplitFaceFlag = 1;
    test::prepareModel(mm, d, GridSize{});
    // Column (1,1) with one cell, column (2,1) with two: the east face of cell 1 faces cells 2, 3.
    ASSERT_TRUE(test::buildChannel(mm, 2, 1, [](int i, int) { return i; }, [](int, int) { return 1.0; }));
    Grid& g = mm.grid;
    // Cell 1's east face lists 2 facing cells, starting at cell 2.
    g.CsplitCountE[1] = 2;
    g.CsplitFirstE(1, 0) = 2;
    g.CsplitCountW[3] = 1;  // the top cell of column 2 faces cell 1 towards the west
    g.CsplitFirstW(3, 0) = 1;
    ASSERT_EQ(test::endCodeOf(mm, [](Model& x) { metric(x); }), std::nullopt);
    // The west surface of each facing cell takes cell 1 as its side-1 cell. It also takes cell 1's
    // west neighbour as the far cell and Cidist[1] as the weight.
    for (int facing : {2, 3}) {
        const int s = g.Csurfw[facing];
        EXPECT_EQ(g.Fcell1[s], 1);
        EXPECT_EQ(g.Ftype1[s], SideEast);
        EXPECT_EQ(g.Fcell1far[s], g.Ccellw[1]);
        EXPECT_DOUBLE_EQ(g.Fweight1[s], g.Cidist[1]);
    }
    // Cell 1's own east surface takes the cell listed for the west side of cell 3.
    const int s = g.Csurfe[1];
    EXPECT_EQ(g.Fcell2[s], 3);
    EXPECT_EQ(g.Ftype2[s], SideWest);
    EXPECT_DOUBLE_EQ(g.Fweight2[s], g.Cidist[3]);

    // A listed cell that does not exist stops the run.
    g.CsplitFirstE(1, 0) = g.NoCells;
    EXPECT_EQ(test::endCodeOf(mm, [](Model& x) { metric(x); }), -1);
    EXPECT_NE(d.read("boogie").find("split-face neighbour 4 outside 1..3\n"), std::string::npos);
}

TEST_F(Geometry, SideNormalsFollowTheSlopeOfTheWaterSurface) {
    // Bed and water surface rise by 0.1 per metre in x; the face between the columns is vertical.
    ASSERT_TRUE(test::buildChannel(m, 2, 1, 1, 1.0));
    Grid& g = m.grid;
    // Every point rises by 0.1 per metre of x, tilting bed and water surface alike.
    for (int p = 1; p <= g.NoPoints; ++p) g.Pz[p] += 0.1 * g.Px[p];
    m.par.SideNormalOption = 1;
    ASSERT_EQ(runMetric(), std::nullopt);
    const int s = g.Csurfe[1];
    // The tilted top has the unit normal (−0.1, 0, 1)/√1.01, whose horizontal part is 0.1/√1.01.
    const double sinAngle = 0.1 / std::sqrt(1.01);  // horizontal part of the tilted top normal
    // The face normal becomes (1, 0, sinAngle) normalised by L. The area stays 1, but its x part
    // shrinks by 1/L.
    const double L = std::sqrt(1.0 + sinAngle * sinAngle);
    EXPECT_NEAR(g.FdistZ[s], sinAngle / L, 1e-12);
    EXPECT_NEAR(g.FbedVecX[s], 1.0 / L, 1e-12);
    EXPECT_NEAR(g.FareaX[s], g.Farea[s] / L, 1e-12);
    EXPECT_NEAR(g.Farea[s], 1.0, 1e-12);
    // Boundary faces are left alone.
    EXPECT_DOUBLE_EQ(g.FdistZ[g.Csurfw[1]], 0.0);
}

TEST_F(Geometry, ConnectingSurfacesGiveEachOtherTheirSide) {
    // Two single cells apart: the east face of cell 1 and the west face of cell 2 are joined.
    addCell(m, unitCube());
    auto second = unitCube();
    for (int c = 1; c <= 8; ++c) second[static_cast<std::size_t>(c)].x += 5.0;
    addCell(m, second);
    Grid& g = m.grid;
    const int a = g.Csurfe[1], b = g.Csurfw[2];
    // One pair, with surface a in slot 0 and surface b in slot 1.
    g.NoConnectSurfaces = 1;
    g.ConnectSurfaces(1, 0) = a;
    g.ConnectSurfaces(1, 1) = b;
    ASSERT_EQ(runMetric(), std::nullopt);
    EXPECT_EQ(g.Ftype1[a], SideEast);  // its own side
    EXPECT_EQ(g.Ftype2[a], SideWest);  // from b
    EXPECT_EQ(g.Ftype1[b], SideEast);  // from a
    EXPECT_EQ(g.Ftype2[b], SideWest);  // its own side
    // The unit cube's centre lies 0.5 from each face, and that distance is carried across the
    // connection.
    EXPECT_DOUBLE_EQ(g.Fweight2[a], 0.5);
    EXPECT_DOUBLE_EQ(g.Fweight1[b], 0.5);

    // Surface 99 does not exist in a grid of two cells, so metric stops.
    g.ConnectSurfaces(1, 1) = 99;
    EXPECT_EQ(runMetric(), -1);
}

}  // namespace
}  // namespace vemto
