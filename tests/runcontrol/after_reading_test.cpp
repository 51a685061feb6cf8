// The control reader after its first pass: the vertical range from "geodata", the echo lines, the
// checks of combinations with their messages and exit codes, the structured arrays, the second
// pass for the B data sets and the default grid.
#include "runcontrol/after_reading.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif

#include "runcontrol/control_reader.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::readControl;
using test::ScratchDir;

// The two head lines the log "boogie" starts with before any echo line; only the full-log
// comparison of the default control file uses it, because every other test cuts the log at the
// first echo line.
const std::string kHead = "VEMTO 2 2016 output file.\nIn kread \n\n";

// Builds the two expected echo lines; the defaults of 0 and 0 stand for a control file with
// neither F 24 nor F 206, so echo(2, 0) gives "TurbulenceModel = 2 (F 24)" and "Number of threads:
// 0 (F 206)".
std::string echo(int turbulence = 0, int threads = 0) {
    return format("TurbulenceModel = %d (F 24)\n", turbulence) + format("Number of threads: %d (F 206)\n", threads);
}

// Bytes of the structured arrays made without F 261, F 358, F 143, with `fields` plan fields.
double structuredBytes(long ni, long nj, long nk, int fields = 5) {
    // Sums the points as (ni + 2) * (nj + 2) and weights each double by 8 and each int by 4. For
    // 300, 300, 11: points and profile are both 302 * 302 = 91204, doubles = 91204 * (6 + 13 + 5 +
    // 1) = 2280100 and ints = 6 * 91204 = 547224. That gives 18240800 + 2188896 = 20429696 bytes.
    const long points = (ni + 2) * (nj + 2);
    const long profile = (std::max(ni, nj) + 2) * (std::max(nj, nk) + 2);
    const long doubles = 6 * points + points * (nk + 2) + fields * points + profile;
    const long ints = 3 * profile + 3 * points;
    return 8.0 * static_cast<double>(doubles) + 4.0 * static_cast<double>(ints);
}

// Scales bytes by 1e-6 and prints them 12 wide with two decimals, so 20429696 bytes becomes "
// 20.43".
std::string memoryLine(double bytes) {
    return format("Have allocated %12.2lf Mbytes structured arrays\n", bytes * 1e-6);
}

// What the steps after reading wrote: the log from the first echo line on.
std::string afterReadingLog(const ScratchDir& dir) {
    // Cuts the log at the first echo line so the head lines are left out. When no echo line
    // exists, the whole log comes back inside a marker, so a failed comparison shows what was
    // written.
    const std::string log = dir.read("boogie");
    const auto at = log.find("TurbulenceModel = ");
    return at == std::string::npos ? std::string("(no echo line in: ") + log + ")" : log.substr(at);
}

// The result of one read: code is std::nullopt when reading ends without an exit code, otherwise
// the code the run stopped with.
struct ReadOutcome {
    std::optional<int> code;
    std::string log;  // from the echo lines on
};

// Writes the extra files into a fresh scratch directory before the control file is read, so the
// reader finds them. Only the code and the cut log leave this call.
ReadOutcome readWith(Model& m, const std::string& control, const std::vector<std::pair<std::string, std::string>>& files = {}) {
    ScratchDir dir;
    for (const auto& [name, bytes] : files) dir.write(name, bytes);
    ReadOutcome r;
    r.code = readControl(m, dir, control);
    r.log = afterReadingLog(dir);
    return r;
}

// -------------------------------------------------------------------------------------------------
// The log of a control file of defaults

TEST(AfterReading, DefaultControlLogsTheHeadEchoMemoryAndInflowLinesInOrder) {
    ScratchDir dir;
    Model m;
    // "F 2 X" alone leaves every other data set at its default, and those defaults give the 300 x
    // 300 x 11 grid traced below.
    ASSERT_EQ(readControl(m, dir, "F 2 X\n"), std::nullopt);
    // 300 x 300 grid lines with 11 levels and five plan fields: 20.43 Mbytes.
    EXPECT_EQ(dir.read("boogie"), kHead + echo() + "Have allocated        20.43 Mbytes structured arrays\n" +
                                      "Have not used inflow file\n");
    // Checks the helper formula against the literal line above, so a change in the array sizes
    // shows up in both places.
    EXPECT_EQ(memoryLine(structuredBytes(300, 300, 11)), "Have allocated        20.43 Mbytes structured arrays\n");
    // The status text is compared with its leading and trailing spaces as stored.
    EXPECT_EQ(m.run.StatusText.get(), " Have read data file    ");
    // The log must be closed once reading ends; the file is only read back from disk after this
    // point.
    EXPECT_FALSE(m.run.log.isOpen());
}

TEST(AfterReading, EchoLinesShowTheTurbulenceModelAndThreadCount) {
#ifdef _OPENMP
    // Sets three threads and dynamic adjustment before reading, so the checks below can see that
    // reading without F 206 resets both.
    omp_set_num_threads(3);
    omp_set_dynamic(1);
#endif
    Model m;
    // G 1 gives a 6 x 5 x 4 grid with one sediment size, which keeps the arrays small; F 24 2
    // should appear in the first echo line.
    const ReadOutcome r = readWith(m, "F 24 2\nG 1 6 5 4 1\n");
    ASSERT_EQ(r.code, std::nullopt) << r.log;
    // The thread count echoes 0 because the control file has no F 206, even though three threads
    // were set before reading.
    EXPECT_EQ(r.log, echo(2, 0) + memoryLine(structuredBytes(6, 5, 4)) + "Have not used inflow file\n");
#ifdef _OPENMP
    // Without F 206 the parallel regions run on one thread, without dynamic adjustment.
    EXPECT_EQ(omp_get_max_threads(), 1);
    // Only built with OpenMP; without it the test checks the log alone.
    EXPECT_EQ(omp_get_dynamic(), 0);
#endif
}

// -------------------------------------------------------------------------------------------------
// Checks of combinations: message and exit code

struct CheckCase {
    // Labels the case in the trace when an expectation fails.
    const char* name;
    std::string control;
    std::vector<std::pair<std::string, std::string>> files;
    // The expected log, cut in the same way as afterReadingLog.
    std::string log;  // from the echo lines on
    // std::nullopt when reading should go on; otherwise the exit code. The cases use 1 for checks
    // that stop before the memory line, -1 for checks after the structured arrays and -4 for a bad
    // fraction sum.
    std::optional<int> code;
};

TEST(AfterReading, CombinationChecksEndTheRunWithTheirMessageAndCode) {
    // A 6 x 5 x 4 grid with one sediment size, which most cases extend with one or two data sets.
    const std::string small = "G 1 6 5 4 1\n";
    const std::string mem = memoryLine(structuredBytes(6, 5, 4));
    // Two sediment sizes with an S data set for each, so only the bed fractions decide whether F
    // 37 passes.
    const std::string sediment = "G 1 6 5 4 2\nF 37 1\nS 1 0.0004 0.05\nS 2 0.0002 0.02\n";
    // The same figure as mem, because the sediment sizes do not enter the bytes counted by
    // structuredBytes.
    const std::string memSediment = memoryLine(structuredBytes(6, 5, 4));
    const std::string needN =
        "For sediment computations (F 37) it is necessary to specify N data sets\n"
        "in the control file, or use a 'fracres' file with an 'O' in the F 2 data set\n";
    // The message text is kept exactly as the reader writes it, spelling and trailing spaces
    // included, because it is compared byte for byte.
    const std::string f168 =
        "The combination of values on the F 168 and F 36 data sets in the control file \n"
        "will not work. It is recommended to set the F 168 data set to zero when using \n"
        "your choise of F 36 data set.\n\n";
    const std::string f255 =
        "Error in control file: Remove the F 255 data set when using one of the F 144, F 205 or F 266 data sets\n";
    const std::string inflow = "Have not used inflow file\n";
    // Written before the memory line whenever F 37 is given with a single size that has no S data
    // set.
    const std::string noS1 =
        "Warning: sediment size 1 has no S data set: it is computed with grain diameter 0 and fall velocity 0\n";
    // Cases that end with code 1 have no memory line in their log, which shows these checks run
    // before the structured arrays are made. Cases with -1 or -4 carry the memory line first.
    const CheckCase cases[] = {
        // Bed fractions for a sediment run with several sizes (stopped with 1, not 0: no run happened).
        {"F 37 with two sizes and no N data set", sediment, {}, echo() + needN, 1},
        {"F 37 with two sizes and N data sets", sediment + "N 0 1 0.4\nN 0 2 0.6\n", {}, echo() + memSediment + inflow,
         std::nullopt},
        {"F 37 with two sizes and a fracres file", sediment, {{"fracres", "x"}}, echo() + memSediment + inflow,
         std::nullopt},
        {"F 37 of a partition needs its own fracres", sediment + "F 308 3\n", {{"fracres", "x"}}, echo() + needN, 1},
        {"F 37 of a partition with its fracres", sediment + "F 308 3\n", {{"fracres.mpi3", "x"}},
         echo() + memSediment + inflow, std::nullopt},
        {"F 37 with one size needs no N data set", small + "F 37 1\n", {}, echo() + noS1 + mem + inflow, std::nullopt},
        // Every size of a sediment run with several sizes has its S data set (after the bed fractions).
        {"F 37 with two sizes and S 1 only", "G 1 6 5 4 2\nF 37 1\nS 1 0.0004 0.05\nN 0 1 0.4\nN 0 2 0.6\n", {},
         echo() + "Error in control file: G 1 declares 2 sediment sizes but size 2 has no S data set\n", 1},
        {"S 1 only and no N data set", "G 1 6 5 4 2\nF 37 1\nS 1 0.0004 0.05\n", {}, echo() + needN, 1},
        {"F 37 with the sizes of F 79", "G 1 6 5 4 2\nF 79 0 3\nF 37 1\nS 1 0.0004 0.05\nS 2 0.0002 0.02\n",
         {{"fracres", "x"}},
         echo() + "Error in control file: F 79 declares 3 sediment sizes but size 3 has no S data set\n", 1},
        {"G 1 after F 79", "F 79 0 3\nG 1 6 5 4 2\nF 37 1\nS 1 0.0004 0.05\nS 2 0.0002 0.02\n", {{"fracres", "x"}},
         echo() + memSediment + inflow, std::nullopt},
        {"a size left out between two (F 260: any order)",
         "G 1 6 5 4 3\nF 260 1\nF 37 1\nS 1 0.0004 0.05\nS 3 0.0002 0.02\n", {{"fracres", "x"}},
         echo() + "Error in control file: G 1 declares 3 sediment sizes but size 2 has no S data set\n", 1},
        {"a size left out between two", "G 1 6 5 4 3\nF 37 1\nS 1 0.0004 0.05\nS 3 0.0002 0.02\n", {{"fracres", "x"}},
         echo() + "Error in control file: G 1 declares 3 sediment sizes but size 2 has no S data set\n", 1},
        {"F 37 with two sizes and S 2 only", "G 1 6 5 4 2\nF 37 1\nS 2 0.0002 0.02\n", {{"fracres", "x"}},
         echo() + "Error in control file: G 1 declares 2 sediment sizes but size 1 has no S data set\n", 1},
        // One size without its S data set is computed with diameter and fall velocity 0: the run
        // goes on with a warning, under every F 37; with its S data set or without F 37, silently.
        {"F 37 3 with one size and no S data set", small + "F 37 3\n", {}, echo() + noS1 + mem + inflow,
         std::nullopt},
        {"F 37 with one size and its S data set", small + "F 37 2\nS 1 0.0004 0.05\n", {}, echo() + mem + inflow,
         std::nullopt},
        {"one size without S data set under F 37 0", small + "F 37 0\n", {}, echo() + mem + inflow,
         std::nullopt},
        {"two sizes without S data sets and without F 37", "G 1 6 5 4 2\n", {{"fracres", "x"}}, echo() + mem + inflow, std::nullopt},
        // The all-outflow-cell correction with threads.
        {"F 7 E with F 206 above 0", small + "F 206 1\nF 7 E\n", {},
         echo(0, 1) +
             "The combination F 206 > 0 and F 7 E will give inconsistent results in the\n"
             "pressure-correction function\n\n",
         1},
        {"F 7 E without threads", small + "F 7 E\n", {}, echo() + mem + inflow, std::nullopt},
        // Multigrid with the free-surface options 13 to 19.
        {"F 168 with F 36 13", small + "F 168 1\nF 36 13\n", {}, echo() + f168, 1},
        {"F 168 with F 36 19", small + "F 168 2\nF 36 19\n", {}, echo() + f168, 1},
        {"F 168 with F 36 19 and F 357 -1", small + "F 168 2\nF 36 19\nF 357 -1 0.5\n", {}, echo() + mem + inflow,
         std::nullopt},
        {"F 168 with F 36 12", small + "F 168 1\nF 36 12\n", {}, echo() + mem + inflow, std::nullopt},
        {"F 168 with F 36 20", small + "F 168 1\nF 36 20\n", {}, echo() + mem + inflow, std::nullopt},
        // After the structured arrays: F 37 with F 64 0, and F 255 with the bed-change options.
        {"F 37 with F 64 0", small + "F 37 1\nF 64 0\n", {},
         echo() + noS1 + mem +
             "Error in control file: When the F 37 data set is used, the F 64 data set must also be given\n"
             "Often F 64 11 is used in combination with F 37\n",
         -1},
        {"F 255 with F 205", small + "F 255 1\nF 205 1\n", {}, echo() + mem + f255, -1},
        {"F 255 with F 266", small + "F 255 3\nF 266 1 0.5 0\n", {}, echo() + mem + f255, -1},
        {"F 255 with F 144", small + "F 255 1\nF 144 5 0.0\n", {}, echo() + mem + f255, -1},
        {"F 255 alone", small + "F 255 1\n", {}, echo() + mem + inflow, std::nullopt},
        {"F 205 without F 255", small + "F 205 1\n", {}, echo() + mem + inflow, std::nullopt},
        // Warnings: reading goes on.
        {"artificial viscosity of F 14", small + "F 14 0.25\n", {},
         echo() + mem + "Warning: using artificial viscosity of 2.500000e-01\n" + inflow, std::nullopt},
        {"accelerated deposition of F 23", small + "F 23 0.5 0\nF 14 0\n", {},
         echo() + mem + "Using accellertated deposition routine\n" + inflow, std::nullopt},
        // The grain-size distribution sums to 1.
        {"three sizes with N data sets for sizes 2 and 3 only", "G 1 6 5 4 3\nN 0 2 0.5\nN 0 3 0.5\n", {},
         echo() + mem + "Error, N - data sets : Sum of fractions = 2.000000e+00\nNumber of N data sets read: 2\n\n",
         -4},
        {"fractions summing to 1 within 0.0001", "G 1 6 5 4 3\nN 0 1 0.2\nN 0 2 0.3\nN 0 3 0.49995\n", {},
         echo() + mem + inflow, std::nullopt},
        {"fractions summing to 0.9998", "G 1 6 5 4 2\nN 0 1 0.5\nN 0 2 0.4998\n", {},
         echo() + mem + "Error, N - data sets : Sum of fractions = 9.998000e-01\nNumber of N data sets read: 2\n\n",
         -4},
        {"fracres with a fraction sum of 1 from the defaults", "G 1 6 5 4 2\n", {{"fracres", "x"}},
         echo() + mem + inflow, std::nullopt},
    };
    // Each case gets a fresh model and a fresh directory, so no setting from one case reaches the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        const ReadOutcome r = readWith(m, c.control, c.files);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.log, c.log);
    }
}

TEST(AfterReading, AFracresFileStandsForTheNDataSets) {
    // An empty "fracres" is enough; the file is only looked for, and its content is not checked
    // here.
    Model m;
    ASSERT_EQ(readWith(m, "G 1 6 5 4 2\nF 37 1\nS 1 0.0004 0.05\nS 2 0.0002 0.02\n", {{"fracres", ""}}).code,
              std::nullopt);
    // -1 records that the file took the place of N data sets.
    EXPECT_EQ(m.par.NoNDataSets, -1);
    Model withN;
    ASSERT_EQ(readWith(withN, "G 1 6 5 4 2\nN 0 1 1.0\n", {{"fracres", ""}}).code, std::nullopt);
    // One N data set is read and counted, and because of it the "fracres" file is not looked for.
    EXPECT_EQ(withN.par.NoNDataSets, 1);  // N data sets read: the file is not looked for
}

TEST(AfterReading, StructuredArraysThatDoNotFitInMemoryEndWithMinusThree) {
    // A window of 2e9 x 2e9 lines cannot be held by any machine.
    Model m;
    // F 358 asks for a window of 2e9 x 2e9 lines, which makes its allocation fail after the grid
    // arrays are made.
    const ReadOutcome r = readWith(m, "G 1 6 5 4 1\nF 358 1 2000000000 1 2000000000 0 0\n");
    EXPECT_EQ(r.code, -3);
    // Every array before the window sums was made.
    EXPECT_EQ(r.log, echo() + format("Allocated %lf Mbyte when out of memory\n", structuredBytes(6, 5, 4) * 1e-6) +
                         "Could not allocate enough memory");
    // The window sums stay unallocated while the arrays made earlier are kept.
    EXPECT_FALSE(m.grid.WindowSum1.allocated());
    EXPECT_TRUE(m.grid.GridX.allocated());  // what was made stays
}

// -------------------------------------------------------------------------------------------------
// Vertical range from "geodata"

TEST(AfterReading, GeodataGivesTheWaterLevelAndLevelsWithoutW1) {
    // One geodata case: the expected water level and the lowest and highest vertical levels after
    // reading.
    struct Case {
        const char* name;
        std::string control;
        std::optional<std::string> geodata;
        double level;          // water level afterwards
        double zLow, zHigh;    // zdistrib levels 1 and 11
    };
    // Without W 1 the water level is the highest E level plus 1 (3.5 gives 4.5, 7 gives 8), and
    // the levels span the lowest to the highest E level. The default water level is 1.0.
    const Case cases[] = {
        {"no W 1, no geodata: the default level", "G 1 6 5 4 1\n", std::nullopt, 1.0, 0.0, 0.0},
        {"one E record", "G 1 6 5 4 1\n", "E 10.0 20.0 3.5\n", 4.5, 3.5, 3.5},
        {"smallest and largest of several", "G 1 6 5 4 1\n", "E 0 0 2\nE 1 1 -3\nE 2 2 7\nE 3 3 1\n", 8.0, -3.0,
         7.0},
        {"records end at the first that does not match", "G 1 6 5 4 1\n", "E 0 0 2\nE 1 1 4\nX\nE 2 2 90\n", 5.0,
         2.0, 4.0},
        {"the last record needs no line end", "G 1 6 5 4 1\n", "E 0 0 -1\nE 1 1 1", 2.0, -1.0, 1.0},
        {"no E record at the start: nothing changes", "G 1 6 5 4 1\n", "S 0 0 10 10\nE 1 1 5\n", 1.0, 0.0, 0.0},
        {"an empty geodata: nothing changes", "G 1 6 5 4 1\n", "", 1.0, 0.0, 0.0},
        {"W 1 given: geodata is not read", "G 1 6 5 4 1\nW 1 30 1.0 2.5\nG 3 0 1 2 3\n", "E 0 0 50\n", 2.5, 0.0,
         0.0},
    };
    // Each case gets a fresh model, so the default water level of 1.0 holds at the start of every
    // case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        std::vector<std::pair<std::string, std::string>> files;
        // Writing the file only when the case has one separates a missing "geodata" from an empty
        // one.
        if (c.geodata) files.push_back({"geodata", *c.geodata});
        ASSERT_EQ(readWith(m, c.control, files).code, std::nullopt);
        // W1Values[0] carries the water level: the value derived from geodata, the default 1.0, or
        // the last number of W 1 when that data set is given.
        EXPECT_DOUBLE_EQ(m.par.W1Values[0], c.level);
        EXPECT_DOUBLE_EQ(m.par.zdistrib[1], c.zLow);
        EXPECT_DOUBLE_EQ(m.par.zdistrib[11], c.zHigh);
    }
}

TEST(AfterReading, GeodataLevelsAreEvenlySpacedInTenSteps) {
    Model m;
    // E levels of -4 and 6 give steps of (6 - (-4)) / 10 = 1, so level k is -4 + (k - 1), from -4
    // at k = 1 to 6 at k = 11.
    ASSERT_EQ(readWith(m, "G 1 6 5 4 1\n", {{"geodata", "E 0 0 -4\nE 5 5 6\n"}}).code, std::nullopt);
    for (int k = 1; k <= 11; ++k) EXPECT_DOUBLE_EQ(m.par.zdistrib[k], -4.0 + (k - 1)) << k;
    // Only levels 1 to 11 are written; level 12 keeps its 0.
    EXPECT_DOUBLE_EQ(m.par.zdistrib[12], 0.0);  // G 3 was not given: the rest stays
    // With W 1, G 3's levels stay as given.
    Model w;
    // With W 1 given, geodata is not read, so G 3's 0.5, 1, 2 and 3 stay as levels 1 to 4.
    ASSERT_EQ(readWith(w, "G 1 6 5 4 1\nG 3 0.5 1 2 3\nW 1 30 1 2\n", {{"geodata", "E 0 0 -4\n"}}).code,
              std::nullopt);
    EXPECT_DOUBLE_EQ(w.par.zdistrib[1], 0.5);
    EXPECT_DOUBLE_EQ(w.par.zdistrib[4], 3.0);
}

// -------------------------------------------------------------------------------------------------
// Second pass: the B data sets

TEST(AfterReading, BDataSetsAreCheckedAndKeptInReadingOrder) {
    const std::string grid = "G 1 10 8 4 1\n";
    struct Case {
        const char* name;
        std::string control;
        std::optional<int> code;
        // Each record holds the block number, the first and last I, then the first and last J.
        std::vector<std::array<int, 5>> records;
    };
    // "T" followed by a space and 29 x's, which is 30 characters after the letter.
    const std::string title30 = "T " + std::string(29, 'x');  // 30 characters after the letter
    // Block numbers 0 to 19 pass. B 0 is stored with the whole plan, 2 to 10 and 2 to 8, whatever
    // lines it gives. Numbers may be split over lines, and text after the fifth number is ignored.
    const Case cases[] = {
        {"one B data set", grid + "B 3 2 10 2 8\n", std::nullopt, {{3, 2, 10, 2, 8}}},
        {"several, in reading order", grid + "B 1 2 5 3 4\nB 19 4 4 2 2 comment\nB 0 7 1 9 0\n", std::nullopt,
         {{1, 2, 5, 3, 4}, {19, 4, 4, 2, 2}, {0, 2, 10, 2, 8}}},
        {"B 0 takes the whole plan whatever its line numbers", grid + "B 0 99 -5 99 -5\n", std::nullopt,
         {{0, 2, 10, 2, 8}}},
        {"split over lines", grid + "B\n2\n2 3\n4 5\n", std::nullopt, {{2, 2, 3, 4, 5}}},
        {"block number 20", grid + "B 20 2 3 2 3\n", 1, {}},
        {"negative block number", grid + "B -1 2 3 2 3\n", 1, {}},
        {"first I beyond the grid", grid + "B 1 11 11 2 3\n", 1, {}},
        {"last I below 2", grid + "B 1 1 1 2 3\n", 1, {}},
        {"first J beyond the grid", grid + "B 1 2 3 9 9\n", 1, {}},
        {"last J below 2", grid + "B 1 2 3 1 1\n", 1, {}},
        {"first I above last I", grid + "B 1 5 4 2 3\n", 1, {}},
        {"first J above last J", grid + "B 1 2 3 6 5\n", 1, {}},
        {"edges of the plan pass", grid + "B 1 10 10 8 8\nB 2 2 2 2 2\n", std::nullopt,
         {{1, 10, 10, 8, 8}, {2, 2, 2, 2, 2}}},
        {"fewer than five numbers", grid + "B 1 2 3 4\n", 1, {}},
        {"a number that is not an integer", grid + "B 1 2 3.5 4 5\n", 1, {}},
        {"a capital B in a comment without a number starts nothing", grid + "F 20 2 Bed test\n", std::nullopt, {}},
        // F 2 and F 7 pass over the next ten characters; other F data sets do not.
        {"B within ten characters after F 2", grid + "F 2 X\nB 9 9 9 9 9\n", std::nullopt, {}},
        {"B within ten characters after F 7", grid + "F 7 \nB 1 2 3 4 5\n", std::nullopt, {}},
        {"B after F 20 is read", grid + "F 20 1\nB 1 2 3 2 3\n", std::nullopt, {{1, 2, 3, 2, 3}}},
        {"B after F 2 beyond ten characters is read", grid + "F 2 X         B 1 2 3 2 3\n", std::nullopt,
         {{1, 2, 3, 2, 3}}},
        // The title passes over 30 characters; a B beyond them is read.
        {"B inside the first 30 characters of a title", grid + "T A B 99 99 99 99 99\n", std::nullopt, {}},
        {"B as the 30th character of a title", grid + "T " + std::string(28, 'x') + "B 40 2 3 2 3\n", std::nullopt,
         {}},
        {"B beyond the 30th character of a title", grid + title30 + "B 4 2 3 2 3\n", std::nullopt, {{4, 2, 3, 2, 3}}},
        {"a bad B beyond the 30th character of a title", grid + title30 + "B 40 2 3 2 3\n", 1, {}},
    };
    // Reads with readControl directly, so the whole log stays at hand for the message check.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        ScratchDir dir;
        EXPECT_EQ(readControl(m, dir, c.control), c.code) << dir.read("boogie");
        // On a refused B data set, the log ends with the 28-character message and no line end.
        if (c.code) {
            const std::string log = dir.read("boogie");
            EXPECT_EQ(log.substr(log.size() - 28), "Input error for B in control");
            continue;
        }
        // LastBDataSet is the index of the last record, so -1 means no B data set was kept.
        ASSERT_EQ(m.par.LastBDataSet, static_cast<int>(c.records.size()) - 1);
        for (std::size_t k = 0; k < c.records.size(); ++k) EXPECT_EQ(m.par.BDataSets[k], c.records[k]) << k;
    }
}

TEST(AfterReading, ATwentyFirstBDataSetIsRefused) {
    std::string control = "G 1 10 8 4 1\n";
    // k % 20 runs the block numbers 0 to 19, all of them valid, so only the count is tested.
    for (int k = 0; k < 20; ++k) control += "B " + std::to_string(k % 20) + " 2 3 2 3\n";
    Model m;
    ScratchDir dir;
    ASSERT_EQ(readControl(m, dir, control), std::nullopt) << dir.read("boogie");
    // The twentieth record is at index 19 and is still accepted.
    EXPECT_EQ(m.par.LastBDataSet, 19);
    EXPECT_EQ(m.par.BDataSets[19], (std::array<int, 5>{19, 2, 3, 2, 3}));

    Model over;
    ScratchDir dir2;
    // A twenty-first data set ends reading with code 1 and a second message line.
    EXPECT_EQ(readControl(over, dir2, control + "B 1 2 3 2 3\n"), 1);
    const std::string log = dir2.read("boogie");
    const std::string message = "Input error for B in control\nData sets must not exceed 20\n";
    EXPECT_EQ(log.substr(log.size() - message.size()), message);
}

TEST(AfterReading, SecondPassEndsAtByte255AndAfterTenThousandCharacters) {
    Model m;
    ScratchDir dir;
    // The byte 0xff ends the second pass, so B 2 after it is never read and only B 1 is kept.
    ASSERT_EQ(readControl(m, dir, "G 1 10 8 4 1\nB 1 2 3 2 3\n\xff B 2 2 3 2 3\n"), std::nullopt);
    EXPECT_EQ(m.par.LastBDataSet, 0);

    // 9990 characters of comment: a B data set that starts before the limit is read whole, one
    // after it is not.
    const std::string head = "G 1 10 8 4 1\n";
    // The head is 13 characters, so the padding is 9977 and "B 1" starts at offset 9990. After its
    // 12 characters and 20 y's, "B 2" starts at offset 10022, past the limit.
    const std::string padding(9990 - head.size(), 'x');
    Model near;
    ScratchDir dir2;
    ASSERT_EQ(readControl(near, dir2, head + padding + "B 1 2 3 2 3 " + std::string(20, 'y') + "B 2 2 3 2 3\n"),
              std::nullopt);
    // Only the data set that starts before the limit is kept.
    EXPECT_EQ(near.par.LastBDataSet, 0);
    EXPECT_EQ(near.par.BDataSets[0], (std::array<int, 5>{1, 2, 3, 2, 3}));
}

// -------------------------------------------------------------------------------------------------
// The default grid

TEST(AfterReading, DefaultGridIsUnitSpacedWithLevelsUpToTheWaterLevel) {
    Model m;
    // A 6 x 5 x 5 grid with a water level of 2.0 from W 1.
    ASSERT_EQ(readWith(m, "G 1 6 5 5 1\nW 1 30 1 2.0\n").code, std::nullopt);
    const Grid& g = m.grid;
    // Grid lines run from 1 to ni + 1 and from 1 to nj + 1, here 7 and 6.
    for (int i = 1; i <= 7; ++i)
        for (int j = 1; j <= 6; ++j) {
            EXPECT_EQ(g.GridX(i, j), i);
            EXPECT_EQ(g.GridY(i, j), j);
            // Levels 1 to nk are spaced evenly from 0 up to the water level: 2.0 / (5 - 1) = 0.5,
            // which gives 0, 0.5, 1, 1.5 and 2.
            for (int k = 1; k <= 5; ++k) EXPECT_DOUBLE_EQ(g.GridZ(i, j, k), 0.5 * (k - 1)) << i << j << k;
            // Level nk + 1 is set to the water level as well.
            EXPECT_DOUBLE_EQ(g.GridZ(i, j, 6), 2.0);
            // Level 0 is not part of the default grid and keeps its 0.
            EXPECT_EQ(g.GridZ(i, j, 0), 0.0);
            // Plan field 3 is set to -10 at every grid point, while field 0 stays 0.
            EXPECT_DOUBLE_EQ(g.GridPointFields(3, i, j), -10.0);
            EXPECT_EQ(g.GridPointFields(0, i, j), 0.0);
        }
    // The margin lines before the first grid line stay 0.
    EXPECT_EQ(g.GridX(0, 3), 0.0);
    EXPECT_EQ(g.GridZ(3, 0, 5), 0.0);
    EXPECT_EQ(g.GridPointFields(3, 0, 0), 0.0);
}

TEST(AfterReading, DefaultGridSpansZeroToOneWithoutW1AndGeodata) {
    Model m;
    // With neither W 1 nor geodata, the default water level of 1.0 applies, so 3 levels are 0, 0.5
    // and 1, and level 4 is also 1.
    ASSERT_EQ(readWith(m, "G 1 4 4 3 1\n").code, std::nullopt);
    EXPECT_DOUBLE_EQ(m.grid.GridZ(5, 5, 1), 0.0);
    EXPECT_DOUBLE_EQ(m.grid.GridZ(5, 5, 2), 0.5);
    EXPECT_DOUBLE_EQ(m.grid.GridZ(5, 5, 3), 1.0);
    EXPECT_DOUBLE_EQ(m.grid.GridZ(5, 5, 4), 1.0);
}

TEST(AfterReading, DefaultGridOfASlideRunClearsFieldSixAndOneWithoutFieldsHasNone) {
    Model slide;
    // With F 236 1 the plan fields reach index 6.
    ASSERT_EQ(readWith(slide, "G 1 4 4 3 1\nF 236 1 0 0 0.8\n").code, std::nullopt);
    ASSERT_EQ(slide.grid.GridPointFields.hi1(), 6);
    // Field 6 is cleared while field 3 still gets its -10.
    EXPECT_EQ(slide.grid.GridPointFields(6, 5, 5), 0.0);
    EXPECT_DOUBLE_EQ(slide.grid.GridPointFields(3, 5, 5), -10.0);

    // F 236 negative: no plan fields, and the default grid still is made.
    Model none;
    // A negative F 236 leaves the plan fields unallocated, yet the default grid lines are still
    // set.
    ASSERT_EQ(readWith(none, "G 1 4 4 3 1\nF 236 -1 0 0 0.8\n").code, std::nullopt);
    EXPECT_FALSE(none.grid.GridPointFields.allocated());
    EXPECT_EQ(none.grid.GridX(5, 5), 5.0);
}

// -------------------------------------------------------------------------------------------------
// What kread sets before it reads

TEST(AfterReading, ReaderResetsTheDischargeGroupsAndBlockRecords) {
    Model m;
    // Values that differ from the defaults are set before reading, so the checks below can only
    // pass if reading resets them.
    m.bc.DischargeGroups[3].DgInflow = 0;
    m.bc.DischargeGroups[3].DgLevelTo = 7;
    m.bc.DischargeGroups[9].GroupQ = 5.0;
    m.grid.Blocks[0].BlockILast = 4;
    m.grid.Blocks[99].BlockLevel = 2;
    ASSERT_EQ(readWith(m, "G 1 4 4 3 1\n").code, std::nullopt);
    // Every discharge group, not only those changed above, must hold the defaults after reading.
    for (const DischargeGroup& g : m.bc.DischargeGroups) {
        EXPECT_EQ(g.DgInflow, 1);
        EXPECT_EQ(g.DgZeroGradient, 0);
        EXPECT_EQ(g.DgLevelFrom, 1);
        EXPECT_EQ(g.DgLevelTo, 151);
        EXPECT_EQ(g.DgNoFaces, 0);
        EXPECT_EQ(g.DgNoPoints, 0);
        EXPECT_EQ(g.GroupQ, 0.0);
    }
    // The first and the hundredth block record are reset as well.
    EXPECT_EQ(m.grid.Blocks[0].BlockILast, 0);
    EXPECT_EQ(m.grid.Blocks[99].BlockLevel, 0);
}

}  // namespace
}  // namespace vemto
