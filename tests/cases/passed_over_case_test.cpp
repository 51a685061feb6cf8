// What vemto-batch does with what it passes over and with letters that have nothing to do: a
// line that looks like a mistyped data set gets a hint on stderr and nothing in "boogie"; prose
// comments and the programs' own files get none; G and N that compute nothing run without a grid;
// O without "fracres" reads "compres" and goes on.
#include <gtest/gtest.h>

#include <string>

#include "runcontrol/control_new.h"
#include "support/case_run.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::ScratchDir;

// Each control text ends with the letter X, so that the run reads it and ends with 0; the hint is
// the line stderr holds for it ("" = no hint of passed-over input at all).
TEST(PassedOverInput, AHintOnStderrOnlyForWhatLooksLikeADataSet) {
    struct Case {
        const char* name;
        std::string control;
        std::string hint;
    };
    const Case cases[] = {
        {"a data set in small letters", "f 16 0.05\n",
         "vemto-batch: Warning: line 1 of control, \"f 16 0.05\": the small letter f starts no data set; the line is "
         "passed over (data-set letters are capitals)\n"},
        {"a negative value behind a small letter", "k -1 5\n",
         "vemto-batch: Warning: line 1 of control, \"k -1 5\": the small letter k starts no data set; the line is "
         "passed over (data-set letters are capitals)\n"},
        {"an unknown capital data set", "Z 3 1.0\n",
         "vemto-batch: Warning: line 1 of control, \"Z 3 1.0\": the letter Z starts no data set; the line is passed "
         "over\n"},
        {"a number that its letter does not handle", "F 999 3\n",
         "vemto-batch: Warning: F 999 in control (line 1) is no data set of this program; its values are passed "
         "over\n"},
        {"a prose comment", "the roughness is 0.05 m and the depth 1 m\n", ""},
        {"a comment that starts with a small letter naming no data set", "a 2 m deep channel\n", ""},
        {"the desktop's control", "no values given\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        dir.write("control", c.control + "F 2 X\n");
        const auto r = test::runBatch(dir.path());
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        if (c.hint.empty()) {
            EXPECT_EQ(r.stderrText.find("passed over"), std::string::npos) << r.stderrText;
        } else {
            EXPECT_NE(r.stderrText.find(c.hint), std::string::npos) << r.stderrText;
        }
        EXPECT_EQ(dir.read("boogie").find("passed over"), std::string::npos) << dir.read("boogie");
    }
}

// The "control.new" that the programs write from the data sets of the example channel reads back
// without a hint and without a warning in the log.
TEST(PassedOverInput, TheProgramsOwnControlNewGivesNoHint) {
    ScratchDir dir;
    Model m;
    ASSERT_EQ(test::readControl(m, dir, test::readFile(test::examplePath("channel") / "control")), std::nullopt);
    WriteControlNew(m);
    const std::string written = dir.read("control.new");
    ASSERT_FALSE(written.empty());
    Model back;
    std::string hints;
    back.run.WarningReport = [&](std::string_view w) { hints += w; };
    ASSERT_EQ(test::readControl(back, dir, written), std::nullopt);
    EXPECT_EQ(hints, "");
    EXPECT_EQ(dir.read("boogie").find("Warning"), std::string::npos) << dir.read("boogie");
}

// Letters that compute nothing with the data sets given need no grid: G without its groundwater
// mode reads "timei" in a transient run (one that does not read stops the run, code 2) and does
// nothing else; N without a stress computation does nothing. With their computation chosen they
// are refused before a grid (code 2).
TEST(LettersWithoutAGrid, GAndNRunWhereTheyComputeNothing) {
    struct Case {
        const char* name;
        std::string control;
        const char* timei;  // the "timei" file, nullptr for none
        int code;
        bool refused;  // refused for want of a grid
    };
    const Case cases[] = {
        {"G reads timei", "F 33 10 5\nF 2 GX\n", "D 0 10 10 0 0 0 0 0 0 0\nD 600 20 20 0 0 0 0 0 0 0\n", 0, false},
        {"G reads a timei that does not read", "F 33 10 5\nF 2 GX\n", "D 0 abc\n", 2, false},
        {"N without a stress computation", "F 2 NX\n", nullptr, 0, false},
        {"N with the elastic stresses", "F 248 1\nF 2 NX\n", nullptr, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        dir.write("control", "G 1 23 13 11 1\n" + c.control);
        if (c.timei) dir.write("timei", c.timei);
        const auto r = test::runBatch(dir.path());
        EXPECT_EQ(r.exitCode, c.code) << r.stderrText;
        EXPECT_EQ(dir.read("boogie").find("needs a grid") != std::string::npos, c.refused);
    }
}

// Letter O on the example channel without "fracres": it reads "compres", logs the missing file
// and goes on, so that E writes the components it read.
TEST(LettersWithoutAGrid, LetterOWithoutFracresReadsCompresAndGoesOn) {
    ScratchDir dir;
    test::makeCase(dir, {.extra = "F 50 1\nF 2 UOEX\n"});
    std::string compres;
    for (int c = 0; c < 20 * 10 * 9; ++c) compres += "2.500000e-01 \n";
    dir.write("compres", compres);
    const auto r = test::runBatch(dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(dir.read("compres"), compres);
    EXPECT_NE(dir.read("boogie").find("Warning: task letter O found no fracres file"), std::string::npos);
}

}  // namespace
}  // namespace vemto
