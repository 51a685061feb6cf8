// Runs of vemto-batch as a separate program in scratch case directories.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "support/case_run.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::runBatch;
using test::ScratchDir;

const std::string kHead = "VEMTO 2 2016 output file.\nIn kread \n\n";

TEST(Batch, WithoutControlEndsWithMinusFourAndCreatesNoControl) {
    ScratchDir dir;
    auto r = runBatch(dir.path());
    EXPECT_EQ(r.exitCode, -4);
    EXPECT_EQ(dir.read("boogie"), "Error, cannot open file 'control'\n");
    EXPECT_FALSE(dir.exists("control"));
}

TEST(Batch, LetterXEndsWithZero) {
    ScratchDir dir;
    dir.write("control", "T Empty case\nF 2 X\n");
    auto r = runBatch(dir.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(dir.read("boogie").substr(0, kHead.size()), kHead);
}

TEST(Batch, DefaultCaseLogsTheReaderArraysAndBoundaryFileLinesInOrder) {
    ScratchDir dir;
    dir.write("control", "F 2 X\n");
    ASSERT_EQ(runBatch(dir.path()).exitCode, 0);
    const std::string log = dir.read("boogie");
    // Head, echo lines, the memory line of the structured arrays, the boundary-file line and the
    // memory line of the model arrays, in this order and nothing else.
    ASSERT_EQ(test::startupLength(log), log.size()) << log;
    const std::string head = "VEMTO 2 2016 output file.\nIn kread \n\n"
                             "TurbulenceModel = 0 (F 24)\nNumber of threads: 0 (F 206)\n";
    ASSERT_EQ(log.compare(0, head.size(), head), 0) << log;
    std::vector<std::string> lines;
    for (std::size_t pos = head.size(); pos < log.size();) {
        const std::size_t end = log.find('\n', pos);
        lines.push_back(log.substr(pos, end - pos));
        pos = end + 1;
    }
    ASSERT_EQ(lines.size(), 4u) << log;
    EXPECT_TRUE(test::isStructuredMemoryLine(lines[0])) << lines[0];
    EXPECT_EQ(lines[1], "Have not used inflow file");
    EXPECT_NE(lines[2].find(" Mbytes unstructured arrays"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3], "");
}

TEST(Batch, TransientSedimentWithAWaterFlowRun) {
    // The example channel (its grid read by U) with F 37 and the letters W and X.
    ScratchDir dir;
    auto r = test::runCaseBatch(dir, {.extra = "F 37 1\nF 2 UWX\n"});
    EXPECT_EQ(r.exitCode, -5);
    const std::string log = dir.read("boogie");
    EXPECT_NE(log.find("Error in control file. The F 37 data set should not be used\n"
                       "when computing only water flow (F 2 W)\n\n"),
              std::string::npos)
        << log;
}

// Letter R on a "result" of another grid: stderr gives the reason that "boogie" gives before its
// advice (the counts that differ) and the first piece of that advice, not only the advice's last
// lines.
TEST(Batch, ResultOfAnotherGridIsReportedWithItsReasonOnStderr) {
    ScratchDir dir;
    const auto r = test::runCaseBatch(
        dir, {.extra = "F 2 UR\n", .prepare = [](const ScratchDir& d) { d.write("result", "U 1 2 3 4 5 6\n"); }});
    EXPECT_EQ(r.exitCode, 2) << r.stderrText;
    const auto at = r.stderrText.find("vemto-batch: \"boogie\" ends with:\n");
    ASSERT_NE(at, std::string::npos) << r.stderrText;
    const std::string reason = r.stderrText.substr(at);
    for (const char* line : {"\n  Error reading result file, array size is not the same as in the grid\n"
                             "  Number of cells in grid is ",
                             ", and number of cells in result file is 2\n", "\n  No. points in grid: ",
                             "\n  \n  Advice for fixing the problem: \n"
                             "  If you are not using an F 112 data set in the control file, then the error \n"
                             "  comes from you are reading a result file prodeuced from a different grid.\n"
                             "  (the advice goes on in \"boogie\")\n"})
        EXPECT_NE(reason.find(line), std::string::npos) << line << "\n" << reason;
}

TEST(Batch, MalformedControlEndsWithOne) {
    for (const char* control : {"F 20 nan\nF 2 X\n", "F 20\n", "F 20 1 Flow\n"}) {
        ScratchDir dir;
        dir.write("control", control);
        EXPECT_EQ(runBatch(dir.path()).exitCode, 1) << control;
        EXPECT_EQ(dir.read("boogie").substr(0, kHead.size()), kHead) << control;
    }
}

TEST(Batch, AnswersHelpAndVersionAndRefusesOtherArguments) {
    ScratchDir dir;
    dir.write("control", "F 2 X\n");
    struct Case {
        const char* args;
        int code;
        const char* stdoutStart;
        const char* stderrStart;
    };
    const Case cases[] = {
        {"--help", 0, "Usage: vemto-batch [-h | --help | --version]\n", ""},
        {"-h", 0, "Usage: vemto-batch [-h | --help | --version]\n", ""},
        {"--version", 0, "vemto-batch (VEMTO ", ""},
        {"--run", 2, "", "vemto-batch: unknown argument \"--run\"\nUsage: vemto-batch"},
        {"-v", 2, "", "vemto-batch: unknown argument \"-v\"\nUsage: vemto-batch"},
        // A second word is refused by name, whether the first is known or not.
        {"--help extra", 2, "", "vemto-batch: unknown argument \"extra\"\nUsage: vemto-batch"},
        {"--run --help", 2, "", "vemto-batch: unknown argument \"--run\"\nUsage: vemto-batch"},
        {"--version -h", 2, "", "vemto-batch: one argument at most: \"-h\" follows \"--version\"\nUsage: vemto-batch"},
    };
    for (const auto& c : cases) {
        const std::string cmd = "cd '" + dir.path().string() + "' && '" VEMTO_BATCH_EXE "' " + c.args +
                                " >.out 2>.err";
        const int status = std::system(cmd.c_str());
        EXPECT_EQ(WEXITSTATUS(status), c.code) << c.args;
        EXPECT_TRUE(dir.read(".out").starts_with(c.stdoutStart)) << c.args << dir.read(".out");
        EXPECT_TRUE(dir.read(".err").starts_with(c.stderrStart)) << c.args << dir.read(".err");
        if (c.stderrStart[0] == '\0') {
            EXPECT_EQ(dir.read(".err"), "") << c.args;
        } else {
            EXPECT_EQ(dir.read(".out"), "") << c.args;  // the usage of a refusal goes to stderr only
        }
        EXPECT_FALSE(dir.exists("boogie")) << c.args;  // nothing runs
    }
}

}  // namespace
}  // namespace vemto
