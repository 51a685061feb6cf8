// Bed-slope transport on a tilted bed and the cohesion of the bed layers from F 385 and the file
// "cohesion".
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sediment/bed_slope_transport.h"
#include "sediment/cohesion.h"
#include "sediment/sediment_fixture.h"

namespace vemto {
namespace {

using test::SedimentCase;
using test::sizes;

// 3 x 3 columns of one cell, flow along x, the bed falling towards -y by `slope` (sine).
struct SlopeCase : SedimentCase {
    explicit SlopeCase(double slope) : SedimentCase(3, 3, 1, sizes({0.0005})) {
        flow(1.0, 0.0, 1.0);
        for (int c = 1; c <= m.grid.NoCells; ++c) {
            const int f = m.grid.Csurfb[c];
            m.grid.FbedVecX[f] = 0.0;
            m.grid.FbedVecY[f] = -slope;
            m.grid.FdistZ[f] = std::sqrt(1.0 - slope * slope);
            m.sed.Cconc(1, c) = 0.01;
        }
    }
    std::vector<double> run() {
        std::vector<double> source(static_cast<std::size_t>(m.grid.NoCells + 1), 0.0);
        ComputeBedSlopeTransport(m, 1, source.data());
        return source;
    }
};

TEST(BedSlopeTransport, FeedsTheDownslopeNeighbourOnly) {
    SlopeCase s(0.2);
    // Only the centre column has bed material in layer 0.
    for (int b = 1; b <= s.m.grid.NoBedCells; ++b)
        if (b != s.column(2, 2)) s.m.bed.BSedDistrib(0, 1, b) = 0.0;
    const std::vector<double> q = s.run();
    const double r = 300.0 * s.m.flow.Ckinen[1] / (0.047 * 9810.0 * 1.65 * 0.0005);
    const double moved = 1000.0 * 0.6 / std::sqrt(r) * 0.2 * 0.01;  // face area 1, speed 1
    const int centre = s.cell(2, 2), south = s.cell(2, 1);
    EXPECT_NEAR(q[static_cast<std::size_t>(centre)], -moved, 1e-12);
    EXPECT_NEAR(q[static_cast<std::size_t>(south)], moved, 1e-12);
    for (int c = 1; c <= s.m.grid.NoCells; ++c) {
        if (c == centre || c == south) continue;
        EXPECT_EQ(q[static_cast<std::size_t>(c)], 0.0) << c;
    }
}

TEST(BedSlopeTransport, SumsToZeroAndNeedsSlopeAndShear) {
    SlopeCase s(0.3);
    s.flow(0.7, 0.4, 2.0);
    double sum = 0.0, moved = 0.0;
    for (double v : s.run()) {
        sum += v;
        moved += std::fabs(v);
    }
    EXPECT_GT(moved, 0.0);
    EXPECT_NEAR(sum, 0.0, 1e-15 * moved);
    SlopeCase flat(0.0);
    for (double v : flat.run()) EXPECT_EQ(v, 0.0);
    SlopeCase still(0.3);
    still.flow(1.0, 0.0, 0.0);
    for (double v : still.run()) EXPECT_EQ(v, 0.0);
}

TEST(Cohesion, UniformValueAndFile) {
    auto option = [](int o) {
        return [o](Parameters& p) {
            p.CohesionOption = o;
            p.CohesionParam = 500.0;
        };
    };
    SedimentCase uniform(4, 4, 1, option(1));
    uniform.dir.write("cohesion", "3 4 200 100\n");
    ReadCohesion(uniform.m);
    for (int b = 1; b <= 16; ++b)
        for (int l = 0; l <= 1; ++l) EXPECT_EQ(uniform.m.bed.Bcohesion(l, b), 500.0);

    SedimentCase file(4, 4, 1, option(2));
    file.dir.write("cohesion", "3 4 200 100\n9 9 1 1\n2 2 7 8\nx\n1 1 5 5\n");
    ReadCohesion(file.m);
    const auto& C = file.m.bed.Bcohesion;
    EXPECT_EQ(C(1, file.column(3, 4)), 200.0);
    EXPECT_EQ(C(0, file.column(3, 4)), 100.0);
    EXPECT_EQ(C(1, file.column(2, 2)), 7.0);
    // Columns not named, or named after the first malformed record, keep the F 385 value.
    EXPECT_EQ(C(1, file.column(1, 1)), 500.0);
    EXPECT_EQ(C(0, file.column(4, 3)), 500.0);
    EXPECT_EQ(file.log(),
              "Cohesion file: record 2 names column (9,9), which is outside the grid or has no bed cell; the record "
              "is skipped\n");

    SedimentCase missing(2, 2, 1, option(2));
    EXPECT_EQ(test::endCodeOf(missing.m, [](Model& m) { ReadCohesion(m); }), -20);
    EXPECT_EQ(missing.log(), "Could not open file 'cohesion'\n");
}

}  // namespace
}  // namespace vemto
