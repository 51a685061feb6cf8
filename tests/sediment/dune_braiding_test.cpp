// The dune output along a longitudinal section (crest spacing, migration, the flat bed) and the
// braiding indices and sinuosity of the cross-sections of block 1.
#include <gtest/gtest.h>

#include <string>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "flow/flow_fixture.h"
#include "sediment/dune_braiding.h"

namespace vemto {
namespace {

using test::FlowCase;

std::vector<double> lastLine(const std::string& text) {
    std::istringstream in(text.substr(text.rfind('\n', text.size() - 2) + 1));
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    return v;
}

// Section j = 1 over grid lines 1..36 of a 40 x 3 grid, half width 2, every 10 steps of 1 s.
struct DuneSection : FlowCase {
    DuneSection() : FlowCase(40, 3, 1) {
        m.par.DuneSection = {0, 10, 1, 36, 1, 2};
        m.par.TimeStep = 1.0;
        for (int i = 0; i <= 40; ++i) {
            m.grid.GridX(i, 1) = i;
            m.grid.GridPointFields(0, i, 1) = 0.0;
        }
    }
    // A sine bed of wavelength 8 grid lines with crests at i = 2 + shift + 8 n.
    void sine(int shift) {
        const double pi = std::acos(-1.0);
        for (int i = 0; i <= 40; ++i) m.grid.GridZ(i, 1, 1) = 0.1 * std::sin(2.0 * pi * (i - shift) / 8.0);
    }
};

// Xm is the wavelength; the first crest only starts the spacing. Shifted by one grid line, each
// of the five crests finds its successor one metre on: D = 5 over L = 4 spacings.
TEST(WriteDune, CrestSpacingAndMigration) {
    DuneSection f;
    f.sine(0);
    ASSERT_FALSE(test::endCodeOf(f.m, WriteDune));
    std::vector<double> v = lastLine(f.dir.read("dune"));
    ASSERT_EQ(v.size(), 5u);
    EXPECT_NEAR(v[3], 8.0, 1e-6);
    EXPECT_EQ(v[4], 0.0);
    f.sine(1);
    ASSERT_FALSE(test::endCodeOf(f.m, WriteDune));
    v = lastLine(f.dir.read("dune"));
    EXPECT_NEAR(v[4], 5.0 / 4.0 / 10.0, 1e-6);
    EXPECT_EQ(f.dir.read("dune").substr(0, 41), "Time,     dh,       dz,       dx,      U\n");
}

TEST(WriteDune, FlatBedIsAllTroughAndTooLongSectionIsRefused) {
    DuneSection f;
    for (int i = 0; i <= 40; ++i) f.m.grid.GridZ(i, 1, 1) = 0.0;
    ASSERT_FALSE(test::endCodeOf(f.m, WriteDune));
    for (int flag : f.m.morph.DuneFlag) EXPECT_EQ(flag, -1);
    EXPECT_EQ(lastLine(f.dir.read("dune"))[3], 0.0);
    DuneSection g;
    g.m.par.DuneSection = {0, 10, 1, 5002, 1, 2};
    EXPECT_EQ(test::endCodeOf(g.m, WriteDune), -1);
    EXPECT_EQ(g.dir.read("boogie"), "Error in F 370 data set. Recompile if the section has more than 5000 cells\n");
}

// A cross-section wet over j = 3..9 and 12..13 counts one channel of at least R = 4 columns; the
// thalweg along the lowest column of every section is straight: sinuosity 1.
TEST(WriteBraidedThalweg, ChannelsAndSinuosity) {
    FlowCase f(3, 14, 1);
    Grid& g = f.m.grid;
    const int K = f.m.par.NoGridLinesK;
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 14; ++j) {
            const bool wet = (j >= 3 && j <= 8) || j == 12;
            g.GridZ(i, j, K) = g.GridZ(i, j, 1) + (wet ? 1.0 : 0.0);
        }
    for (int i = 1; i <= 3; ++i) {
        const int c = static_cast<int>(g.GridZ(i, 5, 0));
        g.Czcenter[c] -= 0.5;
    }
    f.m.par.BraidedParams = BraidedParamSet{2, 0.001, 0.1, 4};
    ASSERT_FALSE(test::endCodeOf(f.m, WriteBraidedThalweg));
    const std::vector<double> v = lastLine(f.dir.read("braided"));
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[4], 1.0);  // depth channels per section
    EXPECT_EQ(v[3], 1.0);  // every column has cells: one channel
    EXPECT_EQ(v[1], 0.0);  // no turbulence
    EXPECT_NEAR(v[5], 1.0, 1e-12);
    // i0 beyond the block: no section, the means are 0.
    f.m.par.BraidedParams.value1 = 9;
    ASSERT_FALSE(test::endCodeOf(f.m, WriteBraidedThalweg));
    EXPECT_EQ(lastLine(f.dir.read("braided")), (std::vector<double>{0, 0, 0, 0, 0, 0}));
}

// A "braided" or "thalweg" that cannot be opened (a folder by its name) ends the run with -1 and the
// line of the start-up check with the system's reason; a row that cannot be written (a link to
// /dev/full) ends it with -3, naming the file and the system's reason.
TEST(WriteBraidedThalweg, AFileNotOpenedOrARowNotWrittenInFullEndsTheRun) {
    struct Case {
        const char* name;
        bool full;
        int code;
        std::string line;
    };
    const Case cases[] = {
        {"braided", false, -1, "Error in opening braided file: Is a directory\n\n"},
        {"thalweg", false, -1, "Error in opening thalweg file: Is a directory\n\n"},
        {"braided", true, -3, "Error: could not write the whole file 'braided': No space left on device\n"},
        {"thalweg", true, -3, "Error: could not write the whole file 'thalweg': No space left on device\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.full ? " full" : " a folder"));
        FlowCase f(3, 14, 1);
        f.m.par.BraidedParams = BraidedParamSet{2, 0.001, 0.1, 4};
        f.m.par.ThalwegOutput = 1;
        if (c.full) std::filesystem::create_symlink("/dev/full", f.dir.path() / c.name);
        else std::filesystem::create_directory(f.dir.path() / c.name);
        EXPECT_EQ(test::endCodeOf(f.m, WriteBraidedThalweg), c.code);
        EXPECT_EQ(f.dir.read("boogie"), c.line);
    }
}

}  // namespace
}  // namespace vemto
