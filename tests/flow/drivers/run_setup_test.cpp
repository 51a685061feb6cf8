#include <gtest/gtest.h>

#include <cmath>

#include "flow/flow_fixture.h"
#include "flow/drivers/run_setup.h"
#include "flow/steps/froude_limit.h"
#include "grid/active_range.h"

namespace vemto {
namespace {

using test::FlowCase;
using test::westGroup;

std::string logOf(const FlowCase& f) { return f.dir.read("boogie"); }

// One inflow group of 1000 l/s over 1 m2: U = 0.99999 m/s, the inflow turbulence of the group,
// the references and the start fields.
TEST(InitWaterFlow, OneInflowGroupSetsTurbulenceReferencesAndStartFields) {
    FlowCase f(3, 1, 1);
    Model& m = f.m;
    DischargeGroup& in = westGroup(m, 1, 1, 1000.0);
    ASSERT_EQ(in.DgNoFaces, 1);
    westGroup(m, 2, 0, 1000.0).DgFaces.clear();  // an outflow group counts for nothing
    InitWaterFlow(m);

    const double A = 1.0, U = 0.001 * 1000.0 / (A + 1e-5);
    const double k0 = std::max(0.0025 * U * U, 1e-6), eps0 = 0.8 * k0 * std::sqrt(k0 / (A + 1e-10));
    EXPECT_DOUBLE_EQ(in.GroupArea, A);
    EXPECT_DOUBLE_EQ(in.GroupKinen, k0);
    EXPECT_DOUBLE_EQ(in.GroupEpsilon, eps0);
    const auto& norm = m.eq.ResidualNorm;
    for (int e = 1; e <= 3; ++e) EXPECT_DOUBLE_EQ(norm[static_cast<std::size_t>(e)], 0.1 + 1000.0 * U);
    EXPECT_DOUBLE_EQ(norm[4], 1010.0);
    EXPECT_DOUBLE_EQ(norm[5], 1010.0 * k0);
    EXPECT_DOUBLE_EQ(norm[6], 1010.0 * eps0);
    for (int c = 0; c <= m.grid.NoCells; ++c) {
        EXPECT_EQ(m.flow.Cu[c], 0.0);
        EXPECT_DOUBLE_EQ(m.flow.Ckinen[c], k0);
        EXPECT_DOUBLE_EQ(m.flow.Cepsilon[c], eps0);
    }
    EXPECT_EQ(m.grid.Blocks[0].BlockFirstCell, 1);
    EXPECT_EQ(m.grid.Blocks[0].BlockLastCell, m.grid.NoCells);
    EXPECT_NE(logOf(f).find("Relaxation: 0.800000 0.200000 0.500000 0.500000\n"), std::string::npos);
    // The default roughness from the Strickler coefficient 50.
    EXPECT_NEAR(m.par.Roughness, 0.019770609664, 1e-12);
    EXPECT_DOUBLE_EQ(m.grid.Croughness[1], m.par.Roughness);
}

// Still water without inflow, wind and F 200 mode 2: the momentum and continuity references of
// no discharge; the k and epsilon references are not written (0 in a new model, a value set
// before is left), so the first residual of k stops the run with the hint that the inflow
// discharge is not set (StillWater case tests).
TEST(InitWaterFlow, StillWaterLeavesTheTurbulenceReferencesUnset) {
    FlowCase f(2, 2, 2);
    Model& m = f.m;
    InitWaterFlow(m);
    const auto& norm = m.eq.ResidualNorm;
    EXPECT_DOUBLE_EQ(norm[1], 0.1);
    EXPECT_DOUBLE_EQ(norm[4], 10.0);
    EXPECT_EQ(norm[5], 0.0);
    EXPECT_EQ(norm[6], 0.0);
    m.eq.ResidualNorm[5] = 7.0;
    InitWaterFlow(m);
    EXPECT_DOUBLE_EQ(m.eq.ResidualNorm[5], 7.0);
}

// F 200 mode 2: the given references, whatever the groups.
TEST(InitWaterFlow, GivenReferencesOfF200ModeTwo) {
    FlowCase f(3, 1, 1, [](Parameters& p) {
        p.InitFlowMode = 2;
        p.InitFlowParam1 = 0.003;
        p.InitFlowParam2 = 0.004;
        p.InitFlowParam3 = 0.5;
        p.InitFlowParam4 = 0.6;
    });
    Model& m = f.m;
    westGroup(m, 1, 1, 1000.0);
    InitWaterFlow(m);
    const auto& norm = m.eq.ResidualNorm;
    EXPECT_DOUBLE_EQ(norm[1], 0.5);
    EXPECT_DOUBLE_EQ(norm[3], 0.5);
    EXPECT_DOUBLE_EQ(norm[4], 0.6);
    EXPECT_DOUBLE_EQ(norm[5], 0.003);
    EXPECT_DOUBLE_EQ(norm[6], 0.004);
    EXPECT_DOUBLE_EQ(m.bc.DischargeGroups[1].GroupKinen, 0.003);  // mode 2 keeps the given start values
    EXPECT_DOUBLE_EQ(m.flow.Ckinen[1], 0.003);
}

// Relaxation factors outside their bounds are replaced by the lower bound, without a message.
TEST(InitWaterFlow, RelaxationBounds) {
    struct Case {
        double vel, pres, k, eps;
        double relaxVel, relaxPres, relaxK, relaxEps;
    };
    for (const Case& c : {Case{0.7, 0.3, 0.6, 0.4, 0.7, 0.3, 0.6, 0.4}, Case{2.5, 0.001, 0.005, 2.0, 0.001, 0.001, 0.01, 0.01},
                          Case{1.999, 0.0011, 0.011, 1.5, 1.999, 0.0011, 0.011, 1.5}}) {
        FlowCase f(2, 1, 1, [&](Parameters& p) {
            p.EqRelax[1] = c.vel;
            p.EqRelax[4] = c.pres;
            p.EqRelax[5] = c.k;
            p.EqRelax[6] = c.eps;
        });
        InitWaterFlow(f.m);
        const FlowState& s = f.m.flow;
        EXPECT_DOUBLE_EQ(s.RelaxVel, c.relaxVel);
        EXPECT_DOUBLE_EQ(s.InvRelaxVel, 1.0 / c.relaxVel);
        EXPECT_DOUBLE_EQ(s.RelaxPres, c.relaxPres);
        EXPECT_DOUBLE_EQ(s.RelaxK, c.relaxK);
        EXPECT_DOUBLE_EQ(s.RelaxEps, c.relaxEps);
        EXPECT_EQ(logOf(f).find("Error"), std::string::npos);
    }
}

// The last G 18 data set initialises the first run; a pressure of 0 keeps Cpres. A second call
// keeps the fields and writes no relaxation line.
TEST(InitWaterFlow, InitialValuesOnTheFirstRunOnly) {
    FlowCase f(2, 1, 2, [](Parameters& p) {
        p.NoG18Zones = 2;
        p.G18Zones[1].Values = {9, 9, 9, 9, 9, 9, 0};
        p.G18Zones[2].Values = {0.5, 0.1, 0.01, 0.0, 0.02, 0.03, 0};
    });
    Model& m = f.m;
    f.fill(m.flow.Cpres, [](int c) { return 100.0 * c; });
    for (int s = 1; s <= m.grid.NoSurfaces; ++s) m.flow.Fflux[s] = 1.0;
    InitWaterFlow(m);
    EXPECT_DOUBLE_EQ(m.flow.Cu[2], 0.5);
    EXPECT_DOUBLE_EQ(m.flow.Cv[2], 0.1);
    EXPECT_DOUBLE_EQ(m.flow.Cw[2], 0.01);
    EXPECT_DOUBLE_EQ(m.flow.Ckinen[2], 0.02);
    EXPECT_DOUBLE_EQ(m.flow.Cepsilon[2], 0.03);
    EXPECT_DOUBLE_EQ(m.flow.Cpres[2], 200.0);
    EXPECT_EQ(m.flow.Fflux[1], 0.0);

    m.it.FlowStarted = 1;
    m.flow.Cu[2] = 0.7;
    m.flow.Fflux[1] = 2.0;
    m.par.Roughness = 0.1;
    const std::string before = logOf(f);
    InitWaterFlow(m);
    EXPECT_DOUBLE_EQ(m.flow.Cu[2], 0.7);
    EXPECT_DOUBLE_EQ(m.flow.Fflux[1], 2.0);
    EXPECT_DOUBLE_EQ(m.grid.Croughness[2], 0.1);
    EXPECT_EQ(logOf(f), before);
}

// Hydrostatic start pressure with F 181: 9810 times the depth of the cell centre.
TEST(InitWaterFlow, HydrostaticStartPressure) {
    FlowCase f(1, 1, 4, [](Parameters& p) { p.SlopeForceOption = 1; }, 2.0);
    Model& m = f.m;
    InitWaterFlow(m);
    const Grid& g = m.grid;
    for (int c = 1; c <= g.NoCells; ++c) EXPECT_NEAR(m.flow.Cpres[c], 9810.0 * (0.0 - g.Czcenter[c]), 1e-6) << c;
}

// Profiles given from the top down: linear inside, the end values outside (never past the last
// point).
TEST(ProfileValue, InsideAndOutsideTheTable) {
    const std::array<double, 2> table[3] = {{0.0, 10.0}, {-1.0, 20.0}, {-3.0, 40.0}};
    struct Case {
        int n;
        double z, value;
    };
    for (const Case& c : {Case{3, -0.5, 15.0}, Case{3, -2.0, 30.0}, Case{3, -1.0, 20.0}, Case{3, 0.0, 10.0},
                          Case{3, 1.0, 10.0}, Case{3, -5.0, 40.0}, Case{1, -0.5, 10.0}, Case{0, -0.5, 0.0}})
        EXPECT_NEAR(ProfileValue(table, c.n, c.z), c.value, 1e-9) << c.n << " " << c.z;
}

// The G 41 profile of a component over the cell centres.
TEST(InitWaterFlow, ComponentProfileOfG41) {
    FlowCase f(1, 1, 2, [](Parameters& p) {
        p.NoComponents = 1;
        p.NoG41DataSets = 1;
        p.G41Profiles[1].NoPoints = 2;
        p.G41Profiles[1].Component = 0;
        p.G41Profiles[1].Pairs[0] = {0.0, 1.0};
        p.G41Profiles[1].Pairs[1] = {-1.0, 3.0};
    });
    Model& m = f.m;
    ASSERT_TRUE(m.wq.Ccomponent.contains(0, m.grid.NoCells));
    InitWaterFlow(m);
    for (int c = 1; c <= m.grid.NoCells; ++c)
        EXPECT_NEAR(m.wq.Ccomponent(0, c), 1.0 - 2.0 * m.grid.Czcenter[c], 1e-9);
}

// The ranges: the whole grid, an envelope of G 25 blocks, no block, the special last block.
TEST(SetActiveCellRange, RangesByBlocks) {
    FlowCase f(6, 2, 2);
    Model& m = f.m;
    Grid& g = m.grid;
    ASSERT_EQ(g.NoCells, 24);
    ASSERT_GT(g.NoSurfaces, 60);
    g.NoBlocks = 3;
    for (int b = 1; b <= 3; ++b) {
        g.Blocks[static_cast<std::size_t>(b)].BlockFirstCell = 8 * (b - 1) + 1;
        g.Blocks[static_cast<std::size_t>(b)].BlockLastCell = 8 * b;
        g.Blocks[static_cast<std::size_t>(b)].BlockFirstSurface = 20 * (b - 1) + 1;
        g.Blocks[static_cast<std::size_t>(b)].BlockLastSurface = 20 * b;
    }
    auto range = [&] { return std::array<int, 4>{g.CellRangeFirst, g.CellRangeLast, g.SurfRangeFirst, g.SurfRangeLast}; };

    SetActiveCellRange(m);
    EXPECT_EQ(range(), (std::array<int, 4>{1, g.NoCells, 1, g.NoSurfaces}));

    m.par.NoComputeBlocks = 3;
    m.par.ComputeBlocks = {0, 0, 0, 2};
    SetActiveCellRange(m);
    EXPECT_EQ(range(), (std::array<int, 4>{17, 24, 41, 60}));
    m.par.ComputeBlocks = {0, 1, 0, 2};
    SetActiveCellRange(m);
    EXPECT_EQ(range(), (std::array<int, 4>{1, 24, 1, 60}));

    m.par.ComputeBlocks = {};
    SetActiveCellRange(m);
    EXPECT_GT(g.CellRangeFirst, g.CellRangeLast);

    g.Blocks[3].BlockSpecial = 1;
    SetActiveCellRange(m);
    EXPECT_EQ(range(), (std::array<int, 4>{1, 16, 1, 40}));

    // A negative special flag with F 37 leaves the ranges as they are; a multi-level run too.
    m.par.NoComputeBlocks = 0;
    m.par.TransientSediment = 1;
    g.Blocks[3].BlockSpecial = -1;
    SetActiveCellRange(m);
    EXPECT_EQ(range(), (std::array<int, 4>{1, 16, 1, 40}));
    m.par.TransientSediment = 0;
    m.par.NoLevels = 2;
    SetActiveCellRange(m);
    EXPECT_EQ(range(), (std::array<int, 4>{1, 16, 1, 40}));
}

// The water columns of the flow's per-column work follow the sediment range only in a sediment
// run that has set it; otherwise every column. Eight columns of two cells, 1 m deep, every one
// with its own bed roughness and at 5 m/s (u^2 = 25 > 9.81 x 1 m): F 90 2 gives the bed roughness
// to the lowest cell, and the Froude limit averages the pressure and k, in exactly those columns.
TEST(ActiveWaterColumns, BedRoughnessOfF90AndFroudeLimitFollowTheSedimentRange) {
    struct Case {
        const char* name;
        int sedimentRun, first, last;  // F 37; the sediment range, 0 0 when none was set
        int from, to;                  // the columns expected
    };
    const Case cases[] = {
        {"flow run", 0, 0, 0, 1, 8},
        {"flow run after a sediment range was set", 0, 5, 8, 1, 8},
        {"sediment run before its loop set a range", 1, 0, 0, 1, 8},
        {"sediment pass over columns 5 to 8", 1, 5, 8, 5, 8},
        {"sediment pass over columns 2 to 3", 1, 2, 3, 2, 3},
        {"a range past the grid's last column", 1, 7, 20, 7, 8},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FlowCase f(4, 2, 2, [&](Parameters& p) {
            p.TransientSediment = k.sedimentRun;
            p.BedRoughnessMode = 2;
            p.Roughness = 0.1;
        });
        Model& m = f.m;
        Grid& g = m.grid;
        ASSERT_EQ(g.NoBedCells, 8);
        m.sed.FirstBedCell = k.first;
        m.sed.LastBedCell = k.last;
        const ColumnRange columns = ActiveWaterColumns(m);
        EXPECT_EQ(columns.first, k.from);
        EXPECT_EQ(columns.last, k.to);

        m.it.FlowStarted = 1;
        for (int b = 1; b <= 8; ++b) m.bed.Broughness[b] = 0.01 * b;
        f.fill(m.flow.Cu, [](int) { return 5.0; });
        f.fill(m.flow.Cpres, [](int c) { return 100.0 * c; });
        f.fill(m.flow.Ckinen, [](int c) { return 0.001 * c; });
        m.eq.Cf = m.flow.Ckinen;
        InitWaterFlow(m);
        FroudeLimit(m);
        for (int b = 1; b <= 8; ++b) {
            const bool in = b >= k.from && b <= k.to;
            const int bottom = g.Bcellb[b], top = g.Ccellt[bottom];
            ASSERT_GT(top, 0);
            EXPECT_EQ(g.Croughness[bottom], in ? 0.01 * b : 0.1) << b;
            EXPECT_EQ(g.Croughness[top], 0.1) << b;
            const double pm = 50.0 * (bottom + top);
            EXPECT_EQ(m.flow.Cpres[bottom], in ? pm : 100.0 * bottom) << b;
            EXPECT_EQ(m.flow.Cpres[top], in ? pm : 100.0 * top) << b;
            EXPECT_DOUBLE_EQ(m.flow.Ckinen[top], in ? 0.0005 * (bottom + top) : 0.001 * top) << b;
        }
    }
}

}  // namespace
}  // namespace vemto
