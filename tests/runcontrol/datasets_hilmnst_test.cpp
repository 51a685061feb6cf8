// Data sets H, I, L, M, N, S and T of "control": stored values, ordered tests, messages and exit
// codes, warnings that let reading go on, and the room of every table.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/data_set_cases.h"

namespace vemto {
namespace {

using test::readControlText;
using test::readDataSetText;
using test::ScratchDir;

// The reader leaves Title[0] as NUL, so the title is read from index 1 up to the next NUL. For "
// Channel bend, run 3 " that is the text after the T plus one added blank.
std::string titleOf(const Parameters& p) { return std::string(p.Title.data() + 1); }

// -------------------------------------------------------------------------------------------------
// Defaults

TEST(DataSetsHILMNST, ControlWithoutTheseDataSetsLeavesEveryDefault) {
    // The same directory and model serve two reads, so values the first read leaves behind show
    // whether the second read resets them.
    ScratchDir dir;
    Model m;
    // A first file sets a value in every table, so that the second read shows the reset.
    const auto first = readDataSetText(m, dir,
                                       "T A title\nS 1 0.002 0.1\nS 2 0.001 0.05\nN 1 2 0.5\nN 0 1 0.25\n"
                                       "M 3 1 12.5\nL 2 1.5 2.5\nH 3 1 4.0 1 2\nI 1 9.0\n");
    ASSERT_EQ(first.code, std::nullopt);
    // Q records and components are not set by any of the data sets in the first text, so they are
    // set by hand to prove the second read clears them too.
    m.par.QRecords.push_back(QRecord{});
    m.par.NoQRecords = 1;
    m.par.NoComponents = 2;
    m.par.WQComponentName[1][0] = 'X';

    // The text holds only lowercase words, so no data set starts and every field must come out at
    // its default.
    const auto out = readControlText(m, dir, "no values given\n");
    ASSERT_EQ(out.code, std::nullopt);
    const Parameters& p = m.par;
    // Works on any range of numbers or characters. An empty range counts as all zero.
    auto allZero = [](const auto& a) {
        for (auto v : a)
            if (v != 0) return false;
        return true;
    };
    // Each check carries its own label and runs under EXPECT, so one wrong default does not hide
    // the others.
    const std::vector<std::pair<std::string, std::function<bool()>>> defaults = {
        {"Title empty", [&] { return allZero(p.Title); }},
        {"SedDiameter 0", [&] { return allZero(p.SedDiameter); }},
        {"FallVelocity 0", [&] { return allZero(p.FallVelocity); }},
        {"NFraction: size 1 of distribution 0 is the whole bed",
         [&] {
             // The only nonzero default is row 0, column 1 at 1.0, so distribution 0 starts with
             // size 1 as the whole bed.
             for (int d = 0; d < kNFractionRows; ++d)
                 for (int s = 0; s < kNFractionColumns; ++s)
                     if (p.NFraction[d][s] != (d == 0 && s == 1 ? 1.0 : 0.0)) return false;
             return true;
         }},
        {"NoNDataSets 0", [&] { return p.NoNDataSets == 0; }},
        {"MInflowRecords: order -1, value 0",
         [&] {
             // Every value must be 0 and every order slot -1, and the record count must stay 10,
             // one slot per M group 1 to 9 plus index 0.
             for (const auto& rec : p.MInflowRecords) {
                 if (!allZero(rec.value)) return false;
                 for (int o : rec.order)
                     if (o != -1) return false;
             }
             return p.MInflowRecords.size() == 10;
         }},
        {"NoMDataSets 0", [&] { return p.NoMDataSets == 0; }},
        {"NoContourValues 0", [&] { return p.NoContourValues == 0 && allZero(p.ContourValues); }},
        {"HTables empty",
         [&] {
             // Only the count and the first point are compared. The size 15 matches table numbers
             // 0 to 14, which are the only ones stored.
             for (const auto& t : p.HTables)
                 if (t.count != 0 || t.points[0].value != 0 || t.points[0].index1 != 0) return false;
             return p.HTables.size() == 15;
         }},
        {"IValues 0", [&] { return allZero(p.IValues); }},
        {"no Q records", [&] { return p.QRecords.empty() && p.NoQRecords == 0; }},
        {"no components", [&] { return p.NoComponents == 0; }},
        {"component names empty",
         [&] {
             for (const auto& name : p.WQComponentName)
                 if (!allZero(name)) return false;
             return true;
         }},
    };
    for (const auto& [what, holds] : defaults) EXPECT_TRUE(holds()) << what;
    // The desktop's own "control": no warning in the log, no hint.
    EXPECT_EQ(out.log, "");
    EXPECT_EQ(out.hints, "");
}

// -------------------------------------------------------------------------------------------------
// Well-formed data sets

TEST(DataSetsHILMNST, WellFormedDataSetsAreStored) {
    // Text after the three numbers of an S line ("coarse sand") is passed over, and an L list may
    // go on to the next line.
    const std::string control =
        "T Channel bend, run 3\n"
        "S 1 0.004 0.31  coarse sand\n"
        "S 2 0.004 0.2\n"  // equal diameters pass
        "N 0 1 0.7\nN 0 2 0.3\n"
        "M 4 0 25.0\nM 4 1 3.5\nM 9 0 1.0\nM 4 0 30.0\n"  // the last replaces the first
        "L 3 1.5\n2.5 3.5\n"
        "H 0 2 1.5 0 16 2.5 3 4\n"
        "I 1 7.25\n";
    // The first pass alone: these N data sets are stored as given, while their sum (checked after
    // reading) is not 1.
    const auto out = readDataSetText(control);
    // The log is printed on failure, since it holds the reader's message.
    ASSERT_EQ(out.code, std::nullopt) << out.log;
    // The I data set's warning is written and reading goes on.
    EXPECT_EQ(out.log,
              "Warning, the values on the I data set in the control file are not used in VEMTO 2\n"
              "Use the timei file or the M data set instead\n\n");
    const Parameters& p = out.par;
    // The title starts with the character right after T, here a blank, and ends with one added
    // blank before the NUL.
    EXPECT_EQ(titleOf(p), " Channel bend, run 3 ");
    EXPECT_EQ(p.Title[0], '\0');
    EXPECT_DOUBLE_EQ(p.SedDiameter[1], 0.004);
    EXPECT_DOUBLE_EQ(p.FallVelocity[1], 0.31);
    EXPECT_DOUBLE_EQ(p.SedDiameter[2], 0.004);
    EXPECT_DOUBLE_EQ(p.FallVelocity[2], 0.2);
    EXPECT_DOUBLE_EQ(p.NFraction[0][1], 0.7);
    EXPECT_DOUBLE_EQ(p.NFraction[0][2], 0.3);
    EXPECT_EQ(p.NoNDataSets, 2);

    // NoMDataSets counts all four M lines, the replacing one included.
    EXPECT_EQ(p.NoMDataSets, 4);
    // order holds the zero-based place of the line among the M lines. M 4 0 was first (0) and is
    // replaced by the fourth line, so it keeps 30.0 with order 3. M 4 1 is second (1) and M 9 0
    // third (2).
    EXPECT_DOUBLE_EQ(p.MInflowRecords[4].value[0], 30.0);
    EXPECT_EQ(p.MInflowRecords[4].order[0], 3);
    EXPECT_DOUBLE_EQ(p.MInflowRecords[4].value[1], 3.5);
    EXPECT_EQ(p.MInflowRecords[4].order[1], 1);
    EXPECT_DOUBLE_EQ(p.MInflowRecords[9].value[0], 1.0);
    EXPECT_EQ(p.MInflowRecords[9].order[0], 2);
    // Entries no M line named keep order -1.
    EXPECT_EQ(p.MInflowRecords[4].order[2], -1);
    EXPECT_EQ(p.MInflowRecords[1].order[0], -1);

    EXPECT_EQ(p.NoContourValues, 3);
    EXPECT_DOUBLE_EQ(p.ContourValues[0], 1.5);
    EXPECT_DOUBLE_EQ(p.ContourValues[1], 2.5);
    EXPECT_DOUBLE_EQ(p.ContourValues[2], 3.5);

    // H 0 2 gives two points, each a value followed by index1 and index2. For example, 1.5 0 16 is
    // value 1.5, index1 0, index2 16.
    EXPECT_EQ(p.HTables[0].count, 2);
    EXPECT_DOUBLE_EQ(p.HTables[0].points[0].value, 1.5);
    EXPECT_EQ(p.HTables[0].points[0].index2, 16);
    EXPECT_DOUBLE_EQ(p.HTables[0].points[1].value, 2.5);
    EXPECT_EQ(p.HTables[0].points[1].index1, 3);
    EXPECT_EQ(p.HTables[0].points[1].index2, 4);

    EXPECT_DOUBLE_EQ(p.IValues[1], 7.25);
}

// -------------------------------------------------------------------------------------------------
// T: the title

TEST(DataSetsHILMNST, TitleRules) {
    // 60 a's plus ten more letters make 70 characters, two more than the title keeps.
    const std::string seventy = std::string(60, 'a') + "bcdefghijk";  // 70 characters
    struct Case {
        std::string control;
        std::string title;  // characters from 1 up to the terminating NUL
        int contourValues;  // what the rest of the file set
    };
    const std::vector<Case> cases = {
        {"T\nL 1 2.0\n", " ", 1},  // end of line at once: one blank
        {"T\n", " ", 0},
        {"T", " ", 0},  // end of the file
        {"Title with F 2 and L 1 5.0 inside\n", "itle with F 2 and L 1 5.0 inside ", 0},
        {"TL 3 1 2 3\n", "L 3 1 2 3 ", 0},                               // capitals never start data sets
        {"T first\nT second\n", " second ", 0},                          // the later title replaces
        {"T tab\tL 1 4.0\n", " tab ", 1},                                // a tab ends the title
        {"T" + seventy + " L 1 4.0\n", seventy.substr(0, 68) + " ", 1},  // the rest is read as text
        {"T" + seventy.substr(0, 62) + "L 2 1.0 2.0\n", seventy.substr(0, 62) + "L 2 1. ", 0},
    };
    for (const auto& c : cases) {
        const auto out = readControlText(c.control);
        ASSERT_EQ(out.code, std::nullopt) << c.control << out.log;
        EXPECT_EQ(titleOf(out.par), c.title) << c.control;
        EXPECT_EQ(out.par.Title[0], '\0');
        EXPECT_EQ(out.par.NoContourValues, c.contourValues) << c.control;
    }
}

// 68 characters plus the leading NUL and the trailing blank reach index 69, and the NUL sits at
// 70. The title array therefore needs at least 71 characters.
TEST(DataSetsHILMNST, TitleOf68CharactersKeepsItsBlankInsideTheArray) {
    const std::string long68(68, 'Z');
    const auto out = readControlText("T" + long68 + "more\n");
    ASSERT_EQ(out.code, std::nullopt);
    EXPECT_EQ(std::string(out.par.Title.data() + 1, 68), long68);
    EXPECT_EQ(out.par.Title[69], ' ');
    EXPECT_EQ(out.par.Title[70], '\0');
}

// -------------------------------------------------------------------------------------------------
// Errors, warnings and table room, per data set. Each case starts from the given sizes and
// components; the log holds exactly the warnings and the message.

struct SizedCase {
    // Each case sets NoSizes, NoComponents and OptionF260 before the text is read, because the
    // range checks below depend on them.
    std::string name;
    int noSizes;
    int noComponents;
    int optionF260;
    std::string text;
    std::optional<int> code;  // nullopt: reading goes on to the end of the text
    std::string log;          // the whole log after the run
};

// Each case is read on its own. The callback writes the sizes into the parameters before parsing
// starts, and EXPECT lets every case run even when one fails.
void runCases(const std::vector<SizedCase>& cases) {
    for (const auto& c : cases) {
        const auto out = readDataSetText(c.text, [&c](Parameters& p) {
            p.NoSizes = c.noSizes;
            p.NoComponents = c.noComponents;
            p.OptionF260 = c.optionF260;
        });
        EXPECT_EQ(out.code, c.code) << c.name;
        EXPECT_EQ(out.log, c.log) << c.name;
    }
}

// Size numbers run from 1 to NoSizes + 1, or only 1 when NoSizes is 0. Diameter and fall velocity
// must lie in 0 to 1000000 inclusive, and nan fails. Diameters must not grow with size number,
// with equal diameters allowed. The message names the higher-numbered size of the pair whatever
// order the lines came in, and OptionF260 set to 1 turns the order check off.
TEST(DataSetsHILMNST, SizesOfS) {
    const std::string order =
        "Input error for S 2 in control file: The coarsest sediment sizes have to be given first\n";
    runCases({
        {"size NoSizes + 1 accepted", 3, 0, 0, "S 1 2 1 S 2 1 1 S 3 0.5 1 S 4 0.1 0.1", std::nullopt, ""},
        {"size 0", 3, 0, 0, "S 0 1 1", 1, "Input error for S in control: incorrect first integer\n"},
        {"size NoSizes + 2", 3, 0, 0, "S 5 1 1", 1,
         "Input error for S in control: incorrect first integer\n"},
        {"no sizes: only size 1", 0, 0, 0, "S 1 1 1 S 2 1 1", 1,
         "Input error for S in control: incorrect first integer\n"},
        {"second real missing", 3, 0, 0, "S 2 0.1\nG 1", 1,
         "Input error for S in control in second or third float for i=2\n"},
        {"real not a number", 3, 0, 0, "S 2 0.1 nan", 1,
         "Input error for S in control in second or third float for i=2\n"},
        {"negative diameter", 3, 0, 0, "S 1 -0.1 1", 1,
         "Input error for S in control in second or third float for i=1\n"},
        {"fall velocity above 1000000", 3, 0, 0, "S 1 0.1 1000001", 1,
         "Input error for S in control in second or third float for i=1\n"},
        {"bounds included", 3, 0, 0, "S 1 1000000 0", std::nullopt, ""},
        {"finest first", 3, 0, 0, "S 1 0.001 1 S 2 0.002 1", 1, order},
        {"finest first with F 260", 3, 0, 1, "S 1 0.001 1 S 2 0.002 1", std::nullopt, ""},
        // A size left out is no order error (a sediment run names it after reading); the order is
        // that of the diameters of the sizes read, whatever the order of the lines.
        {"size 2 alone", 3, 0, 0, "S 2 0.002 1", std::nullopt, ""},
        {"sizes 1 and 3, size 2 left out", 3, 0, 0, "S 1 0.002 1 S 3 0.001 1", std::nullopt, ""},
        {"size 2 read before a coarser size 1", 3, 0, 0, "S 2 0.001 1 S 1 0.002 1", std::nullopt, ""},
        {"size 2 read before a finer size 1", 3, 0, 0, "S 2 0.002 1 S 1 0.001 1", 1, order},
        {"size 3 coarser than size 1 across a size left out", 3, 0, 0, "S 1 0.001 1 S 3 0.002 1", 1,
         "Input error for S 3 in control file: The coarsest sediment sizes have to be given first\n"},
        {"size 3 read before a finer size 1", 3, 0, 0, "S 3 0.002 1 S 1 0.001 1", 1,
         "Input error for S 3 in control file: The coarsest sediment sizes have to be given first\n"},
        {"size 2 read before a finer size 1 with F 260", 3, 0, 1, "S 2 0.002 1 S 1 0.001 1", std::nullopt, ""},
    });
}

// Sizes run from 1 to 49 and fractions from 0 to 1, bounds included. Any distribution above 0
// writes the warning on each line but is still stored if it lies in 0 to 19. For 20 the warning
// comes first and then the error, while -1 gives only the error.
TEST(DataSetsHILMNST, BedFractionsOfN) {
    const std::string warning =
        "Input error for N data set in control file: in VEMTO 2 there is only\n"
        "one grain size distribution for the N data sets, and it has number 0.\n"
        "If you want a spatially varying grain size distribution, use the fracres file\n\n";
    runCases({
        {"sizes 1 and 49, fractions 0 and 1", 1, 0, 0, "N 0 1 0 N 0 49 1", std::nullopt, ""},
        {"distribution 1 warns and goes on", 1, 0, 0, "N 1 3 0.5 N 19 2 0.25", std::nullopt,
         warning + warning},
        {"size 0", 1, 0, 0, "N 0 0 0.5", 1,
         "Input error for N data set in control file, size 0, fraction 0.500000\n"},
        {"size 50", 1, 0, 0, "N 0 50 0.5", 1,
         "Input error for N data set in control file, size 50, fraction 0.500000\n"},
        {"fraction above 1", 1, 0, 0, "N 0 2 1.5", 1,
         "Input error for N data set in control file, size 2, fraction 1.500000\n"},
        {"fraction below 0", 1, 0, 0, "N 0 2 -0.01", 1,
         "Input error for N data set in control file, size 2, fraction -0.010000\n"},
        {"distribution 20 has no row", 1, 0, 0, "N 20 1 0.5", 1,
         warning + "Input error for N 20 in control: the distribution number must lie between 0 and 19\n"},
        {"negative distribution", 1, 0, 0, "N -1 1 0.5", 1,
         "Input error for N -1 in control: the distribution number must lie between 0 and 19\n"},
        {"fraction missing", 1, 0, 0, "N 0 2\nM 1 1 1", 1,
         "Input error for N 0 in control: value 2 is missing\n"},
    });

    // Distributions 1 and 19 are stored in their own rows despite the warning, and all three lines
    // count in NoNDataSets.
    const auto out = readDataSetText("N 1 3 0.5\nN 19 49 0.125\nN 0 1 0.75\n");
    ASSERT_EQ(out.code, std::nullopt);
    EXPECT_DOUBLE_EQ(out.par.NFraction[1][3], 0.5);
    EXPECT_DOUBLE_EQ(out.par.NFraction[19][49], 0.125);
    EXPECT_DOUBLE_EQ(out.par.NFraction[0][1], 0.75);
    EXPECT_EQ(out.par.NoNDataSets, 3);
}

// Groups run from 1 to 9. The entry must not exceed the larger of NoSizes and NoComponents - 1:
// with 3 sizes and 6 components, 5 passes and 6 fails. Storage ends at entry 19 whatever the
// counts allow.
TEST(DataSetsHILMNST, InflowConcentrationsOfM) {
    const std::string range =
        "Second integer less than zero, or larger than what is given on F 50 data set\n";
    runCases({
        {"entry NoSizes without components", 3, 0, 0, "M 1 3 1.0 M 9 0 2.0", std::nullopt, ""},
        {"group 0", 3, 0, 0, "M 0 1 1.0", 1,
         "Error for M 0 data set\nFirst integer must be between 1 and 9\n"},
        {"group 10", 3, 0, 0, "M 10 1 1.0", 1,
         "Error for M 10 data set\nFirst integer must be between 1 and 9\n"},
        {"negative entry", 3, 0, 0, "M 2 -1 1.0", 1, "Error for M 2 -1 data set\n" + range},
        {"entry above NoSizes and components", 3, 2, 0, "M 2 4 1.0", 1, "Error for M 2 4 data set\n" + range},
        {"entry below NoComponents", 3, 6, 0, "M 2 5 1.0", std::nullopt, ""},
        {"entry NoComponents above NoSizes", 3, 6, 0, "M 2 6 1.0", 1, "Error for M 2 6 data set\n" + range},
        {"entry 19 is the last with room", 50, 0, 0, "M 2 19 1.0", std::nullopt, ""},
        {"entry 20 has no room", 50, 0, 0, "M 2 20 1.0", 1,
         "Error for M 2 20 data set\nSecond integer must not exceed 19: inflow concentrations are kept for "
         "sizes and components 0 to 19\n"},
        {"concentration missing", 3, 0, 0, "M 2 1\nT", 1, "Error for M 2 1 data set\n"},
        {"concentration not a number", 3, 0, 0, "M 2 1 x", 1, "Error for M 2 1 data set\n"},
        {"entry missing", 3, 0, 0, "M 2", 1, "Input error for M 2 in control: value 1 is missing\n"},
    });
}

// A list holds at most 20 values, and a short list names the position of the first missing value.
TEST(DataSetsHILMNST, ContourValuesOfL) {
    runCases({
        {"twenty values fit", 1, 0, 0, "L 20 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20",
         std::nullopt, ""},
        {"twenty-one values do not", 1, 0, 0, "L 21 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21", 1,
         "Input error for L in control: at most 20 contour values can be given\n"},
        {"a value missing", 1, 0, 0, "L 3 1.0 2.0", 1,
         "Input error for L 3 in control: value 3 is missing\n"},
    });

    ScratchDir dir;
    Model m;
    // A second L list replaces the first whole. Slots past the new count go back to 0, as slot 2
    // shows.
    ASSERT_EQ(readDataSetText(m, dir, "L 3 1 2 3\nL 2 7 8\n").code, std::nullopt);
    EXPECT_EQ(m.par.NoContourValues, 2);
    EXPECT_DOUBLE_EQ(m.par.ContourValues[0], 7.0);
    EXPECT_DOUBLE_EQ(m.par.ContourValues[1], 8.0);
    EXPECT_DOUBLE_EQ(m.par.ContourValues[2], 0.0);  // the later list replaces the earlier one
    // The views choose; 5.0 is plain text.
    ASSERT_EQ(readDataSetText(m, dir, "L 0 5.0\n").code, std::nullopt);
    EXPECT_EQ(m.par.NoContourValues, 0);
    EXPECT_DOUBLE_EQ(m.par.ContourValues[0], 0.0);
}

// A table holds at most 20 points. Table numbers outside 0 to 14 give no error.
TEST(DataSetsHILMNST, TablesOfH) {
    std::string twenty = "H 14 20";
    for (int i = 0; i < 20; ++i) twenty += " 1.0 0 16";
    runCases({
        {"twenty points fit", 1, 0, 0, twenty, std::nullopt, ""},
        {"twenty-one points do not", 1, 0, 0, "H 7 21 1.0 0 0", 1,
         "Input error for H 7 in control\nData points must not exceed 20\n"},
        {"last point's first integer 17", 1, 0, 0, "H 3 2 1.0 0 0 2.0 17 0", 1,
         "Input error for H 3 in control\n"},
        {"last point's second integer -1", 1, 0, 0, "H 3 1 1.0 0 -1", 1, "Input error for H 3 in control\n"},
        {"only the last point is checked", 1, 0, 0, "H 3 2 1.0 99 -5 2.0 0 16", std::nullopt, ""},
        {"H 15 and H -1 are passed over with their values", 1, 0, 0, "H 15 30 1.0 99 99 H -1 40",
         std::nullopt, ""},
        {"a point value missing", 1, 0, 0, "H 2 2 1.0 0 0 2.0 1", 1,
         "Input error for H 2 in control: value 7 is missing\n"},
    });
}

TEST(DataSetsHILMNST, ValuesOfI) {
    const std::string warning =
        "Warning, the values on the I data set in the control file are not used in VEMTO 2\n"
        "Use the timei file or the M data set instead\n\n";
    runCases({
        {"sizes 0 and NoSizes", 3, 0, 0, "I 0 1.0 I 3 2.0", std::nullopt, warning + warning},
        {"size NoSizes + 1: only the error", 3, 0, 0, "I 4 1.0", 1, "Input error for I in control"},
        {"negative size", 3, 0, 0, "I -1 1.0", 1, "Input error for I in control"},
        {"warning before the value is read", 3, 0, 0, "I 2 x", 1,
         warning + "Input error for I 2 in control: value 1 is not a number\n"},
    });
}

}  // namespace
}  // namespace vemto
