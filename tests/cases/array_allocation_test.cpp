// A case whose cell capacity is far beyond the memory of any computer: vemto-batch reports the
// failed allocation, runs no task letter and ends with a failure.
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vemto {
namespace {

TEST(BatchArrays, CapacityFarBeyondTheMemoryEndsWithTwoAndTheStatusText) {
    test::ScratchDir dir;
    dir.write("control", "F 65 2000000000 2000000000 2000000000 10 10\nF 2 X\n");
    const auto r = test::runBatch(dir.path());
    EXPECT_EQ(r.exitCode, 2);  // the letter X (exit code 0) never runs
    // The exit code, the log's report and, last, the status text.
    EXPECT_TRUE(r.stderrText.starts_with("vemto-batch: the run ended with exit code 2\n")) << r.stderrText;
    EXPECT_NE(r.stderrText.find("  Error in allocation of arrays. The array size is probably\n"
                                "  larger than what is available of memory on your computer\n"),
              std::string::npos)
        << r.stderrText;
    EXPECT_TRUE(r.stderrText.ends_with("\n Error in array allocation       \n")) << r.stderrText;
    const std::string log = dir.read("boogie");
    const std::string report = "Error in allocation of arrays. The array size is probably\n"
                               "larger than what is available of memory on your computer\n\n";
    ASSERT_GE(log.size(), report.size()) << log;
    EXPECT_EQ(log.substr(log.size() - report.size()), report) << log;
    EXPECT_EQ(log.find("unstructured arrays"), std::string::npos) << log;
}

TEST(BatchArrays, DefaultCaseReportsItsArrays) {
    test::ScratchDir dir;
    dir.write("control", "F 2 X\n");
    EXPECT_EQ(test::runBatch(dir.path()).exitCode, 0);
    const std::string log = dir.read("boogie");
    EXPECT_NE(log.find(" Mbytes unstructured arrays\n\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace vemto
