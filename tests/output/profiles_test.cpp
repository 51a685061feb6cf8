/*
 * Tests for WriteInterres, which reads points from an "interpol" file and writes profiles
 * interpolated from the nearby water columns to "interres" files or VTK sections. The fixture
 * builds a 3 x 2 column grid whose cell values grow linearly with the cell number, so each test
 * recomputes the inverse-distance weights and the expected text exactly. State carries over
 * between calls in m.out.NoInterpolPoints: -1 makes the next call read "interpol", and -2, set
 * after a missing file, blocks further output. Tests that change the points reset it to -1, and
 * failure tests check the end code -3 and the status text.
 */
#include "output/profiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "grid/grid_fixture.h"
#include "output/series_fixture.h"
#include "model/model.h"

namespace vemto {
namespace {

using test::cellOf;

// Profiles on block 1 of 3 x 2 columns of plan size 2 m by 1 m, 1 m deep.
class Profiles : public ::testing::Test {
protected:
    // Every value is linear in the cell number c, so cell 5 gets Cu 0.5 and Cv -0.25. Size s holds
    // 1e-3 c + s, which keeps sizes 0, 1 and 2 apart in the expected lines.
    void build(int cells) {
        m.par.NoSizes = 2;
        // 3 x 2 columns, `cells` levels deep, depth 1.0, columns 2 m wide in x and 1 m in y.
        test::buildResultGrid(m, dir, 3, 2, cells, 1.0, 2.0, 1.0);
        for (int c = 1; c <= m.grid.NoCells; ++c) {
            m.flow.Cu[c] = 0.1 * c;
            m.flow.Cv[c] = -0.05 * c;
            m.flow.Cw[c] = 0.001 * c;
            m.flow.Ckinen[c] = 1e-3 * c;
            m.flow.Cepsilon[c] = 1e-4 * c;
            for (int s = 0; s <= 2; ++s) m.sed.Cconc(s, c) = 1e-3 * c + s;
        }
    }
    void points(const std::string& text) { dir.write("interpol", text); }
    // endCodeOf gives nullopt when WriteInterres returns normally, and the process end code when
    // it ends the run.
    std::optional<int> write(int numbered = 0) {
        return test::endCodeOf(m, [numbered](Model& x) { WriteInterres(x, numbered); });
    }
    // Centre of column (i, j) in plan.
    static double cx(int i) { return (i - 0.5) * 2.0; }
    static double cy(int j) { return j - 0.5; }

    test::ScratchDir dir;
    Model m;
};

TEST_F(Profiles, WithoutInterpolNothingIsWrittenUntilControlIsReadAgain) {
    build(2);
    // The missing file logs a warning and leaves -2. From then on nothing is written, even after
    // "interpol" appears.
    ASSERT_EQ(write(1), std::nullopt);
    EXPECT_EQ(m.out.NoInterpolPoints, -2);
    EXPECT_EQ(dir.read("boogie"), "Warning: Have not been able to open interpol file\n\n");
    points("M 1 1\n");
    ASSERT_EQ(write(1), std::nullopt);
    EXPECT_FALSE(dir.exists("interres.000"));
    EXPECT_FALSE(dir.exists("interres"));

    // Reading "control" makes the profiles look for the points again.
    test::ScratchDir other;
    Model fresh;
    // A fresh model stands in for the blocked one, since only control reading clears -2.
    fresh.out.NoInterpolPoints = -2;
    ASSERT_EQ(test::readControl(fresh, other, "no values given\n"), std::nullopt);
    EXPECT_EQ(fresh.out.NoInterpolPoints, -1);
}

TEST_F(Profiles, AnInterpolWithoutPointsGivesEmptyNumberedFilesAndIsReadAgain) {
    build(2);
    points("no points here, only text\n");
    // Each call finds no M line, logs 0 sets and keeps -1, so the file is read again on every
    // call. The numbered call index gives ".000" and ".001".
    ASSERT_EQ(write(1), std::nullopt);
    ASSERT_EQ(write(1), std::nullopt);
    EXPECT_EQ(m.out.NoInterpolPoints, -1);
    EXPECT_TRUE(dir.exists("interres.000"));
    EXPECT_EQ(dir.read("interres.001"), "");
    EXPECT_EQ(dir.read("boogie"), "Have read 0 M data sets from the interpol file\n"
                                  "Have read 0 M data sets from the interpol file\n");
}

TEST_F(Profiles, VelocityProfileWeighsTheFourColumnsAroundThePointByInverseDistance) {
    build(2);
    m.par.ResultFileCode = 2;
    // The nearest first corner to (3.3, 1.4) is grid point (2, 1), the corner of column (3, 2);
    // south of it column (3, 1), west (2, 2), south-west (2, 1).
    points("M 3.3 1.4  and a point far outside: M 50000 0\n");
    ASSERT_EQ(write(), std::nullopt);

    const double x = 3.3, y = 1.4;
    const int cols[4][2] = {{3, 2}, {3, 1}, {2, 2}, {2, 1}};
    std::array<double, 4> w{};
    // Worked weights for (3.3, 1.4): column (2, 2) is centred at (3, 1.5), at distance 0.316, so w
    // is about 3.16. Column (3, 2) is at distance 1.70, so w is about 0.59. The nearest column
    // dominates.
    for (int q = 0; q < 4; ++q) w[q] = 1.0 / (std::hypot(x - cx(cols[q][0]), y - cy(cols[q][1])) + 1e-6);
    // The header line holds the point, the four top-level cell numbers and their unnormalised
    // weights.
    std::string expected = format("M %lf %lf %d %d %d %d %lf %lf %lf %lf\n", x, y, cellOf(m, 3, 2, 2),
                                  cellOf(m, 3, 1, 2), cellOf(m, 2, 2, 2), cellOf(m, 2, 1, 2), w[0], w[1], w[2], w[3]);
    const Grid& g = m.grid;
    // One line per level, from the top (2) down to the bed level (1). Each line holds the weighted
    // z-centre, u, v, w, k and epsilon divided by the weight sum.
    for (int level = 2; level >= 1; --level) {
        std::array<double, 6> v{};
        double sw = 0.0;
        for (int q = 0; q < 4; ++q) {
            const int c = cellOf(m, cols[q][0], cols[q][1], level);
            const double f[6] = {g.Czcenter[c], 0.1 * c, -0.05 * c, 0.001 * c, 1e-3 * c, 1e-4 * c};
            for (int k = 0; k < 6; ++k) v[k] += w[q] * f[k];
            sw += w[q];
        }
        expected += format("%lf %lf %lf %lf %lf %lf\n", v[0] / sw, v[1] / sw, v[2] / sw, v[3] / sw, v[4] / sw, v[5] / sw);
    }
    expected += format("M %lf %lf point is more than 10 000 meters outside grid\n", 50000.0, 0.0);
    EXPECT_EQ(dir.read("interres"), expected);
    EXPECT_EQ(dir.read("boogie"), "Have read 2 M data sets from the interpol file\n");
}

TEST_F(Profiles, LevelsSurfaceSpeedAndConcentrationModes) {
    build(1);
    Grid& g = m.grid;
    const int K = m.par.NoGridLinesK;
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 2; ++j) {
            // Bed grid points slope down with i and j, and the surface rises 0.02 per i, so every
            // corner gives distinct levels.
            g.GridZ(i, j, 1) = -1.0 - 0.1 * i - 0.01 * j;
            g.GridZ(i, j, K) = 0.02 * i;
        }
    points("M 3.3 1.4\nM 0.5 0.3\n");

    // Mode 4: the quadrilateral with the nearest centre is column (2, 2), corners (2, 2), (1, 2),
    // (1, 1) and (2, 1).
    m.par.OutputSwitches[10] = 4;
    ASSERT_EQ(write(), std::nullopt);
    auto levels = [&](double x, double y, const std::vector<std::array<int, 2>>& corners) {
        double sw = 0.0, bed = 0.0, water = 0.0;
        for (const auto& p : corners) {
            // Mode 4 weighs grid corners rather than column centres; corner (i, j) lies at plan
            // (2i, j). The 1e-20 keeps the weight finite for a point on a corner.
            const double d = std::hypot(x - 2.0 * p[0], y - p[1]);
            const double w = 1.0 / std::sqrt(d * d + 1e-20);
            sw += w;
            bed += w * g.GridZ(p[0], p[1], 1);
            water += w * g.GridZ(p[0], p[1], K);
        }
        return format("Z %lf %lf %lf %lf\n", x, y, bed / (1e-20 + sw), water / (1e-20 + sw));
    };
    EXPECT_EQ(dir.read("interres"),
              levels(3.3, 1.4, {{2, 2}, {1, 2}, {1, 1}, {2, 1}}) + levels(0.5, 0.3, {{1, 1}, {0, 1}, {0, 0}, {1, 0}}));

    // Mode 5: the speed at the top cells; the second point's column lies at the grid corner, with
    // neighbours missing, and gets 0.
    m.par.OutputSwitches[10] = 5;
    ASSERT_EQ(write(), std::nullopt);
    const int cols[4][2] = {{3, 2}, {3, 1}, {2, 2}, {2, 1}};
    double sw = 0.0, sum = 0.0;
    for (const auto& col : cols) {
        // With one level, the top cell is the only cell of each column. The speed is hypot(u, v)
        // averaged with the column-centre weights.
        const int c = cellOf(m, col[0], col[1]);
        const double w = 1.0 / (std::hypot(3.3 - cx(col[0]), 1.4 - cy(col[1])) + 1e-6);
        sw += w;
        sum += w * std::hypot(m.flow.Cu[c], m.flow.Cv[c]);
    }
    EXPECT_EQ(dir.read("interres"), format("N %lf %lf %lf\n", 3.3, 1.4, sum / sw) + format("N %lf %lf %lf\n", 0.5, 0.3, 0.0));

    // Mode 6 (here by F 48): concentrations of every size at each level; the point at the corner
    // has only its own column.
    m.par.OutputSwitches[10] = 0;
    m.par.ResultFileCode = 6;
    points("M 0.5 0.3\n");
    // Reset so that the changed points file is read again.
    m.out.NoInterpolPoints = -1;
    ASSERT_EQ(write(), std::nullopt);
    const int c = cellOf(m, 1, 1);
    // The corner point lies in column (1, 1) only. Its one level line gives the z-centre and sizes
    // 0..2 in %e.
    EXPECT_EQ(dir.read("interres"), format("C %lf %lf\n", 0.5, 0.3) +
                                        format("%lf %e %e %e\n", g.Czcenter[c], 1e-3 * c, 1e-3 * c + 1, 1e-3 * c + 2));
}

TEST_F(Profiles, CombinedProfileAddsTheVariablesLineSizesAndCellHeight) {
    build(1);
    m.par.InterresOption = 101;
    points("M 0.5 0.3\n");
    ASSERT_EQ(write(), std::nullopt);
    const Grid& g = m.grid;
    const int c = cellOf(m, 1, 1);
    // The only weight, for column (1, 1) at (1.0, 0.5): 1/(0.539 + 1e-6), about 1.857. The three
    // missing columns show cell 0 and weight 0.
    const double w = 1.0 / (std::hypot(0.5 - 1.0, 0.3 - 0.5) + 1e-6);
    EXPECT_EQ(dir.read("interres"),
              "Variables: z-coordinate, velocity-x, velocity-y, velocity-z, k, epsilon, sediment sizes, bed cell "
              "height\n" +
                  format("M %lf %lf %d %d %d %d %lf %lf %lf %lf\n", 0.5, 0.3, c, 0, 0, 0, w, 0.0, 0.0, 0.0) +
                  format("%lf %lf %lf %lf %lf %lf ", g.Czcenter[c], 0.1 * c, -0.05 * c, 0.001 * c, 1e-3 * c, 1e-4 * c) +
                  format(" %e %e", 1e-3 * c + 1, 1e-3 * c + 2) + format(" %lf\n", 2.0 * g.Ckdist[c]));
}

TEST_F(Profiles, LineDischargeTakesTheDirectionAlongTheLine) {
    build(2);
    for (int c = 1; c <= m.grid.NoCells; ++c) {
        m.flow.Cu[c] = 1.0;
        m.flow.Cv[c] = 0.0;
    }
    m.par.ResultFileCode = 14;
    // The two points form a line with direction (4, 1.2).
    points("M 1.2 0.4 M 5.2 1.6");
    ASSERT_EQ(write(), std::nullopt);
    // u t_y over two levels of half height 0.25, doubled: t_y.
    const double ty = 1.2 / std::hypot(4.0, 1.2);
    // t_y = 1.2 / 4.176, about 0.287; the uniform flow gives both points the same discharge.
    EXPECT_EQ(dir.read("interres14"), format("Q %lf %lf %lf\n", 1.2, 0.4, ty) + format("Q %lf %lf %lf\n", 5.2, 1.6, ty));

    points("M 1.2 0.4");
    m.out.NoInterpolPoints = -1;
    m.par.ResultInterval = 1;
    ASSERT_EQ(write(), std::nullopt);
    // A single point with a result interval gives an empty numbered file.
    EXPECT_EQ(dir.read("interres14.000"), "");
}

TEST_F(Profiles, VelocitySectionIsAStructuredGridOfLevelsPointsAndTwoPlanes) {
    build(9);  // NoGridLinesK = 10
    std::strcpy(m.par.Title.data() + 1, "Section ");
    for (int c = 1; c <= m.grid.NoCells; ++c) {
        m.flow.Cu[c] = 0.6;
        m.flow.Cv[c] = 0.8;
    }
    m.par.ResultFileCode = 12;
    // The polyline runs 2 m east, then hypot(2, 1) m diagonally, which is the `along` distance of
    // the third point.
    points("M 1 0.5 M 3 0.5 M 5 1.5");
    ASSERT_EQ(write(), std::nullopt);
    const std::string text = dir.read("ParaView2c.vtk");
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    ASSERT_GE(lines.size(), 6u + 66 + 4 + 6);
    EXPECT_EQ(lines[0], "# vtk DataFile Version 2.0");
    EXPECT_EQ(lines[1], "VEMTO 2 Section  ");
    EXPECT_EQ(lines[2], "ASCII");
    EXPECT_EQ(lines[3], "DATASET STRUCTURED_GRID");
    // 11 levels (surface, 9 cell centres, bed), 3 points and 2 planes, giving 66 points.
    EXPECT_EQ(lines[4], "DIMENSIONS 11 3 2");
    EXPECT_EQ(lines[5], "POINTS 66 float");
    // Point 2 of the plane y = 0.01 (nearest column (3, 2), all columns alike): the surface, the
    // cell centres, then the bed once the column's bottom cell is reached.
    const Grid& g = m.grid;
    const double along = 2.0 + std::hypot(2.0, 1.0);
    for (int lev = 0; lev <= 10; ++lev) {
        // Level 0 is the surface, above cell level 9. Levels 1 to 8 are centres of cell levels 8
        // down to 1, with level 8 moved down to the bed. Levels 9 and 10 repeat the bed of the
        // bottom cell.
        const int c = cellOf(m, 3, 2, std::max(9 - lev, 1));
        double z = g.Czcenter[c];
        if (lev == 0) z += g.Ckdist[c];
        if (lev >= 8) z -= g.Ckdist[c];
        // 33 points of the first plane plus 22 of the first two points precede the third point of
        // the second plane.
        EXPECT_EQ(lines[6 + 33 + 22 + lev], format("%lf %lf %lf", along, 0.01, z)) << lev;
    }
    EXPECT_EQ(lines[6 + 66], "");
    EXPECT_EQ(lines[6 + 67], "POINT_DATA 66");
    EXPECT_EQ(lines[6 + 68], "SCALARS Velocities float");
    EXPECT_EQ(lines[6 + 69], "LOOKUP_TABLE default");
    std::string speeds;
    // hypot(0.6, 0.8) is 1 at the surface and cell levels, and 0 at the two trailing bed levels.
    // Six rows of 11 cover the 66 points.
    for (int lev = 0; lev <= 10; ++lev) speeds += format("%lf ", lev < 9 ? 1.0 : 0.0);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(lines[6 + 70 + static_cast<std::size_t>(k)], speeds) << k;
    EXPECT_EQ(lines.size(), 6u + 70 + 6);
}

TEST_F(Profiles, ConcentrationSectionWritesEverySizeAndNumberedNames) {
    build(1);
    m.par.ResultFileCode = 16;
    m.par.ResultInterval = 2;
    points("M 0.5 0.3");
    ASSERT_EQ(write(), std::nullopt);
    // ResultInterval 2 makes the section file numbered; the same call also creates "interres.000".
    const std::string text = dir.read("pav2cc_00000.vtk");
    const int c = cellOf(m, 1, 1);
    const double w = 1.0 / (std::hypot(0.5 - 1.0, 0.3 - 0.5) + 1e-6);
    for (int s = 0; s <= 2; ++s) {
        // Only column (1, 1) contributes, so value reduces to the cell's concentration, and the
        // other two points of each row are 0.
        const double value = w * (1e-3 * c + s) / (1e-20 + w);
        const std::string block = format("SCALARS Concentrations_%d float\nLOOKUP_TABLE default\n", s) +
                                  format("%le %le %le \n", value, 0.0, 0.0) + format("%le %le %le \n", value, 0.0, 0.0);
        EXPECT_NE(text.find(block), std::string::npos) << s << "\n" << text;
    }
    EXPECT_TRUE(dir.exists("interres.000"));
}

TEST_F(Profiles, PointsBeyondTheTablesAreLeftOutWithALogLine) {
    build(1);
    std::string text;
    // x = k % 7 keeps every point within the 6 m wide grid; the count is one point more than the
    // table holds.
    for (int k = 0; k <= OutputState::kInterpolPoints; ++k) text += format("M %d 0.5\n", k % 7);
    points(text);
    ASSERT_EQ(write(), std::nullopt);
    // The stored count ends at kInterpolPoints - 1, while the log reports the first 10000 as used.
    EXPECT_EQ(m.out.NoInterpolPoints, OutputState::kInterpolPoints - 1);
    EXPECT_EQ(dir.read("boogie"),
              "Have read 10000 M data sets from the interpol file\n"
              "Warning: The interpol file has more than 10000 points. The points after the first 10000 are not used\n");
}

TEST_F(Profiles, AProfileFileThatCannotBeWrittenEndsTheProcess) {
    build(1);
    points("M 0.5 0.3");
    m.par.ResultFileCode = 2;
    // A directory under the name "interres" makes opening it for writing fail.
    test::makeUncreatable(dir, "interres");
    EXPECT_EQ(write(), -3);
    EXPECT_EQ(m.run.StatusText.get(), "cannot open file 'interres' ");

    test::ScratchDir full;
    // Writing goes to a new directory, and NoInterpolPoints is reset so that its "interpol" is
    // read.
    m.run.dir = full.path();
    full.write("interpol", "M 0.5 0.3");
    m.out.NoInterpolPoints = -1;
    test::makeFullDisk(full, "interres.000");
    EXPECT_EQ(write(1), -3);
    EXPECT_EQ(m.run.StatusText.get(), "cannot open file 'interres.000' ");
    m.par.ResultFileCode = 12;
    test::makeFullDisk(full, "ParaView2c.vtk");
    EXPECT_EQ(write(), -3);
    EXPECT_EQ(m.run.StatusText.get(), "cannot open file 'ParaView2c.vtk' ");
}

}  // namespace
}  // namespace vemto
