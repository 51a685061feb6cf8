// The bed result file: its layout, the read back that regenerates the grid from the stored
// levels, the layer layouts, and the files the reader refuses before it changes anything.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

#include "grid/channel_fixture.h"
#include "grid/geometry.h"
#include "grid/grid_build.h"
#include "grid/water_columns.h"
#include "output/bed_result.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::endCodeOf;

// A channel of 10 x 3 columns built by the grid build, with a bed that falls by 0.05 m per
// column, two sediment sizes and distinct bed data in every column.
struct BedCase {
    test::ScratchDir dir;
    Model m;

    explicit BedCase(const std::function<void(Parameters&)>& configure = {}) {
        m.par.NoSizes = 2;
        if (configure) configure(m.par);
        test::prepareModel(m, dir, test::GridSize{12, 6, 7, 4000, 8000, 8000});
        test::makeBlock(m, 10, 3);
        m.par.MinDepths = {-0.001, 0.01};
        m.par.FixedMaxDepth = -1.0;
        m.par.GridAlgorithm = 11;
        for (int i = 0; i <= 10; ++i)
            for (int j = 0; j <= 3; ++j) test::setDepth(m, i, j, 1.0 + 0.05 * i);
        if (endCodeOf(m, [](Model& x) {
                if (Unstructure(x) != 1) endProcess(x, -1);
                metric(x);
                RebuildColumnsAndInterpolate(x);
            }))
            throw std::runtime_error("grid not built");
        // The first build finds the largest depth; from the second on the grid is the one that
        // every later build from the same levels gives.
        if (endCodeOf(m, [](Model& x) {
                if (Unstructure(x) != 1) endProcess(x, -1);
                metric(x);
                RebuildColumnsAndInterpolate(x);
            }))
            throw std::runtime_error("grid not built");
        Grid& g = m.grid;
        BedState& bed = m.bed;
        for (int b = 1; b <= g.NoBedCells; ++b) {
            bed.Broughness[b] = 0.01 * b;
            bed.BbedFormHeight[b] = 0.001 * b;
            g.Croughness[g.Bcellb[b]] = 0.02 + 0.001 * b;
            for (int l = 0; l <= m.par.NoBedLayers; ++l)
                for (int s = 0; s <= m.par.NoSizes; ++s) bed.BSedDistrib(l, s, b) = 0.1 * l + 0.01 * s + 0.0001 * b;
        }
        for (int i = 0; i <= 10; ++i)
            for (int j = 0; j <= 3; ++j) {
                g.GridPointFields(3, i, j) = -5.0 - 0.5 * i;
                g.GridPointFields(1, i, j) = 0.25 * j;
            }
        dir.write("boogie", "");
    }

    // Everything the file restores, and the grid regenerated from it.
    std::vector<double> state() const {
        const Grid& g = m.grid;
        std::vector<double> v{double(g.NoCells), double(g.NoSurfaces), double(g.NoBedCells), g.MaxDepth};
        for (int i = 0; i <= 10; ++i)
            for (int j = 0; j <= 3; ++j)
                for (double x : {g.GridZ(i, j, 0), g.GridZ(i, j, 1), g.GridZ(i, j, 7), g.GridPointFields(3, i, j),
                                 g.GridPointFields(1, i, j)})
                    v.push_back(x);
        for (int c = 1; c <= g.NoCells; ++c) v.insert(v.end(), {g.Czcenter[c], g.Cvolume[c]});
        for (int b = 1; b <= g.NoBedCells; ++b) {
            v.insert(v.end(), {double(g.Bcellb[b]), m.bed.Broughness[b], m.bed.BbedFormHeight[b],
                               g.Croughness[g.Bcellb[b]]});
            for (int l = 0; l <= m.par.NoBedLayers; ++l)
                for (int s = 0; s <= m.par.NoSizes; ++s) v.push_back(m.bed.BSedDistrib(l, s, b));
        }
        return v;
    }
    // Another bed: the levels lowered, the bed data cleared (the grid itself still the old one).
    void disturb() {
        Grid& g = m.grid;
        for (int i = 0; i <= 10; ++i)
            for (int j = 0; j <= 3; ++j) g.GridZ(i, j, 1) -= 0.3, g.GridPointFields(1, i, j) = 0.0;
        m.bed.Broughness.fill(0.0);
        m.bed.BSedDistrib.fill(0.0);
        g.MaxDepth = 0.0;
    }
    std::optional<int> write() {
        return endCodeOf(m, [](Model& x) { WriteBedResult(x); });
    }
    int read() {
        int result = 0;
        const auto code = endCodeOf(m, [&](Model& x) { result = ReadBedResult(x); });
        return code ? *code : result;
    }
    std::vector<std::string> lines(const std::string& name) const {
        std::istringstream in(dir.read(name));
        std::vector<std::string> v;
        for (std::string line; std::getline(in, line);) v.push_back(line);
        return v;
    }
};

void expectSame(const std::vector<double>& a, const std::vector<double>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], b[k], 1e-6 * (1.0 + std::fabs(a[k]))) << k;
}

TEST(BedResult, Layout) {
    BedCase c;
    const Grid& g = c.m.grid;
    c.m.run.Iter = 12;
    ASSERT_FALSE(c.write());
    const auto lines = c.lines("bedres.t");
    ASSERT_EQ(lines.size(), 2u + 44u + static_cast<std::size_t>(g.NoBedCells));
    EXPECT_EQ(lines[0], "Results from VEMTO 2.0, iter = 12");
    EXPECT_EQ(lines[1], format("K 12 6 7 2 30 %22.17lf %d", g.MaxDepth, g.NoCells));
    // Grid point (0, 1): i, j, its column's bottom cell, bed and water level, fields 3 and 1.
    EXPECT_EQ(lines[3], format("0 1 %6.1lf    -1.00000000000000     0.00000000000000 -5.000000 0.250000", g.GridZ(0, 1, 0)));
    EXPECT_EQ(lines[45].substr(0, 4), "10 3");
    // Water column 1: layer 1 of sizes 0..2, then layer 0.
    EXPECT_EQ(lines[46], format("1 %d 0.010000 0.021000 0.001000 0.100100 0.110100 0.120100 0.000100 0.010100 0.020100 ",
                                g.Bcellb[1]));
}

// Written, given its read name and read back: the grid regenerated from the stored levels equals
// the one written, and every column gets its bed data back.
TEST(BedResult, RoundTripRegeneratesTheGrid) {
    for (bool multiLayer : {false, true}) {
        BedCase c([&](Parameters& p) {
            if (multiLayer) p.TransientSediment = 3, p.NoBedLayers = 4;
        });
        // The two-layer file holds layers 1 and 0, the multi-layer file layers 3 down to 0; the
        // slot above them is not stored.
        const int unstored = multiLayer ? 4 : 2;
        for (int b = 1; b <= c.m.grid.NoBedCells; ++b)
            for (int s = 0; s <= 2; ++s) c.m.bed.BSedDistrib(unstored, s, b) = 0.0;
        const auto before = c.state();
        ASSERT_FALSE(c.write());
        if (multiLayer) {
            EXPECT_TRUE(c.lines("bedres.t")[46].starts_with(
                format("1 %d 0.010000 0.021000 0.001000 0.300100 0.310100 0.320100 0.200100 ", c.m.grid.Bcellb[1])));
        }
        std::filesystem::rename(c.dir.path() / "bedres.t", c.dir.path() / "bedres");
        c.disturb();
        EXPECT_EQ(c.read(), 0) << c.dir.read("boogie");
        expectSame(before, c.state());
    }
}

// The letter H on the size line: the water-column lines hold layer 1 only; layer 0 keeps what it
// had.
TEST(BedResult, LetterHRestoresTheTopLayerOnly) {
    BedCase c;
    ASSERT_FALSE(c.write());
    auto lines = c.lines("bedres.t");
    lines[1][0] = 'H';
    std::string text;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        std::string line = lines[k];
        if (k >= 46) {
            std::size_t at = 0;
            for (int n = 0; n < 8; ++n) at = line.find(' ', at) + 1;  // 5 values and 3 fractions
            line = line.substr(0, at);
        }
        text += line + "\n";
    }
    c.dir.write("bedres", text);
    c.disturb();
    for (int b = 1; b <= c.m.grid.NoBedCells; ++b) c.m.bed.BSedDistrib(0, 1, b) = 0.5;
    EXPECT_EQ(c.read(), 0) << c.dir.read("boogie");
    EXPECT_NEAR(c.m.bed.BSedDistrib(1, 2, 3), 0.1 + 0.02 + 0.0003, 1e-9);
    EXPECT_EQ(c.m.bed.BSedDistrib(0, 1, 3), 0.5);
    EXPECT_NEAR(c.m.bed.Broughness[3], 0.03, 1e-9);
}

// A file of another G 1 size ends the run with -3 after the line of each count that differs; the
// depth of the file is already in MaxDepth.
TEST(BedResult, FileOfAnotherSizeEndsTheRun) {
    BedCase c;
    ASSERT_FALSE(c.write());
    auto lines = c.lines("bedres.t");
    lines[1] = "K 12 6 7 3 30 7.5 " + std::to_string(c.m.grid.NoCells);
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    c.dir.write("bedres", text);
    EXPECT_EQ(c.read(), -3);
    EXPECT_EQ(c.m.grid.MaxDepth, 7.5);
    EXPECT_EQ(c.dir.read("boogie"), "Error in reading bedres file: array size is not correct\n"
                                    "Number of bedres sediment sizes is 3, and in control file 2.\n");
}

// Damaged files: the reason in the log, nothing of the grid or the bed changed.
TEST(BedResult, DamagedFilesChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::string>&)> edit;
        const char* logged;
    };
    const Case cases[] = {
        {"truncated", [](std::vector<std::string>& l) { l.pop_back(); }, "water-column line 30 of 30 is missing"},
        {"half a line", [](std::vector<std::string>& l) { l.back() = l.back().substr(0, 30); },
         "water-column line 30 of 30"},
        {"grid point outside the block", [](std::vector<std::string>& l) { l[2].replace(0, 3, "0 9"); },
         "grid point 0 9 is not a point of block 1"},
        {"not a number", [](std::vector<std::string>& l) { l[10] = "2 2 x 1 2 3 4"; },
         "grid point line 9 (block 1) is missing"},
        {"negative cell", [](std::vector<std::string>& l) { l[50].replace(0, l[50].find(' ', 2), "5 -4"); },
         "water column 5 names the cell -4"},
        {"bottom cell beyond the arrays", [](std::vector<std::string>& l) { l[3] = "0 1 999999.0 -1 0 -5 0.25"; },
         "names the cell 999999.000000, outside the cell arrays"},
        {"no header", [](std::vector<std::string>& l) { l[0] = "Results from VEMTO 1.0"; }, "the first line is not"},
        {"too many columns", [](std::vector<std::string>& l) { l[1] = "K 12 6 7 2 99999999 1.5 1"; },
         "99999999 water columns do not fit"},
    };
    for (const Case& k : cases) {
        BedCase c;
        ASSERT_FALSE(c.write());
        auto lines = c.lines("bedres.t");
        k.edit(lines);
        std::string text;
        for (const auto& l : lines) text += l + "\n";
        c.dir.write("bedres", text);
        c.disturb();
        const auto before = c.state();
        EXPECT_EQ(c.read(), -1) << k.name;
        const auto after = c.state();
        EXPECT_EQ(after, before) << k.name;
        EXPECT_NE(c.dir.read("boogie").find("Error in reading bedres file: "), std::string::npos) << k.name;
        EXPECT_NE(c.dir.read("boogie").find(k.logged), std::string::npos) << k.name << "\n" << c.dir.read("boogie");
    }
}

TEST(BedResult, MissingFileChangesNothing) {
    BedCase c;
    const auto before = c.state();
    EXPECT_EQ(c.read(), 1);
    EXPECT_EQ(c.state(), before);
    EXPECT_EQ(c.dir.read("boogie"), "Have not used 'bedres' file\n");
}

// The names: "bedres.t", the partition name, and the numbered series with interim results.
TEST(BedResult, FileNamesAndFullDisk) {
    struct Case {
        int interval, mpi;
        std::vector<const char*> names;
    };
    for (const Case& k : {Case{0, 0, {"bedres.t", "bedres.t"}}, Case{0, 2, {"bedres.mpi2.t"}},
                          Case{5, 0, {"bedres.0000", "bedres.0001"}}, Case{5, 2, {"bedres.mpi2.0000"}}}) {
        BedCase c;
        c.m.par.ResultInterval = k.interval;
        c.m.par.MpiNumber = k.mpi;
        for (const char* name : k.names) {
            ASSERT_FALSE(c.write());
            EXPECT_TRUE(c.dir.exists(name)) << name;
        }
    }
    BedCase c;
    std::filesystem::create_symlink("/dev/full", c.dir.path() / "bedres.t");
    EXPECT_EQ(c.write(), -3);
    EXPECT_EQ(c.m.run.StatusText.get(), "cannot write file 'bedres.t' ");
}

}  // namespace
}  // namespace vemto
