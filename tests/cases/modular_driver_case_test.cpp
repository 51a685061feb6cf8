// The modular water-flow driver (F 328 = 1) in whole runs of the example channel (100 m x 10 m,
// 1 m deep, 10 m3/s): it solves the same equations as the default driver and so must reach the
// same flow, carry the inflow through every cross-section, keep a lake at rest through the
// surface update of F 36 = 6, and leave no stale state behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "flow/flow_drivers.h"
#include "model/initial_run.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::ScratchDir;

constexpr double kQ = 10000.0;  // l/s, numerically kg/s

struct CaseRun {
    ScratchDir dir;
    std::unique_ptr<Model> m = std::make_unique<Model>();
    std::optional<int> endCode;
};

std::string readAll(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The example channel with the data sets `extra` appended to "control"; `unstruc` replaces the
// grid file when given. The start-up runs with the system's tasks, the modular driver replaced by
// `modular` when given.
std::unique_ptr<CaseRun> runChannel(const std::string& extra, void (*modular)(Model&) = nullptr,
                                const std::string& unstruc = "") {
    auto run = std::make_unique<CaseRun>();
    const std::filesystem::path example = std::filesystem::path(VEMTO_EXAMPLES) / "channel";
    run->dir.write("unstruc", unstruc.empty() ? readAll(example / "unstruc") : unstruc);
    run->dir.write("control", readAll(example / "control") + extra);
    run->m->run.dir = run->dir.path();
    TaskEntryPoints tasks = systemTasks();
    if (modular) tasks.WaterSolveNew = modular;
    run->endCode = test::endCodeOf(*run->m, [&tasks](Model& x) { InitialRun(x, tasks); });
    return run;
}

bool converged(const CaseRun& r) { return r.dir.read("boogie").find("Solution converged\n") != std::string::npos; }

// The modular driver runs the equation steps of the default driver in the same order with the
// same options, so both stop at the same iterate of the same flow: the fields agree to 1e-6 of
// their largest values, and every interior cross-section carries the inflow (to the 1e-5 that the
// convergence limit leaves as continuity defect of the cells).
TEST(ModularDriverCase, ReachesTheFlowOfTheDefaultDriver) {
    const auto plain = runChannel("");
    const auto modular = runChannel("F 328 1\n");
    for (const CaseRun* r : {plain.get(), modular.get()}) {
        ASSERT_FALSE(r->endCode) << *r->endCode << r->dir.read("boogie");
        ASSERT_TRUE(converged(*r)) << r->dir.read("boogie");
        EXPECT_EQ(r->m->it.FlowDiverged, 0);
    }
    const Model& a = *plain->m;
    const Model& b = *modular->m;
    EXPECT_EQ(b.run.RoutineText.get(), format(" ZA-Dudo new %d     ", 1));
    ASSERT_EQ(a.grid.NoCells, b.grid.NoCells);
    double umax = 0.0, pmax = 0.0, kmax = 0.0, du = 0.0, dp = 0.0, dk = 0.0;
    for (int c = 1; c <= a.grid.NoCells; ++c) {
        umax = std::max(umax, std::fabs(a.flow.Cu[c]));
        pmax = std::max(pmax, std::fabs(a.flow.Cpres[c]));
        kmax = std::max(kmax, std::fabs(a.flow.Ckinen[c]));
        du = std::max({du, std::fabs(a.flow.Cu[c] - b.flow.Cu[c]), std::fabs(a.flow.Cv[c] - b.flow.Cv[c]),
                       std::fabs(a.flow.Cw[c] - b.flow.Cw[c])});
        dp = std::max(dp, std::fabs(a.flow.Cpres[c] - b.flow.Cpres[c]));
        dk = std::max(dk, std::fabs(a.flow.Ckinen[c] - b.flow.Ckinen[c]));
    }
    EXPECT_LE(du, 1e-6 * umax);
    EXPECT_LE(dp, 1e-6 * pmax);
    EXPECT_LE(dk, 1e-6 * kmax);

    const Grid& g = b.grid;
    std::map<int, double> section;
    for (int c = 1; c <= g.NoCells; ++c)
        if (g.Ccellw[c] > 0) section[g.Bi[g.Cbedcell[c]]] += b.flow.Fflux[g.Csurfw[c]];
    ASSERT_GE(section.size(), 10u);
    for (const auto& [i, q] : section) EXPECT_NEAR(q, kQ, 1e-5 * kQ) << "section at i = " << i;
}

// The options that a flush changes (but F 168, which would change the solver), as an earlier
// run's flush would have left them.
void modularAfterAFlush(Model& m) {
    m.par.FluxInterpOption = 7;
    m.par.GridArmOption = 9;
    m.par.GridArmOption2 = 5;
    WaterSolveNew(m);
}

void expectControlOptions(const Model& m) {
    EXPECT_EQ(m.par.FluxInterpOption, 0);
    EXPECT_EQ(m.par.GridArmOption, 0);
    EXPECT_EQ(m.par.GridArmOption2, 0);
}

// A lake at rest (both discharges 0, flat level at 0 m) under F 36 = 6: the surface update runs
// inside the pressure pass of the last inner iteration, the driver returns after it, and the
// level stays flat. The flush-changed options are back at the values of "control" even though
// the run ended inside its loop.
TEST(ModularDriverCase, LakeAtRestThroughTheSurfaceUpdateOfThePressurePass) {
    std::string unstruc = readAll(std::filesystem::path(VEMTO_EXAMPLES) / "channel" / "unstruc");
    for (std::size_t at; (at = unstruc.find("10000.000000")) != std::string::npos;) unstruc.replace(at, 12, "0.000000");
    const auto r = runChannel("F 328 1\nF 36 6\nF 91 21 6\nF 105 1\nF 224 1e30\nK 1 20 50000\n", modularAfterAFlush,
                              unstruc);
    ASSERT_TRUE(!r->endCode || *r->endCode == 0) << *r->endCode << r->dir.read("boogie");
    const Model& m = *r->m;
    EXPECT_EQ(m.flow.NoSurfaceUpdates, 1);
    EXPECT_EQ(m.run.Iter, 1);
    const BlockRecord& b = m.grid.Blocks[1];
    for (long i = b.BlockIFirst - 1; i <= b.BlockILast; ++i)
        for (long j = b.BlockJFirst - 1; j <= b.BlockJLast; ++j) {
            const double z = m.grid.GridZ(i, j, 11);
            ASSERT_TRUE(std::isfinite(z)) << i << " " << j;
            EXPECT_NEAR(z, 0.0, 1e-4) << i << " " << j;
        }
    expectControlOptions(m);
}

// A turbulence model without k and epsilon (F 24 = 6): their residuals are 0, not the values an
// earlier run left, so they neither hide convergence nor show in the report; the options come
// back after a run that ends after its last outer step.
void modularWithOldResiduals(Model& m) {
    m.eq.MaxResidual[5] = 7.0;
    m.eq.MaxResidual[6] = 7.0;
    modularAfterAFlush(m);
}

TEST(ModularDriverCase, NoResidualsOfSkippedTurbulenceEquations) {
    const auto r = runChannel("F 328 1\nF 24 6\nK 1 2 50000\n", modularWithOldResiduals);
    ASSERT_FALSE(r->endCode) << *r->endCode << r->dir.read("boogie");
    const Model& m = *r->m;
    EXPECT_EQ(m.run.Iter, 2);
    EXPECT_EQ(m.eq.MaxResidual[5], 0.0);
    EXPECT_EQ(m.eq.MaxResidual[6], 0.0);
    EXPECT_LT(m.it.ResMax, 7.0);
    EXPECT_NE(r->dir.read("boogie").find(" 0.00e+00 0.00e+00\n"), std::string::npos);
    EXPECT_EQ(m.it.LastInnerIter, 1);
    expectControlOptions(m);
}

// Every cell marked degenerate: the last inner iteration of every outer step counts its largest
// defect under the cell's code, and once the pressure correction has nearly converged
// (MaxResidual[4] < 0.03, after some 540 outer steps) with the F 1 letter D and F 235 set, the
// cell's block goes to the log.
void modularAllDegenerate(Model& m) {
    for (int c = 1; c <= m.grid.NoCells; ++c) m.grid.Ctrekant[c] = 2;
    WaterSolveNew(m);
}

TEST(ModularDriverCase, DegenerateCellsCountedAndDumped) {
    const auto r = runChannel("F 328 1\nF 1 D\nF 235 1\nF 153 1\nK 1 560 50000\n", modularAllDegenerate);
    ASSERT_FALSE(r->endCode) << *r->endCode;
    const Model& m = *r->m;
    ASSERT_EQ(m.it.OuterStepCount, 560);
    ASSERT_GE(m.it.NoErrorsTrekant.size(), 3u);
    EXPECT_EQ(m.it.NoErrorsTrekant[2], 560);
    const std::string log = r->dir.read("boogie");
    const std::size_t at = log.find("\nBugtrap - trekant, Iter = ");
    ASSERT_NE(at, std::string::npos);
    int iter = 0, inner = 0, cell = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + at, "\nBugtrap - trekant, Iter = %d, InnerIter = %d, Cellno = %d", &iter, &inner,
                          &cell),
              3);
    EXPECT_EQ(inner, 1);
    EXPECT_GT(iter, 100);  // not before the pressure correction has nearly converged
    EXPECT_GE(cell, 1);
    EXPECT_LE(cell, m.grid.NoCells);
    EXPECT_NE(log.find("CinvAp: ", at), std::string::npos);
}

}  // namespace
}  // namespace vemto
