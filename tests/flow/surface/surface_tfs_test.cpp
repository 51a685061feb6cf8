// The block-wise free-surface update: the level change of each column spread over its corner
// points, the limits of a share, the friction levels at the group faces, and the smoothing of the
// levels. The runs set F 37 so that the grid is not regenerated and the moved levels can be read.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flow/surface/surface_tfs.h"
#include "flow/surface/free_surface.h"
#include "flow/surface/surface_fixture.h"
#include "flow/surface/surface_tfs.h"

namespace vemto {
namespace {

using test::FlowCase;

void noRegeneration(Parameters& p) {
    p.TransientSediment = 1;
    p.FreeSurfaceOption = 1;
}

// The water levels of the block's grid points, i outer, j inner.
std::vector<double> levels(const Model& m) {
    const BlockRecord& r = m.grid.Blocks[1];
    std::vector<double> z;
    for (int i = r.BlockIFirst - 1; i <= r.BlockILast; ++i)
        for (int j = r.BlockJFirst - 1; j <= r.BlockJLast; ++j) z.push_back(m.grid.GridZ(i, j, m.par.NoGridLinesK));
    return z;
}

TEST(SurfaceTfs, LakeAtRestStaysAtRest) {
    // Hydrostatic pressures and no velocity: no column changes its level, with the Froude
    // weights of the default F 179 (all weights 0) and with equal weights alike.
    for (int corner : {1, 2, 0}) {
        FlowCase fc(3, 2, 3, [corner](Parameters& p) {
            noRegeneration(p);
            p.SurfCornerMode = corner;
        });
        test::prepareColumns(fc.m);
        const std::vector<double> before = levels(fc.m);
        surface_tfs(fc.m, 0, 1);
        EXPECT_EQ(levels(fc.m), before) << "F 179 " << corner;
        EXPECT_EQ(fc.m.it.SurfaceChanged, 1);
        EXPECT_EQ(fc.m.run.RoutineText.get(), " Surface_tfs ");
    }
}

TEST(SurfaceTfs, PressureHeadSpreadsOverTheCornersWithinATenthOfTheDepth) {
    // Two columns along i, one cell each, 1 m deep (0.021 m in the last row), equal corner
    // weights. Column (1, 1) has `head` metres of pressure above hydrostatic: dz = 0.1 head. Its
    // corner weights after the edge rules (no south, north and west neighbours): 0.5 at (1, 0)
    // and (1, 1), 1 at (0, 0) and (0, 1). Each share is cut to a tenth of the depth and leaves
    // at least 0.02 m.
    struct Case {
        double head, depth, outer, inner;  // expected changes at (0, *) and (1, *)
    };
    for (const Case k : {Case{0.1, 1.0, 0.01, 0.005}, Case{100.0, 1.0, 0.1, 0.1}, Case{-100.0, 1.0, -0.1, -0.1},
                         Case{-100.0, 0.021, -0.001, -0.001}}) {
        FlowCase fc(2, 1, 1, [](Parameters& p) {
            noRegeneration(p);
            p.SurfCornerMode = 0;
        }, k.depth);
        Model& m = fc.m;
        test::prepareColumns(m);
        m.flow.Cpres[test::topCell(m, 1, 1)] += 9810.0 * k.head;
        surface_tfs(m, 0, 1);
        const int K = m.par.NoGridLinesK;
        for (int j = 0; j <= 1; ++j) {
            EXPECT_NEAR(m.grid.GridZ(0, j, K), k.outer, 1e-12) << k.head << " " << k.depth;
            EXPECT_NEAR(m.grid.GridZ(1, j, K), k.inner, 1e-12) << k.head << " " << k.depth;
            EXPECT_EQ(m.grid.GridZ(2, j, K), 0.0);
        }
    }
}

TEST(SurfaceTfs, FirstBlockMovesNoPointsOfAPrecedingBlock) {
    // Block 1 has no preceding block: with the slide fields and the mirror of F 347 its shares go
    // to its own points only, once (the shift of block 1 would point below its own lines).
    auto run = [](int mirror) {
        FlowCase fc(2, 2, 1, [mirror](Parameters& p) {
            noRegeneration(p);
            p.SurfCornerMode = 0;
            p.SlideSwitch = 1;
            p.SlideMirrorSurface = mirror;
        });
        test::prepareColumns(fc.m);
        fc.m.flow.Cpres[test::topCell(fc.m, 1, 2)] += 9810.0 * 0.1;
        surface_tfs(fc.m, 0, 1);
        std::vector<double> field3;
        for (int i = 0; i <= 2; ++i)
            for (int j = 0; j <= 2; ++j) field3.push_back(fc.m.grid.GridPointFields(3, i, j));
        return std::pair{levels(fc.m), field3};
    };
    const auto plain = run(0), mirrored = run(1);
    EXPECT_EQ(mirrored.first, plain.first);
    EXPECT_EQ(mirrored.second, plain.second);
    EXPECT_NEAR(plain.first[1 * 3 + 2], 0.005, 1e-12);  // point (1, 2) takes its share once
}

TEST(SurfaceTfs, InflowFaceLevelsFollowTheInnerPointsOfANarrowBlock) {
    // An inflow group on the west faces of a block two columns long: the west points take
    // 0.5 z1 + 0.3 z2 + 0.15 z3 + 0.05 z4 of the four points inward; beyond the block's last
    // line (i = 2) the last line stands for the missing ones. No flow: no friction drop.
    FlowCase fc(2, 1, 2, noRegeneration);
    Model& m = fc.m;
    test::prepareColumns(m);
    test::westGroup(m, 1, 1, 0.0);
    const int K = m.par.NoGridLinesK;
    for (int j = 0; j <= 1; ++j) {
        m.grid.GridZ(1, j, K) = 0.1;
        m.grid.GridZ(2, j, K) = 0.2;
    }
    // The columns keep their hydrostatic cells: the level change of every column is 0.
    surface_tfs(m, 0, 1);
    for (int j = 0; j <= 1; ++j) EXPECT_NEAR(m.grid.GridZ(0, j, K), 0.5 * 0.1 + 0.5 * 0.2, 1e-12);
}

TEST(SurfaceTfs, OutflowFaceLevelsComeFromTheTimeTableOrDropByTheFrictionSlope) {
    // An outflow group on the east faces of the last column, u = 1 m/s in a 1 m deep channel with
    // the Strickler coefficient 50. Without a time table (or with a negative level in it) the east
    // points take the level across the column less ds = 2 Cidist u^2 / (h^1.333 k^2); a positive
    // table level holds them at that level, and with F 353 = 1 the friction rule leaves them; a
    // level of 0 sets nothing and also keeps the friction rule off the east faces.
    struct Case {
        bool table;
        double level;
    };
    for (const Case k : {Case{false, 0.0}, Case{true, -0.5}, Case{true, 0.25}, Case{true, 0.0}}) {
        FlowCase fc(3, 1, 2, noRegeneration);
        Model& m = fc.m;
        Grid& g = m.grid;
        test::prepareColumns(m);
        DischargeGroup& d = m.bc.DischargeGroups[2];
        d.DgInflow = 0;
        for (int c = static_cast<int>(g.GridZ(3, 1, 0)); c > 0; c = g.Ccellt[c]) {
            d.DgFaces.push_back(g.Csurfe[c]);
            m.flow.Cu[c] = 1.0;
        }
        d.DgNoFaces = static_cast<int>(d.DgFaces.size());
        if (k.table) {
            ASSERT_TRUE(m.bc.TimeiTime.allocate(0, 1) && m.bc.TimeiLevel.allocate(0, 1));
            m.bc.NoTimei = 2;
            m.bc.TimeiTime[0] = 0.0, m.bc.TimeiTime[1] = 1000.0;
            m.bc.TimeiLevel[0] = m.bc.TimeiLevel[1] = k.level;
        }
        const int K = m.par.NoGridLinesK;
        g.GridZ(2, 0, K) = 0.3;
        g.GridZ(2, 1, K) = 0.4;
        const double east0 = g.GridZ(3, 0, K), east1 = g.GridZ(3, 1, K);
        const int top = test::topCell(m, 3, 1);
        const double ds = 2.0 * g.Cidist[top] * 1.0 / (std::pow(1.0, 1.333) * 50.0 * 50.0);
        ASSERT_GT(ds, 0.0);
        surface_tfs(m, 0, 1);
        const bool friction = !k.table || k.level < 0.0;
        const double want0 = friction ? 0.3 - ds : (k.level > 0.0 ? k.level : east0);
        const double want1 = friction ? 0.4 - ds : (k.level > 0.0 ? k.level : east1);
        EXPECT_NEAR(g.GridZ(3, 0, K), want0, 1e-12) << k.table << " " << k.level;
        EXPECT_NEAR(g.GridZ(3, 1, K), want1, 1e-12) << k.table << " " << k.level;
    }
}

TEST(SurfaceTfs, SmoothingWorksInPlaceOnTheWorkSlots) {
    // F 154 = 1 with c = 0.5 on a block of 3 x 3 columns with a bump of 1 m at point (1, 1):
    // (1, 1) -> 0.5; (1, 2) and (2, 1) -> 0.125 x 0.5; (2, 2) -> 0.125 x (0.0625 + 0.0625).
    // The edge points stay and every work slot holds the new level. With c = 0 nothing moves but
    // the work slots still take the levels.
    for (double c : {0.5, 0.0}) {
        FlowCase fc(3, 3, 1, [c](Parameters& p) {
            p.SmoothOption = 1;
            p.SmoothFactor = c;
        });
        Model& m = fc.m;
        const int K = m.par.NoGridLinesK;
        m.grid.GridZ(1, 1, K) = 1.0;
        SmoothSurfaceLevels(m);
        std::vector<double> want(16, 0.0);
        if (c > 0) {
            want[1 * 4 + 1] = 0.5;
            want[1 * 4 + 2] = want[2 * 4 + 1] = 0.0625;
            want[2 * 4 + 2] = 0.015625;
        } else {
            want[1 * 4 + 1] = 1.0;
        }
        for (int i = 0; i <= 3; ++i)
            for (int j = 0; j <= 3; ++j) {
                EXPECT_DOUBLE_EQ(m.grid.GridZ(i, j, K), want[static_cast<std::size_t>(i * 4 + j)]) << i << " " << j;
                EXPECT_EQ(m.grid.GridZ(i, j, K + 1), m.grid.GridZ(i, j, K));
            }
    }
}

TEST(SurfaceTfs, ProfileClampsAPointToItsNeighboursAlongI) {
    // F 178 = 3: a point whose level is far from the mean of its neighbours along i is clamped
    // to that mean plus or minus a tenth of the distance between them (2 m here).
    FlowCase fc(3, 1, 1, [](Parameters& p) { p.SurfProfileOption = 3; });
    Model& m = fc.m;
    const int K = m.par.NoGridLinesK;
    m.grid.GridZ(1, 0, K) = 1.0;
    SurfaceLineProfile(m, 1);
    EXPECT_NEAR(m.grid.GridZ(1, 0, K), 0.2, 1e-12);
}

}  // namespace
}  // namespace vemto
