// Whole runs of vemto-batch through the end of reading "control": the log lines of the steps after
// the first pass and the exit codes of the checks that stop a run before it starts.
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vemto {
namespace {

using test::runBatch;
using test::ScratchDir;

TEST(AfterReadingCase, DefaultControlWritesItsLinesInOrder) {
    ScratchDir dir;
    dir.write("control", "F 2 X\n");
    EXPECT_EQ(runBatch(dir.path()).exitCode, 0);
    // The head, the two echo lines, the structured arrays of 300 x 300 x 11 grid lines and the
    // inflow line; the model arrays report their own memory line after these.
    const std::string expected = "VEMTO 2 2016 output file.\nIn kread \n\n"
                                 "TurbulenceModel = 0 (F 24)\n"
                                 "Number of threads: 0 (F 206)\n"
                                 "Have allocated        20.43 Mbytes structured arrays\n"
                                 "Have not used inflow file\n";
    EXPECT_EQ(dir.read("boogie").substr(0, expected.size()), expected);
}

TEST(AfterReadingCase, CombinationsThatCannotWorkStopTheRunWithOne) {
    const char* controls[] = {
        "G 1 6 5 4 2\nF 37 1\nF 2 X\n",
        "F 206 1\nF 7 E\nF 2 X\n",
        "F 168 1\nF 36 15\nF 2 X\n",
    };
    for (const char* control : controls) {
        ScratchDir dir;
        dir.write("control", control);
        EXPECT_EQ(runBatch(dir.path()).exitCode, 1) << control;
        EXPECT_EQ(dir.read("boogie").find("Have allocated"), std::string::npos) << control;
    }
}

TEST(AfterReadingCase, BadBoundaryFilesEndWithTheirCodes) {
    struct Case {
        const char* file;
        const char* bytes;
        int code;
    };
    const Case cases[] = {
        {"inflow", "D 600 3 1 1 1 1 1\n", -2},
        {"inflow", "D -3 3 1 1 1 1 1\n", -2},
        {"inspace", "A 1\nT 0\n", -9},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        dir.write("control", "G 1 6 5 4 1\nF 2 X\n");
        dir.write(c.file, c.bytes);
        EXPECT_EQ(runBatch(dir.path()).exitCode, c.code) << c.bytes;
    }
}

}  // namespace
}  // namespace vemto
