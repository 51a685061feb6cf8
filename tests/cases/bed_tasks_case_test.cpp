// Cases that run the shallow-water solver (task letter L) and the elastic stresses (task letter
// N) through vemto-batch on a grid built from "koosurf".
#include <gtest/gtest.h>

#include <string>

#include "runcontrol/run_log.h"
#include "support/test_support.h"

namespace vemto {
namespace {

TEST(BedTasksCase, TaskLettersRunOnAGridBuiltFromKoosurf) {
    struct Case {
        const char* dataSets;
        const char* expected;  // lines the run appends to "boogie" after the grid build
    };
    // A straight channel of 6 x 3 columns of 1 m x 1 m, bed at -1, water at 0; three steps or
    // iterations of each task.
    for (const Case& k : {Case{"F 311 1\nF 2 YL\n", "Iter 0\nIter 1\nIter 2\n"}, Case{"F 248 1\nF 2 YN\n", ""}}) {
        test::ScratchDir dir;
        std::string points;
        for (int n = 0; n < 7 * 4; ++n)
            points += format("%d %d %lf %lf -1.0 0.0\n", n / 4 + 1, n % 4 + 1, n / 4 * 1.0, n % 4 * 1.0);
        dir.write("koosurf", points);
        dir.write("control", std::string("G 1 10 7 7 1\nK 1 3 3\n") + k.dataSets);
        const auto r = test::runBatch(dir.path());
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        const std::string log = test::logAfterStartup(dir.read("boogie"));
        const std::string grid = "Generating grid with F 64 11 algorithm\n";
        ASSERT_EQ(log.substr(0, grid.size()), grid) << log;
        EXPECT_NE(log.find(k.expected), std::string::npos) << log;
        EXPECT_EQ(log.find("rror"), std::string::npos) << log;
        EXPECT_EQ(log.find("not available"), std::string::npos) << log;
    }
}

}  // namespace
}  // namespace vemto
