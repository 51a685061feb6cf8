// The residual history file "wirpen": created by F 293 with its header, one row per reported
// iteration when F 293 is 1.
#include <filesystem>

#include "runcontrol/wirpen.h"
#include "support/data_set_cases.h"

namespace vemto::test {
namespace {

const std::string kHeader = "Iteration, Residuals: Ux, Uy, Uz, Continuity, k, epsilon\n";

TEST(ResidualFile, F293CreatesTheFileWithItsHeaderWhateverTheOption) {
    for (const char* control : {"F 293 0\n", "F 293 1\n", "F 293 2\n"}) {
        SCOPED_TRACE(control);
        ScratchDir dir;
        dir.write("wirpen", "an older residual history\n1 2 3\n");
        Model m;
        const auto out = readControlText(m, dir, control);
        EXPECT_EQ(out.code, std::nullopt);
        EXPECT_EQ(out.log, "");
        EXPECT_EQ(dir.read("wirpen"), kHeader);
    }
}

TEST(ResidualFile, WithoutF293NoFileIsCreatedOrChanged) {
    ScratchDir dir;
    Model m;
    ASSERT_EQ(readControlText(m, dir, "F 280 1\n").code, std::nullopt);
    EXPECT_FALSE(dir.exists("wirpen"));

    dir.write("wirpen", "kept\n");
    ASSERT_EQ(readControlText(m, dir, "F 280 1\n").code, std::nullopt);
    m.run.Iter = 3;
    appendResidualRow(m, {1, 1, 1, 1, 1, 1});
    EXPECT_EQ(dir.read("wirpen"), "kept\n");
}

TEST(ResidualFile, NegativeOptionEndsTheRunBeforeTheFileIsTouched) {
    ScratchDir dir;
    dir.write("wirpen", "kept\n");
    Model m;
    const auto out = readControlText(m, dir, "F 293 -1\n");
    EXPECT_EQ(out.code, 1);
    EXPECT_EQ(out.log, "Error for F 293 in control\n");
    EXPECT_EQ(dir.read("wirpen"), "kept\n");
}

TEST(ResidualFile, FileThatCannotBeCreatedEndsTheRunWithMinusFour) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.path() / "wirpen");  // a directory cannot be opened as a file
    Model m;
    const auto out = readControlText(m, dir, "F 293 1\nF 280 2\n");
    EXPECT_EQ(out.code, -4);
    EXPECT_EQ(out.log, "Error, cannot open file 'wirpen': Is a directory\n");
    EXPECT_EQ(m.par.NestSideMode, 0);  // reading stopped there
}

TEST(ResidualFile, EachCallAppendsOneFormattedRowWhenTheOptionIsOne) {
    ScratchDir dir;
    Model m;
    ASSERT_EQ(readControlText(m, dir, "F 293 1\n").code, std::nullopt);
    m.run.Iter = 1;
    appendResidualRow(m, {0.5, 0.25, 1e-3, 2.0, 12.345678, 1e-7});
    m.run.Iter = 2;
    // Values below 1e-90 are written as 0; a residual of 1e-90 itself is kept (and rounds to 0).
    appendResidualRow(m, {1e-91, 0.0, -1.0, 1e-90, 123456.5, 3.0});
    EXPECT_EQ(dir.read("wirpen"), kHeader +
                                      "1 0.500000 0.250000 0.001000 2.000000 12.345678 0.000000\n"
                                      "2 0.000000 0.000000 0.000000 0.000000 123456.500000 3.000000\n");
}

TEST(ResidualFile, OtherOptionsAppendNothing) {
    for (const char* control : {"F 293 0\n", "F 293 2\n"}) {
        SCOPED_TRACE(control);
        ScratchDir dir;
        Model m;
        ASSERT_EQ(readControlText(m, dir, control).code, std::nullopt);
        appendResidualRow(m, {1, 2, 3, 4, 5, 6});
        EXPECT_EQ(dir.read("wirpen"), kHeader);
    }
}

TEST(ResidualFile, RowThatCannotBeOpenedIsSkippedSilently) {
    ScratchDir dir;
    Model m;
    ASSERT_EQ(readControlText(m, dir, "F 293 1\n").code, std::nullopt);
    std::filesystem::remove(dir.path() / "wirpen");
    std::filesystem::create_directory(dir.path() / "wirpen");
    const std::string logBefore = dir.read("boogie");
    EXPECT_EQ(endCodeOf(m, [](Model& mm) { appendResidualRow(mm, {1, 2, 3, 4, 5, 6}); }), std::nullopt);
    EXPECT_EQ(dir.read("boogie"), logBefore);
}

// A "wirpen" that opens but takes no byte (a link to "/dev/full", as a full disk): the header of
// F 293 and a row each end the run with -3, naming the file and the reason.
TEST(ResidualFile, HeaderOrRowNotWrittenInFullEndsTheRunWithMinusThree) {
    const std::string reason = "Error: could not write the whole file 'wirpen': No space left on device\n";
    {
        ScratchDir dir;
        std::filesystem::create_symlink("/dev/full", dir.path() / "wirpen");
        Model m;
        const auto out = readControlText(m, dir, "F 293 1\nF 280 2\n");
        EXPECT_EQ(out.code, -3);
        EXPECT_EQ(out.log, reason);
    }
    ScratchDir dir;
    Model m;
    ASSERT_EQ(readControlText(m, dir, "F 293 1\n").code, std::nullopt);
    std::filesystem::remove(dir.path() / "wirpen");
    std::filesystem::create_symlink("/dev/full", dir.path() / "wirpen");
    m.run.Iter = 4;
    EXPECT_EQ(endCodeOf(m, [](Model& mm) { appendResidualRow(mm, {1, 2, 3, 4, 5, 6}); }), -3);
    EXPECT_TRUE(dir.read("boogie").ends_with(reason)) << dir.read("boogie");
}

}  // namespace
}  // namespace vemto::test
