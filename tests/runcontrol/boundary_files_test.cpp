// The boundary-data files that the control reader reads last: "cyclic", "inflow" and "inspace",
// with their log lines, messages and exit codes, and the reset of the time-series output records.
#include "runcontrol/boundary_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runcontrol/control_reader.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::readControl;
using test::ScratchDir;

// Outcome of one control read. code stays std::nullopt when the reader returned normally, and
// holds the exit code (-2, -8 and so on) when it stopped the run.
struct FileRun {
    std::optional<int> code;
    std::string log;  // what followed the memory line of the structured arrays
};

// Reads a control file of a small grid (extra data sets appended) with the given files present.
FileRun readWithFiles(Model& m, const std::string& dataSets, const std::vector<std::pair<std::string, std::string>>& files,
                      const std::string& grid = "G 1 6 5 4 1\n") {
    // A fresh scratch directory for each call, so the files of one case never reach the next. The
    // reader's log ("boogie") is read back from it.
    ScratchDir dir;
    // The boundary files are written before the reader starts, because it looks for them only at
    // the end of the control read.
    for (const auto& [name, bytes] : files) dir.write(name, bytes);
    FileRun r;
    // The grid line goes first, then the extra data sets. The default grid yields four cyclic
    // levels (see the cases below) and one sediment size.
    r.code = readControl(m, dir, grid + dataSets);
    const std::string log = dir.read("boogie");
    const std::string mark = "Mbytes structured arrays\n";
    const auto at = log.find(mark);
    // The cut keeps only what was logged after the memory line, so the expected strings hold just
    // the boundary-file lines. If the mark is missing, the whole log is kept under a prefix so
    // that a failing EXPECT shows what was written.
    r.log = at == std::string::npos ? "(no memory line in: " + log + ")" : log.substr(at + mark.size());
    return r;
}

// The line that ends most expected logs. It follows the cyclic line and comes before the inspace
// line, which shows the files are handled in the order cyclic, inflow, inspace.
const std::string kNoInflow = "Have not used inflow file\n";

// -------------------------------------------------------------------------------------------------
// "cyclic"

TEST(BoundaryFiles, CyclicProfileIsReadLevelByLevel) {
    // cyclic set to std::nullopt means no "cyclic" file is written. cyclicInflow is the expected
    // m.bc.CyclicInflow, which is 1 in these cases only when at least two levels were read.
    struct Case {
        const char* name;
        std::string dataSets;
        std::optional<std::string> cyclic;
        std::string log;
        int cyclicInflow;
    };
    // Reading stops at the first line whose level is not the next one expected or whose four
    // numbers do not all parse. It also stops after the grid's last level, so the default grid's
    // fifth line is never read.
    const Case cases[] = {
        {"F 174 absent: the file is not looked at", "", "1 1 1 1\n2 2 2 2\n", kNoInflow, 0},
        {"F 174 without the file", "F 174 1\n", std::nullopt, "Have not used cyclic file\n" + kNoInflow, 0},
        {"every level", "F 174 1\n", "1 0.5 0.01 0.001\n2 0.6 0.02 0.002\n3 0.7 0.03 0.003\n4 0.8 0.04 0.004\n",
         "Have read 4 points from cyclic file\n" + kNoInflow, 1},
        {"lines beyond the last level are not read", "F 174 1\n", "1 1 1 1\n2 2 2 2\n3 3 3 3\n4 4 4 4\n5 5 5 5\n",
         "Have read 4 points from cyclic file\n" + kNoInflow, 1},
        {"one line switches nothing on", "F 174 1\n", "1 0.5 0.01 0.001\n",
         "Have read 1 points from cyclic file\n" + kNoInflow, 0},
        {"a first line of point 2 is not level 1: nothing is read", "F 174 1\n", "2 0.9 0.09 0.009\n3 1 1 1\n",
         "Have read 0 points from cyclic file\n" + kNoInflow, 0},
        {"levels 1, 2, 4: the profile ends after level 2", "F 174 1\n", "1 1 1 1\n2 2 2 2\n4 4 4 4\n",
         "Have read 2 points from cyclic file\n" + kNoInflow, 1},
        {"a line that breaks off ends the profile before it", "F 174 1\n", "1 1 1 1\n2 2 2 2\n3 3 3 x\n4 4 4 4\n",
         "Have read 2 points from cyclic file\n" + kNoInflow, 1},
        {"a second line that breaks off leaves one level", "F 174 1\n", "1 1 1 1\n2 2 2 x\n",
         "Have read 1 points from cyclic file\n" + kNoInflow, 0},
        {"an empty file", "F 174 1\n", "", "Have read 0 points from cyclic file\n" + kNoInflow, 0},
    };
    // A new Model per case, so tables and flags from one case cannot satisfy the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        std::vector<std::pair<std::string, std::string>> files;
        if (c.cyclic) files.push_back({"cyclic", *c.cyclic});
        const FileRun r = readWithFiles(m, c.dataSets, files);
        // None of the cyclic cases ends the run. A short or broken profile is only logged with the
        // count of points read.
        EXPECT_EQ(r.code, std::nullopt);
        EXPECT_EQ(r.log, c.log);
        EXPECT_EQ(m.bc.CyclicInflow, c.cyclicInflow);
    }

    // The line that ends the profile leaves no value behind: levels 1 and 2 as read, level 3
    // neither the values of the "4" line nor those of a line that breaks off.
    for (const char* cyclic : {"1 0.5 0.01 0.001\n2 0.6 0.02 0.002\n4 0.9 0.09 0.009\n",
                               "1 0.5 0.01 0.001\n2 0.6 0.02 0.002\n3 0.9 0.09 x\n"}) {
        SCOPED_TRACE(cyclic);
        Model m;
        // Both files stop after level 2: one at the out-of-order "4", the other at the "x".
        ASSERT_EQ(readWithFiles(m, "F 174 1\n", {{"cyclic", cyclic}}).code, std::nullopt);
        EXPECT_EQ(m.bc.CyclicU[1], 0.5);
        EXPECT_EQ(m.bc.CyclicK[2], 0.02);
        EXPECT_EQ(m.bc.CyclicEps[2], 0.002);
        // Level 3 keeping 0.0 shows the rejected line wrote none of its three values into the
        // tables.
        EXPECT_EQ(m.bc.CyclicU[3], 0.0);
        EXPECT_EQ(m.bc.CyclicK[3], 0.0);
        EXPECT_EQ(m.bc.CyclicEps[3], 0.0);
    }
}

// The grid here has 600 levels, and the cyclic file supplies one line for each.
TEST(BoundaryFiles, CyclicTablesHoldEveryLevelOfTheGrid) {
    // 600 levels: more than the 500 the tables hold at least.
    std::string cyclic;
    // format yields, for k = 7, "7 7.5 0.1 0.01", so the expected CyclicU[k] is k + 0.5.
    for (int k = 1; k <= 600; ++k) cyclic += format("%d %d.5 0.1 0.01\n", k, k);
    Model m;
    const FileRun r = readWithFiles(m, "F 174 1\n", {{"cyclic", cyclic}}, "G 1 4 4 600 1\n");
    ASSERT_EQ(r.code, std::nullopt);
    EXPECT_EQ(r.log, "Have read 600 points from cyclic file\n" + kNoInflow);
    // At least 602 entries means indexes 0 to 601 exist, so level 600 is in range; the ASSERT
    // stops the test before the indexed reads if it is not.
    ASSERT_GE(m.bc.CyclicU.size(), 602u);
    EXPECT_EQ(m.bc.CyclicU[600], 600.5);
    EXPECT_EQ(m.bc.CyclicU[1], 1.5);
}

// -------------------------------------------------------------------------------------------------
// "inflow"

TEST(BoundaryFiles, InflowValuesAreStoredByIndexAndLevel) {
    // Each D line gives an index, a level and five reals, stored in the U, V, W, K and Eps tables
    // at [index][level].
    Model m;
    const FileRun r = readWithFiles(
        m, "", {{"inflow", "D 0 0 1 2 3 4 5\nD 499 49 0.1 0.2 0.3 0.4 0.5\nD 3 7 -1 -2 -3 0.04 0.005\n"}});
    ASSERT_EQ(r.code, std::nullopt);
    // The reported "499 x 49" comes from the second line, although a smaller pair follows it. So
    // the array size is the largest index and level seen, which are also kept in InflowMaxI and
    // InflowMaxK.
    EXPECT_EQ(r.log, "Have read 3 points in a 499 x 49 array from inflow file\n");
    EXPECT_EQ(m.bc.InflowU[0][0], 1.0);
    EXPECT_EQ(m.bc.InflowEps[0][0], 5.0);
    EXPECT_EQ(m.bc.InflowU[499][49], 0.1);
    EXPECT_EQ(m.bc.InflowV[499][49], 0.2);
    EXPECT_EQ(m.bc.InflowW[499][49], 0.3);
    EXPECT_EQ(m.bc.InflowK[499][49], 0.4);
    EXPECT_EQ(m.bc.InflowEps[499][49], 0.5);
    EXPECT_EQ(m.bc.InflowW[3][7], -3.0);
    EXPECT_EQ(m.bc.InflowMaxI, 499);
    EXPECT_EQ(m.bc.InflowMaxK, 49);
}

// The accepted range is 0..499 for the index and 0..49 for the level. The codes are -2 for an
// index outside that range, -3 for a short or non-numeric set of reals, and -8 for a letter other
// than D.
TEST(BoundaryFiles, InflowFileChecks) {
    struct Case {
        const char* name;
        std::string inflow;
        std::string log;
        std::optional<int> code;
    };
    // A line without two integers ends reading quietly with code nullopt, and the line after it (9
    // 9) is never stored.
    const Case cases[] = {
        {"an empty file", "", "Have read 0 points in a 0 x 0 array from inflow file\n", std::nullopt},
        {"reading ends at a line without two integers", "D 2 3 1 1 1 1 1\nD 4 x 1 1 1 1 1\nD 9 9 1 1 1 1 1\n",
         "Have read 1 points in a 2 x 3 array from inflow file\n", std::nullopt},
        {"a letter other than D", "D 1 1 1 1 1 1 1\nE 1 1 1 1 1 1 1\n",
         "Error in reading inflow file, the D data set has to be used\n", -8},
        {"index 500", "D 500 3 1 1 1 1 1\n", "Error in reading inflow file, too large indexes in inflow file: 500 3\n",
         -2},
        {"level 50", "D 4 50 1 1 1 1 1\n", "Error in reading inflow file, too large indexes in inflow file: 4 50\n",
         -2},
        {"a negative index", "D -1 3 1 1 1 1 1\n",
         "Error in reading inflow file, negative indexes in inflow file: -1 3\n", -2},
        {"a negative level", "D 2 -4 1 1 1 1 1\n",
         "Error in reading inflow file, negative indexes in inflow file: 2 -4\n", -2},
        {"four reals", "D 2 3 1 1 1 1\n",
         "Error in reading inflow file for line: 2 3\nNote that five floating point numbers must be given\n", -3},
        {"a real that is not a number", "D 2 3 1 1 nan 1 1\n",
         "Error in reading inflow file for line: 2 3\nNote that five floating point numbers must be given\n", -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        const FileRun r = readWithFiles(m, "", {{"inflow", c.inflow}});
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.log, c.log);
    }
}

// -------------------------------------------------------------------------------------------------
// Output records of the time-series file

TEST(BoundaryFiles, TimeSeriesOutputRecordsAreEmptied) {
    // The records are filled with non-zero values first, so that the zeros checked below can only
    // come from the reader's reset.
    Model m;
    m.bc.NoTimeoRecords = 3;
    m.bc.TimeoRecords[1].TimeoStart = 5.0;
    m.bc.TimeoRecords[1].TimeoNoItems = 2;
    m.bc.TimeoRecords[1].TimeoLetter[0] = 'p';
    m.bc.TimeoRecords[20].TimeoNumber[24] = 7;
    m.bc.TimeoRecords[20].TimeoSize[3] = 2;
    // No boundary files and no extra data sets; the reset happens anyway.
    ASSERT_EQ(readWithFiles(m, "", {}).code, std::nullopt);
    EXPECT_EQ(m.bc.NoTimeoRecords, 0);
    // Records 1 to 20 are checked, each with 25 items.
    for (int r = 1; r <= 20; ++r) {
        const TimeoRecord& t = m.bc.TimeoRecords[r];
        EXPECT_EQ(t.TimeoStart, 0.0);
        EXPECT_EQ(t.TimeoNoItems, 0);
        for (int k = 0; k < 25; ++k) {
            EXPECT_EQ(t.TimeoLetter[k], ' ') << r << " " << k;
            // The bitwise OR of the five integers is 0 only when every one of them is 0.
            EXPECT_EQ(t.TimeoNumber[k] | t.TimeoI[k] | t.TimeoJ[k] | t.TimeoLevel[k] | t.TimeoSize[k], 0);
        }
    }
}

// -------------------------------------------------------------------------------------------------
// "inspace"

const std::string kTen = " 1 2 3 4 5 6 7 8 9 10";

// "A 2" sets InspaceOption to 2. Each B line gives a size, then ten reals stored in
// InspaceSources[size][1..10]. Here size 2 comes before size 1, so the order of the B lines does
// not matter.
TEST(BoundaryFiles, InspaceConstantSources) {
    Model m;
    const FileRun r = readWithFiles(m, "", {{"inspace", "A 2\nB 2" + kTen + "\nB 1 0.5 0 0 0 0 0 0 0 0 9\n"}},
                                    "G 1 6 5 4 2\nN 0 1 1.0\n");
    ASSERT_EQ(r.code, std::nullopt) << r.log;
    EXPECT_EQ(r.log, kNoInflow + "Inspace file read: \n");
    EXPECT_EQ(m.bc.InspaceOption, 2);
    for (int e = 1; e <= 10; ++e) EXPECT_EQ(m.bc.InspaceSources[2][e], e);
    EXPECT_EQ(m.bc.InspaceSources[1][1], 0.5);
    EXPECT_EQ(m.bc.InspaceSources[1][10], 9.0);
    EXPECT_FALSE(m.bc.InspaceValues.allocated());  // no F 294: no time steps
}

// Without a leading A the reader skips the file's first character, so "B 1 ..." is not taken as a
// B data set. InspaceOption and the sources keep their zeros.
TEST(BoundaryFiles, InspaceWithoutALeadingAPassesOverItsFirstCharacter) {
    Model m;
    const FileRun r = readWithFiles(m, "", {{"inspace", "B 1" + kTen + "\n"}});
    ASSERT_EQ(r.code, std::nullopt) << r.log;
    EXPECT_EQ(r.log, kNoInflow + "Inspace file read: \n");
    EXPECT_EQ(m.bc.InspaceOption, 0);
    EXPECT_EQ(m.bc.InspaceSources[1][1], 0.0);  // the B at the very start was passed over
}

// T opens a time step, numbered from 0. Each C line that follows fills that step's row for its
// size. Two T lines with the same time (60, 60) are accepted, since only a smaller time is
// refused.
TEST(BoundaryFiles, InspaceTimeSteps) {
    Model m;
    const std::string inspace = "A 1\nT 0.0\nC 1" + kTen + "\nC 2 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5\n"
                                "T 60\nT 60\nC 1 11 12 13 14 15 16 17 18 19 20\n";
    // F 294 3 allows this many steps. The check cases show it accepts five T lines and refuses a
    // sixth.
    const FileRun r = readWithFiles(m, "F 294 3\n", {{"inspace", inspace}}, "G 1 6 5 4 2\n");
    ASSERT_EQ(r.code, std::nullopt) << r.log;
    EXPECT_EQ(r.log, kNoInflow + "Inspace file read: \n");
    ASSERT_EQ(m.bc.NoInspaceSteps, 3);
    EXPECT_EQ(m.bc.InspaceTimes[0], 0.0);
    EXPECT_EQ(m.bc.InspaceTimes[1], 60.0);
    EXPECT_EQ(m.bc.InspaceTimes[2], 60.0);
    // InspaceValues is indexed as (step, size, point), with points 1 to 10.
    EXPECT_EQ(m.bc.InspaceValues(0, 1, 1), 1.0);
    EXPECT_EQ(m.bc.InspaceValues(0, 1, 10), 10.0);
    EXPECT_EQ(m.bc.InspaceValues(0, 2, 4), 0.5);
    EXPECT_EQ(m.bc.InspaceValues(1, 1, 1), 0.0);  // the step without a C data set
    EXPECT_EQ(m.bc.InspaceValues(2, 1, 1), 11.0);
    EXPECT_EQ(m.bc.InspaceValues(2, 1, 10), 20.0);
}

// 30 sizes, each with its own N data set. Only size 1 gets 1.0.
TEST(BoundaryFiles, InspaceHoldsEverySedimentSize) {
    // 30 sizes: the sources of size 30 have their row.
    std::string control = "F 294 1\n";
    for (int s = 1; s <= 30; ++s) control += "N 0 " + std::to_string(s) + (s == 1 ? " 1.0\n" : " 0.0\n");
    Model m;
    // The single C line targets the last size, so the table must hold a row for size 30.
    const FileRun r = readWithFiles(m, control, {{"inspace", "A 1\nT 0\nC 30" + kTen + "\n"}}, "G 1 6 5 4 30\n");
    ASSERT_EQ(r.code, std::nullopt) << r.log;
    EXPECT_EQ(m.bc.InspaceValues(0, 30, 10), 10.0);
}

// The codes are -8 for malformed A, B, C or T data, -9 for T or C without F 294 or C before any T,
// -10 for too many steps, -11 for a falling time, and -12 for B together with F 294 above 0.
TEST(BoundaryFiles, InspaceFileChecks) {
    struct Case {
        const char* name;
        std::string dataSets;  // besides G 1 6 5 4 2 and N data sets for the two sizes
        std::string inspace;
        std::string log;  // after the inflow line
        std::optional<int> code;
    };
    const std::string c1 = "C 1" + kTen + "\n";
    // Five T lines, with a repeated time 2 that is allowed.
    const std::string steps5 = "A 1\nT 0\nT 1\nT 2\nT 2\nT 3\n";
    // In the C messages the time is printed with six decimals. The point number is the first value
    // that is missing or not a number: point 10 after nine reals, point 3 at the "x".
    const Case cases[] = {
        {"A with 0", "", "A 0\n", "Error in reading the inspace file, the A data set has to be used with an integer\n",
         -8},
        {"A without an integer", "", "A x\n",
         "Error in reading the inspace file, the A data set has to be used with an integer\n", -8},
        {"B while F 294 is above 0", "F 294 2\n", "A 1\nB 1" + kTen + "\n",
         "Error in inspace file or F 294 data set: The B data set in the inspace\n"
         "file can not be used with the F 294 data set in the control file\n",
         -12},
        {"B of size 0", "", "A 1\nB 0" + kTen + "\n",
         "Error in reading the inspace file, not correct first integer on the B data set\n", -8},
        {"B of a size above NoSizes", "", "A 1\nB 3" + kTen + "\n",
         "Error in reading the inspace file, not correct first integer on the B data set\n", -8},
        {"B without a size", "", "A 1\nB x\n",
         "Error in reading the inspace file, not correct first integer on the B data set\n", -8},
        {"B with nine reals", "", "A 1\nB 2 1 2 3 4 5 6 7 8 9\n",
         "Error in reading the inspace file, not enough data on the B data set\n", -8},
        {"T without F 294", "", "A 1\nT 0\n",
         "Error in reading inspace file, the T data set has to be used together with the F 294 data set\n", -9},
        {"C without F 294", "", "A 1\n" + c1,
         "Error in reading inspace file, the C data set has to be used together with the F 294 data set\n", -9},
        {"T without a time", "F 294 2\n", "A 1\nT x\n",
         "Error in reading the inspace file, not enough data on the T data set\n", -8},
        {"five time steps with F 294 3", "F 294 3\n", steps5, "Inspace file read: \n", std::nullopt},
        {"a sixth time step with F 294 3", "F 294 3\n", steps5 + "T 4\n",
         "Error in reading inspace file, increase F 294 integer\n", -10},
        {"a time below the one before", "F 294 3\n", "A 1\nT 0\nT 5\nT 4\n",
         "Error in reading inspace file, time steps has to increase for time step 2\n", -11},
        {"C before any T", "F 294 3\n", "A 1\n" + c1 + "T 0\n",
         "Error in reading inspace file, the C data set has to come after a T data set\n", -9},
        {"C of size 0", "F 294 3\n", "A 1\nT 2.5\nC 0" + kTen + "\n",
         "Error in reading the inspace file, not correct first integer on the C data set\nfor time step 2.500000\n\n",
         -8},
        {"C of a size above NoSizes", "F 294 3\n", "A 1\nT 2.5\nC 3" + kTen + "\n",
         "Error in reading the inspace file, not correct first integer on the C data set\nfor time step 2.500000\n\n",
         -8},
        {"C with nine reals", "F 294 3\n", "A 1\nT 0\nT 7\nC 2 1 2 3 4 5 6 7 8 9\n",
         "Error in reading the inspace file, not enough data on the C data set\n"
         "for time step 7.000000, size no: 2, point no: 10\n\n",
         -8},
        {"C with a value that is not a number", "F 294 3\n", "A 1\nT 7\nC 1 1 2 x\n",
         "Error in reading the inspace file, not enough data on the C data set\n"
         "for time step 7.000000, size no: 1, point no: 3\n\n",
         -8},
    };
    // The two N data sets are placed before each case's own data sets, and the grid has two sizes,
    // so size 3 is above NoSizes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        const FileRun r =
            readWithFiles(m, "N 0 1 0.5\nN 0 2 0.5\n" + c.dataSets, {{"inspace", c.inspace}}, "G 1 6 5 4 2\n");
        EXPECT_EQ(r.code, c.code);
        // No case supplies an inflow file, so every log begins with the inflow line. In "a time
        // below the one before", T 4 is step 2 because steps are counted from 0.
        EXPECT_EQ(r.log, kNoInflow + c.log);
    }
}

}  // namespace
}  // namespace vemto
