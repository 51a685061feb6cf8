/*
 * Tests WriteTimeo, the writer of the "timeo" time-series file, on a small built grid. SetUp
 * derives every cell field from the cell number; record() fills a numbered timeo record with item
 * letters, and write() runs WriteTimeo under endCodeOf. Each test sets records and fields, calls
 * write() one or more times and compares the whole file with rows built by format. Each call adds
 * one row to the file, so a test that wants only a new row removes the file first.
 */
#include "output/timeo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "output/series_fixture.h"
#include "model/model.h"

namespace vemto {
namespace {

// One item of a timeo record: the letter picks the quantity, number a cell or group, i and j a
// grid column for the level items.
struct Item {
    char letter;
    int number = 0;
    int i = 0, j = 0;
    int index = 0;  // size of "c", component of "q"
};

class Timeo : public ::testing::Test {
protected:
    // Block 1 of 3 x 2 columns of two cells (12 cells), three sizes and two components.
    void SetUp() override {
        m.par.NoSizes = 3;
        m.par.NoComponents = 2;
        test::buildResultGrid(m, dir, 3, 2, 2, 1.0, 2.0, 1.0);
        for (int c = 1; c <= m.grid.NoCells; ++c) {
            // Each field is a multiple of the cell number, so an expected value can be read
            // straight off: item 'u' 10 gives Cu[10] = 0.1 x 10 = 1.0.
            m.flow.Cu[c] = 0.1 * c;
            m.flow.Cv[c] = 0.2 * c;
            m.flow.Cw[c] = -0.01 * c;
            m.flow.Cpres[c] = 100.0 + c;
            m.flow.Ckinen[c] = 1e-3 * c;
            m.flow.Cepsilon[c] = 1e-5 * c;
            m.flow.Cgamma[c] = 2.5 * c;
            // Sizes 0 to 3 are set, index 0 included; item 'c' 7 of size 2 reads 7e-3 + 0.2.
            for (int s = 0; s <= 3; ++s) m.sed.Cconc(s, c) = 1e-3 * c + 0.1 * s;
        }
        m.run.SimTime = 12.5;
    }
    // Record r starting at `start` with the given items.
    void record(int r, double start, const std::vector<Item>& items) {
        TimeoRecord& t = m.bc.TimeoRecords[static_cast<std::size_t>(r)];
        t.TimeoStart = start;
        t.TimeoNoItems = static_cast<int>(items.size());
        for (std::size_t k = 0; k < items.size(); ++k) {
            t.TimeoLetter[k] = items[k].letter;
            t.TimeoNumber[k] = items[k].number;
            t.TimeoI[k] = items[k].i;
            t.TimeoJ[k] = items[k].j;
            t.TimeoSize[k] = items[k].index;
        }
        // Keeps the highest record number set, so records can be filled in any order.
        m.bc.NoTimeoRecords = std::max(m.bc.NoTimeoRecords, r);
    }
    // nullopt when WriteTimeo returns normally; otherwise the code the run ended with.
    std::optional<int> write() { return test::endCodeOf(m, [](Model& x) { WriteTimeo(x); }); }
    test::ScratchDir dir;
    Model m;
};

TEST_F(Timeo, CellItemsAndTheContinuityTotalsMakeOneRow) {
    m.sed.ContBedchange = 1.5;
    m.sed.SedInflowTotal = 2.25;
    m.sed.ContOutflow = -0.75;
    m.eq.MaxResidual[4] = 3e-4;
    // 'f' writes the four continuity totals, R being MaxResidual[4]; 'd' reads Cgamma (6 x 2.5 =
    // 15); 'x' and 't' add nothing to the row.
    record(1, 0.0, {{'u', 10}, {'f'}, {'k', 10}, {'v', 3}, {'w', 3}, {'p', 4}, {'e', 5}, {'d', 6}, {'c', 7, 0, 0, 2},
                    {'x', 1}, {'t', 2}});
    ASSERT_EQ(write(), std::nullopt);

    const std::string expected =
        format("%10.4e ", 12.5) + format("%10.6e ", 1.0) +
        format("Cont: B I O R %10.6e %10.6e %10.6e %10.6e ", 1.5, 2.25, -0.75, 3e-4) + format("%10.6e ", 1e-2) +
        format("%10.6e ", 0.6) + format("%10.6e ", -0.03) + format("%10.6e ", 104.0) + format("%10.6e ", 5e-5) +
        format("%10.6e ", 15.0) + format("%10.6e ", 7e-3 + 0.2) + "\n";
    EXPECT_EQ(dir.read("timeo"), expected);

    // The file grows by one row per call.
    m.run.SimTime = 13.0;
    ASSERT_EQ(write(), std::nullopt);
    const std::string first = format("%10.4e ", 12.5);
    // No field changed, so the second row repeats the first after its time column.
    EXPECT_EQ(dir.read("timeo"), expected + format("%10.4e ", 13.0) + expected.substr(first.size()));
}

TEST_F(Timeo, LevelAndComponentItemsAndTheRecordInForce) {
    m.wq.Ccomponent(1, 5) = 0.125;
    m.grid.GridZ(2, 1, 1) = -0.9;
    m.grid.GridZ(2, 1, m.par.NoGridLinesK) = 0.05;
    // 'q' reads component 1 of cell 5; 'z' and 'h' read the first and last k line of grid column
    // (2, 1).
    record(1, 0.0, {{'q', 5, 0, 0, 1}, {'z', 0, 2, 1}, {'h', 0, 2, 1}});
    record(2, 20.0, {{'u', 1}});
    record(3, 40.0, {{'v', 1}});
    // At 12.5 only record 1 has started; at 20.0 record 2 is in force (Cu[1] = 0.1), and at 50.0
    // record 3 (Cv[1] = 0.2).
    ASSERT_EQ(write(), std::nullopt);
    m.run.SimTime = 20.0;
    ASSERT_EQ(write(), std::nullopt);
    m.run.SimTime = 50.0;
    ASSERT_EQ(write(), std::nullopt);
    EXPECT_EQ(dir.read("timeo"), format("%10.4e %10.6e %10.6e %10.6e \n", 12.5, 0.125, -0.9, 0.05) +
                                     format("%10.4e %10.6e \n", 20.0, 0.1) + format("%10.4e %10.6e \n", 50.0, 0.2));
}

TEST_F(Timeo, PlumeItemsMeasureFromTheReleaseGroupOfTheFirstItemsComponent) {
    const Grid& g = m.grid;
    // Component 1 is highest in the column of cells 5 and 6; component 0 nowhere above 0.
    m.wq.Ccomponent(1, 5) = 0.4;
    m.wq.Ccomponent(1, 6) = 0.2;
    m.wq.Ccomponent(1, 11) = 0.1;
    // Release group 8 (beyond the first seven) of component 1, released at cell 2's column.
    SurfaceSourceGroup& s = m.bc.SurfaceSourceGroups[8];
    s.SsComponent = 1;
    s.SsNoCells = 1;
    s.SsCells = {2};
    record(1, 0.0, {{'m', 1}, {'m', 0}});
    ASSERT_EQ(write(), std::nullopt);
    const double d1 = std::hypot(g.Cxcenter[6] - g.Cxcenter[2], g.Cycenter[6] - g.Cycenter[2]);
    const double d0 = std::hypot(g.Cxcenter[0] - g.Cxcenter[2], g.Cycenter[0] - g.Cycenter[2]);
    // Component 1 gives the distance from cell 2 to cell 6 and 0.3, the mean of the column's 0.4
    // and 0.2; component 0 gives the distance to cell 0 and 0.0.
    EXPECT_EQ(dir.read("timeo"), format("%10.4e %10.6e %10.6e%10.6e %10.6e\n", 12.5, d1, 0.3, d0, 0.0));

    // A component without a release group measures from (0, 0); an empty group is no release.
    m.bc.SurfaceSourceGroups[8] = SurfaceSourceGroup{};
    m.bc.SurfaceSourceGroups[3].SsComponent = 1;
    record(1, 0.0, {{'m', 1}});
    // Removing the file leaves the row of this call as its only content.
    std::filesystem::remove(dir.path() / "timeo");
    ASSERT_EQ(write(), std::nullopt);
    EXPECT_EQ(dir.read("timeo"),
              format("%10.4e %10.6e %10.6e\n", 12.5, std::hypot(g.Cxcenter[6], g.Cycenter[6]), 0.3));
}

TEST_F(Timeo, GroupMeansWeighTheCellsAtTheGroupsFacesByVolume) {
    const Grid& g = m.grid;
    // Group 2: the west faces of cells 1 and 2 (outer faces with only a second cell); group 5:
    // the west face of cell 7. Groups without faces write nothing.
    auto westFace = [&](int c) { return g.Csurfw[c]; };
    DischargeGroup& a = m.bc.DischargeGroups[2];
    a.DgNoFaces = 2;
    a.DgFaces = {westFace(1), westFace(2)};
    DischargeGroup& b = m.bc.DischargeGroups[5];
    b.DgNoFaces = 1;
    b.DgFaces = {westFace(7)};
    record(1, 0.0, {{'a'}});
    ASSERT_EQ(write(), std::nullopt);

    std::string expected = format("%10.4e ", 12.5);
    // Each group writes "A n", the volume-weighted mean of sizes 0 to 3 over its cells, and two
    // spaces.
    auto group = [&](int n, std::vector<int> cells) {
        expected += format("A %d", n);
        double v = 0.0;
        for (int c : cells) v += g.Cvolume[c];
        for (int z = 0; z <= 3; ++z) {
            double sum = 0.0;
            for (int c : cells) sum += m.sed.Cconc(z, c) * g.Cvolume[c];
            // The 1e-30 keeps a zero total volume from dividing by zero.
            expected += format(" %10.6e", sum / (v + 1e-30));
        }
        expected += "  ";
    };
    group(2, {1, 2});
    group(5, {7});
    EXPECT_EQ(dir.read("timeo"), expected + "\n");
}

TEST_F(Timeo, ATimeoThatCannotBeWrittenEndsTheProcess) {
    record(1, 0.0, {{'u', 1}});
    test::makeUncreatable(dir, "timeo");
    // A folder named "timeo" cannot be opened, so the run ends with -3 and the status names the
    // file.
    EXPECT_EQ(write(), -3);
    EXPECT_EQ(m.run.StatusText.get(), "cannot open file 'timeo' ");
    test::ScratchDir full;
    // The writer now uses the second directory, whose "timeo" opens but fails on every write; that
    // also ends the run with -3.
    m.run.dir = full.path();
    test::makeFullDisk(full, "timeo");
    EXPECT_EQ(write(), -3);
}

}  // namespace
}  // namespace vemto
