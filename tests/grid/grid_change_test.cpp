// The chain that follows every change of the grid: grid build, geometry, water-column index and
// the discharge-group faces, on a channel built by the grid build itself.
#include <gtest/gtest.h>

#include <string>

#include "flow/surface/free_surface.h"
#include "grid/channel_fixture.h"
#include "grid/geometry.h"
#include "grid/grid_build.h"
#include "grid/grid_checks.h"
#include "grid/water_columns.h"
#include "support/test_support.h"

namespace vemto {
namespace {

// A straight channel of 10 x 3 columns of 1 m by 1 m with G 1 of seven levels: a depth of 1 m
// gives every column five cells. Group 1 flows in over the whole west side, group 2 out over the
// east side.
struct ChannelRun {
    test::ScratchDir dir;
    Model m;

    explicit ChannelRun(int gridAlgorithm) {
        test::prepareModel(m, dir, test::GridSize{12, 6, 7, 4000, 8000, 8000});
        test::makeBlock(m, 10, 3);
        m.par.MinDepths = {-0.001, 0.01};
        m.par.FixedMaxDepth = -1.0;
        m.par.GridAlgorithm = gridAlgorithm;
        auto side = [&](int g, double x, int inflow) {
            DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(g)];
            d.GroupQ = 1500.0;
            d.DgInflow = inflow;
            d.DgPointX = {x, x, x};
            d.DgPointY = {0.5, 1.5, 2.5};
            d.DgNoPoints = 3;
        };
        side(1, 0.0, 1);
        side(2, 10.0, 0);
    }
    void depth(double d) {
        for (int i = 0; i <= 10; ++i)
            for (int j = 0; j <= 3; ++j) test::setDepth(m, i, j, d);
    }
    std::optional<int> gridChange() {
        return test::endCodeOf(m, [](Model& x) {
            if (Unstructure(x) != 1) endProcess(x, -1);
            metric(x);
            RebuildColumnsAndInterpolate(x);
        });
    }
    double volume() const {
        double v = 0.0;
        for (int c = 1; c <= m.grid.NoCells; ++c) v += m.grid.Cvolume[c];
        return v;
    }
};

TEST(GridChange, ChannelGetsItsGeometryColumnsAndGroupFacesAndKeepsThemAfterARegeneration) {
    for (int algorithm : {11, 2}) {
        SCOPED_TRACE(algorithm);
        ChannelRun run(algorithm);
        run.depth(1.0);
        ASSERT_EQ(run.gridChange(), std::nullopt) << run.dir.read("boogie");
        const Grid& g = run.m.grid;
        const auto& groups = run.m.bc.DischargeGroups;
        ASSERT_EQ(g.NoCells, 150);
        EXPECT_NEAR(run.volume(), 30.0, 1e-9);
        EXPECT_EQ(g.NoBedCells, 30);
        for (int n = 1; n <= 30; ++n) {
            EXPECT_EQ(g.Bnocells[n], 5);
            EXPECT_NEAR(g.Bdepth[n], 1.0, 1e-12);
        }
        EXPECT_EQ(groups[1].DgNoFaces, 15);
        EXPECT_EQ(groups[2].DgNoFaces, 15);
        EXPECT_NEAR(groups[1].GroupArea, 3.0, 1e-12);
        EXPECT_NEAR(groups[2].GroupArea, 3.0, 1e-12);
        int in = 0, out = 0;
        for (int c = 1; c <= g.NoCells; ++c) {
            in += run.m.bc.Cgroup[c] == 1;
            out += run.m.bc.Cgroup[c] == -2;
        }
        EXPECT_EQ(in, 15);
        EXPECT_EQ(out, 15);
        EXPECT_EQ(g.GridRegenerated, 0);

        // The side codes that the geometry sets satisfy every grid check.
        const std::string before = run.dir.read("boogie");
        CheckGrid(run.m);
        CheckGridLinks(run.m);
        EXPECT_EQ(run.dir.read("boogie").substr(before.size()).find("rror"), std::string::npos);

        // The geometry that follows the group set-up opens the group faces.
        EXPECT_EQ(g.Fflagflow[groups[1].DgFaces[0]], -1);
        ASSERT_EQ(test::endCodeOf(run.m, [](Model& x) { metric(x); }), std::nullopt);
        for (int k = 0; k < 15; ++k) {
            EXPECT_EQ(g.Fflagflow[groups[1].DgFaces[static_cast<std::size_t>(k)]], 0);
            EXPECT_EQ(g.Fflagflow[groups[2].DgFaces[static_cast<std::size_t>(k)]], 0);
        }

        // The water rises by 0.2 m: a new grid, the same columns, the faces found again.
        const int oldFirst = g.Bcellb[1];
        run.depth(1.2);
        ASSERT_EQ(run.gridChange(), std::nullopt) << run.dir.read("boogie");
        EXPECT_NEAR(run.volume(), 36.0, 1e-9);
        EXPECT_EQ(g.NoBedCells, 30);
        EXPECT_EQ(g.Bcellb_old[1], oldFirst);
        EXPECT_NEAR(g.Bdepth_old[1], 1.0, 1e-12);
        EXPECT_NEAR(g.Bdepth[1], 1.2, 1e-12);
        EXPECT_EQ(groups[1].DgNoFaces, 3 * g.Bnocells[1]);
        EXPECT_NEAR(groups[1].GroupArea, 3.6, 1e-12);
        EXPECT_NEAR(groups[2].GroupArea, 3.6, 1e-12);
        EXPECT_EQ(g.GridRegenerated, 0);
    }
}

// A steady run keeps no previous time level; when the surface rises and the columns gain cells,
// the regeneration still carries the flow fields to the new cell numbers, column by column.
TEST(GridChange, SteadyRegenerationCarriesTheFieldsToTheNewCells) {
    ChannelRun run(11);
    run.depth(1.0);
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 3; ++j) test::setDepth(run.m, i, j, 0.4);
    ASSERT_EQ(run.gridChange(), std::nullopt) << run.dir.read("boogie");
    Grid& g = run.m.grid;
    FlowState& f = run.m.flow;
    ASSERT_FALSE(f.CuOld.allocated());
    // Every cell holds values of its own column: a column's fields stay its own after the transfer.
    auto value = [&](int n) { return 10.0 * g.Bi[n] + g.Bj[n]; };
    for (int n = 1; n <= g.NoBedCells; ++n)
        for (int c = g.Bcellb[n], k = 0; k < g.Bnocells[n]; ++k, ++c) {
            f.Cu[c] = value(n);
            f.Cpres[c] = 100.0 * value(n);
            f.Ckinen[c] = 0.001 * value(n);
        }
    const int cellsBefore = g.Bnocells[1];
    run.depth(1.0);
    ASSERT_EQ(test::endCodeOf(run.m, [&](Model& x) { RegenerateGridUnderSurface(x, 1, x.grid.NoCells); }),
              std::nullopt)
        << run.dir.read("boogie");
    ASSERT_NE(g.Bnocells[1], cellsBefore);
    for (int n = 1; n <= g.NoBedCells; ++n)
        for (int c = g.Bcellb[n], k = 0; k < g.Bnocells[n]; ++k, ++c) {
            EXPECT_DOUBLE_EQ(f.Cu[c], value(n)) << n << " " << c;
            EXPECT_DOUBLE_EQ(f.Cpres[c], 100.0 * value(n)) << n << " " << c;
            EXPECT_DOUBLE_EQ(f.Ckinen[c], 0.001 * value(n)) << n << " " << c;
        }
    EXPECT_FALSE(f.CuOld.allocated());
}

}  // namespace
}  // namespace vemto
