// The names of numbered result files: padding by the width of the series, the first free number
// from 0, and the last number 999999 that is used whether or not its file exists.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "output/numbered_files.h"
#include "support/test_support.h"

namespace vemto {
namespace {

TEST(NumberedFiles, PaddingByTheWidthOfTheSeries) {
    struct Case {
        const char* prefix;
        int n, width;
        const char* suffix;
        const char* name;
    };
    const Case cases[] = {
        {"con2res.", 0, 3, "", "con2res.000"},       {"con2res.", 9, 3, "", "con2res.009"},
        {"con2res.", 10, 3, "", "con2res.010"},      {"con2res.", 100, 3, "", "con2res.100"},
        {"con2res.", 1000, 3, "", "con2res.1000"},   {"result.", 0, 4, "", "result.0000"},
        {"result.", 99, 4, "", "result.0099"},       {"result.", 999, 4, "", "result.0999"},
        {"result.", 1000, 4, "", "result.1000"},     {"result.", 10000, 4, "", "result.10000"},
        {"result.mpi3.", 7, 4, "", "result.mpi3.0007"}, {"fracres_", 0, 5, ".new", "fracres_00000.new"},
        {"fracres_", 10, 5, ".new", "fracres_00010.new"}, {"fracres_", 9999, 5, ".new", "fracres_09999.new"},
        {"fracres_", 10000, 5, ".new", "fracres_10000.new"}, {"fembo_", 999999, 5, ".dat", "fembo_999999.dat"},
    };
    for (const Case& c : cases) EXPECT_EQ(SeriesName(c.prefix, c.n, c.width, c.suffix), c.name) << c.n;
}

// The search starts at 0 on every write: a gap is filled first, then the series goes on after
// the highest number present; the search ends at 999999 even when that file exists.
TEST(NumberedFiles, FirstFreeNumber) {
    struct Case {
        std::set<std::string> present;
        const char* name;
    };
    const Case cases[] = {
        {{}, "result.0000"},
        {{"result.0000", "result.0001"}, "result.0002"},
        {{"result.0000", "result.0002"}, "result.0001"},
        {{"result.0001"}, "result.0000"},
        {{"result", "bedres.0000", "result.000"}, "result.0000"},
    };
    for (const Case& c : cases) {
        auto taken = [&](const std::string& n) { return c.present.count(n) > 0; };
        EXPECT_EQ(FirstFreeSeriesName(taken, "result.", 4), c.name);
    }
    int asked = 0;
    EXPECT_EQ(FirstFreeSeriesName([&](const std::string&) { return ++asked, true; }, "result.", 4), "result.999999");
    EXPECT_EQ(asked, 999999);  // numbers 0 .. 999998 asked for, 999999 taken as it is
}

// The search in the run's directory: a file that exists is taken; a folder of that name is not a
// file that can be read, so its name counts as free.
TEST(NumberedFiles, FirstFreeNameInTheRunDirectory) {
    test::ScratchDir dir;
    Model m;
    m.run.dir = dir.path();
    EXPECT_EQ(FirstFreeSeriesName(m, "bedres.", 4), "bedres.0000");
    dir.write("bedres.0000", "x");
    dir.write("bedres.0002", "x");
    EXPECT_EQ(FirstFreeSeriesName(m, "bedres.", 4), "bedres.0001");
    dir.write("bedres.0001", "x");
    EXPECT_EQ(FirstFreeSeriesName(m, "bedres.", 4), "bedres.0003");
    std::filesystem::create_directory(dir.path() / "bedres.0003");
    EXPECT_EQ(FirstFreeSeriesName(m, "bedres.", 4), "bedres.0003");
}

// A file of the series that the user may not read is there all the same: the series never writes
// over it (run as the user "nobody": the tests run as root, who may read any file).
TEST(NumberedFiles, AFileTheUserMayNotReadIsTaken) {
    test::ScratchDir dir;
    Model m;
    m.run.dir = dir.path();
    dir.write("bedres.0000", "x");
    std::filesystem::permissions(dir.path() / "bedres.0000", std::filesystem::perms::none);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        ::_exit(FirstFreeSeriesName(m, "bedres.", 4) == "bedres.0001" ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot run as the user nobody here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace vemto
