#include "grid/grid_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "program/initial_run.h"
#include "runcontrol/model_arrays.h"
#include "support/grid_files_text.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::ChannelFile;
using test::endCodeOf;
using test::ScratchDir;

// A case directory with "control" read and the arrays made; run() reads the grid files and
// gives the return code (or the exit code of a process end) and the log lines it added.
struct Fixture {
    ScratchDir dir;
    Model m;
    std::string logBefore;
    int returned = 0;

    explicit Fixture(const std::string& control = "") {
        const auto code = test::readControl(m, dir, "G 1 14 7 7 1\nF 65 2000 3000 3000 100 100\n" + control);
        EXPECT_EQ(code, std::nullopt) << dir.read("boogie");
        EXPECT_GE(InitializeArrays(m), 0.0);
    }
    std::optional<int> run(const std::string& unstruc) {
        dir.write("unstruc", unstruc);
        return runWithoutWriting();
    }
    std::optional<int> runWithoutWriting() {
        logBefore = dir.read("boogie");
        return endCodeOf(m, [this](Model& mm) { returned = ReadUnstructure(mm); });
    }
    std::string added() const { return dir.read("boogie").substr(logBefore.size()); }
};

std::string unstrucError(const std::string& what) { return "Error reading the 'unstruc' file: " + what + "\n"; }

TEST(ReadUnstructure, AMissingFileReadsNothing) {
    Fixture f;
    EXPECT_EQ(f.runWithoutWriting(), std::nullopt);
    EXPECT_EQ(f.returned, 1);
    EXPECT_EQ(f.added(), "Error: can not open 'unstruc' file\n");
    EXPECT_EQ(f.m.run.StatusText.get(), "have not read 'unstruc' file");
    EXPECT_EQ(f.m.grid.NoCells, 0);

    // A partition reads its own file; a run that splits the grid (letter A) reads the whole one.
    Fixture p("F 308 3\n");
    EXPECT_EQ(p.runWithoutWriting(), std::nullopt);
    EXPECT_EQ(p.added(), "Error: can not open 'unstruc.mpi3' file\n");
    p.m.run.MpiSplitRun = 1;
    EXPECT_EQ(p.runWithoutWriting(), std::nullopt);
    EXPECT_EQ(p.added(), "Error: can not open 'unstruc' file\n");
}

TEST(ReadUnstructure, AVersionTwoFileMadeForAnotherGridEndsTheRun) {
    Fixture f;
    ChannelFile c;
    c.version = 2;
    c.fileG1 = "13 7";
    EXPECT_EQ(f.run(c.text()), 1);  // a failure, not a success
    EXPECT_EQ(f.added(),
              "Error: The two first integers on the G 1 data set in the control file\n"
              "must be the same as when the unstruc file was created (G 1 13 7 ..).\n");
}

TEST(ReadUnstructure, CountsAboveTheArrayCapacities) {
    // Above F 65, and exactly at it where the last element of a list must stay free.
    for (const char* header : {"4 2001 545 1 0 0 0 264", "4 150 3001 1 0 0 0 264", "4 150 545 1 0 0 0 3001",
                               "4 2000 545 1 0 0 0 264", "4 150 545 1 0 100 0 264", "4 150 545 1 0 0 100 264"}) {
        Fixture f;
        ChannelFile c;
        c.header = header;
        EXPECT_EQ(f.run(c.text()), -5) << header;
        EXPECT_EQ(f.added(),
                  "Error reading the 'unstruc' file: the allocated arrays are smaller than the \n"
                  "data in the file. Increase the values on the F 65 data set in the control\n"
                  "file and try again\n\n")
            << header;
        EXPECT_EQ(f.m.run.StatusText.get(), " Error reading unstruc file - arrays ");
    }
}

// Counts and indexes at the largest int: every test on them is made without overflow, and the
// messages give the values as read.
TEST(ReadUnstructure, ValuesAtTheLargestInt) {
    const std::string capacity =
        "Error reading the 'unstruc' file: the allocated arrays are smaller than the \n"
        "data in the file. Increase the values on the F 65 data set in the control\n"
        "file and try again\n\n";
    struct Case {
        const char* control;  // added to the fixture's
        const char* header;   // empty: the channel's
        const char* block;    // empty: the channel's
        std::optional<int> end;
        int returned;
        std::string log;
    };
    const Case cases[] = {
        // A slide run compares G 25 with one block more than the header gives.
        {"G 25 2 1 2\nF 236 1 0 0 0.8\n", "4 150 545 2147483647 0 0 0 264", "", -1, 0,
         unstrucError("the header gives 2147483647 blocks; the block table holds 99")},
        {"", "4 2147483647 545 1 0 0 0 264", "", -5, 0, capacity},
        {"", "2147483647 150 545 1 0 0 0", "", -5, 0, capacity},
        {"", "4 150 545 1 0 0 2147483647 264", "", -5, 0, capacity},
        {"", "", "2 11 2 4 0 1 7 1 0 1 2147483647 150 1 545 1 264 0 0.000000 0.000000", -1, 0,
         unstrucError("block 1 has the cells 2147483647 to 150, but the file has 150")},
        {"", "", "2 11 2 4 0 1 7 1 0 1 1 150 1 545 2147483647 2147483647 0 0.000000 0.000000", -1, 0,
         unstrucError("block 1 has the points 2147483647 to 2147483647, but the file has 264")},
        {"", "", "2147483647 11 2 4 0 1 7 1 0 1 1 150 1 545 1 264 0 0.000000 0.000000", -1, 0,
         unstrucError("block 1 has the i lines 2147483647 to 11 and the j lines 2 to 4, which are no block of the grid")},
        {"", "", "2 2147483647 2 4 0 1 7 1 0 1 1 150 1 545 1 264 0 0.000000 0.000000", std::nullopt, -55,
         "Error: the grid of the 'unstruc' file reaches grid line 2147483647 in i and 4 in j, but G 1 gives 14 7\n"
         "The two first integers on G 1 data set should be at least 2147483648 5\n"},
        {"", "", "2 11 2 -2147483648 0 1 7 1 0 1 1 150 1 545 1 264 0 0.000000 0.000000", -1, 0,
         unstrucError("block 1 has the i lines 2 to 11 and the j lines 2 to -2147483648, which are no block of the grid")},
    };
    for (const Case& c : cases) {
        Fixture f(c.control);
        ChannelFile file;
        if (*c.header) file.header = c.header;
        if (*c.block) file.block = c.block;
        EXPECT_EQ(f.run(file.text()), c.end) << c.header << c.block;
        EXPECT_EQ(f.returned, c.returned) << c.header << c.block;
        EXPECT_EQ(f.added(), c.log) << c.header << c.block;
    }
}

TEST(ReadUnstructure, MoreComputeBlocksThanTheFileHas) {
    Fixture f("G 25 2 1 2\n");
    EXPECT_EQ(f.run(ChannelFile{}.text()), 1);
    EXPECT_EQ(f.added(), "Error on first integer on G 25 data set in control file\n");
    // A slide run has one block more.
    Fixture s("G 25 2 1 2\nF 236 1 0 0 0.8\n");
    s.run(ChannelFile{}.text());
    EXPECT_EQ(s.added().find("G 25"), std::string::npos);
}

// A grid made for larger G 1 values: the first block beyond them gives the code (j is tested
// first), and the log names the lines that the blocks reach, over all blocks, the G 1 values and
// the smallest G 1 values that take the grid.
TEST(ReadUnstructure, BlocksBeyondTheGridLinesOfG1) {
    const std::string fits = "2 11 2 4 0 1 7 1 0 1 1 150 1 545 1 264 0 0.000000 0.000000";
    struct Case {
        std::string blocks;
        int code;
        int reachI, reachJ;
    };
    const Case cases[] = {
        {"2 11 2 7 0 1 7 1 0 1 1 150 1 545 1 264 0 0.000000 0.000000", -54, 11, 7},
        {"2 14 2 4 0 1 7 1 0 1 1 150 1 545 1 264 0 0.000000 0.000000", -55, 14, 4},
        {"2 14 2 7 0 1 7 1 0 1 1 150 1 545 1 264 0 0.000000 0.000000", -54, 14, 7},  // j is tested first
        {fits + "\n2 13 2 9 0 1 7 1 0 1 1 150 1 545 1 264 0 0.000000 0.000000", -54, 13, 9},
        {"2 11 2 7 0 1 7 1 0 1 1 150 1 545 1 264 0 0.000000 0.000000\n"
         "2 16 2 5 0 1 7 1 0 1 1 150 1 545 1 264 0 0.000000 0.000000",
         -54, 16, 7},
    };
    for (const auto& c : cases) {
        Fixture f;
        ChannelFile file;
        file.block = c.blocks;
        if (c.blocks.find('\n') != std::string::npos) file.header = "4 150 545 2 0 0 0 264";
        EXPECT_EQ(f.run(file.text()), std::nullopt) << c.blocks;
        EXPECT_EQ(f.returned, c.code) << c.blocks;
        EXPECT_EQ(f.added(), format("Error: the grid of the 'unstruc' file reaches grid line %d in i and %d in j, but "
                                    "G 1 gives 14 7\nThe two first integers on G 1 data set should be at least %d %d\n",
                                    c.reachI, c.reachJ, c.reachI + 1, c.reachJ + 1))
            << c.blocks;
    }
}

TEST(ReadUnstructure, DamagedFilesNameTheValue) {
    struct Case {
        std::string file;
        std::string message;
    };
    ChannelFile base;
    const std::string good = base.text();
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const auto at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    const Case cases[] = {
        {"", "the file ends before value 1 of the header"},
        {"4 150 545\n", "the file ends before value 4 of the header"},
        {"4 150 545 1 0 0 0 x\n", "the number of points in the header is not a number"},
        {"-3 150 545 1 0 0 0 264\n", "the first value of the header, -3, is neither a version (1 to 10) nor a number of points"},
        {replaced("4 150 545 1 0 0 0 264", "4 150 -545 1 0 0 0 264"), "a count of the header is negative"},
        {replaced("4 150 545 1 0 0 0 264", "4 150 545 100 0 0 0 264"), "the header gives 100 blocks; the block table holds 99"},
        {replaced("2 11 2 4 0", "0 11 2 4 0"),
         "block 1 has the i lines 0 to 11 and the j lines 2 to 4, which are no block of the grid"},
        {replaced("2 11 2 4 0", "2 11 6 4 0"),
         "block 1 has the i lines 2 to 11 and the j lines 6 to 4, which are no block of the grid"},
        {replaced("1 150 1 545 1 264", "1 151 1 545 1 264"), "block 1 has the cells 1 to 151, but the file has 150"},
        {replaced("1 0 0 1 9 15 3 50.000000", "1 0 0 1 9 15 3 fifty"), "the discharge of discharge group 1 is not a number"},
        {replaced("1 0 0 1 9 15 3 50.000000", "1 0 0 1 9 -1 3 50.000000"),
         "the number of faces of discharge group 1 is -1, outside 0 to 1000000"},
        {replaced("1 0 0 1 9 15 3 50.000000", "1 0 0 1 9 15 5001 50.000000"),
         "the number of area points of discharge group 1 is 5001, outside 0 to 5000"},
        {replaced("1 2 3 4 5", "1 2 3 546 5"), "face 4 of discharge group 1 is 546, outside 0 to 545"},
        {replaced("0 0 0.000000 \n", "0 101 0.000000 \n"), "the number of cells of surface-source group 0 is 101, outside 0 to 100"},
        {replaced("0 -1.000000 0.000000 4.000000 2.000000", "0 -1.000000 0.000000 4.000000 nan"),
         "the y of grid point (5,3) is not a number"},
        {replaced("0 -1.000000 0.000000 4.000000 2.000000", "151 -1.000000 0.000000 4.000000 2.000000"),
         "the lowest cell of grid point (5,3) is 151, outside 0 to 150"},
        {good.substr(0, good.find("0 -1.000000 0.000000 4.000000 2.000000")), "the file ends before the lowest cell of grid point (5,3)"},
        {good + "7\n", "there is more data after the last section: the counts of the header do not match the file"},
    };
    for (const auto& c : cases) {
        Fixture f;
        EXPECT_EQ(f.run(c.file), -1) << c.message;
        EXPECT_EQ(f.added(), unstrucError(c.message));
    }
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

double field3(const Model& m, int i, int j) { return m.grid.GridPointFields(3, i, j); }

TEST(ReadUnstructure, LowestLevelPointsMustLieOnTheirGridPoints) {
    struct Case {
        const char* file;
        double x, y;
        int code;
    };
    // Grid point (4, 2) lies at (3, 1). "koomin" allows 0.01 m; "koomink" 1e-5 of the plan
    // extent of the grid points read (10 m here), and its sixth value is not used.
    const Case cases[] = {
        {"koomin", 3.02, 1.0, -58},    {"koomin", 3.0, 0.98, -58},       {"koomin", 3.005, 1.0, 0},
        {"koomink", 3.0002, 1.0, -58}, {"koomink", 3.00005, 1.0, 0},
    };
    for (const auto& c : cases) {
        Fixture f;
        const std::string k = std::string(c.file) == "koomink" ? " 9.0" : "";
        f.dir.write(c.file, format("4 2 %.5f %.5f -3.0", c.x, c.y) + k + "\n");
        f.run(ChannelFile{}.text());
        EXPECT_EQ(f.returned, c.code) << c.file << " " << c.x << " " << c.y;
        if (c.code == -58)
            EXPECT_TRUE(endsWith(f.added(), format("Error in %s file for point (4,2)\n"
                                                   "X-values: grid: 3.000000, koomin: %lf\n"
                                                   "Y-values: grid: 1.000000, koomin: %lf\n",
                                                   c.file, c.x, c.y)))
                << f.added();
        else
            EXPECT_EQ(field3(f.m, 4, 2), -3.0) << c.file;
    }
    // "koomink" keeps its name in a partition, where "koomin" would be "koomin.mpi2".
    Fixture p("F 308 2\n");
    p.dir.write("unstruc.mpi2", ChannelFile{}.text());
    p.dir.write("koomink", "4 2 3.0 1.0 -4.0 0.0\n");
    p.runWithoutWriting();
    EXPECT_EQ(p.returned, 0);
    EXPECT_EQ(field3(p.m, 4, 2), -4.0);
}

TEST(ReadUnstructure, LowestLevelsAboveTheBedAreLowered) {
    for (int keep : {0, 1}) {
        Fixture f(keep ? "F 249 1\n" : "");
        f.dir.write("koomin", "4 2 3.0 1.0 -0.5\n5 2 4.0 1.0 -2.0\n");
        f.run(ChannelFile{}.text());
        EXPECT_EQ(f.returned, 0);
        std::string expected = "Warning, koomin levels above koordina levels at grid line intersection (4,2).\n";
        if (!keep) expected += "Lowering koomin level from -0.500000 m. to -1.000000 m. at this point.\n";
        EXPECT_NE(f.added().find(expected), std::string::npos) << f.added();
        EXPECT_EQ(field3(f.m, 4, 2), keep ? -0.5 : -1.0);
        EXPECT_EQ(field3(f.m, 5, 2), -2.0);
    }
}

TEST(ReadUnstructure, LowestLevelsWithoutAFile) {
    struct Case {
        const char* control;
        double at42, at11, at126;  // field 3 at grid points (4, 2), (1, 1) and (12, 6)
    };
    // The bed is at -1 over the channel's grid points and 0 elsewhere (the default grid).
    const Case cases[] = {
        {"", -11.0, -11.0, -10.0},
        {"F 41 2.5\n", -3.5, -3.5, -2.5},
        {"F 41 2.5\nF 42 -7\n", -7.0, -7.0, -7.0},
        {"F 42 -7\nF 41 2.5\n", -3.5, -3.5, -2.5},
    };
    for (const auto& c : cases) {
        Fixture f(c.control);
        f.run(ChannelFile{}.text());
        EXPECT_EQ(f.returned, 0) << c.control;
        EXPECT_EQ(field3(f.m, 4, 2), c.at42) << c.control;
        EXPECT_EQ(field3(f.m, 1, 1), c.at11) << c.control;
        EXPECT_EQ(field3(f.m, 12, 6), c.at126) << c.control;
        EXPECT_EQ(field3(f.m, 0, 3), 0.0) << c.control;  // outside 1..ni x 1..nj
    }
    // F 375: only over block 1, the depth below the bed limited by the distance from the nearer
    // j side: 0.2 x the diagonal of a 1 m cell per grid line.
    Fixture f("F 375 0.5\n");
    f.run(ChannelFile{}.text());
    const double s = 0.2 * std::sqrt(2.0);
    EXPECT_DOUBLE_EQ(field3(f.m, 4, 1), -1.0);  // on the south side: n = 0
    EXPECT_DOUBLE_EQ(field3(f.m, 4, 2), -1.0 - s);
    EXPECT_DOUBLE_EQ(field3(f.m, 4, 3), -1.0 - s);
    EXPECT_DOUBLE_EQ(field3(f.m, 4, 4), -1.0);  // on the north side
    EXPECT_EQ(field3(f.m, 12, 5), -10.0);        // outside block 1: as the default grid left it
}

TEST(ReadUnstructure, KoordinaGivesThePointsAndLevels) {
    Fixture f;
    f.dir.write("koordina", test::channelKoordina(0.25) + "20 2 1.0 1.0 1.0 1.0\n" + "3 3 7.0 7.0 x\n");
    f.run(ChannelFile{}.text());
    EXPECT_EQ(f.returned, 0);
    const Grid& g = f.m.grid;
    EXPECT_EQ(g.GridZ(4, 2, 7), 0.25);
    EXPECT_EQ(g.GridZ(4, 2, 8), 0.25);
    EXPECT_EQ(g.GridZ(4, 2, 1), -1.0);
    EXPECT_EQ(g.GridX(3, 3), 2.0);  // the damaged last line is not taken
    const std::string log = f.added();
    EXPECT_NE(log.find("Warning: the koordina file is read up to line 45 only: line 46 does not hold all its values\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\n\nWarning: if you start a computation with a new water level given in the koordina file,\n"
                       "you should specify an F 112 1 option in the control file. Otherwise, the metric is not\n"
                       "correct initially.\n\n\n"),
              std::string::npos);
    Fixture missing;
    missing.run(ChannelFile{}.text());
    EXPECT_EQ(missing.added().find("koordina"), std::string::npos);
}

// The channel built from its grid points by the grid build (letter Y), with an inflow group on
// the west side and an outflow group on the east side, as a model to write grid files from.
struct BuiltChannel {
    ScratchDir dir;
    Model m;
    BuiltChannel() {
        dir.write("koosurf", test::channelKoordina());
        dir.write("control", "G 1 14 7 7 1\nF 65 2000 3000 3000 100 100\nF 2 Y\n");
        m.run.dir = dir.path();
        EXPECT_EQ(endCodeOf(m, [](Model& mm) { InitialRun(mm); }), std::nullopt) << dir.read("boogie");
        EXPECT_EQ(m.grid.NoCells, 150);
        for (int n : {1, 2}) {
            DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(n)];
            d.DgInflow = n == 1 ? 1 : 0;
            d.DgLevelTo = 9;
            d.DgNoPoints = 3;
            d.DgPointX = {n == 1 ? 0.0 : 10.0, n == 1 ? 0.0 : 10.0, n == 1 ? 0.0 : 10.0};
            d.DgPointY = {0.5, 1.5, 2.5};
            d.GroupQ = 50.0;
        }
        m.bc.SurfaceSourceGroups[3].SsComponent = 1;
        m.bc.SurfaceSourceGroups[3].SsNoCells = 2;
        m.bc.SurfaceSourceGroups[3].SsInflow = 0.5;
        m.bc.SurfaceSourceGroups[3].SsCells = {5, 10};
    }
};

TEST(ReadUnstructure, EveryVersionWithCellsGivesTheGridItWasWrittenFrom) {
    BuiltChannel a;
    const Grid& ga = a.m.grid;
    const int nk = 7;
    for (int version : {0, 1, 2, 3}) {
        Fixture f;
        EXPECT_EQ(f.run(test::unstrucOf(a.m, version)), std::nullopt) << f.added();
        EXPECT_EQ(f.returned, 0) << version;
        const Grid& g = f.m.grid;
        EXPECT_EQ(g.UnstrucVersion, version);
        EXPECT_EQ(g.NoPoints, ga.NoPoints);
        EXPECT_EQ(g.NoCells, 150);
        EXPECT_EQ(g.FileNoCells, 150);
        EXPECT_EQ(g.NoSurfaces, ga.NoSurfaces);
        EXPECT_EQ(g.NoBlocks, 1);
        for (int n = 1; n <= g.NoPoints; ++n) {
            ASSERT_NEAR(g.Px[n], ga.Px[n], 1e-6) << version << " point " << n;
            ASSERT_NEAR(g.Pz[n], ga.Pz[n], 1e-6) << version << " point " << n;
        }
        for (int c = 1; c <= 150; ++c) {
            ASSERT_EQ(g.Cpoint1[c], ga.Cpoint1[c]);
            ASSERT_EQ(g.Cpoint8[c], ga.Cpoint8[c]);
            ASSERT_EQ(g.Csurfs[c], ga.Csurfs[c]);
            ASSERT_EQ(g.Csurft[c], ga.Csurft[c]);
            ASSERT_EQ(g.Ccellw[c], ga.Ccellw[c]);
            ASSERT_EQ(g.Ccellt[c], ga.Ccellt[c]);
        }
        for (int s = 1; s <= g.NoSurfaces; ++s) {
            ASSERT_EQ(g.Fpoint1[s], ga.Fpoint1[s]);
            ASSERT_EQ(g.Fpoint2[s], ga.Fpoint2[s]);
            ASSERT_EQ(g.Fcell1[s], ga.Fcell1[s]);
            ASSERT_EQ(g.Fcell2[s], ga.Fcell2[s]);
        }
        const BlockRecord& b = g.Blocks[1];
        EXPECT_EQ(b.BlockILast, 11);
        EXPECT_EQ(b.BlockJLast, 4);
        EXPECT_EQ(b.BlockLastCell, 150);
        EXPECT_EQ(b.BlockBedActive, 1);
        EXPECT_EQ(b.BlockShow, 1);
        // The structured grid: from the column table (the corners of each column's lowest and
        // top cells) or from the grid-point rows.
        for (int i = 1; i <= 11; ++i)
            for (int j = 1; j <= 4; ++j) {
                ASSERT_NEAR(g.GridX(i, j), i - 1.0, 1e-6) << version << " " << i << " " << j;
                ASSERT_NEAR(g.GridY(i, j), j - 1.0, 1e-6);
                ASSERT_NEAR(g.GridZ(i, j, 1), -1.0, 1e-6);
                ASSERT_NEAR(g.GridZ(i, j, nk), 0.0, 1e-6);
                ASSERT_NEAR(g.GridPointFields(0, i, j), -1.0, 1e-6);
                if (i >= 2 && j >= 2) {
                    ASSERT_EQ(g.GridZ(i, j, 0), ga.GridZ(i, j, 0));
                }
            }
        const DischargeGroup& d = f.m.bc.DischargeGroups[2];
        EXPECT_EQ(d.DgInflow, 0);
        EXPECT_EQ(d.GroupQ, 50.0);
        EXPECT_EQ(d.DgNoPoints, version == 0 ? 0 : 3);
        const SurfaceSourceGroup& q = f.m.bc.SurfaceSourceGroups[3];
        EXPECT_EQ(q.SsCells, (std::vector<int>{5, 10}));
        EXPECT_EQ(q.SsInflow, 0.5);
    }
}

// Column (i, j) of the column table of a version 2 file written from the channel.
std::string columnTable(const Model& m) {
    const std::string full = test::unstrucOf(m, 2);
    std::string table;
    for (int i = 1; i <= 15; ++i) {
        for (int j = 1; j <= 8; ++j) table += format(" %d", static_cast<int>(m.grid.GridZ(i, j, 0)));
        table += "\n";
    }
    EXPECT_EQ(full.substr(full.size() - table.size()), table);
    return full.substr(0, full.size() - table.size());
}

TEST(ReadUnstructure, ShortRowsAndTheEndOfTheColumnTable) {
    BuiltChannel a;
    a.m.bc.DischargeGroups[2].GroupQ = 0.0;  // its columns lose their cells here
    const std::string head = columnTable(a.m);
    auto row = [&](int i, int last) {
        std::string r;
        for (int j = 1; j <= last; ++j) r += format(" %d", static_cast<int>(a.m.grid.GridZ(i, j, 0)));
        return r + "\n";
    };
    // Row 3 breaks off after its second column: that column is set back to 0 and row 4 follows;
    // the table ends after row 5, and no column after that keeps a cell.
    std::string table;
    for (int i = 1; i <= 5; ++i) table += row(i, i == 3 ? 2 : 8);
    Fixture f;
    for (int i = 1; i <= 15; ++i)
        for (int j = 1; j <= 8; ++j) f.m.grid.GridZ(i, j, 0) = 99;
    EXPECT_EQ(f.run(head + table), std::nullopt) << f.added();
    EXPECT_EQ(f.returned, 0);
    const Grid& g = f.m.grid;
    EXPECT_EQ(g.GridZ(3, 1, 0), a.m.grid.GridZ(3, 1, 0));
    EXPECT_EQ(g.GridZ(3, 2, 0), 0.0);
    EXPECT_NE(a.m.grid.GridZ(3, 2, 0), 0.0);
    EXPECT_EQ(g.GridZ(3, 3, 0), 99.0);  // the rest of a short row keeps its value
    EXPECT_EQ(g.GridZ(5, 3, 0), a.m.grid.GridZ(5, 3, 0));
    EXPECT_EQ(g.GridZ(6, 1, 0), 0.0);
    EXPECT_EQ(g.GridZ(6, 3, 0), 0.0);
    EXPECT_EQ(g.GridZ(15, 8, 0), 0.0);

    // Anything but the end of the data in the table is a damaged file.
    Fixture d;
    EXPECT_EQ(d.run(head + row(1, 8) + " 0 x\n"), -1);
    EXPECT_EQ(d.added(), unstrucError("the lowest cell of column (2,2) is not a number"));
}

TEST(ReadUnstructure, PointsThatNoCellCoversAreSmoothedWithG13) {
    BuiltChannel a;
    a.m.bc.DischargeGroups[2].GroupQ = 0.0;  // its columns lose their cells here
    const std::string head = columnTable(a.m);
    std::string table;
    for (int i = 1; i <= 6; ++i) {
        for (int j = 1; j <= 8; ++j) table += format(" %d", static_cast<int>(a.m.grid.GridZ(i, j, 0)));
        table += "\n";
    }
    // Without G 13 a one-block grid is not smoothed; one G 13 column gives one pass over the
    // inner points whose four columns have no cells (i = 7..10 at j = 3), in place, i ascending.
    for (const char* control : {"", "G 13 0 2 2 2 2 2 2\n"}) {
        Fixture f(control);
        for (int i = 0; i <= 15; ++i)
            for (int j = 0; j <= 8; ++j) f.m.grid.GridX(i, j) = 100.0 * i + j;
        EXPECT_EQ(f.run(head + table), std::nullopt);
        const Grid& g = f.m.grid;
        if (*control == 0) {
            EXPECT_EQ(g.GridX(10, 3), 1003.0);
        } else {
            for (int i = 7; i <= 10; ++i)
                EXPECT_DOUBLE_EQ(g.GridX(i, 3),
                                 0.25 * (g.GridX(i - 1, 3) + (i == 10 ? g.GridX(11, 3) : 100.0 * (i + 1) + 3) +
                                         g.GridX(i, 2) + g.GridX(i, 4)));
            EXPECT_EQ(g.GridOutflag(2, 2), 1);
        }
    }
}

TEST(ReadUnstructure, CellsThatDoNotFitTheFile) {
    BuiltChannel a;
    const std::string good = test::unstrucOf(a.m, 1);
    auto cellLine = [&](int c) {
        std::size_t at = good.find('\n');  // header
        for (int n = 0; n < a.m.grid.NoPoints + c - 1; ++n) at = good.find('\n', at + 1);
        const std::size_t end = good.find('\n', at + 1);
        return std::pair{at + 1, end - at - 1};
    };
    auto withCell = [&](int c, const std::string& line) {
        std::string s = good;
        const auto [at, len] = cellLine(c);
        return s.replace(at, len, line);
    };
    struct Case {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {withCell(7, "1 2 3 4 5 6 7 9999 0 0 0 0 0 0 0 0 0 0 0 0 "),
         "value 8 of cell 7 is 9999, outside 0 to 264 (the points of the file)"},
        {withCell(7, "1 2 3 4 5 6 7 8 0 0 0 -2 0 0 0 0 0 0 0 0 "),
         "value 12 of cell 7 is -2, outside 0 to 545 (the surfaces of the file)"},
        {withCell(7, "1 2 3 4 5 6 7 8 0 0 0 0 0 0 0 0 0 0 0 151 "),
         "value 20 of cell 7 is 151, outside 0 to 150 (the cells of the file)"},
        {good.substr(0, cellLine(100).first), "99 of the 150 cells were read: the file ends before value 1 of cell 100"},
        {withCell(100, "1 2 3 4 5 six 7 8 0 0 0 0 0 0 0 0 0 0 0 0 "),
         "99 of the 150 cells were read: value 6 of cell 100 is not a number"},
    };
    for (const auto& c : cases) {
        Fixture f;
        EXPECT_EQ(f.run(c.file), -1) << c.message;
        EXPECT_EQ(f.added(), unstrucError(c.message));
    }
    // A column whose top neighbours lead back into it has no top cell.
    const int bottom = static_cast<int>(a.m.grid.GridZ(2, 2, 0));
    int top = bottom;
    while (a.m.grid.Ccellt[top] > 0) top = a.m.grid.Ccellt[top];
    a.m.grid.Ccellt[top] = bottom;
    Fixture f;
    EXPECT_EQ(f.run(test::unstrucOf(a.m, 1)), -1);
    EXPECT_EQ(f.added(), unstrucError(format("the cells above cell %d lead back into the column: its top cell cannot be found", bottom)));
}

TEST(ReadUnstructure, CompletionOfTheGrid) {
    BuiltChannel a;
    const Grid& ga = a.m.grid;
    // An output item at the top cell of column (5, 3): its column and the cells below it.
    int top = static_cast<int>(ga.GridZ(5, 3, 0));
    while (ga.Ccellt[top] > 0) top = ga.Ccellt[top];
    Fixture f("F 236 1 0 0 0.8\nF 274 1\n");
    f.m.bc.NoTimeoRecords = 1;
    f.m.bc.TimeoRecords[1].TimeoNoItems = 2;
    f.m.bc.TimeoRecords[1].TimeoNumber[0] = top;
    f.m.bc.TimeoRecords[1].TimeoNumber[1] = 9999;  // no cell: the item is left as it is
    f.m.bc.TimeoRecords[1].TimeoLevel[1] = -7;
    f.dir.write("bedangle", "5 3 45 45 0.5 30\n");
    f.dir.write("bedrough", "B 5 3 0.2\n");
    EXPECT_EQ(f.run(test::unstrucOf(a.m, 3)), std::nullopt) << f.added();
    EXPECT_EQ(f.returned, 0);
    const Grid& g = f.m.grid;
    const TimeoRecord& t = f.m.bc.TimeoRecords[1];
    EXPECT_EQ(t.TimeoI[0], 5);
    EXPECT_EQ(t.TimeoJ[0], 3);
    EXPECT_EQ(t.TimeoLevel[0], 4);  // five cells in the column
    EXPECT_EQ(t.TimeoLevel[1], -7);
    // The slide block flag, the slide level above the lowest level, the bed angles per column
    // and the roughness.
    EXPECT_EQ(g.Blocks[1].BlockSpecial, 1);
    EXPECT_EQ(g.GridPointFields(5, 4, 2), 0.1);  // the larger of bed - 10 and 0.1
    EXPECT_EQ(f.m.par.BedParamPerCell, 2);
    const int b = g.Cbedcell[static_cast<int>(g.GridZ(5, 3, 0))];
    EXPECT_GT(b, 0);
    EXPECT_EQ(f.m.bed.BslopeLimiter[b], 0.5);
    EXPECT_EQ(g.GridRoughness(5, 3), 0.2);
    EXPECT_EQ(g.MaxNestLevel, 0);
    EXPECT_EQ(f.m.run.StatusText.get(), "Have not used koomin file");
    EXPECT_NE(f.added().find("Have read 1 roughness points from bedrough file\n"
                             "Have read 1 bed angle data sets bedangle file\n"),
              std::string::npos)
        << f.added();
}

}  // namespace
}  // namespace vemto
