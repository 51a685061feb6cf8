// The Tecplot and ParaView exports, read back by VTK's own reader and by a strict parser of the
// Tecplot format, on a small channel with columns of different heights.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "output/export_fixture.h"
#include "output/export_variables.h"
#include "output/paraview_files.h"
#include "output/tecplot_files.h"
#include "support/scoped_env.h"

namespace vemto::test {
namespace {

constexpr double kDx = 2.0, kDy = 1.5;

double depthAt(int i) { return 1.0 + 0.5 * i; }

// 3 x 2 columns on grid lines 1..4 and 1..3, three cells each, NoGridLinesK = 6: the columns are
// shorter than the K + 1 cells a point's search may examine. The depth grows with i, so the faces
// stay plane and a hexahedron's volume is exact. Uniform velocity (1, -0.5, 0.25) and k = 2.
struct Channel : ExportCase {
    Channel()
        : ExportCase(
              3, 2, 6, [](int, int) { return 3; },
              [](int i, int) { return depthAt(i); }, kDx, kDy) {
        fill(m.flow.Cu, [](int) { return 1.0; });
        fill(m.flow.Cv, [](int) { return -0.5; });
        fill(m.flow.Cw, [](int) { return 0.25; });
        fill(m.flow.Ckinen, [](int) { return 2.0; });
        // A stale cell just past the last one, on the corners of the last column: a writer that
        // reads beyond NoCells would mix its velocity of 100 into those corners.
        Grid& g = m.grid;
        const int last = g.NoCells, stale = last + 1;
        for (int k = 1; k <= 8; ++k) cornerMap(g, k)[stale] = cornerMap(g, k)[last];
        m.flow.Cu[stale] = 100.0;
        m.flow.Ckinen[stale] = 100.0;
    }

    double waterVolume() const {
        double v = 0.0;
        for (int i = 2; i <= ci + 1; ++i) v += cj * kDx * kDy * 0.5 * (depthAt(i - 1) + depthAt(i));
        return v;
    }
    // Area of a plan of the bed: the bed slopes by 0.5 / kDx in i.
    static double bedArea(double planArea) { return planArea * std::sqrt(1.0 + std::pow(0.5 / kDx, 2)); }
};

#define READ_WITH_VTK(report, file)                                                     \
    const std::optional<VtkReport> report = readWithVtk(file);                          \
    if (!report) GTEST_SKIP() << "python3 with VTK (python3-vtk9) is not installed";    \
    ASSERT_EQ(report->exitCode, 0) << report->output

TEST(ParaViewExport, ThreeDimensionalFileReadByVtk) {
    Channel ch;
    ch.m.par.GrainSizePercentile = 0.05;  // "D%2d" gives "D 5"
    for (char letter : {'k', 'z', 'H', 'W', 'O', 'q', 'a', 'V'}) ch.add(letter, 1, 1);
    WriteParaView3D(ch.m, 0);
    READ_WITH_VTK(r, ch.dir.path() / "ParaView3U.vtk");
    EXPECT_EQ(r->dataClass, "vtkUnstructuredGrid");
    EXPECT_EQ(r->points, ch.m.grid.NoPoints);
    EXPECT_EQ(r->cells, ch.m.grid.NoCells);
    EXPECT_GT(r->minSize, 0.0) << "a hexahedron of negative or zero volume";
    EXPECT_NEAR(r->size, ch.waterVolume(), 1e-9 * ch.waterVolume());
    // Every scalar of the list under its name, blanks written as "_".
    for (const char* name : {"Turbulent_k_1", "Bed_level", "Residual_horizontal_velocity_1", "Residual_vertical_velocity_1",
                             "Potential_bed_concentration", "Water_Quality_1_level_1", "D_5_level1", "Horiz_velocity_1"}) {
        ASSERT_TRUE(r->arrays.count(name)) << name << "\n" << r->output;
        EXPECT_EQ(r->arrays.at(name).components, 1) << name;
        EXPECT_EQ(r->arrays.at(name).tuples, ch.m.grid.NoPoints) << name;
    }
    ASSERT_TRUE(r->arrays.count("Velocity")) << r->output;
    const VtkReport::Array& u = r->arrays.at("Velocity");
    EXPECT_EQ(u.components, 3);
    // Each point is the mean of the cells around it, none of them past the last cell.
    EXPECT_DOUBLE_EQ(u.min, 1.0);
    EXPECT_DOUBLE_EQ(u.max, 1.0);
    EXPECT_DOUBLE_EQ(r->arrays.at("Turbulent_k_1").max, 2.0);
    EXPECT_NEAR(r->arrays.at("Horiz_velocity_1").min, std::sqrt(1.25), 1e-5);
    // Bed level from the structured grid at the point's own indices: grid lines 1..4.
    EXPECT_DOUBLE_EQ(r->arrays.at("Bed_level").min, -depthAt(4));
    EXPECT_DOUBLE_EQ(r->arrays.at("Bed_level").max, -depthAt(1));
}

TEST(ParaViewExport, PlanFileReadByVtk) {
    Channel ch;
    for (char letter : {'D', 'z', 'k', 'L', 'E'}) ch.add(letter, 1, 0);
    WriteParaView2D(ch.m, 0, 1);
    EXPECT_EQ(ch.m.run.StatusText.get(), "have written ParaView 2D file  ");
    READ_WITH_VTK(r, ch.dir.path() / "ParaView2_n1.vtk");
    EXPECT_EQ(r->dataClass, "vtkStructuredGrid");
    EXPECT_EQ(r->dimensions, (std::vector<int>{ch.ci + 2, ch.cj + 2, 1}));
    EXPECT_EQ(r->points, (ch.ci + 2) * (ch.cj + 2));
    EXPECT_EQ(r->cells, (ch.ci + 1) * (ch.cj + 1));
    // The ring lies on the block's boundary lines, so the quadrilaterals cover the block's bed.
    EXPECT_NEAR(r->size, Channel::bedArea(ch.ci * kDx * ch.cj * kDy), 1e-9);
    for (const char* name : {"Depth-averaged_velocity", "Bed_level", "Turbulent_k_1", "Sediment_layer_thickness_level_1",
                             "Residual_epsilon_1", "Velocities"})
        ASSERT_TRUE(r->arrays.count(name)) << name << "\n" << r->output;
    EXPECT_NEAR(r->arrays.at("Depth-averaged_velocity").min, std::sqrt(1.25), 1e-5);
    EXPECT_NEAR(r->arrays.at("Depth-averaged_velocity").max, std::sqrt(1.25), 1e-5);
    EXPECT_DOUBLE_EQ(r->arrays.at("Turbulent_k_1").max, 2.0);
    // Velocities of the ring come from the columns outside the block, which have no cells.
    EXPECT_DOUBLE_EQ(r->arrays.at("Velocities").min, 0.0);
    EXPECT_DOUBLE_EQ(r->arrays.at("Velocities").max, 1.0);
}

// The export check's fallback when python3-vtk9 cannot be installed: a python3 without VTK is
// passed over, and ParaView's pvpython, found on PATH, reads the file with the VTK classes of
// ParaView's own modules (paraview.modules.vtk...). The stand-ins in pvpython_standin/ are
// Debian's python3 with VTK's package hidden; they note each call, so the test sees the order.
TEST(ParaViewExport, CheckFallsBackToParaViewPython) {
    Channel ch;
    WriteParaView3D(ch.m, 0);
    const std::filesystem::path file = ch.dir.path() / "ParaView3U.vtk";
    const std::optional<VtkReport> direct = readWithVtk(file, {"/usr/bin/python3"});
    if (!direct) GTEST_SKIP() << "the stand-in pvpython takes VTK's classes from python3-vtk9, which is not installed";
    ASSERT_EQ(direct->exitCode, 0) << direct->output;

    const std::filesystem::path standins = std::filesystem::path(VEMTO_TEST_SOURCES) / "output" / "pvpython_standin";
    const std::string withoutVtk = (standins / "python3-without-vtk").string();
    const ScopedEnv path("PATH", standins.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
    const ScopedEnv log("VEMTO_STANDIN_LOG", (ch.dir.path() / "calls").string());

    const std::optional<VtkReport> r = readWithVtk(file, {withoutVtk, "pvpython"});
    ASSERT_TRUE(r) << "the check did not fall back to pvpython";
    EXPECT_EQ(ch.dir.read("calls"), "python3-without-vtk\npvpython\nparaview.modules\n");
    ASSERT_EQ(r->exitCode, 0) << r->output;
    // The same file, the same report, whichever VTK read it.
    EXPECT_EQ(r->output, direct->output);
    EXPECT_EQ(r->dataClass, "vtkUnstructuredGrid");
    EXPECT_EQ(r->cells, ch.m.grid.NoCells);
    EXPECT_NEAR(r->size, ch.waterVolume(), 1e-9 * ch.waterVolume());

    // No VTK anywhere (pvpython not installed either): the check reports that, and the export
    // tests skip instead of failing.
    std::filesystem::remove(ch.dir.path() / "calls");
    EXPECT_FALSE(readWithVtk(file, {withoutVtk, "pvpython-not-installed"}));
    EXPECT_EQ(ch.dir.read("calls"), "python3-without-vtk\n");
}

// ParaView shows one array of a name: every entry of the list is an array of its own in both
// files. One letter at two levels carries the level; V and u at one level, an entry given twice
// and the letters without a ParaView name ("Error") carry their place in the list.
TEST(ParaViewExport, EveryEntryIsAnArrayOfItsOwnName) {
    Channel ch;
    ch.add('u', 2, 0);
    ch.add('u', 5, 0);
    ch.add('V', 2, 0);
    ch.add('p', 2, 0);
    ch.add('p', 2, 0);
    ch.add('I', 1, 0);  // no ParaView name in either file
    ch.add('g', 1, 0);  // no ParaView name in either file
    ch.add('k', 3, 0);
    const std::vector<std::string> names = {"Horiz_velocity_2", "Horiz_velocity_5", "Horiz_velocity_2_entry_3",
                                            "Pressure_2", "Pressure_2_entry_5", "Error", "Error_entry_7",
                                            "Turbulent_k_3"};
    WriteParaView3D(ch.m, 0);
    WriteParaView2D(ch.m, 0, 1);
    for (const char* file : {"ParaView3U.vtk", "ParaView2_n1.vtk"}) {
        SCOPED_TRACE(file);
        std::vector<std::string> written;  // the SCALARS lines in file order
        std::istringstream text(ch.dir.read(file));
        for (std::string line; std::getline(text, line);)
            if (line.rfind("SCALARS ", 0) == 0) written.push_back(line.substr(8, line.rfind(' ') - 8));
        EXPECT_EQ(written, names);
        READ_WITH_VTK(r, ch.dir.path() / file);
        EXPECT_EQ(r->arrays.size(), names.size() + 1) << r->output;  // and the velocity vectors
        for (const std::string& name : names) {
            ASSERT_TRUE(r->arrays.count(name)) << name << "\n" << r->output;
            EXPECT_EQ(r->arrays.at(name).tuples, r->points) << name;
        }
        EXPECT_NEAR(r->arrays.at("Horiz_velocity_5").max, std::sqrt(1.25), 1e-5);
        EXPECT_DOUBLE_EQ(r->arrays.at("Turbulent_k_3").max, 2.0);
    }
}

TEST(ParaViewExport, EmptyListWritesTheMapVariable) {
    Channel ch;
    ch.m.par.PlotVariable = 'k';
    ch.m.par.PlanVariables[0].Level = 3;
    WriteParaView2D(ch.m, 1, 0);
    READ_WITH_VTK(r, ch.dir.path() / "pav2_00000.vtk");
    EXPECT_EQ(r->arrays.size(), 2u) << r->output;
    EXPECT_TRUE(r->arrays.count("Turbulent_k_3")) << r->output;
}

TEST(TecplotExport, ThreeDimensionalFileIsOneValidBrickZone) {
    Channel ch;
    for (char letter : {'k', 'z', 'c', 'a'}) ch.add(letter, 2, 1);
    // Point 1 moved off its grid point (1, 1) by 0.5 in x: the nearest grid point is 0.5 away,
    // the next one, (2, 1), 1.5; the bed level mixes them with the weight 0.5 / 2.0.
    ASSERT_EQ(ch.m.grid.Px[1], kDx);
    ASSERT_EQ(ch.m.grid.Py[1], kDy);
    ch.m.grid.Px[1] += 0.5;
    WriteTecplot3D(ch.m, 0);
    const TecplotFile f = parseTecplot(ch.dir.read("tecplfe.dat"), false);
    ASSERT_EQ(f.error, "");
    const Grid& g = ch.m.grid;
    EXPECT_EQ(f.points, g.NoPoints);
    EXPECT_EQ(f.elements, g.NoCells);
    EXPECT_EQ(f.variables, (std::vector<std::string>{"X1", "X2", "X3", "Ux", "Uy", "No", "Turbulent k 2 ", "Bed level",
                                                     "Sediment conc. lev 2 size 1", "D50 layer 2"}));
    for (int p = 1; p <= g.NoPoints; ++p) {
        const std::vector<double>& row = f.rows[static_cast<std::size_t>(p - 1)];
        EXPECT_DOUBLE_EQ(row[0], g.Px[p]);
        EXPECT_DOUBLE_EQ(row[3], 1.0) << "point " << p;  // the mean of the cells around it
        EXPECT_DOUBLE_EQ(row[4], -0.5) << "point " << p;
        EXPECT_EQ(row[5], 0.0);
        EXPECT_DOUBLE_EQ(row[6], 2.0) << "point " << p;
        // Every other point lies on a structured grid point: its bed level exactly.
        const double bed = p == 1 ? -(0.75 * depthAt(1) + 0.25 * depthAt(2)) : -depthAt(static_cast<int>(g.Px[p] / kDx));
        EXPECT_DOUBLE_EQ(row[7], bed) << "point " << p;
    }
    for (int c = 1; c <= g.NoCells; ++c)
        for (int k = 1; k <= 8; ++k)
            EXPECT_EQ(f.bricks[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(k - 1)],
                      cornerMap(ch.m.grid, k)[c]);
}

// Block 2 standing in for a nested block: the "No" column marks its points, and the display of
// the main blocks writes only the points and cells of block 1.
TEST(TecplotExport, NestedBlockDisplayAndFlag) {
    Channel ch;
    Grid& g = ch.m.grid;
    int lastPoint = 0;
    for (int c = 1; c <= 9; ++c)
        for (int k = 1; k <= 8; ++k) lastPoint = std::max(lastPoint, cornerMap(g, k)[c]);
    g.NoBlocks = 2;
    g.Blocks[2] = g.Blocks[1];
    g.Blocks[2].BlockNestLevel = 1;
    g.Blocks[2].BlockFirstCell = 10;
    g.Blocks[2].BlockFirstPoint = lastPoint + 1;
    g.Blocks[1].BlockLastCell = 9;
    g.Blocks[1].BlockLastPoint = lastPoint;
    WriteTecplot3D(ch.m, 0);
    const TecplotFile all = parseTecplot(ch.dir.read("tecplfe.dat"), false);
    ASSERT_EQ(all.error, "");
    ASSERT_EQ(all.points, g.NoPoints);
    for (int p = 1; p <= g.NoPoints; ++p) EXPECT_EQ(all.rows[static_cast<std::size_t>(p - 1)][5], p <= lastPoint ? 0 : 1);
    ch.m.par.NestedBlockDisplay = 1;
    WriteTecplot3D(ch.m, 0);
    const TecplotFile main = parseTecplot(ch.dir.read("tecplfe.dat"), false);
    ASSERT_EQ(main.error, "");
    EXPECT_EQ(main.points, lastPoint);
    EXPECT_EQ(main.elements, 9);
}

TEST(TecplotExport, PlanFileIsOneValidOrderedZone) {
    Channel ch;
    ch.m.run.ResultCaption.set("Written from initial");
    ch.m.par.Title[1] = 'R';
    ch.m.par.Title[2] = 'i';
    for (char letter : {'z', 'k', 'N', 'f'}) ch.add(letter, 1, 0);
    WriteTecplot2D(ch.m, 0, 1);
    const TecplotFile f = parseTecplot(ch.dir.read("tecplot2.dat"), true);
    ASSERT_EQ(f.error, "");
    EXPECT_EQ(f.title, "PLAN-2_Ri Written from initial");
    EXPECT_EQ(f.variables, (std::vector<std::string>{"X1", "X2", "X3", "Ux", "Uy", "Bed level", "Turbulent k 1 ",
                                                     "Bed solid fraction layer 1 ", "Bed sediment fraction, size 0, level 1"}));
    ASSERT_EQ(f.ni, ch.ci + 2);
    ASSERT_EQ(f.nj, ch.cj + 2);
    ASSERT_EQ(f.rows.size(), static_cast<std::size_t>(f.ni * f.nj));
    // The first row is the block's corner point (1, 1); the second the middle of the first
    // column's south side.
    EXPECT_DOUBLE_EQ(f.rows[0][0], kDx);
    EXPECT_DOUBLE_EQ(f.rows[0][1], kDy);
    EXPECT_DOUBLE_EQ(f.rows[1][0], 1.5 * kDx);
    EXPECT_DOUBLE_EQ(f.rows[1][5], -0.5 * (depthAt(1) + depthAt(2)));
    for (const std::vector<double>& row : f.rows) {
        EXPECT_DOUBLE_EQ(row[3], 1.0);
        EXPECT_DOUBLE_EQ(row[6], 2.0);
    }
    // The entry N used bed layer 1 (its level); the later f entry layer 0.
    EXPECT_EQ(ch.m.out.ExportBedLayer, 0);
}

// The plan files of a block hold that block, as their names say.
TEST(PlanExports, PerBlockFilesHoldTheirBlock) {
    Channel ch;
    Grid& g = ch.m.grid;
    g.NoBlocks = 2;
    g.Blocks[2] = g.Blocks[1];
    g.Blocks[2].BlockIFirst = 3;  // columns 3..4 x 2..2
    g.Blocks[2].BlockJLast = 2;
    ch.m.par.ResultInterval = 5;
    WriteTecplot2D(ch.m, 1, 2);
    WriteTecplot2D(ch.m, 1, 0);
    const TecplotFile block2 = parseTecplot(ch.dir.read("tec2_n2_00000.dat"), true);
    ASSERT_EQ(block2.error, "");
    EXPECT_EQ(block2.ni, 4);
    EXPECT_EQ(block2.nj, 3);
    EXPECT_DOUBLE_EQ(block2.rows[0][0], 2 * kDx);  // grid line 2, the block's first line
    const TecplotFile whole = parseTecplot(ch.dir.read("tec2_00000.dat"), true);
    ASSERT_EQ(whole.error, "");
    EXPECT_EQ(whole.ni, 5);

    WriteParaView2D(ch.m, 1, 2);
    EXPECT_NE(ch.dir.read("pav2_n2_00000.vtk").find("DIMENSIONS 4 3 1\n"), std::string::npos);
    READ_WITH_VTK(r, ch.dir.path() / "pav2_n2_00000.vtk");
    EXPECT_NEAR(r->size, Channel::bedArea(2 * kDx * 1 * kDy), 1e-9);
}

TEST(ExportNames, FixedAndSeriesNames) {
    Channel ch;
    Model& m = ch.m;
    m.par.MpiNumber = 2;
    WriteTecplot3D(m, 0);
    WriteParaView3D(m, 0);
    WriteTecplot2D(m, 0, 1);
    WriteParaView2D(m, 0, 0);
    WriteParaView2D(m, 0, 3);
    for (const char* name : {"tecplfe.mpi2.dat", "ParaView3U.mpi2.dat", "tecplot2.mpi2.dat", "ParaView2.mpi2.vtk",
                             "ParaView2_n3.mpi2.vtk"})
        EXPECT_TRUE(ch.dir.exists(name)) << name;
    m.par.MpiNumber = 0;
    m.par.ResultFromIter = 4;  // numbers all but the per-block plan ParaView file
    WriteTecplot3D(m, 1);
    WriteTecplot3D(m, 1);
    WriteParaView3D(m, 1);
    WriteParaView2D(m, 0, 1);
    for (const char* name : {"tec3_00000.dat", "tec3_00001.dat", "paru3_00000.vtk", "ParaView2_n1.vtk"})
        EXPECT_TRUE(ch.dir.exists(name)) << name;
}

// A file that cannot be created, or not written in full, ends the run with -3 and its name.
TEST(ExportFailures, UnwritableFilesEndWithMinusThree) {
    struct Case {
        const char* name;
        void (*write)(Model&);
    };
    const Case cases[] = {{"tecplfe.dat", [](Model& m) { WriteTecplot3D(m, 0); }},
                          {"ParaView3U.vtk", [](Model& m) { WriteParaView3D(m, 0); }},
                          {"tecplot2.dat", [](Model& m) { WriteTecplot2D(m, 0, 1); }},
                          {"ParaView2_n1.vtk", [](Model& m) { WriteParaView2D(m, 0, 1); }}};
    for (const Case& c : cases) {
        for (bool full : {true, false}) {
            Channel ch;
            ch.add('k');
            if (full)
                std::filesystem::create_symlink("/dev/full", ch.dir.path() / c.name);
            else
                std::filesystem::create_directory(ch.dir.path() / c.name);
            EXPECT_EQ(endCodeOf(ch.m, c.write), -3) << c.name;
            EXPECT_EQ(ch.m.run.StatusText.get(), std::string("cannot open file '") + c.name + "' ") << c.name;
        }
    }
}

TEST(ExportCommands, RequestWhileBusyWriteWhenIdle) {
    Channel ch;
    ch.m.run.ComputeBusy = 1;
    ExportCommand(ch.m, 3);
    EXPECT_EQ(ch.m.run.ExportRequest.load(), 3);
    EXPECT_FALSE(ch.dir.exists("tecplfe.dat"));
    ch.m.run.ComputeBusy = 0;
    ch.m.run.ExportRequest = 0;
    ExportCommand(ch.m, 3);
    ExportCommand(ch.m, 5);
    EXPECT_TRUE(ch.dir.exists("tecplfe.dat"));
    EXPECT_TRUE(ch.dir.exists("ParaView2_n1.vtk"));
    EXPECT_EQ(ch.m.run.ExportRequest.load(), 0);
}

}  // namespace
}  // namespace vemto::test
