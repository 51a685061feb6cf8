#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "flow/flow_fixture.h"
#include "flow/steps/convergence.h"
#include "program/system_hooks.h"

namespace vemto {
namespace {

using test::FlowCase;
using test::endCodeOf;

struct Outcome {
    int result = -1;             // the test's result; -1 when the process ended
    std::optional<int> endCode;  // the end of the process
    std::string status, log;
};

// The test on a model wired as a run wires it: the end of a run writes its results with the
// system's writers.
Outcome check(FlowCase& f, int inner = 1) {
    wireSystemHooks(f.m);
    Outcome o;
    o.endCode = endCodeOf(f.m, [&](Model& m) { o.result = CheckConvergence(m, inner); });
    o.status = f.m.run.StatusText.get();
    o.log = f.dir.read("boogie");
    return o;
}

void setResiduals(Model& m, std::array<double, 6> r) {
    for (int e = 1; e <= 6; ++e) m.eq.MaxResidual[static_cast<std::size_t>(e)] = r[static_cast<std::size_t>(e - 1)];
}

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// The decision of the test by residuals and settings: converged, going on, continuity error,
// diverged (also on a NaN), with the log line, the status text and the exported largest residual.
TEST(CheckConvergence, DecisionsAsATable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::array<double, 6> residuals;
        double timeStep;
        double defect;
        int freeSurface;
        const char* logLine;  // "" = none of the ending lines
        const char* status;  // a converged run ends with the results written
        int eq;
    };
    const Case cases[] = {
        {"all zero", {0, 0, 0, 0, 0, 0}, 1e-20, 0, 0, "Solution converged\n", "have written result file  ", 0},
        {"below 1e-90", {1e-95, 0, 0, 0, 0, 0}, 1e-20, 0, 0, "Solution converged\n", "have written result file  ", 0},
        {"time step 1e-8 is steady", {0.0005, 0, 0, 0, 0, 0}, 1e-8, 0, 0, "Solution converged\n", "have written result file  ", 1},
        {"transient goes on", {0.0005, 0, 0, 0, 0, 0}, 1.0, 0, 0, "", "1 ResMax: 5.00e-04 for eq: 1", 1},
        {"large goes on", {0.1, 0.3, 0.3, 0.2, 0, 0}, 1e-20, 0, 0, "", "1 ResMax: 3.00e-01 for eq: 2", 2},
        {"not diverged below the limit", {5e9, 0, 0, 0, 0, 0}, 1e-20, 0, 0, "", "1 ResMax: 5.00e+09 for eq: 1", 1},
        {"diverged", {0, 0, 0, 2e10, 0, 0}, 1e-20, 0, 0, "Solution diverged after 1 inner and 1 outer iterations\nMax residual is 2.000000e+10\n", "Solution diverged  ", 4},
        {"NaN diverges", {0, 0, nan, 0, 0, 0}, 1e-20, 0, 0, "Solution diverged after 1 inner and 1 outer iterations\n", "Solution diverged  ", 0},
        {"NaN beside a larger value", {0.5, nan, 0, 0, 0, 0}, 1e-20, 0, 0, "Solution diverged after", "Solution diverged  ", 1},
        {"continuity error", {0.1, 0, 0, 0, 0, 0}, 1e-20, 2.0, 0, "Error in continuity, WaterSolve. Defect = 2.000000 l/s\n", "Error in continuity  ", 1},
        {"continuity not tested with F 36", {0.1, 0, 0, 0, 0, 0}, 1e-20, 2.0, 2, "", "1 ResMax: 1.00e-01 for eq: 1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlowCase f(2, 1, 1, [&](Parameters& p) {
            p.TimeStep = c.timeStep;
            p.FreeSurfaceOption = c.freeSurface;
        });
        Model& m = f.m;
        m.run.Iter = 1;
        m.run.FlowRunning = 1;
        m.eq.ResidualNorm[4] = 1010.0;
        m.it.ContinuityDefect = c.defect;
        m.it.MaxResCell = 1;
        setResiduals(m, c.residuals);
        const Outcome o = check(f);
        // The results of a converged and of a diverged run are written; the announcement of the
        // diverged run's results follows when every output it asks for (the plan ParaView file)
        // has been written.
        const bool diverged = contains(c.status, "diverged");
        if (diverged && !o.endCode) {
            EXPECT_EQ(o.status, "have written result file  ");
        } else {
            EXPECT_EQ(o.status.rfind(c.status, 0), 0u) << o.status;
        }
        EXPECT_EQ(f.dir.exists("result"), diverged || std::string(c.logLine) == "Solution converged\n");
        EXPECT_EQ(m.it.ResMaxEq, c.eq);
        const bool ends = c.logLine[0] != 0;
        if (ends) {
            EXPECT_TRUE(contains(o.log, c.logLine)) << o.log;
            EXPECT_EQ(m.run.FlowRunning.load(), 0);
            if (!o.endCode) {
                EXPECT_EQ(o.result, 1);
            }
        } else {
            EXPECT_FALSE(o.endCode.has_value());
            EXPECT_EQ(o.result, 0);
            EXPECT_FALSE(contains(o.log, "Solution"));
            EXPECT_EQ(m.run.FlowRunning.load(), 1);
        }
        const bool failed = contains(c.status, "diverged") || contains(c.status, "continuity");
        EXPECT_EQ(m.it.FlowDiverged, failed ? 1 : 0);
        if (std::isnan(c.residuals[1]) || std::isnan(c.residuals[2])) {
            EXPECT_TRUE(std::isnan(m.it.ResMax));
        }
    }
}

// The report of an outer step: the residual line and, with F 1 D, the continuity and count lines.
TEST(CheckConvergence, ReportLines) {
    FlowCase f(2, 1, 1, [](Parameters& p) {
        p.OptionLetterF1 = 'D';
        p.InnerIterMax = 2;
    });
    Model& m = f.m;
    m.run.Iter = 7;
    m.eq.ResidualNorm[4] = 10.0;
    setResiduals(m, {0.5, 0.25, 0.125, 0.0625, 0.01, 0.02});
    m.it.MaxResCell = 2;
    m.flow.Cu[2] = 0.5;
    Outcome o = check(f, 1);
    EXPECT_FALSE(contains(o.log, "Iter: 7"));  // not the last inner iteration
    o = check(f, 2);
    EXPECT_TRUE(contains(o.log, "Iter: 7, Resid: 5.00e-01 2.50e-01 1.25e-01 6.25e-02 1.00e-02 2.00e-02\n")) << o.log;
    EXPECT_TRUE(contains(o.log, "Cont: 0.00000000e+00, DefMax: 0.00000000e+00, U,V,W(2): 5.00000000e-01 "));
    EXPECT_TRUE(contains(o.log, format("NoCells = %d, NoSurfaces = %d, NoPoints = %d, InnerIter = 2\n", m.grid.NoCells,
                                       m.grid.NoSurfaces, m.grid.NoPoints)));
    m.it.QuietIter = 1;
    const std::size_t before = o.log.size();
    o = check(f, 2);
    EXPECT_EQ(o.log.size(), before);
}

// Flushes with F 219 = 3 on a residual growing past 5e8: the first halves the relaxation, the
// second sets the F 159 values, the third toggles F 113; then the run diverges above 1e10.
TEST(CheckConvergence, FlushesThenDivergence) {
    FlowCase f(2, 1, 1, [](Parameters& p) { p.MaxFlushes = 3; });
    Model& m = f.m;
    m.run.Iter = 3;
    m.eq.ResidualNorm[4] = 1010.0;
    m.flow.RelaxPres = 0.2;
    m.flow.RelaxVel = 0.8;
    m.flow.InvRelaxVel = 1.25;
    f.fill(m.flow.Cu, [](int) { return 3.0; });
    f.fill(m.flow.Cpres, [](int) { return 50.0; });

    setResiduals(m, {1e9, 0, 0, 0, 0, 0});
    Outcome o = check(f);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(m.it.FlushCount, 1);
    EXPECT_TRUE(contains(o.log, "Solution flushed at Iter=3, InnerIter=1, Residual=1000000000.000000, relax = 0.200000\n"));
    EXPECT_DOUBLE_EQ(m.flow.RelaxPres, 0.1);
    EXPECT_DOUBLE_EQ(m.flow.RelaxVel, 0.4);
    EXPECT_DOUBLE_EQ(m.flow.InvRelaxVel, 2.5);
    EXPECT_EQ(m.flow.Cpres[1], 0.0);
    EXPECT_LE(std::fabs(m.flow.Cu[1]), 1.0);

    setResiduals(m, {2e9, 0, 0, 0, 0, 0});
    check(f);
    EXPECT_EQ(m.it.FlushCount, 2);
    EXPECT_EQ(m.par.GridArmOption, 9);
    EXPECT_EQ(m.par.GridArmOption2, 5);
    EXPECT_DOUBLE_EQ(m.flow.RelaxPres, 0.1);

    setResiduals(m, {3e9, 0, 0, 0, 0, 0});
    check(f);
    EXPECT_EQ(m.it.FlushCount, 3);
    EXPECT_EQ(m.par.FluxInterpOption, 7);

    // A residual that does not grow is not flushed; above the limit with the flushes used: diverged.
    setResiduals(m, {2e10, 0, 0, 0, 0, 0});
    o = check(f);
    EXPECT_EQ(m.it.FlushCount, 3);
    EXPECT_TRUE(contains(o.log, "Solution diverged after 1 inner and 3 outer iterations\n"));
    EXPECT_EQ(m.it.FlowDiverged, 1);
}

// An export request 1 to 5 is served and cleared; other values are only cleared.
TEST(CheckConvergence, ExportRequestIsCleared) {
    FlowCase f(2, 1, 1);
    Model& m = f.m;
    m.eq.ResidualNorm[4] = 10.0;
    setResiduals(m, {0.5, 0, 0, 0, 0, 0});
    m.run.ExportRequest = 7;
    Outcome o = check(f);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(m.run.ExportRequest.load(), 0);
    m.run.ExportRequest = 4;
    o = check(f);
    EXPECT_FALSE(o.endCode.has_value());
    EXPECT_TRUE(f.dir.exists("ParaView3U.vtk"));  // the three-dimensional ParaView file
    EXPECT_EQ(m.run.ExportRequest.load(), 0);
}

// The debug stop of F 183 = 99 writes the results of the stopped run.
TEST(CheckConvergence, DebugStop) {
    FlowCase f(2, 1, 1, [](Parameters& p) { p.DumpOption = 99; });
    Model& m = f.m;
    m.eq.ResidualNorm[4] = 10.0;
    setResiduals(m, {0.5, 0, 0, 0, 0, 0});
    const Outcome o = check(f);
    EXPECT_EQ(o.status, "have written result file  ");
    EXPECT_TRUE(f.dir.exists("result"));
    EXPECT_EQ(m.it.FlowDiverged, 1);
}

// The diagnostics of a diverged run name the cell and switch the results to the plan ParaView
// file with the default variable list.
TEST(ReportDivergence, DiagnosticsAndPlanVariables) {
    FlowCase f(2, 1, 2);
    Model& m = f.m;
    wireSystemHooks(m);
    m.it.MaxResCell = 2;
    endCodeOf(m, [](Model& x) { ReportDivergence(x); });
    const std::string log = f.dir.read("boogie");
    const Grid& g = m.grid;
    EXPECT_TRUE(contains(log, "Please look at the ParaView2.vtk file to find out where the problem is\n\n"));
    EXPECT_TRUE(contains(log, format("Debugging information: Cell height: %lf meters\n", 2.0 * g.Ckdist[2])));
    EXPECT_TRUE(contains(log, format("Roughness %lf meters, Neighbour cells (wsentb): %d %d %d %d %d %d\n",
                                     g.Croughness[2], g.Ccellw[2], g.Ccells[2], g.Ccelle[2], g.Ccelln[2], g.Ccellt[2],
                                     g.Ccellb[2])));
    EXPECT_EQ(m.par.ResultFileCode, 91);
    ASSERT_EQ(m.par.NoPlanVariables, 11);
    EXPECT_EQ(m.par.PlanVariables[0].Letter, 'y');
    EXPECT_EQ(m.par.PlanVariables[8].Letter, 'z');
    EXPECT_EQ(m.par.PlanVariables[9].Letter, 'R');
    EXPECT_EQ(m.par.PlanVariables[10].Level, 1);
}

}  // namespace
}  // namespace vemto
