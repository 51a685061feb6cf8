// The time-series file "timei": its data sets against their codes, messages and rows, the output
// records of the O data sets, and the interpolation of the table in time.
#include "runcontrol/timei.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "support/test_support.h"

namespace vemto {
namespace {

using test::ScratchDir;

// A transient run with inflow groups 1 and 2.
void transientRun(Model& m) {
    // A time step of 10 s marks the run as transient, and groups 1 and 2 are indexed as they
    // stand. The sediment cases count these two as the inflow groups, so with two sizes a
    // concentration block is 2 * 2 numbers wide.
    m.par.TimeStep = 10.0;
    for (int g : {1, 2}) {
        m.bc.DischargeGroups[static_cast<std::size_t>(g)].DgInflow = 1;
        m.bc.DischargeGroups[static_cast<std::size_t>(g)].DgNoFaces = 1;
    }
}

// Outcome of one reading: the code returned by ReadTimei, the whole text of the log file "boogie",
// and the status text the reading left in the model.
struct TimeiRun {
    int code = 0;
    std::string log;
    std::string status;
};

// Each call makes a new scratch directory and points the run at it, so the log holds only this
// reading's output. A model read twice still keeps whatever ReadTimei leaves in its tables between
// calls.
TimeiRun readTimei(Model& m, const std::optional<std::string>& file) {
    ScratchDir dir;
    // With std::nullopt no "timei" file exists, which is the missing-file case.
    if (file) dir.write("timei", *file);
    m.run.dir = dir.path();
    TimeiRun r;
    r.code = ReadTimei(m);
    r.log = dir.read("boogie");
    r.status = m.run.StatusText.get();
    return r;
}

// The report after an error: the code line, its message, and the listing of the rows.
std::string report(int code, const std::string& message, const std::vector<std::array<double, 10>>& rows) {
    // Builds the expected log of a failed reading. Column 0 is written as "%lf " and each of the
    // nine others as " %lf", so two spaces separate columns 0 and 1. For example, at(0) lists as
    // "0.000000  0.000000 0.000000 ...".
    std::string s = format("Error in timei file: code %d\n", code) + message;
    s += format("Have read %zu data sets from timei file: \n", rows.size());
    for (const auto& r : rows) {
        s += format("%lf ", r[0]);
        for (int g = 1; g <= 9; ++g) s += format(" %lf", r[static_cast<std::size_t>(g)]);
        s += "\n";
    }
    return s;
}
// A listed row holding only its time, with zeros in the nine other columns, as the H rows of these
// cases are listed.
std::array<double, 10> at(double t) { return {t, 0, 0, 0, 0, 0, 0, 0, 0, 0}; }

// The message that goes with code 9 for H, D and other rows.
const std::string kOrder = "The times on the data set are not in increasing order\n";

// Each case gets a fresh model and its own file, then checks the code, the rows kept and the full
// log. Rows read before the failing line stay counted: in "H row out of order" the three rows
// before 1800 remain.
TEST(Timei, DataSetsAgainstTheirCodesAndMessages) {
    struct Case {
        const char* name;
        std::function<void(Model&)> setup;
        std::string file;
        int code;
        int rows;
        std::string log;  // "" when nothing is reported
    };
    // No setup beyond the transient run.
    auto none = [](Model&) {};
    auto sediment = [](Model& m) {
        m.par.TransientSediment = 1;
        m.par.NoSizes = 2;
    };
    auto wind = [](Model& m) { m.par.WindSpeed = 2.0; };
    // One water-quality record makes J rows need an irradiance value, else code 13.
    auto wq = [](Model& m) {
        m.par.QRecords.push_back(QRecord{0, 151, {}, {}});
        m.par.NoQRecords = 1;
    };
    // SurfUpdateSwitch 1 makes N and D rows need a reference level, else code 14 with no row kept.
    auto refLevel = [](Model& m) { m.par.SurfUpdateSwitch = 1; };
    const Case cases[] = {
        {"H rows with equal times", none, "H 0 1 2\nH 3600 1 2\nH 3600 1 2\n", 0, 3, ""},
        {"H row out of order", none, "H 0 1 2\nH 3600 1 2\nH 3600 1 2\nH 1800 1 2\n", 9, 3,
         report(9, kOrder, {at(0), at(3600), at(3600)})},
        {"H with a negative time", none, "H -1 1 2\n", 65, 0,
         report(65, "Have not read three numbers on the H data set\n", {})},
        {"H short and out of order: 9 replaces 65", none, "H 100 1 2\nH 50 x\n", 9, 1,
         report(9, kOrder, {at(100)})},
        {"lower-case comments are skipped", none, "levels of the lake\nH 0 1 2\n", 0, 1, ""},
        {"a capital in a comment starts a data set", none, "Hourly levels\nH 0 1 2\n", 65, 0,
         report(65, "Have not read three numbers on the H data set\n", {})},
        {"J with six values is a complete row", none, "J 0 1 2 3 4 5\nJ 10 1 2 3 4 5\n", 0, 2, ""},
        {"J without its time step", none, "J 0 1 2 3 4\n", 8, 0,
         report(8, "Have not read five floats on the I data set, or the time is negative\n", {})},
        {"I with a short concentration block goes on", sediment, "I 0 1 2 3 4 0.1 0.2 0.3\n", 101, 1,
         report(101,
                "Not read enough sediment concentrations on the I data set\n"
                "The number of floats should be 2 * 2 (sediment sizes * number of inflow groups)\n",
                {{0, 2, 0, 0, 0, 0, 0, 0, 0, 0}})},
        {"J: a negative time step replaces 103", sediment, "J 0 1 2 3 4 -5 0.1\n", 12, 1,
         report(12, "Have not read three wind parameters on the I data set\n", {{0, 2, 0, 0, 0, 0, 0, 0, 0, 0}})},
        {"I without its wind: no row", wind, "I 0 1 2 3 4 5 1\n", 12, 0,
         report(12, "Have not read three wind parameters on the I data set\n", {})},
        {"I with its wind", wind, "I 0 1 2 3 4 5 1 0\n", 0, 1, ""},
        {"J without the water-quality value: no row", wq, "J 0 1 2 3 4 5\n", 13, 0,
         report(13, "Have not read irradiance parameter on the I data set\n", {})},
        {"N without its reference level: no row", refLevel, "N 0 5 1 2 3 4 5 6 7 8 9\n", 14, 0,
         "Error in timei file: code 14\nHave read 0 data sets from timei file: \n"},
        {"N with a short discharge list goes on", none, "N 0 5 1 2 3\n", 10, 1,
         report(10, "Not read enough numbers on the data set\n", {{0, 1, 2, 3, 0, 0, 0, 0, 0, 0}})},
        {"D makes rows, Q fills row 0 again", none, "D 0 1 2 3 4 5 6 7 8 9\nD 60 1 1 1 1 1 1 1 1 1\nQ 0 9 9 9 9 9 9 9 9 9\n",
         0, 2, ""},
        {"D row out of order", none, "D 0 1 1 1 1 1 1 1 1 1\nD 60 2 2 2 2 2 2 2 2 2\nD 60 2 2 2 2 2 2 2 2 2\nD 30 3 3 3 3 3 3 3 3 3\n",
         9, 3,
         report(9, kOrder, {{0, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {60, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {60, 2, 2, 2, 2, 2, 2, 2, 2, 2}})},
        {"D without time", none, "D x\n", 8, 0,
         report(8, "Have not read five floats on the I data set, or the time is negative\n", {})},
        {"D after I at another time", none, "I 0 1 2 3 4\nI 60 1 2 3 4\nD 0 1 1 1 1 1 1 1 1 1\nD 60.001 1 1 1 1 1 1 1 1 1\n",
         15, 2, report(15, "The times on the I/J and D data sets are not the same\n",
                   {{0, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {60, 2, 0, 0, 0, 0, 0, 0, 0, 0}})},
        {"D short: its level is not read either", refLevel, "D 0 1 2 3\n", 14, 0,
         "Error in timei file: code 14\nHave read 0 data sets from timei file: \n"},
        {"D short without a level is 14", none, "D 0 1 2\n", 14, 0,
         "Error in timei file: code 14\nHave read 0 data sets from timei file: \n"},
        {"Q without time", none, "H 0 1 2\nQ\n", 63, 1, report(63, "Have not read time step on the Q data set\n", {at(0)})},
        {"Q short goes on", none, "H 0 1 2\nQ 0 1 2\n", 30, 1,
         report(30, "Not read enough discharge numbers on the Q data set\n", {{0, 1, 2, 0, 0, 0, 0, 0, 0, 0}})},
        {"C at another time", sediment, "H 0 1 2\nC 1 1 2 3 4\n", 15, 1,
         report(15, "The times on the I/J and D data sets are not the same\n", {at(0)})},
        {"C with a negative time", none, "H 0 1 2\nC -1\n", 64, 1,
         report(64, "Have not read time step on the C data set\n", {at(0)})},
        {"C short goes on", sediment, "H 0 1 2\nC 0 1 2 3\n", 20, 1,
         report(20, "Not read enough concentration numbers on the C data set\n", {at(0)})},
        {"a concentration block wider than the table", [](Model& m) { m.par.TransientSediment = 1; m.par.NoSizes = 10; },
         "I 0 1 2 3 4\n", 104, 0,
         report(104, "The sediment concentrations of 10 sizes * 2 inflow groups need 20 columns; the time table holds 19\n",
                {})},
        {"O: negative start time", none, "O -1 1\np 5\n", 2, 0,
         "Error in timei file: code 2\nHave read 0 data sets from timei file: \n"},
        {"O: start below the record before", none, "O 10 1\np 5\nO 5 1\np 6\n", 3, 0,
         "Error in timei file: code 3\nHave read 0 data sets from timei file: \n"},
        {"O: more than 25 items", none, "O 0 26\n", 1, 0, "Error in timei file: code 1\nHave read 0 data sets from timei file: \n"},
        {"O: a negative item number", none, "O 0 1\np -5\n", 4, 0,
         "Error in timei file: code 4\nHave read 0 data sets from timei file: \n"},
        {"O: a letter outside the list", none, "O 0 1\nx 5\n", 5, 0,
         "Error in timei file: code 5\nHave read 0 data sets from timei file: \n"},
        {"O: a size outside the sizes", sediment, "O 0 2\np 5\nc 7 7\n", 6, 0,
         "Error in timei file: code 6\nHave read 0 data sets from timei file: \n"},
        {"O: a component outside the components", none, "O 0 1\nq 7 0\n", 17, 0,
         "Error in timei file: code 17\nHave read 0 data sets from timei file: \n"},
    };
    // Within one case the model carries state from setup into the reading; between cases nothing
    // is shared, since each builds its own Model.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        transientRun(m);
        c.setup(m);
        const TimeiRun r = readTimei(m, c.file);
        EXPECT_EQ(r.code, c.code);
        // NoTimei counts the rows kept, also when the reading fails part way.
        EXPECT_EQ(m.bc.NoTimei, c.rows);
        EXPECT_EQ(r.log, c.log);
        // Codes 0 and 11 leave other status texts: 0 none of this form, 11 the one checked in
        // MissingFileAndTooManyRows.
        if (c.code != 0 && c.code != 11) {
            EXPECT_EQ(r.status, format("Error in 'timei' file: code %d ", c.code));
        }
    }
}

TEST(Timei, RowsHoldTheirValues) {
    Model m;
    transientRun(m);
    m.par.TransientSediment = 1;
    m.par.NoSizes = 2;
    // Two M data sets: the M row's values 0.5 and 0.6 land in concentration columns 0 and 1 of its
    // row.
    m.par.NoMDataSets = 2;
    ASSERT_EQ(readTimei(m, "I 0 10 20 1.5 2.5 0.1 0.2 0.3 0.4\n"
                           "I 60 11 21 1.6 2.6 1 2 3 4\n"
                           "D 0 1 2 3 4 5 6 7 8 9\n"
                           "C 0 5 6 7 8\n"
                           "M 120 30 0.5 0.6\n"
                           "O 100 3\nh 4 7 rest of the line\nc 9 2\nv 11\n")
                  .code,
              0);
    const BoundaryState& bc = m.bc;
    ASSERT_EQ(bc.NoTimei, 3);
    EXPECT_EQ(bc.TimeiFlow(0, 0), 10.0);
    EXPECT_EQ(bc.TimeiFlow(0, 1), 1.0);  // the D line fills columns 1..9 of row 0
    EXPECT_EQ(bc.TimeiFlow(0, 9), 9.0);
    EXPECT_EQ(bc.TimeiLevel2(0), 1.5);
    EXPECT_EQ(bc.TimeiLevel(0), 2.5);
    // Columns NoSizes * gi + s: the first group in 1, 2, the second in 3, 4; the C line replaced row 0's.
    EXPECT_EQ(bc.TimeiConc(0, 1), 5.0);
    EXPECT_EQ(bc.TimeiConc(0, 4), 8.0);
    EXPECT_EQ(bc.TimeiConc(1, 1), 1.0);
    EXPECT_EQ(bc.TimeiConc(1, 4), 4.0);
    // The M row "120 30 0.5 0.6": time 120, step length 30, then its two data-set values.
    EXPECT_EQ(bc.TimeiStepLength(2), 30.0);
    EXPECT_EQ(bc.TimeiConc(2, 0), 0.5);
    EXPECT_EQ(bc.TimeiConc(2, 1), 0.6);
    // TimeiStepFlag is 1 after this file; the H-only reading below leaves it 0.
    EXPECT_EQ(bc.TimeiStepFlag, 1);
    EXPECT_EQ(bc.TimeiActive, 1);
    ASSERT_EQ(bc.NoTimeoRecords, 1);
    // Output records are stored from index 1, so index 1 holds the first O record.
    const TimeoRecord& o = bc.TimeoRecords[1];
    EXPECT_EQ(o.TimeoStart, 100.0);
    EXPECT_EQ(o.TimeoNoItems, 3);
    // The item letters h, c, v in the order of their lines.
    EXPECT_EQ(std::string(o.TimeoLetter.data(), 3), "hcv");
    EXPECT_EQ(o.TimeoNumber[0], 4);
    // "h 4 7" gives item number 4, TimeoI 4 and TimeoJ 7; the rest of the line is not read into
    // the record.
    EXPECT_EQ(o.TimeoI[0], 4);
    EXPECT_EQ(o.TimeoJ[0], 7);
    // "c 9 2" gives size 2 for the second item.
    EXPECT_EQ(o.TimeoSize[1], 2);
    EXPECT_EQ(o.TimeoNumber[2], 11);

    // Reading again starts a new table: no row of the first reading stays.
    ASSERT_EQ(readTimei(m, "H 5 1 2\n").code, 0);
    EXPECT_EQ(bc.NoTimei, 1);
    EXPECT_EQ(bc.NoTimeoRecords, 0);
    EXPECT_EQ(bc.TimeiFlow(0, 0), 0.0);
    EXPECT_EQ(bc.TimeiStepFlag, 0);
    // Rows run from index 0 to TimeiLength inclusive. Each later row must be zero in time, step
    // length, level, all 20 concentration and all 10 flow columns.
    for (long k = 1; k <= m.par.TimeiLength; ++k) {
        EXPECT_EQ(bc.TimeiTime[k], 0.0) << k;
        EXPECT_EQ(bc.TimeiStepLength[k], 0.0) << k;
        EXPECT_EQ(bc.TimeiLevel[k], 0.0) << k;
        for (int c = 0; c < 20; ++c) ASSERT_EQ(bc.TimeiConc(k, c), 0.0) << k << " " << c;
        for (int c = 0; c < 10; ++c) ASSERT_EQ(bc.TimeiFlow(k, c), 0.0) << k << " " << c;
    }
}

TEST(Timei, MissingFileAndTooManyRows) {
    Model m;
    transientRun(m);
    // Without a file the reading returns 0 and only notes the file as unused.
    TimeiRun r = readTimei(m, std::nullopt);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.status, "have not used 'timei' file ");

    std::string rows;
    // 201 H rows at times 0..200 run over the table and end with code 11.
    for (int k = 0; k < 201; ++k) rows += format("H %d 1 2\n", k);
    r = readTimei(m, rows);
    EXPECT_EQ(r.code, 11);
    EXPECT_EQ(r.status, "Error in 'timei': use F 81 or increase its value");
    // rfind with position 0 checks that the log starts with this text; the listing of the 201 rows
    // follows it.
    EXPECT_EQ(r.log.rfind("Error in timei file: code 11\nToo many time steps given in the timei file. Use F 81 in the "
                          "control file or increase its existing value\nHave read 201 data sets from timei file: \n",
                          0),
              0u);
    // The rows of the reading that ran over F 81, its last row too, are cleared by the next one.
    ASSERT_GT(m.bc.TimeiTime[m.par.TimeiLength], 0.0);
    ASSERT_EQ(readTimei(m, "H 0.5 1 2\n").code, 0);
    // The single new row goes to index 0.
    EXPECT_EQ(m.bc.TimeiTime[0], 0.5);
    for (long k = 1; k <= m.par.TimeiLength; ++k) {
        EXPECT_EQ(m.bc.TimeiTime[k], 0.0) << k;
        EXPECT_EQ(m.bc.TimeiLevel[k], 0.0) << k;
    }

    // Twenty records are the most.
    std::string records;
    // 21 O records with increasing starts and one p item each. The 21st gives code 7, and 20
    // records stay.
    for (int k = 0; k < 21; ++k) records += format("O %d 1\np %d\n", k, k);
    r = readTimei(m, records);
    EXPECT_EQ(r.code, 7);
    EXPECT_EQ(m.bc.NoTimeoRecords, 20);
}

// Three rows at times 0, 10 and 20 with levels 1, 3 and 7.
TEST(Timei, InterpolationBetweenRowsAndAfterTheLast) {
    Model m;
    transientRun(m);
    ASSERT_EQ(readTimei(m, "H 0 1 1\nH 10 3 3\nH 20 7 7\n").code, 0);
    // timeiInterpolate takes the table and a getter that returns the chosen column for row index
    // k.
    auto level = [&](double t) { return timeiInterpolate(m.bc, t, [&](int k) { return m.bc.TimeiLevel[k]; }); };
    EXPECT_DOUBLE_EQ(level(0), 1.0);
    // Halfway through the first interval: (1 + 3) / 2 = 2. Likewise at 15 the value is (3 + 7) / 2
    // = 5.
    EXPECT_DOUBLE_EQ(level(5), 2.0);
    EXPECT_DOUBLE_EQ(level(10), 3.0);
    EXPECT_DOUBLE_EQ(level(15), 5.0);
    EXPECT_DOUBLE_EQ(level(20), 7.0);
    EXPECT_DOUBLE_EQ(level(1e6), 7.0);   // after the last row its value holds
    EXPECT_DOUBLE_EQ(level(-10), -1.0);  // before the first row the first interval extrapolates
    // Rereading replaces the table with one row at time 30 and level 4.
    ASSERT_EQ(readTimei(m, "H 30 4 4\n").code, 0);
    EXPECT_DOUBLE_EQ(level(0), 4.0);  // one row: its value at every time
}

}  // namespace
}  // namespace vemto
