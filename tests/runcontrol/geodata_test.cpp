// The measured bed points: reading "geodata" and "geodatk" with the bed log, the quadrant search
// of the k-d tree against a scan of all points, and the bed levels that bedinter interpolates.
#include "runcontrol/geodata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "runcontrol/thread_count.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::endCodeOf;
using test::ScratchDir;

// -------------------------------------------------------------------------------------------------
// Reading the points

TEST(Geodata, FilesAreReadIntoThePointArraysWithTheirAccount) {
    struct Case {
        const char* name;
        const char* file;  // "geodata" or "geodatk"
        std::string bytes;
        double scale = 1.0, offset = 0.0;
        double result;
        std::vector<std::array<double, 3>> points;
        std::string log;
        int windowSet = 0;
    };
    const Case cases[] = {
        {"records between comment text", "geodata", "survey of may\nE 1 2 3\nbank line\nE 4.5 5 -6\nZ 0.0 0.0 0.0\nE 7 8 9\n",
         1.0, 0.0, 2, {{1, 2, 3}, {4.5, 5, -6}},
         "Number of points in geodata file: 2\nNumber of points read from geodata file: 2\n"},
        {"values may run over line breaks", "geodata", "E 1\n2\n3 E 4 5 6", 1.0, 0.0, 2, {{1, 2, 3}, {4, 5, 6}},
         "Number of points in geodata file: 2\nNumber of points read from geodata file: 2\n"},
        {"scale and offset of F 225", "geodata", "E 1 2 3\n", 2.0, 10.0, 1, {{12, 14, 16}},
         "Number of points in geodata file: 1\nNumber of points read from geodata file: 1\n"},
        {"an ordered window", "geodata", "S 0 0 10 20\nE 1 2 3\nZ\n", 1.0, 0.0, 1, {{1, 2, 3}},
         "Number of points in geodata file: 1\nNumber of points read from geodata file: 1\n", 1},
        {"a window with x2 below x1", "geodata", "S 10 0 5 20\nE 1 2 3\nZ\n", 1.0, 0.0, 1, {{1, 2, 3}},
         "Number of points in geodata file: 1\nNumber of points read from geodata file: 1\n", 0},
        {"Z before the first E", "geodata", "Z\nE 1 2 3\n", 1.0, 0.0, 0, {},
         "Number of points in geodata file: 0\n\nProbable error in geodata file. Last read charachter: Z\n"
         "Last read -1 number of floating points.\nNumber of points read from geodata file: 0\n"},
        {"text without records", "geodata", "no points here\n", 1.0, 0.0, 0, {},
         "Number of points in geodata file: 0\n\nProbable error in geodata file. Last read charachter: \n\n"
         "Last read -1 number of floating points.\nNumber of points read from geodata file: 0\n"},
        {"an E record without three numbers ends the points", "geodata", "E 1 2 3\nE 4 five 6\nE 7 8 9\n", 1.0, 0.0, 1,
         {{1, 2, 3}}, "Number of points in geodata file: 1\nNumber of points read from geodata file: 1\n"},
        {"numbered points, no scaling", "geodatk", "0,1.5,2.5,3.5,\n1,4,5,6,\n2,7,8,9,\n", 2.0, 10.0, 3,
         {{1.5, 2.5, 3.5}, {4, 5, 6}, {7, 8, 9}},
         "Number of points in geodata file: 3\nNumber of points read from geodata file: 3\n"},
        {"a number stores the next line's point", "geodatk", "0,1,1,1,\n5,2,2,2,\n6,3,3,3,\n", 1.0, 0.0, 7,
         {{1, 1, 1}, {2, 2, 2}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {3, 3, 3}},
         "Number of points in geodata file: 3\nNumber of points read from geodata file: 7\n"},
        {"a negative number is refused", "geodatk", "0,1,1,1,\n-5,2,2,2,\n6,3,3,3,\n", 1.0, 0.0, -3, {},
         "Number of points in geodata file: 3\nError in geodatk file: the point number on line 2 is -5, below the "
         "first point number 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        dir.write(c.file, c.bytes);
        Model m;
        m.run.dir = dir.path();
        m.par.GeodataScale = c.scale;
        m.par.GeodataParam2 = c.offset;
        m.run.log.create(dir.path() / "boogie");
        m.run.log.close();
        EXPECT_EQ(ReadGeodata(m), c.result);
        EXPECT_EQ(dir.read("boogie.bed"), c.log);
        EXPECT_EQ(m.input.GeodataWindowSet, c.windowSet);
        if (c.result < 0) {
            EXPECT_EQ(m.input.NoGeodataPoints, 0);
            EXPECT_TRUE(m.input.GeodataX.empty());
            continue;
        }
        ASSERT_EQ(m.input.GeodataX.size(), static_cast<std::size_t>(m.input.NoGeodataPoints) + kGeodataSpare);
        for (std::size_t k = 0; k < c.points.size(); ++k) {
            EXPECT_EQ(m.input.GeodataX[k], c.points[k][0]) << k;
            EXPECT_EQ(m.input.GeodataY[k], c.points[k][1]) << k;
            EXPECT_EQ(m.input.GeodataZ[k], c.points[k][2]) << k;
        }
    }
}

TEST(Geodata, MissingFilesAreReportedInTheBedLog) {
    ScratchDir dir;
    Model m;
    m.run.dir = dir.path();
    EXPECT_EQ(ReadGeodata(m), -2);
    EXPECT_EQ(dir.read("boogie.bed"), "Could not open file geodata/geodatak\n");
    // A partition run looks only for its own file.
    dir.write("geodata", "E 1 2 3\n");
    m.par.MpiNumber = 2;
    EXPECT_EQ(ReadGeodata(m), -2);
    EXPECT_EQ(dir.read("boogie.bed"), "Could not open file geodata\n");
    dir.write("geodata.mpi2", "E 1 2 3\nE 4 5 6\n");
    EXPECT_EQ(ReadGeodata(m), 2);
    EXPECT_EQ(m.input.NoGeodataPoints, 2);
}

// -------------------------------------------------------------------------------------------------
// The quadrant search

// The nearest point of each quadrant by a scan of all points in index order.
QuadrantNearest scanAll(const std::vector<double>& x, const std::vector<double>& y, double xg, double yg, bool limited,
                        double hw) {
    QuadrantNearest q;
    for (std::size_t k = 0; k < x.size(); ++k) {
        if (limited && !(std::fabs(x[k] - xg) < hw && std::fabs(y[k] - yg) < hw)) continue;
        int quad = -1;
        if (x[k] >= xg && y[k] >= yg) quad = 0;
        else if (x[k] < xg && y[k] >= yg) quad = 1;
        else if (x[k] < xg && y[k] < yg) quad = 2;
        else if (limited ? x[k] > xg : x[k] >= xg) quad = 3;
        if (quad < 0) continue;
        const double d = std::sqrt((x[k] - xg) * (x[k] - xg) + (y[k] - yg) * (y[k] - yg));
        auto s = static_cast<std::size_t>(quad);
        if (d < q.distance[s]) {
            q.distance[s] = d;
            q.index[s] = static_cast<int>(k);
        }
    }
    return q;
}

TEST(Geodata, TheTreeFindsTheNearestPointsOfTheFullScan) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(0.0, 100.0);
    // Points on a coarse lattice give many equal distances and points on the query lines; the rest
    // are scattered, some of them twice at the same place.
    std::vector<double> x, y;
    for (int k = 0; k < 3000; ++k) {
        if (k % 3 == 0) {
            x.push_back(std::floor(coord(rng) / 10) * 10);
            y.push_back(std::floor(coord(rng) / 10) * 10);
        } else if (k % 7 == 0 && !x.empty()) {
            x.push_back(x[x.size() / 2]);
            y.push_back(y[y.size() / 2]);
        } else {
            x.push_back(coord(rng));
            y.push_back(coord(rng));
        }
    }
    const GeodataIndex index(x.data(), y.data(), static_cast<int>(x.size()));
    for (int k = 0; k < 2000; ++k) {
        // Queries inside, on the lattice and outside the cloud.
        double xg = coord(rng) * 1.4 - 20, yg = coord(rng) * 1.4 - 20;
        if (k % 4 == 0) {
            xg = std::floor(xg / 10) * 10;
            yg = std::floor(yg / 10) * 10;
        }
        for (auto [limited, hw] : {std::pair{false, 1e10}, std::pair{true, 5.0}, std::pair{true, 20.0}}) {
            const QuadrantNearest a = index.nearest(xg, yg, limited, hw);
            const QuadrantNearest b = scanAll(x, y, xg, yg, limited, hw);
            ASSERT_EQ(a.index, b.index) << xg << " " << yg << " " << hw;
            ASSERT_EQ(a.distance, b.distance);
        }
    }
    const GeodataIndex empty(nullptr, nullptr, 0);
    EXPECT_EQ(empty.nearest(1, 1, false, 1e10).index, (std::array<int, 4>{-1, -1, -1, -1}));
}

// -------------------------------------------------------------------------------------------------
// bedinter

// One block of ni x nj plan cells with unit spacing from (x0, y0); the grid points 0..ni, 0..nj.
void oneBlock(Model& m, int ni, int nj, double x0 = 0.0, double y0 = 0.0) {
    Grid& g = m.grid;
    m.par.NoGridLinesI = ni + 2;
    m.par.NoGridLinesJ = nj + 2;
    m.par.NoGridLinesK = 3;
    g.GridX.allocate(0, ni + 3, 0, nj + 3);
    g.GridY.allocate(0, ni + 3, 0, nj + 3);
    g.GridZ.allocate(0, ni + 3, 0, nj + 3, 0, 4);
    for (int i = 0; i <= ni; ++i)
        for (int j = 0; j <= nj; ++j) {
            g.GridX(i, j) = x0 + i;
            g.GridY(i, j) = y0 + j;
            g.GridZ(i, j, 1) = -99.0;
        }
    g.NoBlocks = 1;
    BlockRecord& b = g.Blocks[1];
    b.BlockIFirst = 1;
    b.BlockILast = ni;
    b.BlockJFirst = 1;
    b.BlockJLast = nj;
    b.BlockKFirst = 1;
}

struct BedRun {
    std::optional<int> code;
    std::string bedLog;
    std::vector<double> bed;  // the bed levels of the block's grid points
};

BedRun runBedinter(Model& m, const ScratchDir& dir, const std::string& geodata) {
    dir.write("geodata", geodata);
    m.run.dir = dir.path();
    BedRun r;
    r.code = endCodeOf(m, [](Model& mm) { EXPECT_EQ(bedinter(mm), 0); });
    r.bedLog = dir.read("boogie.bed");
    const BlockRecord& b = m.grid.Blocks[1];
    for (int i = b.BlockIFirst - 1; i <= b.BlockILast; ++i)
        for (int j = b.BlockJFirst - 1; j <= b.BlockJLast; ++j) r.bed.push_back(m.grid.GridZ(i, j, 1));
    return r;
}

TEST(Bedinter, APlaneSampledAroundEveryGridPointIsReproduced) {
    // The plane z = a x + b y + c sampled at the centres of a staggered lattice that reaches one
    // spacing beyond the grid, listed in a shuffled order: every grid point has its four nearest
    // points at equal distances, one per quadrant, and both four-point rules give the plane.
    const double a = 0.013, b = -0.0071, c = 101.25;
    auto plane = [&](double x, double y) { return a * x + b * y + c; };
    std::vector<std::string> records;
    for (int i = -1; i <= 31; ++i)
        for (int j = -1; j <= 11; ++j) {
            const double x = 1000.0 + i + 0.5, y = 2000.0 + j + 0.5;
            records.push_back(format("E %.17g %.17g %.17g\n", x, y, plane(x, y)));
        }
    std::shuffle(records.begin(), records.end(), std::mt19937(3));
    std::string geodata;
    for (const std::string& s : records) geodata += s;

    for (int rule : {0, 1}) {
        SCOPED_TRACE(rule);
        ScratchDir dir;
        Model m;
        oneBlock(m, 30, 10, 1000.0, 2000.0);
        m.par.OptionF129 = rule;
        const BedRun r = runBedinter(m, dir, geodata);
        EXPECT_FALSE(r.code);
        EXPECT_EQ(r.bedLog, format("Number of points in geodata file: %zu\nNumber of points read from geodata file: %zu\n",
                                   records.size(), records.size()));
        for (int i = 0; i <= 30; ++i)
            for (int j = 0; j <= 10; ++j)
                EXPECT_NEAR(m.grid.GridZ(i, j, 1), plane(1000.0 + i, 2000.0 + j), 1e-12) << i << " " << j;
        EXPECT_EQ(m.run.StatusText.get(), "Finished bed interpolation");
    }
}

TEST(Bedinter, GridPointsWithoutQuadrantNeighboursGetTheWarnings) {
    ScratchDir dir;
    Model m;
    oneBlock(m, 2, 1);  // grid points (0..2, 0..1)
    // Two points west of the grid: every grid point finds quadrants 2 and 3 only (or one of them).
    const std::string points = "E -1 0.5 10\nE -1 -0.5 20\n";
    BedRun r = runBedinter(m, dir, points);
    EXPECT_FALSE(r.code);
    std::string expected = "Number of points in geodata file: 2\nNumber of points read from geodata file: 2\n";
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 1; ++j)
            expected += format("\nWarning, using approximate value for i,j=%d %d\nWarning, scewed value for i,j=%d %d\n",
                               i, j, i, j);
    EXPECT_EQ(r.bedLog, expected);
    // Grid points at y = 0 have the first point in quadrant 2 and the second in quadrant 3: their
    // mean; at y = 1 both lie in quadrant 3, whose nearest is the first point.
    EXPECT_EQ(r.bed, (std::vector<double>{15, 10, 15, 10, 15, 10}));

    // With a half-width of 2.5 the grid points at x = 2 have no point close enough.
    Model m2;
    oneBlock(m2, 2, 1);
    m2.par.BedInterpParam2 = 2.5;
    r = runBedinter(m2, dir, points);
    EXPECT_NE(r.bedLog.find("\nWarning, have not interpolated i,j=2 0\nWarning, scewed value for i,j=2 0\n"),
              std::string::npos);
    EXPECT_EQ(r.bed[4], -99.0);  // the old level stays
    EXPECT_EQ(r.bed[0], 15.0);
}

TEST(Bedinter, DetailModeTakesExactValuesInQuadrantOrderAndLogsEveryPoint) {
    ScratchDir dir;
    Model m;
    oneBlock(m, 1, 1);
    m.par.OptionLetterF1 = 'D';
    // Around grid point (1,1): a point 0.03 away in quadrant 4 and one 0.01 away in quadrant 1.
    const std::string points = "E 1.01 1 7\nE 1.03 0.99 8\nE -5 -5 0\nE -5 5 0\nE 5 5 0\nE 5 -5 0\n";
    const BedRun r = runBedinter(m, dir, points);
    EXPECT_EQ(m.grid.GridZ(1, 1, 1), 8.0);
    EXPECT_NE(r.bedLog.find("Using exact value for 1 1: 8.000000\n"), std::string::npos);
    EXPECT_NE(r.bedLog.find("Interpolation point (     0,     0) from      0      3      2      5\n"
                            "Details point (0,0) z-value: "),
              std::string::npos);
}

TEST(Bedinter, OneAndEightThreadsGiveTheSameBedAndLog) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coord(-5.0, 65.0), level(0.0, 3.0);
    std::string geodata;
    for (int k = 0; k < 4000; ++k) geodata += format("E %.6f %.6f %.6f\n", coord(rng), coord(rng) * 0.5, level(rng));
    std::vector<BedRun> runs;
    for (int threads : {1, 8}) {
        ScratchDir dir;
        Model m;
        oneBlock(m, 60, 25);
        m.par.OptionLetterF1 = 'D';  // a log line per grid point
        m.par.BedInterpParam2 = 3.0;
        applyThreadCount(threads);
        runs.push_back(runBedinter(m, dir, geodata));
    }
    applyThreadCount(1);
    EXPECT_EQ(runs[0].bed, runs[1].bed);
    EXPECT_EQ(runs[0].bedLog, runs[1].bedLog);
    EXPECT_GT(runs[0].bedLog.size(), 61u * 26u * 60u);
}

TEST(Bedinter, ADamagedNumberedFileEndsTheRun) {
    ScratchDir dir;
    dir.write("geodatk", "0,1,1,1,\n-3,2,2,2,\n");
    Model m;
    oneBlock(m, 1, 1);
    m.run.dir = dir.path();
    EXPECT_EQ(endCodeOf(m, [](Model& mm) { bedinter(mm); }), -5);
    EXPECT_EQ(dir.read("boogie"), "Error in geodatk file: a point number below 0. No points are used, see boogie.bed\n");
}

}  // namespace
}  // namespace vemto
