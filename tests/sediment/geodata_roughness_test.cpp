// The bed roughness of block 1 from the measured bed points: the mean distance from the bed
// plane, F 295, the diffusion into columns without points, and "bedrough.new" read back.
#include <gtest/gtest.h>

#include "flow/flow_fixture.h"
#include "grid/bed_files.h"
#include "sediment/geodata_roughness.h"

namespace vemto {
namespace {

using test::FlowCase;

// 5 x 4 columns of spacing 1; measured points in column (2, 2) 0.1 m above and below the bed, in
// column (4, 3) on the bed, and one point outside the grid.
struct RoughBed : FlowCase {
    RoughBed() : FlowCase(5, 4, 1) {
        Array2<double>& k = m.grid.GridRoughness;
        if (!k.allocated()) k.allocate(0, m.par.NoGridLinesI + 1, 0, m.par.NoGridLinesJ + 1);
        const int c = cell(2, 2), d = cell(4, 3);
        const double bed = m.grid.Czcenter[c] - m.grid.Ckdist[c];
        add(m.grid.Cxcenter[c] - 0.2, m.grid.Cycenter[c], bed + 0.1);
        add(m.grid.Cxcenter[c] + 0.2, m.grid.Cycenter[c] + 0.1, bed - 0.1);
        add(m.grid.Cxcenter[d], m.grid.Cycenter[d], m.grid.Czcenter[d] - m.grid.Ckdist[d]);
        add(100.0, 100.0, 5.0);
    }
    int cell(int i, int j) const { return static_cast<int>(m.grid.GridZ(i, j, 0)); }
    void add(double x, double y, double z) {
        InputState& in = m.input;
        in.GeodataX.push_back(x);
        in.GeodataY.push_back(y);
        in.GeodataZ.push_back(z);
        in.NoGeodataPoints = static_cast<int>(in.GeodataX.size());
    }
    double k(int i, int j) const { return m.grid.Croughness[cell(i, j)]; }
};

TEST(BedRoughnessFromGeodata, EstimatesDiffusionAndFile) {
    RoughBed f;
    ASSERT_EQ(BedRoughnessFromGeodata(f.m), 1);
    EXPECT_NEAR(f.k(2, 2), 0.1, 1e-9);
    EXPECT_NEAR(f.k(4, 3), 0.0, 1e-15);  // held by the large central coefficient
    // Columns without points lie between the held estimates.
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 4; ++j) {
            EXPECT_GE(f.k(i, j), 0.0);
            EXPECT_LE(f.k(i, j), 0.1 + 1e-9);
        }
    EXPECT_GT(f.k(1, 1), 0.0);
    EXPECT_LT(f.k(5, 4), f.k(1, 1));
    EXPECT_EQ(f.m.grid.GridRoughness(3, 2), f.k(3, 2));
    // The file read back as "bedrough" gives the same roughness (six decimals).
    const std::string written = f.dir.read("bedrough.new");
    EXPECT_EQ(written.substr(0, 13), format("B 1 1 %lf\n", f.k(1, 1)).substr(0, 13));
    f.dir.write("bedrough", written);
    std::vector<double> before;
    for (int i = 2; i <= 5; ++i)
        for (int j = 2; j <= 4; ++j) before.push_back(f.m.grid.GridRoughness(i, j));
    f.m.grid.GridRoughness.fill(0.0);
    ASSERT_FALSE(test::endCodeOf(f.m, ReadBedrough));
    std::size_t n = 0;
    for (int i = 2; i <= 5; ++i)
        for (int j = 2; j <= 4; ++j) EXPECT_NEAR(f.m.grid.GridRoughness(i, j), before[n++], 5e-7);
}

TEST(BedRoughnessFromGeodata, FactorDoublesAndNoPointsDoNothing) {
    RoughBed f;
    f.m.par.GeodataRoughnessFactor = 2.0;
    ASSERT_EQ(BedRoughnessFromGeodata(f.m), 1);
    EXPECT_NEAR(f.k(2, 2), 0.2, 1e-9);
    FlowCase none(2, 2, 1);
    EXPECT_EQ(BedRoughnessFromGeodata(none.m), 0);
    EXPECT_EQ(none.dir.read("bedrough.new"), "");
}

// One measured cross-section: every point at the x of column 3's centre, four a column 0.05 m above
// and below the bed. The buckets of points that share one x hold them all, and each column of the
// section gets the mean distance of its points; cells off the section take none of them.
TEST(BedRoughnessFromGeodata, OneCrossSectionAtOneX) {
    FlowCase f(5, 4, 1);
    Array2<double>& grid = f.m.grid.GridRoughness;
    if (!grid.allocated()) grid.allocate(0, f.m.par.NoGridLinesI + 1, 0, f.m.par.NoGridLinesJ + 1);
    const auto cell = [&](int i, int j) { return static_cast<int>(f.m.grid.GridZ(i, j, 0)); };
    InputState& in = f.m.input;
    const double x = f.m.grid.Cxcenter[cell(3, 1)];
    for (int j = 1; j <= 4; ++j) {
        const int c = cell(3, j);
        const double bed = f.m.grid.Czcenter[c] - f.m.grid.Ckdist[c];
        for (int k = 0; k < 4; ++k) {
            in.GeodataX.push_back(x);
            in.GeodataY.push_back(f.m.grid.Cycenter[c] - 0.3 + 0.2 * k);
            in.GeodataZ.push_back(bed + (k % 2 == 0 ? 0.05 : -0.05) * j);
        }
    }
    in.NoGeodataPoints = static_cast<int>(in.GeodataX.size());
    ASSERT_EQ(BedRoughnessFromGeodata(f.m), 1);
    for (int j = 1; j <= 4; ++j) EXPECT_NEAR(f.m.grid.Croughness[cell(3, j)], 0.05 * j, 1e-9) << j;
    // The other columns lie between the held values of the section.
    for (int i : {1, 2, 4, 5})
        for (int j = 1; j <= 4; ++j) {
            EXPECT_GT(f.m.grid.Croughness[cell(i, j)], 0.05 - 1e-9) << i << " " << j;
            EXPECT_LT(f.m.grid.Croughness[cell(i, j)], 0.2 + 1e-9) << i << " " << j;
        }
}

}  // namespace
}  // namespace vemto
