// Input that is plainly wrong although it reads: "timei" rows whose times fall end the run as every
// row line does (code 9); a real number where "control" reads a whole number is read as before,
// with a hint on stderr; a "geodata" of points whose counting pass counts none, or stops before
// the end of the file, and a byte 0xFF that ends the reading of "control" or "timei" get a warning
// in "boogie" and on stderr.
#include <gtest/gtest.h>

#include <string>

#include "support/case_run.h"
#include "support/hostile_cases.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::kChannel;
using test::ScratchDir;

constexpr const char* kFalling = "Error in timei file: code 9\nThe times on the data set are not in increasing order\n";

// A point line of "geodata" over the channel.
std::string pointLines() {
    std::string points;
    for (int k = 0; k <= 40; ++k) points += format("E %.2f %.2f -1.0\n", 2.5 * k, 0.1 + 0.245 * k);
    return points;
}

// The 41 point lines with `line` put in before the 11th, and two remark lines at the end.
std::string stopAtLine11(const std::string& line) {
    const std::string points = pointLines();
    std::size_t at = 0;
    for (int k = 0; k < 10; ++k) at = points.find('\n', at) + 1;
    return points.substr(0, at) + line + points.substr(at) + "end of the survey\nchecked\n";
}

TEST(PlainlyWrongInput, EachEndsOrSaysSoAsItsTableRowSays) {
    struct Case {
        const char* name;
        std::string control;  // appended to the channel's head
        const char* file;     // a further input, nullptr for none
        std::string text;
        int code;
        std::string stderrHas;  // "" = the stderr holds no "Warning"
        std::string logHas;     // "" = not checked
    };
    const std::string timei = "F 33 10 5\nF 2 UGX\n";
    const std::string zeros = " 0 0 0 0 0 0 0 0\n";
    const Case cases[] = {
        {"D rows with a falling time", timei, "timei", "D 0 10" + zeros + "D 3000 20" + zeros + "D 600 30" + zeros, 2,
         "", kFalling},
        {"H rows with a falling time", timei, "timei", "H 0 1 1\nH 3000 1 1\nH 600 1 1\n", 2, "", kFalling},
        {"D rows with rising times", timei, "timei", "D 0 10" + zeros + "D 300 20" + zeros + "D 600 30" + zeros, 0, "",
         ""},
        {"D rows that fill H rows of another time", timei, "timei", "H 0 1 1\nH 600 1 1\nD 0 10" + zeros + "D 3000 20" + zeros,
         2, "", "Error in timei file: code 15\n"},
        {"a decimal fraction in a whole-number field", "F 33 10 2.5\nF 2 X\n", nullptr, "", 0,
         "vemto-batch: Warning: F 33: 2.5 read as 2, a whole number is expected (line 5 of control)\n", ""},
        {"an exponent in a whole-number field", "K 1 4 5e4\nF 2 X\n", nullptr, "", 0,
         "vemto-batch: Warning: K 1: 5e4 read as 5, a whole number is expected (line 5 of control)\n", ""},
        {"a whole number read before a real one", "F 78 1.5 0.6\nF 2 X\n", nullptr, "", 0,
         "vemto-batch: Warning: F 78: 1.5 read as 1, a whole number is expected", ""},
        {"an exponent beyond every real", "K 1 4 1e999\nF 2 X\n", nullptr, "", 0,
         "vemto-batch: Warning: K 1: 1e999 read as 1, a whole number is expected", ""},
        {"a real of a whole value", "F 33 10 2.0\nK 1 4 5.\nF 2 X\n", nullptr, "", 0, "", ""},
        {"geodata with an exponent on its S line", "F 2 UKX\n", "geodata", "S 0 0 1E2 1E1\n" + pointLines(), 0,
         "vemto-batch: Warning: \"geodata\" holds points (lines E x y z), but none was counted",
         "Warning: \"geodata\" holds points (lines E x y z), but none was counted"},
        {"geodata with a plain S line", "F 2 UKX\n", "geodata", "S 0 0 100 10\n" + pointLines(), 0, "", ""},
        {"geodata ending in the Z line of the editor", "F 2 UKX\n", "geodata", pointLines() + "Z 0.0 0.0 0.0 \n", 0, "",
         ""},
        // The count stops at line 11: the 31 point lines after it and 2 remark lines are not read.
        {"geodata with a decimal comma", "F 2 UKX\n", "geodata", stopAtLine11("E 25,0 2,55 -1,0\n"), 0,
         "vemto-batch: Warning: the count of the points of \"geodata\" stopped at line 11, at a capital E that three "
         "numbers do not follow (a remark starting with E, a decimal comma, a cut line): 10 points are used, and the 33 "
         "lines after it were not read\n",
         "stopped at line 11"},
        {"geodata with a remark starting with E", "F 2 UKX\n", "geodata", stopAtLine11("Edited by hand\n"), 0,
         "vemto-batch: Warning: the count of the points of \"geodata\" stopped at line 11, at a capital E",
         "10 points are used, and the 33 lines after it were not read\n"},
        {"geodata with a Z before more points", "F 2 UKX\n", "geodata", stopAtLine11("Zone B\n"), 0,
         "vemto-batch: Warning: the count of the points of \"geodata\" stopped at line 11, at the letter Z, which "
         "ends the points, with points after it: 10 points are used, and the 33 lines after it were not read\n",
         ""},
        // K 1 after the byte is not read: the channel's K 1 3 stays.
        {"a byte 0xFF in a comment of control", "F 2 X\nab\xff cd\nK 1 4 50000\n", nullptr, "", 0,
         "vemto-batch: Warning: the byte 0xFF at line 6, column 3 of \"control\" ends the reading of the file: the "
         "rest of the file was not read\n",
         "Warning: the byte 0xFF at line 6, column 3 of \"control\""},
        {"a byte 0xFF in timei", timei, "timei", "D 0 10" + zeros + "x\xff\nD 300 20" + zeros, 0,
         "vemto-batch: Warning: the byte 0xFF at line 2, column 2 of \"timei\" ends the reading of the file: the "
         "rest of the file was not read\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        test::makeCase(dir, {});
        dir.write("control", kChannel + c.control);
        if (c.file) dir.write(c.file, c.text);
        const test::BatchResult r = test::runBatch(dir.path());
        EXPECT_EQ(r.exitCode, c.code) << r.stderrText;
        if (c.stderrHas.empty()) {
            EXPECT_EQ(r.stderrText.find("Warning"), std::string::npos) << r.stderrText;
        } else {
            EXPECT_NE(r.stderrText.find(c.stderrHas), std::string::npos) << r.stderrText;
        }
        const std::string log = dir.read("boogie");
        if (!c.logHas.empty()) {
            EXPECT_NE(log.find(c.logHas), std::string::npos) << log;
        }
        EXPECT_EQ(log.find("whole number"), std::string::npos) << log;
    }
}

// A real number in a whole-number field is read as it always was: the run's log is the one of
// the whole number that was read.
TEST(PlainlyWrongInput, ARealInAWholeNumberFieldReadsAsTheWholeNumber) {
    const std::pair<std::string, std::string> pairs[] = {
        {"F 33 10 2.5\n", "F 33 10 2\n"},
        {"K 1 4 5e4\n", "K 1 4 5\n"},
        {"F 78 1.5 0.6\n", "F 78 1 0.5 0.6\n"},
    };
    for (const auto& [real, whole] : pairs) {
        SCOPED_TRACE(real);
        ScratchDir a, b;
        test::makeCase(a, {});
        test::makeCase(b, {});
        a.write("control", kChannel + real + "F 2 UX\n");
        b.write("control", kChannel + whole + "F 2 UX\n");
        EXPECT_EQ(test::runBatch(a.path()).exitCode, 0);
        EXPECT_EQ(test::runBatch(b.path()).exitCode, 0);
        EXPECT_EQ(a.read("boogie"), b.read("boogie"));
    }
}

}  // namespace
}  // namespace vemto
