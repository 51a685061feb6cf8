#include "grid/bed_files.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "grid/line_files.h"
#include "runcontrol/model_arrays.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::endCodeOf;
using test::ScratchDir;

// G 1 14 7 7 with "control" read and the arrays made.
struct Fixture {
    ScratchDir dir;
    Model m;
    std::string logBefore;

    explicit Fixture(const std::string& control = "") {
        const auto code = test::readControl(m, dir, "G 1 14 7 7 1\nF 65 100 200 200 10 10\n" + control);
        EXPECT_EQ(code, std::nullopt) << dir.read("boogie");
        EXPECT_GE(InitializeArrays(m), 0.0);
    }
    std::optional<int> run(void (*reader)(Model&)) {
        logBefore = dir.read("boogie");
        return endCodeOf(m, reader);
    }
    std::string added() const { return dir.read("boogie").substr(logBefore.size()); }
};

// The line limit of the files with one line per grid point: 5 x ni x nj, held at the largest
// long where the product does not fit, none for a G 1 value that is not positive.
TEST(GridLineLimit, FiveLinesPerColumnOfG1) {
    struct Case {
        int ni, nj;
        long limit;
    };
    const Case cases[] = {
        {14, 7, 490},
        {INT_MAX, 4, 5L * INT_MAX * 4},
        {INT_MAX, INT_MAX, LONG_MAX},
        {INT_MIN, INT_MIN, 0},
        {-3, 7, 0},
    };
    for (const Case& c : cases) {
        Parameters p;
        p.NoGridLinesI = c.ni;
        p.NoGridLinesJ = c.nj;
        EXPECT_EQ(gridLineLimit(p), c.limit) << c.ni << " " << c.nj;
    }
}

TEST(ReadBedrough, RoughnessFromF16OrTheStricklerCoefficient) {
    struct Case {
        const char* control;
        double ks;
    };
    const Case cases[] = {
        {"", std::pow(26.0 / 50.0, 6.0)},  // about 0.0198 m
        {"W 1 26 1 0\n", 1.0},
        {"F 16 0.000001\n", 1e-5},
        {"F 16 0.05\n", 0.05},
    };
    for (const auto& c : cases) {
        Fixture f(c.control);
        EXPECT_EQ(f.run(ReadBedrough), std::nullopt);
        EXPECT_DOUBLE_EQ(f.m.par.Roughness, c.ks) << c.control;
        EXPECT_DOUBLE_EQ(f.m.grid.GridRoughness(2, 2), c.ks) << c.control;
        EXPECT_DOUBLE_EQ(f.m.grid.GridRoughness(14, 7), c.ks) << c.control;
        EXPECT_EQ(f.m.grid.GridRoughness(1, 5), 0.0) << c.control;  // the fill starts at 2
        EXPECT_EQ(f.m.run.StatusText.get(), "have not used bedrough file ");
        EXPECT_EQ(f.added(), "");
    }
}

TEST(ReadBedrough, LinesOfTheFile) {
    Fixture f("F 16 0.05\n");
    // Columns 0 < i < 14 and 0 < j < 7 are used; the others are passed over.
    f.dir.write("bedrough", "B 3 4 0.2\nB 14 4 0.3\nB 1 1 0.4\nB 5 0 0.5\nB 13 6 0.6\n");
    EXPECT_EQ(f.run(ReadBedrough), std::nullopt);
    const Grid& g = f.m.grid;
    EXPECT_EQ(g.GridRoughness(3, 4), 0.2);
    EXPECT_EQ(g.GridRoughness(14, 4), 0.05);
    EXPECT_EQ(g.GridRoughness(1, 1), 0.4);
    EXPECT_EQ(g.GridRoughness(5, 0), 0.0);
    EXPECT_EQ(g.GridRoughness(13, 6), 0.6);
    EXPECT_EQ(f.added(), "Have read 3 roughness points from bedrough file\n");

    // Reading stops at a line that does not match, and says so.
    f.dir.write("bedrough", "B 3 4 0.25\nB 4 4 x\nB 5 4 0.7\n");
    EXPECT_EQ(f.run(ReadBedrough), std::nullopt);
    EXPECT_EQ(g.GridRoughness(3, 4), 0.25);
    EXPECT_EQ(g.GridRoughness(5, 4), 0.05);
    EXPECT_EQ(f.added(),
              "Warning: the bedrough file is read up to line 1 only: line 2 does not hold all its values\n"
              "Have read 1 roughness points from bedrough file\n");
}

TEST(ReadBedrough, AMissingFile) {
    Fixture f("F 90 1\nF 308 2\n");
    f.dir.write("bedrough", "B 3 4 0.2\n");  // not the partition's file
    EXPECT_EQ(f.run(ReadBedrough), -5);
    EXPECT_EQ(f.added(), "Error: bedrough file not found when using F 90 1\n\n");
    EXPECT_EQ(f.m.run.StatusText.get(), "have not used bedrough.mpi2 file ");
    f.dir.write("bedrough.mpi2", "B 3 4 0.2\n");
    EXPECT_EQ(f.run(ReadBedrough), std::nullopt);
    EXPECT_EQ(f.m.grid.GridRoughness(3, 4), 0.2);
}

// Column (3, 3) with its lowest cell 5 in water column 2, column (4, 4) with cell 6 in column 3.
struct AngleFixture : Fixture {
    AngleFixture() : Fixture("F 274 1\n") {
        Grid& g = m.grid;
        g.NoCells = 6;
        g.NoBedCells = 3;
        g.GridZ(3, 3, 0) = 5;
        g.GridZ(4, 4, 0) = 6;
        g.Cbedcell[5] = 2;
        g.Cbedcell[6] = 3;
    }
};

TEST(ReadBedangle, DefaultsAndTheLinesOfTheFile) {
    AngleFixture f;
    // 45 degrees with the factor 3.1415 / 180 gives a cotangent slightly above 1; an angle of 0
    // has no cotangent and leaves the column at its defaults.
    f.dir.write("bedangle", "3 3 45 30 0.3 20\n4 4 0 30 0.3 20\n14 3 10 10 0.1 10\n");
    EXPECT_EQ(f.run(ReadBedangle), std::nullopt);
    const BedState& b = f.m.bed;
    const double k = 0.01745277777777778;
    EXPECT_DOUBLE_EQ(b.BshieldsUp[2], 1.0 / std::tan(45.0 * k));
    EXPECT_GT(b.BshieldsUp[2], 1.0);
    EXPECT_DOUBLE_EQ(b.BshieldsDown[2], 1.0 / std::tan(30.0 * k));
    EXPECT_EQ(b.BslopeLimiter[2], 0.3);
    EXPECT_DOUBLE_EQ(b.BsandslideSlope[2], std::tan(20.0 * k));
    EXPECT_EQ(b.BshieldsUp[3], 1.23);
    EXPECT_EQ(b.BshieldsDown[3], 0.78);
    EXPECT_EQ(b.BslopeLimiter[3], 0.2);
    EXPECT_EQ(b.BsandslideSlope[3], 1.0);
    EXPECT_EQ(f.added(),
              "Warning: the bedangle line of column (4,4) gives a slope angle of 0 degrees; the column keeps its "
              "default slope values\n"
              "Have read 1 bed angle data sets bedangle file\n");
    EXPECT_EQ(f.m.par.BedParamPerCell, 2);
}

TEST(ReadBedangle, WithoutTheFileNothingChanges) {
    AngleFixture f;
    EXPECT_EQ(f.run(ReadBedangle), std::nullopt);
    EXPECT_EQ(f.m.bed.BshieldsUp[3], 0.0);
    EXPECT_EQ(f.m.par.BedParamPerCell, 1);
    EXPECT_EQ(f.m.run.StatusText.get(), "have not used 'bedangle' file ");
    EXPECT_EQ(f.added(), "");
}

// Block 1 of two columns: (2, 2) with cells 1-3 and (3, 2) with cells 4-6, bottom up, cell
// centres at -0.9, -0.5 and -0.1; bed at -1 and water at 0 everywhere.
struct Alpha1Fixture : Fixture {
    explicit Alpha1Fixture(const std::string& control = "") : Fixture(control) {
        Grid& g = m.grid;
        g.NoCells = 6;
        g.NoBlocks = 1;
        BlockRecord& b = g.Blocks[1];
        b.BlockIFirst = 2;
        b.BlockILast = 3;
        b.BlockJFirst = 2;
        b.BlockJLast = 2;
        for (int i = 0; i <= 15; ++i)
            for (int j = 0; j <= 8; ++j) {
                g.GridZ(i, j, 1) = -1.0;
                g.GridZ(i, j, 7) = 0.0;
            }
        g.GridZ(2, 2, 0) = 1;
        g.GridZ(3, 2, 0) = 4;
        const double zc[3] = {-0.9, -0.5, -0.1};
        for (int c = 1; c <= 6; ++c) {
            g.Czcenter[c] = zc[(c - 1) % 3];
            if (c % 3 != 0) g.Ccellt[c] = c + 1;
        }
    }
};

std::string alpha1(const std::string& count, const std::string& values) {
    return "/*--------------------------------*- C++ -*----------------------------------*\\\n"
           "FoamFile\n{\n    version     2.0;\n    format      ascii;\n    class       volScalarField;\n"
           "    object      alpha1;\n}\n\ndimensions      [0 0 0 0 0 0 0];\n\n"
           "internalField   nonuniform List<scalar> \n" +
           count + "\n(\n" + values + ")\n;\n";
}

TEST(ReadAlpha1, WaterLevelsWhereTheFractionCrossesOneHalf) {
    Alpha1Fixture f;
    // Column (2, 2): 1, 0.8, 0.2 from the bottom: the level lies halfway between the centres of
    // cells 2 and 3 (-0.3). Column (3, 2) is dry at the bottom: its level is the bed.
    f.dir.write("alpha1", alpha1("6", "1\n0.8\n0.2\n0.3\n0.1\n0\n"));
    EXPECT_EQ(f.run(ReadAlpha1), std::nullopt);
    const Grid& g = f.m.grid;
    EXPECT_EQ(f.m.sed.Cconc(0, 2), 0.8);
    // Grid points: the side points between the two columns take their mean, the corners the
    // level of their column.
    EXPECT_DOUBLE_EQ(g.GridZ(2, 1, 7), -0.65);
    EXPECT_DOUBLE_EQ(g.GridZ(2, 2, 7), -0.65);
    EXPECT_DOUBLE_EQ(g.GridZ(1, 1, 7), -0.3);
    EXPECT_DOUBLE_EQ(g.GridZ(1, 2, 7), -0.3);
    EXPECT_DOUBLE_EQ(g.GridZ(3, 1, 7), -1.0);
    EXPECT_DOUBLE_EQ(g.GridZ(3, 2, 7), -1.0);
    EXPECT_DOUBLE_EQ(g.GridZ(1, 1, 8), -0.3);
    EXPECT_DOUBLE_EQ(g.GridZ(2, 1, 8), -0.65);
    EXPECT_EQ(f.added(), "");
}

TEST(ReadAlpha1, F354LogsOneColumnAndLeavesThePoints) {
    Alpha1Fixture f("F 354 2 2\n");
    f.dir.write("alpha1", alpha1("6", "1\n0.8\n0.2\n0.5\n0.6\n0.7\n"));
    EXPECT_EQ(f.run(ReadAlpha1), std::nullopt);
    EXPECT_EQ(f.added(), "water level alpha1(2,2): -0.300000\n");
    const Grid& g = f.m.grid;
    EXPECT_EQ(g.GridZ(2, 1, 7), 0.0);
    // A fraction of exactly 0.5 at the bottom is wet; with no crossing above, the level stays.
    EXPECT_EQ(g.GridZ(3, 2, 8), 0.0);
}

TEST(ReadAlpha1, Errors) {
    struct Case {
        bool write;
        std::string text;
        int code;
        const char* log;
    };
    const Case cases[] = {
        {false, "", -88, "Error: can not open alpha1 file\n"},
        {true, alpha1("5", "1\n1\n1\n1\n1\n"), -89, "Error in reading alpha 1 file: number of cells is 5, not 6\n"},
        {true, alpha1("7", "1\n1\n1\n1\n1\n1\n1\n"), -89, "Error in reading alpha 1 file: number of cells is 7, not 6\n"},
        {true, "internalField   uniform 0;\n", -89, "Error in reading number of cells from alpha 1 file\n"},
        {true, alpha1("6", "1\n1\n1\n1\n1\n"), -90, "Error in reading alpha 1 file at cell no. 6\n"},
    };
    for (const auto& c : cases) {
        Alpha1Fixture f;
        if (c.write) f.dir.write("alpha1", c.text);
        EXPECT_EQ(f.run(ReadAlpha1), c.code) << c.log;
        EXPECT_EQ(f.added(), c.log);
        EXPECT_EQ(f.m.grid.GridZ(2, 1, 7), 0.0);  // no level changed
    }
}

}  // namespace
}  // namespace vemto
