// The modular water-flow driver (F 328 = 1) in short runs of the example channel (100 m x 10 m,
// 1 m deep): it keeps a lake at rest through the surface update of F 36 = 6 and leaves no stale
// state behind.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/drivers/flow_drivers.h"
#include "support/case_run.h"

namespace vemto {
namespace {

using test::CaseRun;

// The example channel with the data sets `extra` appended to "control", without discharge when
// `still`. The start-up runs with the system's tasks, the modular driver replaced by `modular`
// when given.
std::unique_ptr<CaseRun> runChannel(const std::string& extra, void (*modular)(Model&) = nullptr, bool still = false) {
    TaskEntryPoints tasks = systemTasks();
    if (modular) tasks.WaterSolveNew = modular;
    return test::runCase({.extra = extra, .still = still, .tasks = tasks});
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
    const auto r = runChannel("F 328 1\nF 36 6\nF 91 21 6\nF 105 1\nF 224 1e30\nK 1 20 50000\n", modularAfterAFlush,
                              true);
    ASSERT_TRUE(!r->endCode || *r->endCode == 0) << *r->endCode << r->log();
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
    ASSERT_FALSE(r->endCode) << *r->endCode << r->log();
    const Model& m = *r->m;
    EXPECT_EQ(m.run.Iter, 2);
    EXPECT_EQ(m.eq.MaxResidual[5], 0.0);
    EXPECT_EQ(m.eq.MaxResidual[6], 0.0);
    EXPECT_LT(m.it.ResMax, 7.0);
    EXPECT_NE(r->log().find(" 0.00e+00 0.00e+00\n"), std::string::npos);
    EXPECT_EQ(m.it.LastInnerIter, 1);
    expectControlOptions(m);
}

}  // namespace
}  // namespace vemto
