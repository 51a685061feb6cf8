// The OpenMP wait policy of vemto-batch: waiting threads sleep unless the user chose otherwise.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/test_support.h"

namespace vemto {
namespace {

using test::ScratchDir;

// The spin count that the OpenMP runtime of vemto-batch reports at its (last) start, run in dir
// with the given environment settings in front of the command.
std::string spinCountOfRun(const ScratchDir& dir, const std::string& environment) {
    const std::string cmd = "cd '" + dir.path().string() + "' && env " + environment +
                            " OMP_DISPLAY_ENV=verbose '" VEMTO_BATCH_EXE "' 2>&1 >/dev/null";
    std::FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "popen failed";
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
    const std::string key = "GOMP_SPINCOUNT = '";
    const std::size_t at = out.rfind(key);
    if (at == std::string::npos) return "no spin count in: " + out;
    return out.substr(at + key.size(), out.find('\'', at + key.size()) - at - key.size());
}

TEST(BatchWaitPolicy, ThreadsWaitBrieflyOrPassivelyUnlessTheUserChose) {
    ScratchDir dir;
    dir.write("control", "F 2 X\n");
    // Without a choice in the environment the program starts itself again with a bounded spin
    // (an idle machine) or none (a busy one), never the runtime's long default spin.
    const std::string chosen = spinCountOfRun(dir, "-u OMP_WAIT_POLICY -u GOMP_SPINCOUNT");
    EXPECT_TRUE(chosen == "0" || chosen == "10000") << chosen;
    // A choice the user made is kept.
    EXPECT_EQ(spinCountOfRun(dir, "-u GOMP_SPINCOUNT OMP_WAIT_POLICY=passive"), "0");
    EXPECT_EQ(spinCountOfRun(dir, "-u OMP_WAIT_POLICY GOMP_SPINCOUNT=77"), "77");
    EXPECT_NE(spinCountOfRun(dir, "-u GOMP_SPINCOUNT OMP_WAIT_POLICY=active"), "10000");
    // The run itself is the same: it ends as without the restart.
    EXPECT_EQ(dir.read("boogie").substr(0, 27), "VEMTO 2 2016 output file.\nI");
}

}  // namespace
}  // namespace vemto
