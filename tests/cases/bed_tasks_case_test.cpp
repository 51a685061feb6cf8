// Cases that run the shallow-water solver (task letter L) and the elastic stresses (task letter
// N) through vemto-batch on a grid built from "koosurf".
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace vemto {
namespace {

using test::runBatch;
using test::ScratchDir;

// A straight channel of 6 x 3 columns of 1 m x 1 m, bed at -1, water at 0.
std::string channelPoints() {
    std::string s;
    for (int i = 1; i <= 7; ++i)
        for (int j = 1; j <= 4; ++j) s += format("%d %d %lf %lf %lf %lf\n", i, j, i - 1.0, j - 1.0, -1.0, 0.0);
    return s;
}

TEST(BedTasksCase, ShallowWaterStepsOnTheAppendedBlock) {
    ScratchDir dir;
    dir.write("koosurf", channelPoints());
    dir.write("control", "G 1 10 7 7 1\nF 311 1\nK 1 3 3\nF 2 YL\n");
    const auto r = runBatch(dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    const std::string log = test::logAfterStartup(dir.read("boogie"));
    EXPECT_NE(log.find("Iter 0\nIter 1\nIter 2\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
}

TEST(BedTasksCase, ElasticStressesRunAfterTheFlowSetUp) {
    ScratchDir dir;
    dir.write("koosurf", channelPoints());
    dir.write("control", "G 1 10 7 7 1\nF 248 1\nK 1 3 3\nF 2 YN\n");
    const auto r = runBatch(dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    const std::string log = test::logAfterStartup(dir.read("boogie"));
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    EXPECT_EQ(log.find("not available"), std::string::npos) << log;
}

}  // namespace
}  // namespace vemto
