/*
 * Tests the control reader kread through readControl, which takes a model, a scratch directory and
 * a control text and gives nullopt when the run goes on or the exit code when it ends. The tests
 * cover a missing control file and an unusable log boogie, the defaults that a file without data
 * sets leaves, and how the scanner finds data sets in free text. They also check how control bytes
 * are refused with their place, and the rules for the run choice, the title and malformed values.
 */
#include "runcontrol/control_reader.h"
#include "runcontrol/input_file.h"

#include <gtest/gtest.h>

#include "support/data_set_cases.h"

namespace vemto {
namespace {

using test::kLogHead;
using test::readControl;
using test::ScratchDir;

// Copies Title from index 1 up to the first NUL or the end of the array and keeps every blank, so
// ' Straight channel, 3 km ' shows the blank the reader puts before and after the text.
std::string title(const Model& m) {
    std::string t;
    for (std::size_t i = 1; i < m.par.Title.size() && m.par.Title[i] != '\0'; ++i) t += m.par.Title[i];
    return t;
}

// Without a control file in run.dir the run ends with -4; the log still gets the error line, and
// the status text keeps its trailing blank.
TEST(ControlReader, MissingControlEndsWithMinusFour) {
    ScratchDir dir;
    Model m;
    m.run.dir = dir.path();
    EXPECT_EQ(test::endCodeOf(m, kread), -4);
    EXPECT_EQ(dir.read("boogie"), "Error, cannot open file 'control'\n");
    EXPECT_EQ(m.run.StatusText.get(), "cannot open file 'control' ");
}

TEST(ControlReader, UnwritableLogEndsWithMinusThree) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.path() / "boogie");  // a directory cannot be opened as the log
    // Control is valid here, so the -3 can only come from the log.
    dir.write("control", "F 2 X\n");
    Model m;
    m.run.dir = dir.path();
    EXPECT_EQ(test::endCodeOf(m, kread), -3);
    EXPECT_EQ(m.run.StatusText.get(), "cannot open file 'boogie' ");
}

// Lower-case text holds no data set, so every value stays at its default while the log still
// starts with kLogHead; RunChoice stays twenty NULs, unlike the blank-padded form that an F 2
// leaves.
TEST(ControlReader, ShellDefaultControlGivesDefaultsAndTheLogHead) {
    ScratchDir dir;
    Model m;
    m.par.RunPasses = 9;  // reset by the reader
    EXPECT_EQ(readControl(m, dir, "no values given\n"), std::nullopt);
    // The steps after reading add their echo, memory and boundary-file lines.
    EXPECT_EQ(dir.read("boogie").substr(0, kLogHead.size()), kLogHead);
    EXPECT_EQ(m.par.RunPasses, 1);
    EXPECT_EQ(m.par.RunChoice, (std::array<char, 20>{}));
    EXPECT_EQ(m.run.StatusText.get(), " Have read data file    ");
    EXPECT_EQ(m.run.RoutineText.get(), " In kread         ");
}

struct ScanCase {
    const char* name;
    std::string control;
    int passes;      // RunPasses afterwards
    int transient;   // TransientSediment afterwards
};

// Examples: in the first case the letter, number and value sit on separate lines, and in 'F 20 2
// comment F 37 3' the capital F inside the comment starts F 37, giving 3. After the byte 0xFF the
// later 'F 20 3' is never reached, so RunPasses stays 2, and the F and W inside a title line start
// nothing.
TEST(ControlReader, CharacterScannerRules) {
    const ScanCase cases[] = {
        {"data set split over lines", "F\n\n20\n   3\n", 3, 0},
        {"tabs and carriage returns", "F\t20\t4\r\nF 37\t2\r\n", 4, 2},
        {"lower-case comments are passed over", "F 20 2 passes, see below\nF 37 1 transient\n", 2, 1},
        {"a capital data-set letter in a comment starts a data set", "F 20 2 comment F 37 3\n", 2, 3},
        {"capitals that are no data-set letters are passed over", "ABCDE F 20 5 JORUVXYZ\n", 5, 0},
        {"B is not read in the first pass", "B 0 1 2 3 4\nF 20 6\n", 6, 0},
        {"the run choice letters never start data sets", "F 2 WFTS\nF 20 2\n", 2, 0},
        {"a number without a data set passes its values over", "F 44 1 2 3\nF 399 7\nF 20 3\n", 3, 0},
        {"the later of two data sets wins", "F 20 2\nF 20 8\n", 8, 0},
        {"a byte 255 ends the pass", "F 20 2\n\xff F 20 3\n", 2, 0},
        {"bytes from 0x80 up are passed over", "\x80\xfe\xc3\xa9 F 20 4\n", 4, 0},
        {"capitals inside a title never start data sets", "T F 20 9 W\nF 37 1\n", 1, 1},
        {"the end of the file after the values", "F 20 7", 7, 0},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        Model m;
        EXPECT_EQ(readControl(m, dir, c.control), std::nullopt) << c.name << "\n" << dir.read("boogie");
        EXPECT_EQ(m.par.RunPasses, c.passes) << c.name;
        EXPECT_EQ(m.par.TransientSediment, c.transient) << c.name;
    }
}

// A NUL or another control byte is no text: the file is refused with its place, never read as
// the end of a number or passed over.
TEST(ControlReader, ControlBytesAreRefusedWithTheirPlace) {
    const std::pair<std::string, const char*> cases[] = {
        {std::string("\x01\x02\x80\xfe\0F 20 4\n", 11), "byte 0x01 at line 1, column 1 is not text"},
        {std::string("F 20 4\nF 37 1\0\n", 15), "byte 0x00 at line 2, column 7 is not text"},
        {std::string(4096, '\0'), "byte 0x00 at line 1, column 1 is not text"},
        {"T title\x1b[1m\nF 20 2\n", "byte 0x1B at line 1, column 8 is not text"},
    };
    for (const auto& [control, why] : cases) {
        ScratchDir dir;
        Model m;
        EXPECT_EQ(readControl(m, dir, control), kExitInputRefused) << why;
        EXPECT_EQ(dir.read("boogie"), std::string("Error: the file 'control' cannot be read: ") + why + "\n");
        EXPECT_EQ(m.run.StatusText.get(), "cannot read file 'control' ");
    }
}

TEST(ControlReader, ALongFileIsReadToItsEnd) {
    // Far more characters than a character budget would allow before the last data set.
    std::string control = "F 20 2\n";
    // 2000 lines of 49 characters give 98000 characters of lower-case text before F 37, which must
    // still set TransientSediment to 2.
    for (int i = 0; i < 2000; ++i) control += "this line is a comment with no data sets at all.\n";
    control += "F 37 2\n";
    ScratchDir dir;
    Model m;
    EXPECT_EQ(readControl(m, dir, control), std::nullopt);
    EXPECT_EQ(m.par.TransientSediment, 2);
}

TEST(ControlReader, RunChoiceStoresTheSeparatorAndStopsAtTheLineEnd) {
    ScratchDir dir;
    Model m;
    ASSERT_EQ(readControl(m, dir, "F 2 WS\nF 20 2\n"), std::nullopt);
    // The stored choice starts with the blank after the 2, keeps the line break, and fills the
    // remaining places of the 20 with blanks.
    EXPECT_EQ(std::string(m.par.RunChoice.data(), 5), std::string(" WS\n "));
    EXPECT_EQ(m.par.RunChoice[19], ' ');

    // Longer than 20 characters: the first 20 are stored and the rest is read as text.
    Model m2;
    // The 20 places take a blank and 19 letters, so the F right after them is read as text and
    // starts F 20.
    ASSERT_EQ(readControl(m2, dir, "F 2 abcdefghijklmnopqrsF 20 3\n"), std::nullopt);
    EXPECT_EQ(std::string(m2.par.RunChoice.data(), 20), " abcdefghijklmnopqrs");
    EXPECT_EQ(m2.par.RunPasses, 3);

    Model m3;
    ASSERT_EQ(readControl(m3, dir, "F 2\nF 20 2\n"), std::nullopt);
    EXPECT_EQ(m3.par.RunChoice[0], '\n');
    EXPECT_EQ(m3.par.RunChoice[1], ' ');
}

TEST(ControlReader, TitleRules) {
    ScratchDir dir;
    Model m;
    ASSERT_EQ(readControl(m, dir, "T Straight channel, 3 km\nF 20 2\n"), std::nullopt);
    EXPECT_EQ(title(m), " Straight channel, 3 km ");

    Model empty;
    ASSERT_EQ(readControl(empty, dir, "T\nF 20 2\n"), std::nullopt);
    EXPECT_EQ(title(empty), " ");

    // 68 characters are kept; the rest of the line is read as ordinary text, where capitals
    // start data sets again.
    std::string longTitle(68, 'x');
    Model over;
    // Exactly 68 x's fill the title, so F 20 right after them starts a data set.
    ASSERT_EQ(readControl(over, dir, "T" + longTitle + "F 20 5\n"), std::nullopt);
    EXPECT_EQ(title(over), longTitle + " ");
    EXPECT_EQ(over.par.RunPasses, 5);
}

struct ErrorCase {
    const char* name;
    const char* control;
    int code;
    const char* message;  // what follows the head of the log
};

// The log is kLogHead followed by the message. The last case shows the scanner's rule at work: the
// F of 'Flow' starts a data set that has no number, which ends the run.
TEST(ControlReader, MalformedDataSetsEndTheRun) {
    const ErrorCase cases[] = {
        {"nan", "F 20 nan\n", 1, "Input error for F 20 in control: value 1 is not a number\n"},
        {"letters", "F 20 abc\n", 1, "Input error for F 20 in control: value 1 is not a number\n"},
        {"double sign", "F 20 --3\n", 1, "Input error for F 20 in control: value 1 is not a number\n"},
        {"hex", "F 20 0x10\n", 1, "Input error for F 20 in control: value 1 is not a number\n"},
        // The range test comes first and sees the value in force (the default 1e-20).
        {"cut exponent", "F 17 1e\n", 1, "Error for F 17 in control"},
        {"hex float", "F 17 0x1p3\n", 1, "Error for F 17 in control"},
        {"missing at the end of the file", "F 20", 1, "Input error for F 20 in control: value 1 is missing\n"},
        {"missing before the next data set", "F 20\nF 37 1\n", 1,
         "Input error for F 20 in control: value 1 is missing\n"},
        {"out of range", "F 20 0\n", 1, "Error for F 20 in control"},
        {"count test of its own", "F 33 10\n", 1, "Two numbers are required on F 33 data set\n"},
        {"range test before the count test", "F 33 0 5\n", 1, "Error for F 33 in control"},
        {"no number after the letter", "F 20 1 Flow rate\n", 1,
         "Input error in control: the data-set letter F is not followed by a number\n"
         "(a capital data-set letter in a comment starts a data set)\n"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        Model m;
        EXPECT_EQ(readControl(m, dir, c.control), c.code) << c.name;
        EXPECT_EQ(dir.read("boogie"), kLogHead + c.message) << c.name;
    }
}

}  // namespace
}  // namespace vemto
