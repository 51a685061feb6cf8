#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "flow/flow_fixture.h"
#include "flow/drivers/water_solve.h"
#include "program/system_hooks.h"

namespace vemto {
namespace {

using test::FlowCase;
using test::endCodeOf;

// F 1 Q refuses the run with its message and exit code -5.
TEST(WaterSolve, LetterQRefusesTheRun) {
    FlowCase f(2, 1, 1, [](Parameters& p) { p.OptionLetterF1 = 'Q'; });
    EXPECT_EQ(endCodeOf(f.m, WaterSolve), -5);
    EXPECT_NE(f.dir.read("boogie").find("Error: The F 1 Q data set in the control file is only used when generating\n"
                                        "the grid. It is not used when running the program\n\n"),
              std::string::npos);
}

// A "timeo" that cannot be created ends the run with -3, with the file and the system's reason in
// "boogie" and the status text.
TEST(WaterSolve, TimeoThatCannotBeCreated) {
    FlowCase f(2, 1, 1);
    f.m.bc.NoTimeoRecords = 1;
    std::filesystem::create_directory(f.dir.path() / "timeo");
    EXPECT_EQ(endCodeOf(f.m, WaterSolve), -3);
    EXPECT_NE(f.dir.read("boogie").find("Error: cannot open file 'timeo' for writing: Is a directory\n"), std::string::npos);
    EXPECT_EQ(f.m.run.StatusText.get(), "cannot open file 'timeo' ");
}

// No outer step (K 1 = 0): the run is set up ("timeo" emptied, the relaxation line), the relaxation
// factors and F 113 are restored and FlowRunning is cleared.
TEST(WaterSolve, NoOuterStepStillEndsTheRun) {
    FlowCase f(2, 1, 1, [](Parameters& p) {
        p.iterGlobalMax = 0;
        p.EqRelax[1] = 0.7;
        p.FluxOptionSaved = 3;
        p.FluxInterpOption = 7;
    });
    Model& m = f.m;
    wireSystemHooks(m);  // the end of the run writes its results with the system's writers
    m.bc.NoTimeoRecords = 1;
    f.dir.write("timeo", "old lines\n");
    m.run.FlowRunning = 1;
    m.flow.RelaxVel = 0.1;
    EXPECT_FALSE(endCodeOf(m, WaterSolve).has_value());
    EXPECT_EQ(f.dir.read("timeo"), "");
    EXPECT_DOUBLE_EQ(m.flow.RelaxVel, 0.7);
    EXPECT_DOUBLE_EQ(m.flow.InvRelaxVel, 1.0 / 0.7);
    EXPECT_EQ(m.par.FluxInterpOption, 3);
    EXPECT_EQ(m.run.FlowRunning.load(), 0);
    EXPECT_EQ(m.it.FlowStarted, 1);
    EXPECT_NE(f.dir.read("boogie").find("Relaxation: 0.700000"), std::string::npos);
}

// Outer steps without inner iterations (F 33 second value 0) still do their step ends: the old
// time level and the time of a transient step, the progress report, the run sums, and the end
// time that stops the outer loop after the step that passes it.
TEST(WaterSolve, OuterStepsOfATransientRun) {
    FlowCase f(2, 1, 1, [](Parameters& p) {
        p.iterGlobalMax = 10;
        p.InnerIterMax = 0;
        p.TimeStep = 2.0;
        p.EndTime = 5.0;
    });
    Model& m = f.m;
    wireSystemHooks(m);  // the end of the run writes its results with the system's writers
    ASSERT_TRUE(m.flow.CuOld.allocated());
    std::vector<std::pair<int, double>> steps;
    m.it.OuterStepReport = [&](Model& x) { steps.emplace_back(x.run.Iter, x.run.SimTime); };
    m.flow.Cu[1] = 0.25;
    ASSERT_FALSE(endCodeOf(m, WaterSolve).has_value());
    EXPECT_EQ(steps, (std::vector<std::pair<int, double>>{{1, 2.0}, {2, 4.0}, {3, 6.0}}));
    EXPECT_EQ(m.it.OuterStepCount, 3);
    EXPECT_EQ(m.it.LastInnerIter, 0);
    EXPECT_DOUBLE_EQ(m.it.ResidualSum, 3 * 10000.0);
    EXPECT_DOUBLE_EQ(m.flow.CuOld[1], m.flow.Cu[1]);
    EXPECT_EQ(m.run.FlowRunning.load(), 0);
}

// The slide time step keeps the first time step it sees.
TEST(ReduceTimeStepSlide, TenthOfTheFirstTimeStepWhileTheSlideHasCells) {
    Model m;
    m.par.TimeStep = 2.0;
    m.bed.SlideIndexList[0] = 5;
    ReduceTimeStepSlide(m);
    EXPECT_DOUBLE_EQ(m.par.TimeStep, 0.2);
    ReduceTimeStepSlide(m);
    EXPECT_DOUBLE_EQ(m.par.TimeStep, 0.2);
    m.bed.SlideIndexList[0] = 0;
    ReduceTimeStepSlide(m);
    EXPECT_DOUBLE_EQ(m.par.TimeStep, 2.0);
}

}  // namespace
}  // namespace vemto
