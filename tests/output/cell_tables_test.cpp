/*
 * Tests the cell-table writers on small grids made by buildResultGrid: each test sets flow, bed or
 * grid values by hand, calls one writer and compares the file with text formatted the same way.
 * CellTables gives each test a scratch directory and a model; MiddleLineProfile adds a 3 x 3 grid
 * with slide and groundwater levels on every bed cell. The last test runs every writer twice,
 * against a folder named as its file and against a full disk, to check that the first is skipped
 * with a warning and the second ends the run with -3.
 */
#include "output/cell_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "grid/grid_fixture.h"
#include "output/series_fixture.h"
#include "model/model.h"

namespace vemto {
namespace {

using test::cellOf;

class CellTables : public ::testing::Test {
protected:
    test::ScratchDir dir;
    Model m;
};

TEST_F(CellTables, DosketGivesTheOpenSidesSouthEastNorthWestAndBeddataTheBedUnderEachColumn) {
    // One column of one cell on a 2 m by 1 m plan cell, 1 m deep: all four sides are open.
    test::buildResultGrid(m, dir, 1, 1, 1, 1.0, 2.0, 1.0);
    ASSERT_EQ(WriteDosket(m), 0);
    // The four pairs are the side midpoints of the 2 m by 1 m cell: south (1, 0), east (2, 0.5),
    // north (1, 1), west (0, 0.5).
    EXPECT_EQ(dir.read("dosket"), format("%lf %lf\n%lf %lf\n%lf %lf\n%lf %lf\n", 1.0, 0.0, 2.0, 0.5, 1.0, 1.0, 0.0, 0.5));

    ASSERT_EQ(WriteBeddataSim(m), 0);
    // The column centre (1, 0.5) and the bed level -1.0 of the 1 m deep column.
    EXPECT_EQ(dir.read("beddata.sim"), format("%lf %lf %lf\n", 1.0, 0.5, -1.0));
}

TEST_F(CellTables, FemboPointsHoldEveryCellAndReportTheFileTheProgramAlwaysNamed) {
    m.par.NoSizes = 2;
    test::buildResultGrid(m, dir, 2, 1, 1, 1.0);
    const Grid& g = m.grid;
    std::string expected;
    for (int c = 1; c <= g.NoCells; ++c) {
        m.flow.Cu[c] = 0.5 * c;
        m.flow.Cpres[c] = 10.0 * c;
        m.flow.Cgamma[c] = 0.001 * c;
        m.sed.Cconc(0, c) = 2e-5 * c;
        // Only u, pressure, gamma and the first concentration are set, so v, w and the next two
        // fields print as 0; the concentration uses "%le".
        expected += format("%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %le\n", g.Cxcenter[c], g.Cycenter[c], g.Czcenter[c],
                           0.5 * c, 0.0, 0.0, 10.0 * c, 0.0, 0.0, 0.001 * c, 2e-5 * c);
    }
    ASSERT_EQ(WriteFemboPoints(m), 0);
    EXPECT_EQ(dir.read("FemboPkt.dat"), expected);
    // With a result interval the table goes to a numbered file, starting at fembo_00000.dat.
    m.par.ResultInterval = 3;
    ASSERT_EQ(WriteFemboPoints(m), 0);
    EXPECT_EQ(dir.read("fembo_00000.dat"), expected);

    test::ScratchDir bad;
    m.run.dir = bad.path();
    test::makeUncreatable(bad, "FemboPkt.dat");
    m.par.ResultInterval = 0;
    EXPECT_EQ(test::endCodeOf(m, [](Model& x) { WriteFemboPoints(x); }), -3);
    // The status text spells the name 'FemboPtk.dat', not the name of the file written.
    EXPECT_EQ(m.run.StatusText.get(), "cannot open file 'FemboPtk.dat' ");
    // The wrapper ends the run with -4 both when the file cannot be created and when the disk is
    // full.
    EXPECT_EQ(test::endCodeOf(m, [](Model& x) { OnWriteFemboPtk(x); }), -4);
    test::ScratchDir full;
    m.run.dir = full.path();
    test::makeFullDisk(full, "FemboPkt.dat");
    EXPECT_EQ(test::endCodeOf(m, [](Model& x) { OnWriteFemboPtk(x); }), -4);
}

TEST_F(CellTables, HabitatClassesKeepTheDeepestColumnInTheLastClass) {
    // Three columns of one cell, depths 2, 1 and 0.6 m, speeds 1, 0.5 and 0 m/s, bed areas 10, 20
    // and 30 m2.
    test::buildResultGrid(m, dir, 3, 1, 1, 1.0);
    Grid& g = m.grid;
    const double depth[] = {2.0, 1.0, 0.6}, speed[] = {1.0, 0.5, 0.0}, area[] = {10.0, 20.0, 30.0};
    for (int i = 1; i <= 3; ++i) {
        const int c = cellOf(m, i, 1);
        // The writer's depth is twice Ckdist, so 1.0 here is a 2 m column.
        g.Ckdist[c] = depth[i - 1] / 2;
        // With u = 0.6 s and v = 0.8 s the speed is exactly s (3-4-5 triangle).
        m.flow.Cu[c] = 0.6 * speed[i - 1];
        m.flow.Cv[c] = 0.8 * speed[i - 1];
        g.Farea[g.Csurfb[c]] = area[i - 1];
    }
    ASSERT_EQ(WriteHabitat(m), 0);
    std::string expected = "Depth (m), area (m2), velocity (m/s), area(m2)\n";
    // Twenty classes of width 2/20 = 0.1 m and 1/20 = 0.05 m/s: depth 2 lands in class 20 (10 m2),
    // 1 in class 10 (20 m2), 0.6 in class 6 (30 m2); speed 1 in class 20, 0.5 in class 10, 0 in
    // class 1.
    for (int k = 1; k <= 20; ++k) {
        const double d = k == 20 ? 10.0 : k == 10 ? 20.0 : k == 6 ? 30.0 : 0.0;
        const double v = k == 20 ? 10.0 : k == 10 ? 20.0 : k == 1 ? 30.0 : 0.0;
        expected += format("%lf %lf %lf %lf\n", 2.0 * k / 20, d, 1.0 * k / 20, v);
    }
    EXPECT_EQ(dir.read("habitat"), expected);

    // Still water with a column of no height: every area in the first classes, no undefined values.
    for (int c = 1; c <= g.NoCells; ++c) m.flow.Cu[c] = m.flow.Cv[c] = 0.0;
    g.Ckdist[cellOf(m, 2, 1)] = 0.0;
    ASSERT_EQ(WriteHabitat(m), 0);
    const std::string still = dir.read("habitat");
    EXPECT_EQ(still.find("nan"), std::string::npos);
    // The depth bound stays 0.1 (the deepest column is still 2 m) with the 20 m2 of the
    // zero-height column, and with no speed at all the velocity bound is 0 and holds all 60 m2.
    EXPECT_NE(still.find(format("%lf %lf %lf %lf\n", 0.1, 20.0, 0.0, 60.0)), std::string::npos) << still;
}

TEST_F(CellTables, SlopingFractionCountsBedFacesSteeperThanTheLimitAlongTheFlow) {
    test::buildResultGrid(m, dir, 2, 1, 2, 1.0);
    Grid& g = m.grid;
    for (int c = 1; c <= g.NoCells; ++c) m.flow.Cu[c] = 1.0;
    ASSERT_EQ(WriteSlopingAreaFraction(m), 0);
    // All bed faces are flat, so nothing counts as sloping.
    EXPECT_EQ(dir.read("boogie.spe"), format("Fraction of sloping area: %lf\n", 0.0));

    // The bed of column (2, 1) slopes along x: acos(0.8) = 0.64 > 0.2967; area 3 of 4.
    const int b1 = g.Csurfb[cellOf(m, 1, 1)], b2 = g.Csurfb[cellOf(m, 2, 1)];
    g.Farea[b1] = 1.0;
    g.Farea[b2] = 3.0;
    g.FbedVecX[b2] = 0.6;
    g.FdistZ[b2] = 0.8;
    ASSERT_EQ(WriteSlopingAreaFraction(m), 0);
    // 3 m2 of 4 m2 slope, 0.750000 printed; the 1e-20 keeps the division defined when the total
    // area is zero.
    EXPECT_EQ(dir.read("boogie.spe"), format("Fraction of sloping area: %lf\n", 3.0 / (1e-20 + 4.0)));
}

TEST_F(CellTables, SectionDischargeSumsTheEastFacesOfTheMiddleColumnLine) {
    // Block 1 of 6 x 4 columns: the section runs north along column line i = 6 / 2 - 1 = 2.
    test::buildResultGrid(m, dir, 6, 4, 2, 1.0);
    Grid& g = m.grid;
    for (int c = 1; c <= g.NoCells; ++c) m.flow.Cu[c] = 0.01 * c;
    for (int s = 1; s <= g.NoSurfaces; ++s) m.flow.Fflux[s] = 0.5 * s;
    double flux = 0.0, ua = 0.0;
    // The section takes both cells of each of the four columns on line i = 2; each east face adds
    // Fflux = 0.5 × its number and Cu × its area.
    for (int j = 1; j <= 4; ++j)
        for (int q = 1; q <= 2; ++q) {
            const int c = cellOf(m, 2, j, q);
            flux += 0.5 * g.Csurfe[c];
            ua += 0.01 * c * g.Farea[g.Csurfe[c]];
        }
    ASSERT_EQ(WriteSectionDischarge(m), 0);
    // Velocity times area is printed in l/s, hence the factor 1000.
    EXPECT_EQ(dir.read("boogie.spe"), format("Discharge (l/s): flux: %lf, velocity*area: %lf\n", flux, 1000.0 * ua));
}

class MiddleLineProfile : public CellTables {
protected:
    void SetUp() override {
        m.par.SlideSwitch = 1;
        m.par.GroundwaterMode = 1;
        test::buildResultGrid(m, dir, 3, 3, 2, 1.0);
        m.grid.Blocks[1].BlockSpecial = 1;
        // The title is read from index 1 on; the header line prints it as it stands.
        std::strcpy(m.par.Title.data() + 1, "Slope run ");
        for (int b = 1; b <= m.grid.NoBedCells; ++b) {
            m.bed.BslideLevel[b] = -0.5 + 0.01 * b;
            m.bed.Bgroundwater[b] = -0.2 - 0.01 * b;
        }
    }
    // The column lines along j = (1 + 3) / 2 = 2.
    std::string columns() const {
        std::string s;
        for (int i = 1; i <= 3; ++i) {
            // Each row is the column centre x = i - 0.5, surface 0, then the slide and groundwater
            // levels set for that column's bed cell.
            const int b = m.grid.pointbed(i, 2);
            s += format("%lf %lf %lf %lf\n", i - 0.5, 0.0, -0.5 + 0.01 * b, -0.2 - 0.01 * b);
        }
        return s;
    }
};

TEST_F(MiddleLineProfile, PlainAndNumberedProfiles) {
    m.run.SimTime = 30.0;
    ASSERT_EQ(WriteMiddleLineProfile(m, false), 0);
    const std::string expected =
        format("%s time: %lf seconds\n", "Slope run ", 30.0) + "X, Zsurf, Zthixo, Zgroundwater\n\n" + columns();
    EXPECT_EQ(dir.read("boogie.spe"), expected);
    // From ResultFromIter on, each call writes its own numbered file, 0000 then 0001.
    m.par.ResultFromIter = 1;
    ASSERT_EQ(WriteMiddleLineProfile(m, false), 0);
    ASSERT_EQ(WriteMiddleLineProfile(m, false), 0);
    EXPECT_EQ(dir.read("boogie.spe0000"), expected);
    EXPECT_EQ(dir.read("boogie.spe0001"), expected);
}

TEST_F(MiddleLineProfile, AppendedProfileStartsTheFileOncePerProcess) {
    dir.write("boogie.spe", "Fraction of sloping area: 0.000000\n");
    m.run.SimTime = 1.0;
    // The first appending call of the process starts the file anew, dropping the line written
    // before; later calls add only a time block.
    ASSERT_EQ(WriteMiddleLineProfile(m, true), 0);
    m.run.SimTime = 2.0;
    ASSERT_EQ(WriteMiddleLineProfile(m, true), 0);
    // A second run in the same process goes on appending.
    m.run.SimTime = 0.5;
    ASSERT_EQ(WriteMiddleLineProfile(m, true), 0);
    std::string expected = "Slope run \nX, Zsurf, Zthixo, Zgroundwater\n\n";
    for (double t : {1.0, 2.0, 0.5}) expected += format("\nTime: %lf seconds\n", t) + columns();
    EXPECT_EQ(dir.read("boogie.spe"), expected);
}

// A table whose file cannot be opened (a folder by its name) is skipped with 1; one that opens but
// cannot be written in full (a link to /dev/full) ends the run with -3, naming the file and the
// system's reason. The appended profile's start and its append fail alike.
TEST_F(CellTables, TablesThatCannotBeOpenedAreSkippedWithAWarningAndOnesCutShortEndTheRun) {
    test::buildResultGrid(m, dir, 6, 4, 1, 1.0);
    struct Writer {
        const char* name;
        std::function<int(Model&)> write;
    };
    const Writer writers[] = {
        {"habitat", WriteHabitat},
        {"beddata.sim", WriteBeddataSim},
        {"dosket", WriteDosket},
        {"boogie.spe", WriteSlopingAreaFraction},
        {"boogie.spe", WriteSectionDischarge},
        {"boogie.spe", [](Model& x) { return WriteMiddleLineProfile(x, false); }},
        {"boogie.spe", [](Model& x) { return WriteMiddleLineProfile(x, true); }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        test::ScratchDir folder;
        m.run.dir = folder.path();
        test::makeUncreatable(folder, w.name);
        std::optional<int> written;
        std::string warnings;
        // The hook gathers the warning text so it can be compared with the log.
        m.run.WarningReport = [&](std::string_view text) { warnings += text; };
        // A file that cannot be opened must not end the run.
        EXPECT_EQ(test::endCodeOf(m, [&](Model& x) { written = w.write(x); }), std::nullopt);
        m.run.WarningReport = nullptr;
        EXPECT_EQ(written, 1);
        // Skipped, but not in silence: the warning names the table and the reason.
        const std::string warning =
            std::string("Warning: the table '") + w.name + "' cannot be written: Is a directory; it is skipped\n";
        EXPECT_EQ(folder.read("boogie"), warning);
        EXPECT_EQ(warnings, warning);

        test::ScratchDir full;
        m.run.dir = full.path();
        test::makeFullDisk(full, w.name);
        EXPECT_EQ(test::endCodeOf(m, [&](Model& x) { w.write(x); }), -3);
        EXPECT_EQ(full.read("boogie"),
                  std::string("Error: could not write the whole file '") + w.name + "': No space left on device\n");
        EXPECT_EQ(m.run.StatusText.get(), std::string("cannot write file '") + w.name + "' ");
        // A failed start leaves the profile unstarted, so the next appending call writes the
        // header again.
        EXPECT_EQ(m.out.SpeProfileStarted, 0);
    }
    // A profile appended to a file that once opened and then fills the disk.
    test::ScratchDir later;
    m.run.dir = later.path();
    ASSERT_EQ(WriteMiddleLineProfile(m, true), 0);
    // The file is replaced by a link to a full disk after the profile has started, so the next
    // call takes the append path and fails on its write.
    std::filesystem::remove(later.path() / "boogie.spe");
    test::makeFullDisk(later, "boogie.spe");
    EXPECT_EQ(test::endCodeOf(m, [](Model& x) { WriteMiddleLineProfile(x, true); }), -3);
    EXPECT_EQ(later.read("boogie"), "Error: could not write the whole file 'boogie.spe': No space left on device\n");
}

}  // namespace
}  // namespace vemto
