// Cases that build a grid from the grid points of "koosurf" (task letter Y).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "grid/grid_checks.h"
#include "program/initial_run.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::runBatch;
using test::ScratchDir;


// A straight rectangular channel: grid points i = 1..11, j = 1..4 at x = i - 1, y = j - 1 (one
// block of 10 x 3 columns of 1 m x 1 m, grid lines 2..11 and 2..4), bed at -1, water at 0.
std::string channelPoints() {
    std::string s;
    for (int i = 1; i <= 11; ++i)
        for (int j = 1; j <= 4; ++j) s += format("%d %d %lf %lf %lf %lf\n", i, j, i - 1.0, j - 1.0, -1.0, 0.0);
    return s;
}

// Expected grid, worked out by hand for G 1 14 7 7 1 (nk = 7) and the defaults otherwise:
// - F 94 is derived from the largest plan cell (1 m2): 0.005 and 0.1 m, both below the depth 1;
// - the largest depth is 1, so every grid point gets int(min(5 x (1 / (1 + 1e-10))^0.6, 5)) + 2
//   = 4 + 2 = 6 levels (5 x 0.99999999994 lies just below 5) and every column 5 cells;
// - the channel is 3 columns wide, so the dead-end and island rules keep every column.
// Cells: 10 x 3 x 5 = 150. Surfaces: 11 x 3 x 5 (across i) + 10 x 4 x 5 (across j) + 10 x 3 x 6
// (levels) = 165 + 200 + 180 = 545. Points: 11 x 4 grid points x 6 levels = 264; the sum of the
// level counts over the block's grid points ("antlin points") is the same 44 x 6.
constexpr int kCells = 150, kSurfaces = 545, kPoints = 264;

TEST(KoosurfCase, StraightChannelIsBuilt) {
    for (int algorithm : {11, 2}) {
        ScratchDir dir;
        dir.write("koosurf", channelPoints());
        dir.write("control", format("T Straight channel\nG 1 14 7 7 1\nF 64 %d\nF 1 Q\nF 2 YX\n", algorithm));
        const auto r = runBatch(dir.path());
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        EXPECT_EQ(test::logAfterStartup(dir.read("boogie")), format("Generating grid with F 64 %d algorithm\n", algorithm) +
                                          format("End of Unstructure, Iter = 0, NoCells = %d\n", kCells) +
                                          format("Number of antlin points: %d, NoPoints: %d\n", kPoints, kPoints));
    }
}

TEST(KoosurfCase, StraightChannelCountsAndLinks) {
    ScratchDir dir;
    dir.write("koosurf", channelPoints());
    dir.write("control", "G 1 14 7 7 1\nF 2 Y\n");
    Model m;
    m.run.dir = dir.path();
    StartupEnd end{};
    ASSERT_EQ(test::endCodeOf(m, [&](Model& mm) { end = InitialRun(mm); }), std::nullopt);
    EXPECT_EQ(end, StartupEnd::Finished);
    const Grid& g = m.grid;
    EXPECT_EQ(g.NoBlocks, 1);
    EXPECT_EQ(g.NoCells, kCells);
    EXPECT_EQ(g.NoSurfaces, kSurfaces);
    EXPECT_EQ(g.NoPoints, kPoints);
    const BlockRecord& b = g.Blocks[1];
    EXPECT_EQ(b.BlockIFirst, 2);
    EXPECT_EQ(b.BlockILast, 11);
    EXPECT_EQ(b.BlockJFirst, 2);
    EXPECT_EQ(b.BlockJLast, 4);
    EXPECT_EQ(b.BlockLastCell, kCells);
    // Every inner surface joins two cells; the boundary surfaces are the 2 x 3 x 5 ends, the
    // 2 x 10 x 5 banks, and the 2 x 30 bed and water-surface faces.
    int boundary = 0;
    for (int s = 1; s <= g.NoSurfaces; ++s) boundary += (g.Fcell1[s] == 0) + (g.Fcell2[s] == 0);
    EXPECT_EQ(boundary, 30 + 100 + 60);
    // The links of the grid: no line of the checks reports an error.
    const std::string before = dir.read("boogie");
    CheckGrid(m);
    EXPECT_EQ(dir.read("boogie").substr(before.size()), "");
}

TEST(KoosurfCase, ArraysTooSmallForTheChannel) {
    // F 65 with room for 50 cells: built column by column from the first j line, the grid stops
    // after the cell that brings the count to 49 (9 full columns of 5 and 4 cells of the 10th).
    // Surfaces: every cell makes its east, north and top surfaces (3 x 49), its south surface on
    // the first j line (49), its west surface in the first column (5) and the bottom surface of
    // each column (10): 211. Points: the first column 2 x 2 x 6 = 24, each further full column
    // 4 + 2 x 4 = 12 (8 of them: 96), the 10th column's 4 cells 4 + 2 x 3 = 10: 130.
    ScratchDir dir;
    dir.write("koosurf", channelPoints());
    dir.write("control", "G 1 14 7 7 1\nF 65 50 1000 1000 10000 1000\nF 2 YW\n");
    const auto r = runBatch(dir.path());
    EXPECT_EQ(r.exitCode, -1);  // the grid was not built: the run ends, W is not run
    EXPECT_EQ(test::logAfterStartup(dir.read("boogie")),
              "Generating grid with F 64 11 algorithm\n"
                  "Error: Unstructured arrays are too small. Increase with the F 65 data set.\n"
                  "NoPoints=130, MaxPoints=1000\n"
                  "NoSurface=211, MaxFlater=1000\n"
                  "NoCells=49, MaxCeller=50\n"
                  "The coordinates are written to the koosurf file. This can be imported in \n"
                  "the Grid Editor (Add block from koosurf)\n"
                  "The NoMovePoints are written to the control.new file on the W 6 data sets.\n"
                  "You may copy the W 6 data sets from control.new file into your control file.\n"
                  "The control.new file does not contain all data sets, so don't use it to replace \n"
                  "the control file.\n\n");
    // The parameter set as a control file: the grid lines and the task letters as given.
    const std::string control = dir.read("control.new");
    EXPECT_NE(control.find("\nF 2 YW\n"), std::string::npos) << control;
    EXPECT_NE(control.find("\nG 1 14 7 7 1    grid and array sizes\n"), std::string::npos) << control;
    // The grid points of the block at three resolutions, in the line layout of "koosurf".
    const std::string one = dir.read("koosurf.1");
    EXPECT_EQ(one, channelPoints());  // i outer, j inner: the order of the input
    const std::string two = dir.read("koosurf.2");
    EXPECT_EQ(std::count(two.begin(), two.end(), '\n'), 44);
    EXPECT_EQ(two.substr(0, two.find('\n', two.find('\n') + 1) + 1),
              "1 1 0.000000 0.000000 -1.000000 0.000000\n2 1 1.000000 0.000000 -1.000000 0.000000\n");
    const std::string cor = dir.read("koosurf.cor");
    EXPECT_EQ(std::count(cor.begin(), cor.end(), '\n'), 6 * 2);  // i = 1, 3, .. 11; j = 1, 3
    EXPECT_EQ(cor.substr(cor.rfind('\n', cor.size() - 2) + 1), "6 2 10.000000 2.000000 -1.000000 0.000000\n");
    const std::string fin = dir.read("koosurf.fin");
    EXPECT_EQ(std::count(fin.begin(), fin.end(), '\n'), 21 * 7);  // lines 1..21 in i, 1..7 in j
    EXPECT_EQ(fin.substr(0, fin.find('\n') + 1), "1 1 0.000000 0.000000 -1.000000 0.000000\n");
    EXPECT_NE(fin.find("2 2 0.500000 0.500000 -1.000000 0.000000\n"), std::string::npos);
}

TEST(KoosurfCase, GridPointsBeyondG1) {
    ScratchDir dir;
    dir.write("koosurf", channelPoints());
    dir.write("control", "G 1 12 7 7 1\nF 2 YX\n");
    EXPECT_EQ(runBatch(dir.path()).exitCode, -4);
    EXPECT_EQ(test::logAfterStartup(dir.read("boogie")),
                                      "Error, increase the G 1 values in control file and try again\n"
                                      "The two first integers on G 1 data set should be at least 13 6\n");
}

TEST(KoosurfCase, MissingKoosurf) {
    ScratchDir dir;
    dir.write("control", "G 1 14 7 7 1\nF 2 YX\n");
    EXPECT_EQ(runBatch(dir.path()).exitCode, -4);
    EXPECT_EQ(test::logAfterStartup(dir.read("boogie")), "Error, can not open koosurf file\n");
}

// A "koosurf" that gives no block is refused as one that is missing is: the run ends -4 with the
// reason in "boogie" and on stderr, and no grid is made from it.
TEST(KoosurfCase, AFileThatGivesNoBlockIsRefused) {
    const std::string noPoint =
        "Error in the koosurf file: no grid point could be read (a line gives i, j, x, y, the bed level and the top "
        "level)\n";
    const std::pair<std::string, std::string> cases[] = {
        {"", noPoint},
        {"channel points of the bend\n", noPoint},
        {"\xff\n" + channelPoints(), noPoint},
        {"1 1 0 0 -1 0\n1 2 0 1 -1 0\n",
         "Error in the koosurf file: its grid points give no column: the largest i is 1 and the largest j 2, and both "
         "must be 2 or more\n"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        ScratchDir dir;
        dir.write("koosurf", text);
        dir.write("control", "G 1 14 7 7 1\nF 2 YH\n");
        const auto r = runBatch(dir.path());
        EXPECT_EQ(r.exitCode, -4);
        EXPECT_EQ(test::logAfterStartup(dir.read("boogie")), message);
        EXPECT_NE(r.stderrText.find(message), std::string::npos) << r.stderrText;
        EXPECT_FALSE(dir.exists("unstruc"));
    }
}

}  // namespace
}  // namespace vemto
