#include "output/alldata_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "grid/geometry.h"
#include "grid/water_columns.h"
#include "output/built_channel.h"
#include "runcontrol/run_log.h"
#include "support/grid_files_text.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::BuiltChannel;

std::vector<std::string> linesOf(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < s.size();) {
        const std::size_t end = s.find('\n', at);
        out.push_back(s.substr(at, end - at + 1));
        at = end + 1;
    }
    return out;
}

// The channel with flow values, two concentration rows, grid-point fields and two bed layers of
// two rows each, all different.
struct StateChannel : BuiltChannel {
    StateChannel() {
        Grid& g = m.grid;
        // The water columns, as a run numbers them after the grid build.
        metric(m);
        RebuildColumnsAndInterpolate(m);
        EXPECT_EQ(g.NoBedCells, 30);
        EXPECT_EQ(m.par.NoSizes, 1);
        EXPECT_EQ(m.par.NoBedLayers, 2);
        m.run.SimTime = 3600.25;
        for (int c = 1; c <= g.NoCells; ++c) {
            m.flow.Cu[c] = 0.1 * c;
            m.flow.Cv[c] = -0.001 * c;
            m.flow.Cw[c] = 1e-7;
            m.flow.Cpres[c] = 1000.5;
            m.flow.Ckinen[c] = 0.001;
            m.flow.Cepsilon[c] = 2e-4 * c;
            m.sed.Cconc(0, c) = 0.25;
            m.sed.Cconc(1, c) = 1e-5 * c;
        }
        for (long i = 0; i <= 12; ++i)
            for (long j = 0; j <= 5; ++j)
                for (int f = 0; f <= 3; ++f) g.GridPointFields(f, i, j) = f * 10.0 + i + 0.01 * j;
        for (int l = 0; l <= 1; ++l)
            for (int s = 0; s <= 1; ++s)
                for (int b = 0; b <= g.NoBedCells; ++b) m.bed.BSedDistrib(l, s, b) = 100.0 * l + 10.0 * s + 0.001 * b;
    }
};

// The file from its format: the grid sections as in "unstruc" version 3, with the cell values
// after each cell line and the grid-point fields, bed cell and bed layers with each column.
std::string expectedAlldata(const Model& m) {
    const Grid& g = m.grid;
    const std::vector<std::string> grid = linesOf(test::unstrucOf(m, 3));
    const std::size_t cellsAt = 1 + static_cast<std::size_t>(g.NoPoints);
    const std::size_t restAt = cellsAt + static_cast<std::size_t>(g.NoCells);
    const std::size_t columnsAt = grid.size() - 11 * 4;  // one block of 11 x 4 grid points, no nested items
    std::string s = grid[0] + format("%d %d %lf\n", m.par.NoSizes, m.par.NoBedLayers, m.run.SimTime);
    for (std::size_t k = 1; k < cellsAt; ++k) s += grid[k];
    for (int c = 1; c <= g.NoCells; ++c) {
        s += grid[cellsAt + static_cast<std::size_t>(c) - 1];
        s += format("%lf %lf %lf %lf %lf %lf %lg %lg \n", m.flow.Cu[c], m.flow.Cv[c], m.flow.Cw[c], m.flow.Cpres[c],
                    m.flow.Ckinen[c], m.flow.Cepsilon[c], m.sed.Cconc(0, c), m.sed.Cconc(1, c));
    }
    for (std::size_t k = restAt; k < columnsAt; ++k) s += grid[k];
    for (int i = 1; i <= 11; ++i)
        for (int j = 1; j <= 4; ++j) {
            const int bottom = static_cast<int>(g.GridZ(i, j, 0));
            const int bed = bottom > 0 ? g.Cbedcell[bottom] : 0;
            s += format("%d %lf %lf %lf %lf %lf %lf %lf %lf %d \n", bottom, g.GridZ(i, j, 1), g.GridZ(i, j, 7),
                        g.GridX(i, j), g.GridY(i, j), g.GridPointFields(0, i, j), g.GridPointFields(1, i, j),
                        g.GridPointFields(2, i, j), g.GridPointFields(3, i, j), bed);
            s += format(" %lf %lf %lf %lf\n", m.bed.BSedDistrib(1, 0, bed), m.bed.BSedDistrib(1, 1, bed),
                        m.bed.BSedDistrib(0, 0, bed), m.bed.BSedDistrib(0, 1, bed));
        }
    return s;
}

TEST(WriteAlldata, TheLayoutOfTheFormat) {
    StateChannel a;
    WriteAlldata(a.m);
    const std::string text = a.dir.read("alldata.0");
    EXPECT_EQ(text, expectedAlldata(a.m));
    const std::vector<std::string> lines = linesOf(text);
    EXPECT_EQ(lines[0], "3 150 545 1 0 0 0 264\n");
    EXPECT_EQ(lines[1], "1 2 3600.250000\n");
    // Cell 2: six values "%lf ", two concentrations "%lg ".
    EXPECT_EQ(lines[2 + 264 + 3], "0.200000 -0.002000 0.000000 1000.500000 0.001000 0.000400 0.25 2e-05 \n");
    // Grid point (1, 1) has no column: bottom cell and bed cell 0, the layers stored for bed cell 0
    // (layer 1 first).
    const std::size_t column = text.find("\n0 -1.000000 0.000000 0.000000 0.000000 ");
    ASSERT_NE(column, std::string::npos);
    EXPECT_EQ(text.substr(column + 1, text.find('\n', text.find('\n', column + 1) + 1) - column),
              "0 -1.000000 0.000000 0.000000 0.000000 1.010000 11.010000 21.010000 31.010000 0 \n"
              " 100.000000 110.000000 0.000000 10.000000\n");
    EXPECT_EQ(lines.size(), 2 + 264 + 2 * 150 + 545 + 1 + 9 * 2 + 2 * 3 + 10 + 2 * 44);
}

TEST(WriteAlldata, OnlyTheGridsOwnRecordsAndTheNextFreeNumber) {
    StateChannel a;
    a.dir.write("alldata.0", "kept");
    const std::string expected = expectedAlldata(a.m);
    // Records appended after the grid's own (a column or multigrid level) are not in the file.
    a.m.grid.NoCells = 151;
    a.m.grid.NoSurfaces = 546;
    a.m.grid.NoBlocks = 2;
    a.m.grid.Blocks[2] = a.m.grid.Blocks[1];
    WriteAlldata(a.m);
    EXPECT_EQ(a.dir.read("alldata.1"), expected);
    EXPECT_EQ(a.dir.read("alldata.0"), "kept");
}

// A state file that cannot be written ends the run with -3, naming the file and the system's
// reason, whether the open or a write failed.
TEST(WriteAlldata, AFileThatCannotBeWrittenEndsTheRunNamingItAndTheReason) {
    for (bool full : {true, false}) {
        SCOPED_TRACE(full ? "a link to /dev/full" : "a folder");
        StateChannel a;
        if (full) std::filesystem::create_symlink("/dev/full", a.dir.path() / "alldata.0");
        else std::filesystem::create_directory(a.dir.path() / "alldata.0");
        // A folder is no file of the series: its name is taken, and cannot be created.
        const std::string before = a.dir.read("boogie");
        EXPECT_EQ(test::endCodeOf(a.m, [](Model& x) { WriteAlldata(x); }), -3);
        EXPECT_EQ(a.dir.read("boogie").substr(before.size()),
                  full ? "Error: could not write the whole file 'alldata.0': No space left on device\n"
                       : "Error: cannot open file 'alldata.0' for writing: Is a directory\n");
        EXPECT_EQ(a.m.run.StatusText.get(), full ? "cannot write file 'alldata.0' " : "cannot open file 'alldata.0' ");
    }
}

}  // namespace
}  // namespace vemto
