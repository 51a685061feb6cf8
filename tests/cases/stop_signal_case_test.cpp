// Ctrl-C (SIGINT) and SIGTERM in every time loop, through vemto-batch: the loop ends at its next
// step, writes its results, logs "Stopped by the user at outer iteration n", prints its summary and
// ends with 128 plus the signal's number. The signal goes when the first progress line of the loop
// appears on stdout, so the test does not depend on how fast the machine is.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "runcontrol/run_log.h"
#include "support/case_run.h"
#include "support/sediment_runs.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::ScratchDir;

// A grid made from "koosurf" by letter Y: a straight channel of 6 x 3 columns of 1 m x 1 m, bed at
// -1, water at 0.
void koosurfCase(const ScratchDir& dir, const std::string& control) {
    std::string points;
    for (int n = 0; n < 7 * 4; ++n)
        points += format("%d %d %lf %lf -1.0 0.0\n", n / 4 + 1, n % 4 + 1, n / 4 * 1.0, n % 4 * 1.0);
    dir.write("koosurf", points);
    dir.write("control", "G 1 10 7 7 1\n" + control);
}

struct Loop {
    const char* name;
    std::string control;  // appended to the example channel's "control", or the whole one on "koosurf"
    bool onKoosurf;
    const char* event;    // the progress line that starts it
    int signal;
    std::vector<const char*> results;  // files the stopped run writes
};

TEST(StopSignal, EveryTimeLoopStopsAtItsNextStepWithItsResults) {
    // Step counts far beyond what any machine computes before the signal comes.
    const std::string many = "K 1 100000000 50000\n";
    const Loop loops[] = {
        {"SIMPLE skeleton", "F 2 UW\n" + many, false, "Iter ", SIGTERM, {"result"}},
        {"depth-averaged driver", "F 2 UW\nF 68 3\n" + many, false, "Iter ", SIGINT, {"result"}},
        {"hydrostatic driver", "F 2 UW\nF 68 1\n" + many, false, "Iter ", SIGINT, {"result"}},
        {"shallow water (L)", "F 311 1\nF 2 YL\nK 1 100000000 3\n", true, "Shallow water step ", SIGINT, {"result"}},
        {"shallow water (L), SIGTERM", "F 311 1\nF 2 YL\nK 1 100000000 3\n", true, "Shallow water step ", SIGTERM,
         {"result"}},
        {"elastic stresses (N)", "F 248 1\nF 2 YN\nK 1 100000000 3\n", true, "Elastic stress iteration ", SIGINT,
         {"result"}},
        {"sediment loop", test::kSediment + many, false, "Iter ", SIGINT, {"con2res.new", "result"}},
        {"sediment loop, frozen flow", test::kSediment + "F 68 2\n" + many, false, "Iter ", SIGINT,
         {"con2res.new", "result"}},
        {"component run (C)", "F 2 UC\nF 50 1\nF 33 10 2\n" + many, false, "Water quality pass ", SIGINT, {"compres"}},
    };
    for (const Loop& k : loops) {
        SCOPED_TRACE(k.name);
        ScratchDir dir;
        if (k.onKoosurf) koosurfCase(dir, k.control);
        else test::makeCase(dir, {.extra = k.control});
        for (const char* file : k.results) ASSERT_FALSE(dir.exists(file)) << file;
        const test::WatchedBatch r = test::runBatchWatched(dir.path(), k.event, k.signal);
        ASSERT_TRUE(r.signalled) << r.stdoutText << r.stderrText;
        EXPECT_EQ(r.exitCode & 0xFF, 128 + k.signal) << r.stderrText;
        const std::string log = dir.read("boogie");
        EXPECT_NE(log.find("Stopped by the user at outer iteration "), std::string::npos) << log;
        EXPECT_EQ(log.find("rror"), std::string::npos) << log;
        for (const char* file : k.results) EXPECT_TRUE(dir.exists(file)) << file;
        EXPECT_NE(r.stdoutText.find("---- vemto-batch summary ----"), std::string::npos) << r.stdoutText;
    }
}

// A signal while a letter without a time loop runs (K reads a "geodata" of 100,000 points after
// the one outer iteration of W): the run ends before the next letter (J) with 128 plus the
// signal's number, "Stopped by the user" in "boogie" and on stderr, and the result W wrote. A
// signal that comes before W's last step is over stops W itself, with the same ending.
TEST(StopSignal, ASignalOutsideATimeLoopEndsTheRunBeforeTheNextLetter) {
    std::string points;
    for (int k = 0; k < 100000; ++k)
        points += format("E %.3f %.3f -1.0\n", 0.001 * k, 0.5 + 9.0 * ((k * 7919) % 1000) / 1000.0);
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        ScratchDir dir;
        test::makeCase(dir, {.extra = "F 2 UWKJX\nK 1 1 50000\n"});
        dir.write("geodata", points);
        const test::WatchedBatch r = test::runBatchWatched(dir.path(), "Iter 1/1", signal);
        ASSERT_TRUE(r.signalled) << r.stdoutText << r.stderrText;
        EXPECT_EQ(r.exitCode & 0xFF, 128 + signal) << r.stderrText;
        const std::string log = dir.read("boogie");
        EXPECT_NE(log.find("Stopped by the user"), std::string::npos) << log;
        EXPECT_NE(r.stderrText.find("Stopped by the user"), std::string::npos) << r.stderrText;
        EXPECT_TRUE(dir.exists("result"));
        EXPECT_FALSE(dir.exists("alldata"));
    }
}

}  // namespace
}  // namespace vemto
