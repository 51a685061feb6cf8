// The OpenMP wait policy of vemto-batch: waiting threads sleep unless the user chose otherwise.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/test_support.h"

namespace vemto {
namespace {

using test::ScratchDir;

// What the OpenMP runtime of vemto-batch reports, run in dir with the given environment settings
// in front of the command: the spin count at its last start and the number of starts.
struct RuntimeReport {
    std::string spinCount;
    int starts = 0;
};

RuntimeReport runtimeOfRun(const ScratchDir& dir, const std::string& environment) {
    const std::string cmd = "cd '" + dir.path().string() + "' && env " + environment +
                            " OMP_DISPLAY_ENV=verbose '" VEMTO_BATCH_EXE "' 2>&1 >/dev/null";
    std::FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {"popen failed", 0};
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
    RuntimeReport r;
    for (std::size_t at = 0; (at = out.find("OPENMP DISPLAY ENVIRONMENT BEGIN", at)) != std::string::npos; ++at)
        ++r.starts;
    const std::string key = "GOMP_SPINCOUNT = '";
    const std::size_t at = out.rfind(key);
    if (at == std::string::npos) return {"no spin count in: " + out, r.starts};
    r.spinCount = out.substr(at + key.size(), out.find('\'', at + key.size()) - at - key.size());
    return r;
}

TEST(BatchWaitPolicy, ThreadsWaitBrieflyOrPassivelyUnlessTheUserChose) {
    ScratchDir dir;
    const std::string none = "-u OMP_WAIT_POLICY -u GOMP_SPINCOUNT";
    // A threaded case without a choice in the environment: the program starts itself again with
    // a bounded spin (processors to spare) or none (a busy machine), never the runtime's long
    // default spin.
    dir.write("control", "F 2 X\nF 206 2\n");
    const RuntimeReport chosen = runtimeOfRun(dir, none);
    EXPECT_EQ(chosen.starts, 2);
    EXPECT_TRUE(chosen.spinCount == "0" || chosen.spinCount == "10000") << chosen.spinCount;
    // A choice the user made is kept.
    EXPECT_EQ(runtimeOfRun(dir, "-u GOMP_SPINCOUNT OMP_WAIT_POLICY=passive").spinCount, "0");
    const RuntimeReport user = runtimeOfRun(dir, "-u OMP_WAIT_POLICY GOMP_SPINCOUNT=77");
    EXPECT_EQ(user.spinCount, "77");
    EXPECT_EQ(user.starts, 1);
    EXPECT_NE(runtimeOfRun(dir, "-u GOMP_SPINCOUNT OMP_WAIT_POLICY=active").spinCount, "10000");
    // The run itself is the same: it ends as without the restart.
    EXPECT_EQ(dir.read("boogie").substr(0, 27), "VEMTO 2 2016 output file.\nI");
    // A serial case (no F 206, or F 206 0) has no waiting threads: no restart.
    for (const char* control : {"F 2 X\n", "F 2 X\nF 206 4\nF 206 0\n"}) {
        dir.write("control", control);
        EXPECT_EQ(runtimeOfRun(dir, none).starts, 1) << control;
        EXPECT_EQ(dir.read("boogie").substr(0, 27), "VEMTO 2 2016 output file.\nI");
    }
}

}  // namespace
}  // namespace vemto
