#include "flow/surface/level_updates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "flow/flow_fixture.h"
#include "flow/surface/free_surface.h"
#include "flow/surface/level_fixture.h"

namespace vemto::test {
namespace {

void fillCf(SurfaceCase& s, const std::function<double(long, long)>& f) {
    const BlockRecord& r = s.m.grid.Blocks[1];
    for (long i = r.BlockIFirst; i <= r.BlockILast; ++i)
        for (long j = r.BlockJFirst; j <= r.BlockJLast; ++j)
            if (const int b = s.bottom(i, j)) s.m.eq.Cf[b] = f(i, j);
}

// A corner that the column map of the grid points lacks (a column of a joined block) is found
// through the neighbour links of the corners present; an absent column stays absent.
TEST(LevelUpdates, CornerCompletionFollowsNeighbourLinks) {
    SurfaceCase s(3, 3, 1, {}, [](int i, int j) { return i == 3 && j == 3 ? 0 : 1; });
    Grid& g = s.m.grid;
    const int hidden = s.bottom(2, 2);
    g.GridZ(2, 2, 0) = 0.0;  // present in the cell maps, not in the column map
    std::array<int, 4> c = CornerColumns(g, 1, 1);
    EXPECT_EQ(c[2], 0);
    EXPECT_EQ(CompleteCornerColumns(g, c), 4);
    EXPECT_EQ(c[2], hidden);
    // Point (2, 2): columns (2, 2) hidden, (2, 3), (3, 3) dry, (3, 2).
    c = CornerColumns(g, 2, 2);
    EXPECT_EQ(CompleteCornerColumns(g, c), 3);
    EXPECT_EQ(c[0], hidden);  // south of (2, 3)
    EXPECT_EQ(c[2], 0);       // (3, 3) has no cells
}

// The mean solved value of the corner columns, relaxed; a corner point takes its one column
// alone; field 4 of the grid-point fields records the change since the work slot.
TEST(LevelUpdates, SurfaceUpdateMovesPointsByTheMeanOfTheirColumns) {
    SurfaceCase s(2, 2, 1, [](Parameters& p) { p.SurfRelax = 0.5; });
    fillCf(s, [](long i, long j) { return 0.1 * static_cast<double>(i) + 0.01 * static_cast<double>(j); });
    s.slot(1, 1) = -0.2;  // the level of the previous update
    ASSERT_TRUE(s.m.grid.GridPointFields.allocated());
    surfaceUpdate(s.m);
    EXPECT_NEAR(s.z(0, 0), 0.5 * 0.11, 1e-12);
    EXPECT_NEAR(s.z(2, 2), 0.5 * 0.22, 1e-12);
    EXPECT_NEAR(s.z(1, 1), 0.5 * (0.11 + 0.12 + 0.21 + 0.22) / 4, 1e-12);
    EXPECT_NEAR(s.z(1, 0), 0.5 * (0.11 + 0.21) / 2, 1e-12);
    EXPECT_DOUBLE_EQ(s.slot(1, 1), s.z(1, 1));
    EXPECT_NEAR(s.m.grid.GridPointFields(4, 1, 1), s.z(1, 1) + 0.2, 1e-12);
    EXPECT_NEAR(s.m.grid.GridPointFields(4, 0, 0), s.z(0, 0), 1e-12);
}

// Without grid-point fields (F 236 negative) the levels still move.
TEST(LevelUpdates, SurfaceUpdateWithoutGridPointFields) {
    SurfaceCase s(2, 2, 1, [](Parameters& p) { p.SlideSwitch = -1; });
    ASSERT_FALSE(s.m.grid.GridPointFields.allocated());
    fillCf(s, [](long, long) { return 1.0; });
    surfaceUpdate(s.m);
    EXPECT_NEAR(s.z(1, 1), 0.1, 1e-12);
}

// F 346: a falling level of a fast corner moves by the damped change, a rising one fully; with
// F 36 = 9 the solved value is the level itself.
TEST(LevelUpdates, SurfaceUpdateFroudeDamping) {
    struct Row {
        int option, damping;
        double froude, cf, expected;
    };
    const Row rows[] = {
        {0, 1, 1.5, -1.0, -0.1 * 0.0001},  // falling, supercritical: 0.0001 of the change
        {0, 1, 0.5, -1.0, -0.1 * 0.5},     // falling, Fr 0.5: half
        {0, 2, 0.2, -1.0, -0.1 * 0.3},     // second law: 0.5 - Fr
        {0, 1, 1.5, 1.0, 0.1},             // rising: the full relaxed change
        {0, 0, 1.5, -1.0, -0.1},           // no damping
        {9, 0, 0.0, -0.4, -0.4},           // F 36 = 9: the level
        {9, 1, 0.5, -0.4, -0.2},           // falling level, damped by 1 - Fr
        {9, 1, 0.5, 0.3, 0.3},             // rising level
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "F 36 " << r.option << " F 346 " << r.damping << " Fr " << r.froude);
        SurfaceCase s(2, 2, 2, [&](Parameters& p) {
            p.FreeSurfaceOption = r.option;
            p.SurfFroudeDamping = r.damping;
        });
        fillCf(s, [&](long, long) { return r.cf; });
        for (int b = 1; b <= s.m.grid.NoBedCells; ++b) s.m.flow.Bfroude[b] = r.froude;
        surfaceUpdate(s.m);
        EXPECT_NEAR(s.z(1, 1), r.expected, 1e-12);
    }
}

// F 36 = 9: levels that sum to the depths below the top cells leave everything as it was.
TEST(LevelUpdates, SurfaceUpdateBalancedLevelsMoveNothing) {
    SurfaceCase s(2, 2, 2, [](Parameters& p) { p.FreeSurfaceOption = 9; });
    fillCf(s, [](long, long) { return 0.5; });  // each column: one cell of 0.5 m below its top cell
    s.m.grid.GridPointFields(4, 1, 1) = 7.0;
    surfaceUpdate(s.m);
    EXPECT_EQ(s.z(1, 1), 0.0);
    EXPECT_EQ(s.m.grid.GridPointFields(4, 1, 1), 7.0);
}

// F 381: block 1 ends within the range, the work slots keep the unclamped levels.
TEST(LevelUpdates, SurfaceUpdateClampsBlock1) {
    SurfaceCase s(2, 2, 1, [](Parameters& p) {
        p.SurfLevelRangeSet = 1;
        p.SurfLevelMin = -0.05;
        p.SurfLevelMax = 0.05;
    });
    fillCf(s, [](long i, long) { return i == 1 ? 1.0 : -1.0; });
    surfaceUpdate(s.m);
    EXPECT_EQ(s.z(0, 1), 0.05);
    EXPECT_NEAR(s.slot(0, 1), 0.1, 1e-12);
    EXPECT_EQ(s.z(2, 1), -0.05);
    EXPECT_NEAR(s.slot(2, 1), -0.1, 1e-12);
    EXPECT_NEAR(s.z(1, 1), 0.0, 1e-12);
}

// F 369 = 1: an impossible level is logged; a batch run ends instead of waiting at pause 40.
TEST(LevelUpdates, SurfaceUpdateLevelBugEndsABatchRun) {
    SurfaceCase s(2, 2, 1, [](Parameters& p) { p.BugfindOption = 1; });
    fillCf(s, [](long i, long j) { return i == 2 && j == 2 ? std::numeric_limits<double>::quiet_NaN() : 0.0; });
    s.m.run.Iter = 12;
    EXPECT_EQ(endCodeOf(s.m, [](Model& m) { surfaceUpdate(m); }), -1);
    const std::string log = s.dir.read("boogie");
    EXPECT_NE(log.find("surfaceUpdate: Bug found for z values in grid: (1,1), Iter = 12\nZ levels: -1.000000 "),
              std::string::npos)
        << log;
}

// The flow-weighted update: the columns upstream of a point decide its change.
TEST(LevelUpdates, SurfaceLevelsByOptionWeightsUpstreamColumns) {
    SurfaceCase s(2, 2, 1, [](Parameters& p) { p.SurfRelax = 1.0; });
    fillCf(s, [](long i, long) { return i == 1 ? 1.0 : 3.0; });
    for (int c = 1; c <= s.m.grid.NoCells; ++c) s.m.flow.Cu[c] = 1.0;
    SurfaceLevelsByOption(s.m);
    EXPECT_NEAR(s.z(1, 1), 1.0, 1e-8);  // columns (1, j) lie upstream, (2, j) downstream
    EXPECT_NEAR(s.z(0, 1), 1.0, 1e-8);
    EXPECT_NEAR(s.z(2, 1), 3.0, 1e-8);  // only downstream columns: their mean
    EXPECT_DOUBLE_EQ(s.slot(1, 1), s.z(1, 1));
}

// F 229 = 1: the points on the open east side of a column with eastward flow rise towards the
// column level less the friction drop over one cell, by the advance fraction of the time step.
TEST(LevelUpdates, SurfaceBlockUpdateOpenBoundary) {
    SurfaceCase s(4, 3, 1, [](Parameters& p) {
        p.SurfBlockOption = 1;
        p.TimeStep = 0.25;
    }, [](int i, int j) { return i == 3 && j == 2 ? 0 : 1; });
    Grid& g = s.m.grid;
    const int t = s.top(2, 2);
    for (int c = 1; c <= g.NoCells; ++c) s.m.flow.Cu[c] = 1.0;
    g.FbedVecX[g.Csurfe[t]] = 1.0;
    g.FbedVecY[g.Csurfe[t]] = 0.0;
    s.z(2, 2) = s.z(2, 1) = -0.5;
    SurfaceBlockUpdate(s.m);
    // Over the distance d = Cidist (0.5 m here) the drop is d (U / (M h^2/3))^2 with h = 1 m and
    // the advance fraction TimeStep U / d, at most 1.
    const double d = g.Cidist[t];
    ASSERT_NEAR(d, 0.5, 1e-12);
    const double L = d / std::pow(50.0 * std::pow(1.0, 0.666667), 2), f = std::min(1.0, 0.25 / d);
    EXPECT_NEAR(s.z(2, 2), -0.5 + (0.5 - L) * f, 1e-9);
    EXPECT_NEAR(s.z(2, 1), -0.5 + (0.5 - L) * f, 1e-9);
    EXPECT_DOUBLE_EQ(s.slot(2, 2), s.z(2, 2));
    EXPECT_EQ(s.z(1, 2), 0.0);  // the west side has a neighbour column
}

// F 229 = 2: a column isolated on all sides with its corners drier than the least depth is raised
// to that depth once, not twice.
TEST(LevelUpdates, SurfaceBlockUpdateDryEdgeRaisesOnce) {
    SurfaceCase s(3, 3, 1, [](Parameters& p) {
        p.SurfBlockOption = 2;
        p.MinDepths = {0.05, 0.1};
    }, [](int i, int j) { return i == 2 && j == 2 ? 1 : 0; });
    Grid& g = s.m.grid;
    const int c = s.bottom(2, 2);
    s.m.flow.Bfroude[g.Cbedcell[c]] = 0.5;
    s.m.flow.Cu[c] = s.m.flow.Cv[c] = 1.0;
    for (int side : {g.Csurfn[c], g.Csurfs[c], g.Csurfe[c], g.Csurfw[c]}) g.FbedVecX[side] = g.FbedVecY[side] = 1.0;
    s.setLevels([&](long i, long j) { return s.bed(i, j) + 0.01; });
    SurfaceBlockUpdate(s.m);
    for (auto [i, j] : {std::pair{1L, 1L}, {2L, 1L}, {1L, 2L}, {2L, 2L}})
        EXPECT_NEAR(s.z(i, j) - s.bed(i, j), 0.05 + 1e-5, 1e-12) << i << " " << j;
}

// F 187 = 1 on one row of columns: only the east-west rule applies; the dry ends take the level
// of the points across their column.
TEST(LevelUpdates, SetSurfaceLevelsLevelsDryEdges) {
    SurfaceCase s(3, 1, 1, [](Parameters& p) { p.SurfResetOption = 1; });
    s.setLevels([](long i, long j) { return 0.1 * static_cast<double>(i) + 0.01 * static_cast<double>(j); });
    SetSurfaceLevels(s.m, 99.0);
    EXPECT_DOUBLE_EQ(s.z(0, 1), 0.11);
    EXPECT_DOUBLE_EQ(s.z(0, 0), 0.1);
    EXPECT_DOUBLE_EQ(s.z(3, 1), 0.21);
    EXPECT_DOUBLE_EQ(s.slot(3, 0), 0.2);
    EXPECT_DOUBLE_EQ(s.z(1, 1), 0.11);
    EXPECT_DOUBLE_EQ(s.z(2, 0), 0.2);
}

// F 187 above 1: the open east side of the reference group takes the level, the next r lines
// inward are raised to it, the lines beyond keep theirs.
TEST(LevelUpdates, SetSurfaceLevelsRaisesTheReferenceEdge) {
    SurfaceCase s(4, 2, 1, [](Parameters& p) {
        p.SurfResetOption = 2;
        p.RefGroup = 3;
    });
    Grid& g = s.m.grid;
    DischargeGroup& d = s.m.bc.DischargeGroups[3];
    for (long j = 1; j <= 2; ++j) d.DgFaces.push_back(g.Csurfe[s.top(4, j)]);
    d.DgNoFaces = 2;
    d.DgInflow = 0;
    SetSurfaceLevels(s.m, 0.3);
    for (long j = 0; j <= 2; ++j) {
        for (long i = 2; i <= 4; ++i) EXPECT_EQ(s.z(i, j), 0.3) << i << " " << j;
        for (long i = 0; i <= 1; ++i) EXPECT_EQ(s.z(i, j), 0.0) << i << " " << j;
    }
}

// F 187 = -1: the inflow edge of group 1 is kept wet where the column has both side neighbours.
TEST(LevelUpdates, SetSurfaceLevelsWetsTheInflowEdge) {
    SurfaceCase s(2, 3, 1, [](Parameters& p) {
        p.SurfResetOption = -1;
        p.MinDepths = {0.1, 0.2};
    });
    westGroup(s.m, 1, 1, 10.0);
    s.setLevels([&](long i, long j) { return s.bed(i, j); });
    SetSurfaceLevels(s.m, 0.0);
    EXPECT_NEAR(s.z(0, 1) - s.bed(0, 1), 0.10001, 1e-12);
    EXPECT_NEAR(s.z(0, 2) - s.bed(0, 2), 0.10001, 1e-12);
    EXPECT_EQ(s.z(0, 0), s.bed(0, 0));
    EXPECT_EQ(s.z(0, 3), s.bed(0, 3));
    EXPECT_EQ(s.z(1, 1), s.bed(1, 1));
}

// F 379 = 1 lowers a shallow point of quiet water to half the least depth; other values do not.
TEST(LevelUpdates, SurfaceLevelsRelax) {
    for (int option : {1, 2}) {
        SurfaceCase s(2, 2, 1, [&](Parameters& p) {
            p.SurfRelaxOption = option;
            p.MinDepths = {0.1, 0.2};
        });
        for (int c = 1; c <= s.m.grid.NoCells; ++c) s.m.flow.Ckinen[c] = 1e-6;  // 300 k = 3e-4
        s.setLevels([&](long i, long j) { return s.bed(i, j) + (i == 1 && j == 1 ? 0.3 : 0.6); });
        SurfaceLevelsRelax(s.m);
        EXPECT_NEAR(s.z(1, 1) - s.bed(1, 1), option == 1 ? 0.05 : 0.3, 1e-12);
        EXPECT_NEAR(s.slot(1, 1) - s.bed(1, 1), 0.3, 1e-12);
        EXPECT_NEAR(s.z(2, 2) - s.bed(2, 2), 0.6, 1e-12);  // deeper than 5 least depths
    }
}

// The reference column is fixed to the level change to ZRef (to ZRef itself with F 36 = 9);
// F 36 = 9 adds the side discharges and lifts the start values to ZRef.
TEST(LevelUpdates, FixReferenceValue) {
    for (int option : {8, 9}) {
        SurfaceCase s(3, 1, 1, [&](Parameters& p) {
            p.FreeSurfaceOption = option;
            p.iPres = 3;
            p.jPres = 1;
        });
        Model& m = s.m;
        m.flow.ZRef = 0.25;
        DischargeGroup& in = westGroup(m, 1, 1, 0.0);
        m.bc.DischargeNow[1] = 2.0;  // l/s over the group area of 1 m2
        westGroup(m, 2, 0, 0.0);
        m.bc.DischargeNow[2] = 0.0;
        const int ref = s.bottom(3, 1), first = s.bottom(1, 1);
        m.eq.Cf[first] = -1.0;
        FixReferenceValue(m);
        EXPECT_EQ(m.eq.Cap[ref], 1e20);
        EXPECT_DOUBLE_EQ(m.eq.Csource[ref], 0.25e20);
        if (option == 9) {
            EXPECT_NEAR(m.eq.Csource[first], 0.002 * m.grid.Farea[in.DgFaces[0]] / m.grid.FareaZ[m.grid.Csurfb[first]],
                        1e-15);
            EXPECT_EQ(m.eq.Cf[first], 0.25);
        } else {
            EXPECT_EQ(m.eq.Csource[first], 0.0);
            EXPECT_EQ(m.eq.Cf[first], -1.0);
        }
    }
}

// F 36 = 5 in a steady run: the central coefficient of a bottom cell is the sum of its outflows;
// inflows link to the upstream column; a balanced column has no source.
TEST(LevelUpdates, Surface2DCoefficientsSteadyChannel) {
    SurfaceCase s(3, 1, 1, [](Parameters& p) { p.FreeSurfaceOption = 5; });
    Grid& g = s.m.grid;
    // 10 kg/s through the channel: in at the west end, out at the east end.
    s.m.flow.Fflux[g.Csurfw[s.bottom(1, 1)]] = 10.0;
    for (long i = 1; i <= 3; ++i) s.m.flow.Fflux[g.Csurfe[s.bottom(i, 1)]] = 10.0;
    Surface2DCoefficients(s.m);
    const int c = s.bottom(2, 1);
    EXPECT_NEAR(s.m.eq.Cap[c], 5.0, 1e-12);  // 10 kg/s over the side height 2 x 1 m
    EXPECT_NEAR(s.m.eq.Caw[c], 5.0, 1e-12);
    EXPECT_EQ(s.m.eq.Cae[c], 0.0);
    EXPECT_EQ(s.m.eq.Csource[c], 0.0);
    EXPECT_TRUE(s.finiteLevels());
    EXPECT_NEAR(s.z(1, 0), 0.0, 1e-12);  // balanced columns keep their level
}

// A nested block's pressure is shifted so that its coupled cells have the mean of their partners;
// without coupled cells nothing changes.
TEST(LevelUpdates, BlockMeanPressure) {
    SurfaceCase s(3, 1, 1);
    Model& m = s.m;
    Grid& g = m.grid;
    ASSERT_TRUE(g.CnestPartner.allocate(0, g.NoCells + 1));
    const int a = s.bottom(1, 1), b = s.bottom(2, 1), c = s.bottom(3, 1);
    g.NoBlocks = 3;
    g.Blocks[2] = g.Blocks[1];
    g.Blocks[2].BlockNestLevel = 1;
    g.Blocks[2].BlockFirstCell = g.Blocks[2].BlockLastCell = b;
    g.Blocks[3] = g.Blocks[2];
    g.Blocks[3].BlockFirstCell = g.Blocks[3].BlockLastCell = c;
    g.CnestPartner[b] = a;
    m.flow.Cpres[a] = 100.0;
    m.flow.Cpres[b] = 40.0;
    m.flow.Cpres[c] = 7.0;
    BlockMeanPressure(m);
    EXPECT_EQ(m.flow.Cpres[a], 100.0);
    EXPECT_EQ(m.flow.Cpres[b], 100.0);
    EXPECT_EQ(m.flow.Cpres[c], 7.0);
}

// A lake at rest (no velocity, no flux, uniform pressure, solved values 0) keeps its level
// through every level routine, without a NaN.
TEST(LevelUpdates, LakeAtRestStaysAtRest) {
    const std::pair<const char*, std::function<void(Model&)>> routines[] = {
        {"surfaceUpdate", surfaceUpdate},
        {"SurfaceLevelsByOption", SurfaceLevelsByOption},
        {"SurfaceBlockUpdate 1", [](Model& m) { m.par.SurfBlockOption = 1, SurfaceBlockUpdate(m); }},
        {"SurfaceBlockUpdate 2", [](Model& m) { m.par.SurfBlockOption = 2, SurfaceBlockUpdate(m); }},
        {"SetSurfaceLevels 1", [](Model& m) { m.par.SurfResetOption = 1, SetSurfaceLevels(m, 0.0); }},
        {"SurfaceLevelsRelax", [](Model& m) { m.par.SurfRelaxOption = 1, SurfaceLevelsRelax(m); }},
        {"Surface2DCoefficients", Surface2DCoefficients},
        // The fixed level is the reference level less the reference pressure head, as surface
        // hands it over.
        {"FixSurfaceCells",
         [](Model& m) { FixSurfaceCells(m, static_cast<int>(m.grid.GridZ(2, 2, 0)), -0.0001019 * 50.0); }},
        {"surfaceUpdate damped", [](Model& m) { m.par.SurfFroudeDamping = 1, surfaceUpdate(m); }},
    };
    for (const auto& [name, run] : routines) {
        SCOPED_TRACE(name);
        SurfaceCase s(4, 3, 2, [](Parameters& p) { p.TimeStep = 1.0; });
        for (int c = 1; c <= s.m.grid.NoCells; ++c) s.m.flow.Cpres[c] = 50.0;
        run(s.m);
        ASSERT_TRUE(s.finiteLevels());
        for (long i = 0; i <= 4; ++i)
            for (long j = 0; j <= 3; ++j) EXPECT_NEAR(s.z(i, j), 0.0, 1e-12) << i << " " << j;
    }
}

}  // namespace
}  // namespace vemto::test
