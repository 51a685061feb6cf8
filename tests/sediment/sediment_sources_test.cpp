#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "flow/flow_fixture.h"
#include "hooks/nested_source_hook.h"
#include "sediment/sediment_sources.h"

namespace vemto {
namespace {

using test::FlowCase;
using test::westGroup;

constexpr double kQ = 40.0;  // l/s, 1000 m3/s
constexpr double kDt = 2.0;

// Discharge group gr of the east faces of the last plan column, each column from its top down.
DischargeGroup& eastGroup(Model& m, int gr, int inflow, double Q) {
    const Grid& g = m.grid;
    DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(gr)];
    d = DischargeGroup{};
    d.DgInflow = inflow;
    d.GroupQ = Q;
    for (int c = 1; c <= g.NoCells; ++c) {
        if (g.Ccelle[c] != 0) continue;
        d.DgFaces.push_back(g.Csurfe[c]);
        d.GroupArea += g.Farea[g.Csurfe[c]];
    }
    d.DgNoFaces = static_cast<int>(d.DgFaces.size());
    return d;
}

// A 3 x 2 plan of columns of three cells, relative density 2.65, time step 2 s; inflow group 1
// on the west side with the M concentrations 0.002 (size 1) and 0.003 (size 2), outflow group 2
// on the east side.
struct Inflow : FlowCase {
    explicit Inflow(int sizes, const std::function<void(Parameters&)>& configure = {})
        : FlowCase(3, 2, 3, [sizes, &configure](Parameters& p) {
              p.NoSizes = sizes;
              p.TimeStep = kDt;
              p.SedDensity = 2.65;
              p.NoMDataSets = 1;
              p.MInflowRecords[1].value[1] = 0.002;
              p.MInflowRecords[1].value[2] = 0.003;
              if (configure) configure(p);
          }) {
        westGroup(m, 1, 1, kQ);
        eastGroup(m, 2, 0, kQ);
        for (int c = 1; c <= m.grid.NoCells; ++c)
            for (int k = 1; k <= sizes; ++k) m.sed.Cconc(k, c) = 0.001 * k * (1 + c % 5);
    }
    const DischargeGroup& group(int g) const { return m.bc.DischargeGroups[static_cast<std::size_t>(g)]; }
    int cellOf(int f) const { return m.grid.Fcell1[f] != 0 ? m.grid.Fcell1[f] : m.grid.Fcell2[f]; }
};

// The inflow budget is Q c dt s whatever the spreading: by area (several sizes, F 37 > 0; one
// size, F 202 = 0) and by the logarithmic profile (F 202 = 1 and 2).
TEST(AddConcSources, InflowBudgetIsDischargeTimesConcentration) {
    {
        Inflow f(2, [](Parameters& p) { p.TransientSediment = 1; });
        AddConcSources(f.m, 1);
        AddConcSources(f.m, 2);
        EXPECT_NEAR(f.m.sed.SedInflowSize[1], kQ * 0.002 * kDt * 2.65, 1e-12);
        EXPECT_NEAR(f.m.sed.SedInflowSize[2], kQ * 0.003 * kDt * 2.65, 1e-12);
        EXPECT_NEAR(f.m.sed.SedInflowTotal, kQ * 0.005 * kDt * 2.65, 1e-12);
        // By area: every face's cell gets its share of the discharge.
        const DischargeGroup& d = f.group(1);
        const int face = d.DgFaces[0], c = f.cellOf(face);
        const double rate = f.m.grid.Farea[face] * kQ / (d.GroupArea + 1e-30);
        EXPECT_DOUBLE_EQ(f.m.eq.CapSize(2, c), rate);
        EXPECT_DOUBLE_EQ(f.m.eq.Csources(2, c), rate * 0.003);
    }
    for (const int option : {0, 1, 2}) {
        SCOPED_TRACE("F 202 " + std::to_string(option));
        Inflow f(1, [option](Parameters& p) {
            p.LogInflowOption = option;
            p.LogInflowRoughness = 0.01;
        });
        AddConcSourcesOneSize(f.m);
        EXPECT_NEAR(f.m.sed.SedInflowTotal, kQ * 0.002 * kDt * 2.65, 1e-12);
        double cap = 0.0, inflowAtBed = 0.0;
        for (int c = 1; c <= f.m.grid.NoCells; ++c) cap += f.m.eq.Cap[c];
        for (int b = 1; b <= f.m.grid.NoBedCells; ++b) inflowAtBed += f.m.bed.BInflowDischarge[b];
        EXPECT_NEAR(cap, kQ, 1e-12);
        if (option > 0) {
            // The logarithmic profile puts less on the bed cells than the area share, a third.
            EXPECT_LT(inflowAtBed, kQ / 3.0);
            EXPECT_GT(inflowAtBed, 0.0);
        } else {
            EXPECT_NEAR(inflowAtBed, kQ / 3.0, 1e-12);
        }
    }
    {
        // Several sizes with F 37 = 0: no source, the budget stays 0.
        Inflow f(2);
        AddConcSources(f.m, 1);
        EXPECT_EQ(f.m.sed.SedInflowTotal, 0.0);
        EXPECT_EQ(f.m.eq.CapSize(1, f.cellOf(f.group(1).DgFaces[0])), 0.0);
    }
    {
        // Neither time table nor M data sets: the inflow concentration is 0 (no row to read).
        Inflow f(1, [](Parameters& p) { p.NoMDataSets = 0; });
        AddConcSourcesOneSize(f.m);
        EXPECT_EQ(f.m.sed.SedInflowTotal, 0.0);
        EXPECT_NEAR(f.m.eq.Cap[f.cellOf(f.group(1).DgFaces[0])], f.m.grid.Farea[f.group(1).DgFaces[0]] * kQ / f.group(1).GroupArea, 1e-12);
    }
}

// F 174 second value 2: group 1 takes the area mean of group 2's face cells, and at a step that is
// a multiple of 100 "outconc" gets the time and one mean per size.
TEST(AddConcSources, RecirculationTakesGroupTwosAreaMean) {
    Inflow f(2, [](Parameters& p) {
        p.TransientSediment = 1;
        p.OutconcMode = 2;
    });
    Model& m = f.m;
    m.run.Iter = 300;
    m.run.SimTime = 12.5;
    double mean[3] = {};
    for (int k = 1; k <= 2; ++k) {
        double sum = 0.0, area = 0.0;
        for (int face : f.group(2).DgFaces) {
            sum += m.grid.Farea[face] * m.sed.Cconc(k, f.cellOf(face));
            area += m.grid.Farea[face];
        }
        mean[k] = sum / area;
        AddConcSources(m, k);
    }
    ASSERT_NE(mean[1], 0.002);
    EXPECT_NEAR(m.sed.SedInflowSize[1], kQ * mean[1] * kDt * 2.65, 1e-12);
    EXPECT_NEAR(m.sed.SedInflowSize[2], kQ * mean[2] * kDt * 2.65, 1e-12);
    char line[200];
    std::snprintf(line, sizeof line, "%lf sec, %lg %lg \n", 12.5, mean[1], mean[2]);
    EXPECT_EQ(f.dir.read("outconc"), line);

    // Mode 3 writes the series but keeps the M concentration; a step off the period writes nothing.
    Inflow g(1, [](Parameters& p) { p.OutconcMode = 3; });
    g.m.run.Iter = 100;
    AddConcSourcesOneSize(g.m);
    EXPECT_NEAR(g.m.sed.SedInflowTotal, kQ * 0.002 * kDt * 2.65, 1e-12);
    g.m.run.Iter = 101;
    AddConcSourcesOneSize(g.m);
    double cm = 0.0, area = 0.0;
    for (int face : g.group(2).DgFaces) {
        cm += g.m.grid.Farea[face] * g.m.sed.Cconc(1, g.cellOf(face));
        area += g.m.grid.Farea[face];
    }
    std::snprintf(line, sizeof line, "%lf sec, %lg\n", 0.0, cm / area);
    EXPECT_EQ(g.dir.read("outconc"), line);
}

// An "outconc" that cannot be opened ends the run with -1 and the line of the start-up check, with
// the system's reason.
TEST(AddConcSources, UnopenableOutconcEndsTheRun) {
    Inflow f(1, [](Parameters& p) { p.OutconcMode = 2; });
    std::filesystem::create_directory(f.dir.path() / "outconc");
    EXPECT_EQ(test::endCodeOf(f.m, [](Model& m) { AddConcSourcesOneSize(m); }), -1);
    EXPECT_EQ(f.dir.read("boogie"), "Error in opening outconc file: Is a directory\n\n");
}

// An "outconc" whose line cannot be written (a link to /dev/full) ends the run with -3, naming the
// file and the system's reason.
TEST(AddConcSources, OutconcNotWrittenInFullEndsTheRun) {
    Inflow f(1, [](Parameters& p) { p.OutconcMode = 2; });
    f.m.run.Iter = 100;
    std::filesystem::create_symlink("/dev/full", f.dir.path() / "outconc");
    EXPECT_EQ(test::endCodeOf(f.m, [](Model& m) { AddConcSourcesOneSize(m); }), -3);
    EXPECT_EQ(f.dir.read("boogie"), "Error: could not write the whole file 'outconc': No space left on device\n");
}

// The inspace polynomial: a concentration of exactly 1 is taken (times the G 31 factor, 1.0 for
// a size G 31 does not set); 1.0000001 ends the run with -1 and both lines.
TEST(AddConcSources, InspaceConcentrationLimit) {
    {
        Inflow f(1);
        f.m.bc.InspaceOption = 1;
        // With an inspace option the discharges stay as the flow left them.
        f.m.bc.DischargeNow[1] = kQ;
        f.m.bc.InspaceSources[1][1] = 1.0;
        EXPECT_FALSE(test::endCodeOf(f.m, [](Model& m) { AddConcSourcesOneSize(m); }));
        EXPECT_NEAR(f.m.sed.SedInflowTotal, kQ * 1.0 * kDt * 2.65, 1e-12);
        EXPECT_EQ(inspaceSizeFactor(f.m, 20), 1.0);
        EXPECT_EQ(inspaceSizeFactor(f.m, 33), 1.0);
    }
    {
        Inflow f(3, [](Parameters& p) { p.G31Factors[3] = 0.5; });
        f.m.bc.InspaceOption = 1;
        f.m.bc.DischargeNow[1] = kQ;
        // c = 0.2 + 0.01 D, D the depth of the cell centre below the group's top.
        f.m.bc.InspaceSources[3][1] = 0.2;
        f.m.bc.InspaceSources[3][4] = 0.01;
        AddConcSources(f.m, 3);
        const DischargeGroup& d = f.group(1);
        double expected = 0.0, top = -1e5;
        for (int face : d.DgFaces) top = std::max(top, f.m.grid.Pz[f.m.grid.Fpoint4[face]]);
        for (int face : d.DgFaces)
            expected += f.m.grid.Farea[face] * kQ / d.GroupArea * 0.5 *
                        (0.2 + 0.01 * (top - f.m.grid.Czcenter[f.cellOf(face)]));
        EXPECT_NEAR(f.m.sed.SedInflowSize[3], expected * kDt * 2.65, 1e-12);
    }
    {
        Inflow f(1);
        f.m.bc.InspaceOption = 1;
        f.m.bc.InspaceSources[1][1] = 1.0000001;
        EXPECT_EQ(test::endCodeOf(f.m, [](Model& m) { AddConcSourcesOneSize(m); }), -1);
        const int c = f.cellOf(f.group(1).DgFaces[0]);
        char where[200];
        std::snprintf(where, sizeof where, "Location xyz coordinates: (%lf,%lf,%lf)", f.m.grid.Cxcenter[c],
                      f.m.grid.Cycenter[c], f.m.grid.Czcenter[c]);
        EXPECT_EQ(f.dir.read("boogie"), std::string("Probable error in inspace file. Concentration for size 1 is 1\n") + where);
    }
}

// Outlet sinks of an outflow group in the lowest cells: by area with zero-gradient flag 0; with
// flag 1 and no outward velocity on any face only the area part 1 - F 252 remains.
TEST(UpdateGroupDischarges, OutletSinksAtTheBedCells) {
    for (const int zeroGradient : {0, 1}) {
        SCOPED_TRACE("zero-gradient flag " + std::to_string(zeroGradient));
        Inflow f(2, [](Parameters& p) { p.StorageWeight = 0.9; });
        f.m.bc.DischargeGroups[2].DgZeroGradient = zeroGradient;
        // Flow into the model through every outlet face: no face has an outward velocity.
        for (int face : f.group(2).DgFaces)
            f.m.flow.Cu[f.cellOf(face)] = f.m.grid.Fsign[face] * (f.m.grid.FareaX[face] > 0.0 ? 1.0 : -1.0);
        UpdateGroupDischarges(f.m, 1);
        UpdateGroupDischarges(f.m, 2);
        const DischargeGroup& d = f.group(2);
        double expected = 0.0;
        for (int face : d.DgFaces)
            if (f.m.grid.Ccellb[f.cellOf(face)] == 0) expected += f.m.grid.Farea[face] * kQ / d.GroupArea;
        if (zeroGradient == 1) expected *= 1.0 - 0.9;
        double sink1 = 0.0, sink2 = 0.0, inflow = 0.0;
        for (int b = 1; b <= f.m.grid.NoBedCells; ++b) {
            sink1 += f.m.sed.Bdeposit(1, b);
            sink2 += f.m.sed.Bdeposit(2, b);
            inflow += f.m.bed.BInflowDischarge[b];
        }
        EXPECT_NEAR(sink1, expected, 1e-12);
        EXPECT_NEAR(sink2, expected, 1e-12);
        EXPECT_NEAR(inflow, -expected, 1e-12);
        EXPECT_EQ(f.m.bc.DischargeNow[2], kQ);
    }
}

// With the time table: discharges and concentrations interpolated at SimTime, the m-th inflow
// group with faces taking elements m NoSizes + k; from row F 377 on the "outconc" mode is 2.
TEST(AddConcSources, TimeTableInterpolation) {
    Inflow f(2, [](Parameters& p) {
        p.TransientSediment = 1;
        p.OutconcStartRow = 1;
    });
    Model& m = f.m;
    BoundaryState& b = m.bc;
    b.TimeiActive = 1;
    b.NoTimei = 2;
    b.TimeiTime[0] = 0.0;
    b.TimeiTime[1] = 10.0;
    b.TimeiFlow(0, 1) = 0.02;  // m3/s
    b.TimeiFlow(1, 1) = 0.06;
    b.TimeiFlow(0, 2) = 0.01;
    b.TimeiFlow(1, 2) = 0.03;
    b.TimeiConc(0, 2) = 0.004;  // group 1 is the first inflow group: element 0 * 2 + 2
    b.TimeiConc(1, 2) = 0.008;
    m.run.SimTime = 2.5;
    m.run.Iter = 1;
    AddConcSources(m, 2);
    EXPECT_NEAR(b.DischargeNow[1], 1000.0 * (0.75 * 0.02 + 0.25 * 0.06), 1e-12);
    EXPECT_NEAR(b.DischargeNow[2], 1000.0 * (0.75 * 0.01 + 0.25 * 0.03), 1e-12);
    EXPECT_EQ(m.par.OutconcMode, 2);
    // Mode 2 recirculates: group 1 takes group 2's mean instead of the table's 0.005.
    double sum = 0.0, area = 0.0;
    for (int face : f.group(2).DgFaces) {
        sum += m.grid.Farea[face] * m.sed.Cconc(2, f.cellOf(face));
        area += m.grid.Farea[face];
    }
    EXPECT_NEAR(m.sed.SedInflowSize[2], b.DischargeNow[1] * sum / area * kDt * 2.65, 1e-12);
    m.par.OutconcMode = 0;
    m.sed.SedInflowSize[2] = 0.0;
    AddConcSources(m, 2);
    EXPECT_EQ(m.par.OutconcMode, 2);  // stays 2 from the start row on
    m.par.OutconcMode = 0;
    m.par.OutconcStartRow = 0;
    m.sed.SedInflowSize[2] = 0.0;
    AddConcSources(m, 2);
    EXPECT_NEAR(m.sed.SedInflowSize[2], b.DischargeNow[1] * (0.75 * 0.004 + 0.25 * 0.008) * kDt * 2.65, 1e-12);
}

// F 126 above 10 hands the nested-grid library the equation 8 + k (9 for the single size) and the
// concentrations.
struct HookCall {
    int equation = 0;
    const double* field = nullptr;
};
HookCall lastHookCall;
int recordHook(int, int equation, int, int, int, const int*, const int*, const int*, const int*, const int*, const int*,
               const int*, const int*, const double*, const double*, const double*, const double*, const double*,
               const double* field, double*, double*, const int*, const int*, const double*, const double*,
               const double*, const double*, const int*, const double*, double*, double*, int*) {
    lastHookCall = {equation, field};
    return 0;
}

TEST(AddConcSources, NestedGridLibraryGetsTheSizesEquation) {
    struct Installed {
        Installed() { nestedSourceHooks().computeSourceNestedgrid = recordHook; }
        ~Installed() { nestedSourceHooks().computeSourceNestedgrid = nullptr; }
    } installed;
    Inflow f(3, [](Parameters& p) { p.NestOption = 11; });
    AddConcSources(f.m, 2);
    EXPECT_EQ(lastHookCall.equation, 10);
    EXPECT_EQ(lastHookCall.field, f.m.sed.Cconc.data());
    Inflow g(1, [](Parameters& p) { p.NestOption = 11; });
    AddConcSourcesOneSize(g.m);
    EXPECT_EQ(lastHookCall.equation, 9);
    // F 126 of 10 or less does not call it.
    lastHookCall = {};
    Inflow h(1, [](Parameters& p) { p.NestOption = 10; });
    AddConcSourcesOneSize(h.m);
    EXPECT_EQ(lastHookCall.equation, 0);
}

}  // namespace
}  // namespace vemto
