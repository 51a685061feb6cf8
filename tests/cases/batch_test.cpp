// Runs of vemto-batch as a separate program in scratch case directories.
#include <gtest/gtest.h>

#include <regex>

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
    const std::regex expected(
        "VEMTO 2 2016 output file\\.\n"
        "In kread \n\n"
        "TurbulenceModel = 0 \\(F 24\\)\n"
        "Number of threads: 0 \\(F 206\\)\n"
        "Have allocated +[0-9]+\\.[0-9]{2} Mbytes structured arrays\n"
        "Have not used inflow file\n"
        "Have allocated +[0-9]+\\.[0-9]{2} Mbytes unstructured arrays\n\n");
    const std::string log = dir.read("boogie");
    EXPECT_TRUE(std::regex_match(log, expected)) << log;
}

TEST(Batch, TransientSedimentWithAWaterFlowRun) {
    ScratchDir dir;
    dir.write("control", "F 37 1\nF 2 WX\n");
    auto r = runBatch(dir.path());
    EXPECT_EQ(r.exitCode, -5);
    const std::string log = dir.read("boogie");
    EXPECT_NE(log.find("Error in control file. The F 37 data set should not be used\n"
                       "when computing only water flow (F 2 W)\n\n"),
              std::string::npos)
        << log;
}

TEST(Batch, MalformedControlEndsWithOne) {
    for (const char* control : {"F 20 nan\nF 2 X\n", "F 20\n", "F 20 1 Flow\n"}) {
        ScratchDir dir;
        dir.write("control", control);
        EXPECT_EQ(runBatch(dir.path()).exitCode, 1) << control;
        EXPECT_EQ(dir.read("boogie").substr(0, kHead.size()), kHead) << control;
    }
}

TEST(Batch, TakesNoOptions) {
    ScratchDir dir;
    dir.write("control", "F 2 X\n");
    const std::string cmd = "cd '" + dir.path().string() + "' && '" VEMTO_BATCH_EXE "' --help 2>/dev/null";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    EXPECT_FALSE(dir.exists("boogie"));
}

}  // namespace
}  // namespace vemto
