/*
 * Checks the writers of the con2res, compres and fracres files against a small result grid. Each
 * test first calls build(), sets parameters, calls the writers and reads the files back from the
 * scratch directory. The tests cover the text of each file, the numbered and partition names of
 * each series, and the status text or run end code reported when a file cannot be written.
 */
#include "output/concentration_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "output/series_fixture.h"
#include "model/model.h"

namespace vemto {
namespace {

class ConcentrationFiles : public ::testing::Test {
protected:
    // Block 1 of 3 x 2 columns of two cells: 12 cells, 6 water columns.
    void build(int sizes, int components = 0) {
        m.par.NoSizes = sizes;
        m.par.NoComponents = components;
        test::buildResultGrid(m, dir, 3, 2, 2, 1.0);
    }
    test::ScratchDir dir;
    Model m;
};

TEST_F(ConcentrationFiles, Con2resWritesTheTotalAsSizeZeroAndLeavesTheModelAlone) {
    build(3);
    const int nc = m.grid.NoCells;
    for (int c = 1; c <= nc; ++c) {
        m.sed.Cconc(0, c) = -7.0;  // not the total: the writer must not rely on it nor change it
        for (int s = 1; s <= 3; ++s) m.sed.Cconc(s, c) = 1e-4 * c + 0.25 * s;
    }
    ASSERT_EQ(WriteCon2res(m), 0);

    // The header holds the cell count and the number of sizes, not counting size 0.
    std::string expected = format("%d %d\n", nc, 3);
    for (int c = 1; c <= nc; ++c) {
        const double a = 1e-4 * c + 0.25, b = 1e-4 * c + 0.5, d = 1e-4 * c + 0.75;
        // The total is summed from sizes 1..3 and then each size follows, each value with a
        // trailing space; for cell 1 the sizes 0.2501, 0.5001 and 0.7501 give the total 1.5003.
        expected += format("%e %e %e %e \n", a + b + d, a, b, d);
    }
    EXPECT_EQ(dir.read("con2res.new"), expected);
    EXPECT_EQ(m.run.StatusText.get(), "have written 'con2res' file ");
    // Size 0 must still hold -7 in every cell, so the total is only computed into the file.
    for (int c = 1; c <= nc; ++c) EXPECT_EQ(m.sed.Cconc(0, c), -7.0);
}

TEST_F(ConcentrationFiles, NumberedAndPartitionNamesFollowTheSeries) {
    build(1, 1);
    m.par.CompresPeriod = 1;
    // With CompresPeriod 1 each call takes the next three-digit number: eleven calls give 000
    // through 010 and never the .new name.
    for (int k = 0; k < 11; ++k) ASSERT_EQ(WriteCon2res(m), 0);
    EXPECT_TRUE(dir.exists("con2res.000"));
    EXPECT_TRUE(dir.exists("con2res.009"));
    EXPECT_TRUE(dir.exists("con2res.010"));
    EXPECT_FALSE(dir.exists("con2res.new"));
    // The compres series keeps its own count and starts at 000 although con2res is already at 010.
    ASSERT_EQ(WriteCompres(m), 0);
    EXPECT_TRUE(dir.exists("compres.000"));

    m.par.MpiNumber = 3;
    // A partition number puts "mpi3." before the number, and that series starts at 000.
    ASSERT_EQ(WriteCon2res(m), 0);
    EXPECT_TRUE(dir.exists("con2res.mpi3.000"));
    // Period 0 goes back to the fixed .new name, still with the partition part.
    m.par.CompresPeriod = 0;
    ASSERT_EQ(WriteCon2res(m), 0);
    EXPECT_TRUE(dir.exists("con2res.mpi3.new"));

    const struct {
        int interval, fromIter, mpi;
        const char* name;
    } fracres[] = {{0, 0, 0, "fracres.new"}, {5, 0, 0, "fracres_00000.new"}, {0, 7, 0, "fracres_00001.new"},
                   {0, 0, 2, "fracres.mpi2.new"}, {1, 0, 2, "fracres.mpi2.00000.new"}};
    for (const auto& c : fracres) {
        m.par.ResultInterval = c.interval;
        m.par.ResultFromIter = c.fromIter;
        m.par.MpiNumber = c.mpi;
        WriteFracres(m, 0);
        EXPECT_TRUE(dir.exists(c.name)) << c.name;
    }
}

TEST_F(ConcentrationFiles, CompresWritesEveryComponentAndNothingWithoutComponents) {
    build(1, 0);
    // Without components the writer returns -1 and creates no file.
    EXPECT_EQ(WriteCompres(m), -1);
    EXPECT_FALSE(dir.exists("compres"));
    // The menu command writes the sediment concentrations instead.
    EXPECT_EQ(WriteCompresCmd(m), 0);
    EXPECT_TRUE(dir.exists("con2res.new"));
    EXPECT_FALSE(dir.exists("compres"));

    m.par.NoComponents = 2;
    m.wq.Ccomponent.allocate(0, 1, 0, m.grid.NoCells);
    std::string expected;
    for (int c = 1; c <= m.grid.NoCells; ++c) {
        m.wq.Ccomponent(0, c) = 20.0 + c;
        m.wq.Ccomponent(1, c) = 1e-3 * c;
        expected += format("%e %e \n", 20.0 + c, 1e-3 * c);
    }
    // The file from the earlier command is removed so the check below shows this command did not
    // write it again.
    std::filesystem::remove(dir.path() / "con2res.new");
    ASSERT_EQ(WriteCompresCmd(m), 0);
    // Compres has no header: one row per cell, the components in order.
    EXPECT_EQ(dir.read("compres"), expected);
    EXPECT_FALSE(dir.exists("con2res.new"));
    EXPECT_EQ(m.run.StatusText.get(), "have written 'compres' file ");
}

// Bed-layer values that tell layer, size and bed cell apart.
double layerValue(int l, int s, int b) { return 0.1 * l + 0.01 * s + 0.0001 * b; }

TEST_F(ConcentrationFiles, FracresTwoLayerFormWritesLayerOneThenZeroPerColumn) {
    build(2);
    auto& d = m.bed.BSedDistrib;
    // Every layer, size and bed cell of the array gets a distinct value, so a swap in the file
    // shows up.
    for (int l = 0; l <= m.par.NoBedLayers; ++l)
        for (int s = 0; s <= 2; ++s)
            for (long b = d.lo3(); b <= d.hi3(); ++b) d(l, s, b) = layerValue(l, s, static_cast<int>(b));
    WriteFracres(m, 0);

    std::string expected;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 2; ++j) {
            // pointbed gives the bed cell of water column (i, j).
            const int b = m.grid.pointbed(i, j);
            expected += format("%d %d", i, j);
            // In the two-layer form each column writes layer 1 before layer 0, each over sizes
            // 0..2.
            for (int l : {1, 0})
                for (int s = 0; s <= 2; ++s) expected += format(" %lf", layerValue(l, s, b));
            expected += "\n";
        }
    EXPECT_EQ(dir.read("fracres.new"), expected);
}

TEST_F(ConcentrationFiles, FracresMultiLayerFormAddsTheFirstRowAndColumnAndWritesTheTopLayerFirst) {
    // Both parameters are set before build() so the model is built with three bed layers.
    m.par.TransientSediment = 3;
    m.par.NoBedLayers = 3;
    build(1);
    auto& d = m.bed.BSedDistrib;
    for (int l = 0; l <= 3; ++l)
        for (int s = 0; s <= 1; ++s)
            for (long b = d.lo3(); b <= d.hi3(); ++b) d(l, s, b) = layerValue(l, s, static_cast<int>(b));
    WriteFracres(m, 0);

    std::string expected;
    int lines = 0;
    // The loops include row 0 and column 0 as well as the water columns.
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 2; ++j) {
            const int b = m.grid.pointbed(i, j);  // 0 on the first row and column: bed cell 0
            expected += format("%d %d", i, j);
            // Layers run from NoBedLayers - 1 down to 0: here 2, 1, 0.
            for (int l = 2; l >= 0; --l)
                for (int s = 0; s <= 1; ++s) expected += format(" %lf", layerValue(l, s, b));
            expected += "\n";
            ++lines;
        }
    // Four i lines (0..3) times three j lines (0..2) give 12 rows.
    EXPECT_EQ(lines, (3 - 1 + 2) * (2 - 1 + 2));
    EXPECT_EQ(dir.read("fracres.new"), expected);
}

TEST_F(ConcentrationFiles, AFileThatCannotBeWrittenIsReportedAndNeverAnnounced) {
    build(1, 1);
    for (bool full : {false, true}) {
        SCOPED_TRACE(full);
        test::ScratchDir other;
        m.run.dir = other.path();
        auto spoil = [&](const std::string& name) {
            // The same failures are expected whether the file cannot be created or the disk fills
            // while writing.
            full ? test::makeFullDisk(other, name) : test::makeUncreatable(other, name);
        };
        spoil("con2res.new");
        spoil("compres");
        spoil("fracres.new");
        // The status is cleared so each check sees only the message of the writer it follows.
        m.run.StatusText.set("");
        // Con2res and compres return 1 and leave the run going, while fracres ends the run with
        // -3.
        EXPECT_EQ(WriteCon2res(m), 1);
        EXPECT_EQ(m.run.StatusText.get(), "cannot open file 'con2res.new' ");
        EXPECT_EQ(WriteCompres(m), 1);
        EXPECT_EQ(m.run.StatusText.get(), "cannot open file 'compres' ");
        EXPECT_EQ(test::endCodeOf(m, [](Model& x) { WriteFracres(x, 0); }), -3);
        EXPECT_EQ(m.run.StatusText.get(), "cannot open file 'fracres.new' ");
        EXPECT_EQ(test::endCodeOf(m, [](Model& x) { EXPECT_EQ(WriteFracresCmd(x), 0); }), -3);
    }
}

}  // namespace
}  // namespace vemto
