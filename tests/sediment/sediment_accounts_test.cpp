// The mass accounts of the sediment time loop: the continuity lines of a step, the "bootime"
// record and the end report's surface-update advice, on a model of two cells and one water column.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "flow/flow_fixture.h"
#include "model/model.h"
#include "runcontrol/run_log.h"
#include "sediment/sediment_accounts.h"
#include "sediment/sediment_step.h"
#include "support/test_support.h"

namespace vemto {
namespace {

struct Accounts {
    test::ScratchDir dir;
    Model m;
    explicit Accounts(int sizes) {
        m.run.dir = dir.path();
        m.par.NoSizes = sizes;
        Grid& g = m.grid;
        g.NoCells = 2;
        g.NoSurfaces = 7;
        g.NoPoints = 12;
        g.CellRangeFirst = 1;
        g.CellRangeLast = 2;
        g.Cvolume.allocate(0, 2);
        g.Cvolume[1] = 2.0;
        g.Cvolume[2] = 3.0;
        m.sed.Cconc.allocate(0, sizes, 0, 2);
        for (int s = 1; s <= sizes; ++s) {
            m.sed.Cconc(s, 1) = 0.001 * s;
            m.sed.Cconc(s, 2) = 0.002 * s;
        }
    }
};

TEST(SedimentAccounts, BootimeWithTwoSizesHasEightValuesAfterFourCounts) {
    Accounts a(2);
    a.m.run.Iter = 7;
    a.m.it.LastInnerIter = 5;
    for (int k = 1; k <= 6; ++k) a.m.eq.MaxResidual[static_cast<std::size_t>(k)] = 0.5 * k;
    BootimeRecord(a.m);
    BootimeRecord(a.m);
    const std::string line = "7 5 2 7 12 " + format("%22.16le ", 0.5) + format("%22.16le ", 1.0) +
                             format("%22.16le ", 1.5) + format("%22.16le ", 2.0) + format("%22.16le ", 2.5) +
                             format("%22.16le ", 3.0) + format("%22.16le ", 2.0 * 0.001 + 3.0 * 0.002) +
                             format("%22.16le ", 2.0 * 0.002 + 3.0 * 0.004) + "\n";
    EXPECT_EQ(a.dir.read("bootime"), line + line);  // appended
    // The flow residuals stay the flow's: the suspended volumes are the record's own.
    EXPECT_EQ(a.m.eq.MaxResidual[6], 3.0);
}

TEST(SedimentAccounts, ContinuityLinesOfAStep) {
    Accounts a(1);
    Model& m = a.m;
    m.par.SedDensity = 2.0;
    m.sed.ContBedchange = 1.5;
    m.sed.SedInflowTotal = 10.0;
    m.sed.ContOutflow = 4.0;
    m.bed.NonMovableDefect = 0.25;
    m.bed.BedOutflowMoveDefect = 0.5;
    m.bed.SuspVolumeChangeDefect = 1e-13;
    m.sed.SedInflowSize[1] = 10.0;
    m.sed.ContOutflowSize[1] = 4.0;
    m.sed.SuspMass[1] = 3.0;
    m.sed.SuspMassStart[1] = 1.0;
    m.sed.BedLayerChange[1] = 3.5;
    m.bed.BedchangeSize = {0.0, 2.0};
    ContinuityReport(m, 0.125);
    // d0 = 10 - 4 - 3 + 1 = 4; defect = 0.5, defect2 = 4 - 2 * 2 = 0; n = 17.
    const std::string want =
        "Continuity: Bedchange 1.500000 kg, Inflow 10.000000 kg, Outflow 4.000000 kg, Volume bed change 0.125000 m3\n"
        "Defect from erosion under non-movable bed: 0.250000 kg\n"
        "Bed outflow move defect: 0.500000 kg\n"
        "Susp. volume change defect: 1e-13 kg\n"
        "Size  Inflow (kg) Outflow  Suspension BedLayerCh  Bedchange  Defect     Defect2    Def,PST    Def2,PST\n" +
        format("  %2d %10lg %10lg %10lg %10lg %10lg %10lg %10lg %10lg %10lg\n", 1, 10.0, 4.0, 3.0, 3.5, 4.0, 0.5, 0.0,
               100.0 * 0.5 / (3.5 + 17.0 + 1e-10), 0.0);
    EXPECT_EQ(a.dir.read("boogie"), want);
}

TEST(SedimentAccounts, SurfaceUpdateAdviceOnlyWhenTooFewUpdates) {
    for (auto [skipped, advice] : {std::pair{2, false}, {3, true}}) {
        Accounts a(1);
        a.m.flow.NoSurfaceUpdates = 25;
        a.m.it.SurfUpdateSkipped = skipped;
        MorphologyEndReport(a.m);
        const std::string log = a.dir.read("boogie");
        EXPECT_NE(log.find("Surface updated 25 times\n"), std::string::npos);
        EXPECT_NE(log.find(format("Surface update failed %d times\n", skipped)), std::string::npos);
        EXPECT_EQ(log.find("Advice for solving problem of too few surface updates: \n") != std::string::npos, advice);
    }
}

}  // namespace
}  // namespace vemto

namespace vemto {
namespace {

// F 350: factor, minimum, reference discharge (m3/s), exponent; DischargeNow in l/s. No discharge
// yet (0 or less) keeps the time step.
TEST(SedimentLoopTimeStep, FromTheDischargeOfGroupOne) {
    struct Case {
        double q, want;
    };
    for (const Case c : {Case{20000.0, 5.0}, {5000.0, 20.0}, {1e9, 2.0}, {0.0, 7.0}, {-1.0, 7.0}}) {
        Model m;
        m.par.TimeStep = 7.0;
        m.par.DischargeStepParam = {0.0, 10.0, 2.0, 10.0, 1.0};  // 10 (10 m3/s / Q), at least 2 s
        m.bc.DischargeNow[1] = c.q;
        TimeStepFromDischarge(m);
        EXPECT_DOUBLE_EQ(m.par.TimeStep, c.want) << c.q;
    }
}

// The outflow of a step is what the transport carries out of each outlet cell: the water entering
// it through its inner faces (here q from the west, nothing vertical) times its concentration. The
// settling between the cells of the outlet column is not counted: inside the column it cancels,
// what settles into the lowest cell goes to the bed (the bed's account) and what leaves the top
// cell downward the surface balances. Two outlet columns of two cells; each face its share of its
// cell.
TEST(SedimentAccounts, OutflowIsWhatTheTransportCarriesThroughEachOutletFace) {
    test::FlowCase f(2, 2, 2, [](Parameters& p) {
        p.NoSizes = 1;
        p.TimeStep = 3.0;
        p.SedDensity = 2.65;
        p.FallVelocity[1] = 0.002;
    });
    Model& m = f.m;
    const Grid& g = m.grid;
    const double q = 40.0;  // kg/s of water through every west-east face
    for (int s = 1; s <= g.NoSurfaces; ++s) {
        const int c1 = g.Fcell1[s], c2 = g.Fcell2[s];
        m.flow.Fflux[s] = 0.0;
        if (c1 > 0 && c2 > 0 && g.Ccelle[c1] == c2) m.flow.Fflux[s] = q;
        if (c1 > 0 && c2 > 0 && g.Ccellw[c1] == c2) m.flow.Fflux[s] = -q;
    }
    DischargeGroup& d = m.bc.DischargeGroups[2];
    d = DischargeGroup{};
    d.DgInflow = 0;
    double expected = 0.0;
    for (int c = 1; c <= g.NoCells; ++c) {
        m.sed.Cconc(1, c) = 0.001 * c;
        if (g.Ccelle[c] != 0) continue;
        d.DgFaces.push_back(g.Csurfe[c]);
        d.GroupArea += g.Farea[g.Csurfe[c]];
        expected += q * 3.0 * 2.65 * 0.001 * c;
    }
    d.DgNoFaces = static_cast<int>(d.DgFaces.size());
    ASSERT_EQ(d.DgNoFaces, 4);
    m.bc.DischargeNow[2] = 999.0;  // the group's discharge does not enter
    SedimentOutflow(m);
    EXPECT_NEAR(m.sed.ContOutflow, expected, 1e-12 * expected);
    EXPECT_EQ(m.sed.ContOutflowSize[1], m.sed.ContOutflow);
}

}  // namespace
}  // namespace vemto
