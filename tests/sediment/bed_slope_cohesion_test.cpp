// Bed-slope transport on a tilted bed and the cohesion of the bed layers from F 385 and the file
// "cohesion".
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/model.h"
#include "sediment/bed_slope_transport.h"
#include "sediment/cohesion.h"
#include "sediment/sediment_fixture.h"

namespace vemto {
namespace {

using test::SedimentCase;
using test::sizes;

// 3 x 3 columns of one cell, flow along x, the bed falling towards -y by `slope` (sine).
struct SlopeCase : SedimentCase {
    explicit SlopeCase(double slope, const std::vector<double>& d = {0.0005}, int method = 0)
        : SedimentCase(3, 3, 1, [d, method](Parameters& p) {
              sizes(d)(p);
              p.TransientSediment = method;
          }) {
        flow(1.0, 0.0, 1.0);
        for (int c = 1; c <= m.grid.NoCells; ++c) {
            const int f = m.grid.Csurfb[c];
            m.grid.FbedVecX[f] = 0.0;
            m.grid.FbedVecY[f] = -slope;
            m.grid.FdistZ[f] = std::sqrt(1.0 - slope * slope);
            for (int k = 1; k <= m.par.NoSizes; ++k) m.sed.Cconc(k, c) = 0.01;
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

// The loop's call adds to the source that the equation of the size reads, over the bed cells of
// the sediment range: Csource with one size (F 37 1 or 2), the size's row of Csources with several
// sizes or with F 37 = 3.
TEST(BedSlopeTransport, TheLoopsCallFeedsTheEquationOfTheSize) {
    struct Case {
        std::vector<double> d;
        int method, size;
        bool single;  // Csource, else Csources row `size`
    };
    for (const Case& c : {Case{{0.0005}, 2, 1, true}, Case{{0.0005}, 1, 1, true}, Case{{0.0005}, 3, 1, false},
                          Case{{0.0006, 0.0005}, 2, 2, false}, Case{{0.0006, 0.0005}, 3, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.d.size() << " sizes, F 37 " << c.method << ", size " << c.size);
        SlopeCase s(0.2, c.d, c.method);
        Model& m = s.m;
        if (!c.single) {
            ASSERT_TRUE(m.eq.Csources.contains(m.par.NoSizes, m.grid.NoCells));
        }
        const int rows = m.eq.Csources.allocated() ? m.eq.Csources.hi1() : -1;
        for (int x = 0; x <= m.grid.NoCells; ++x) {
            m.eq.Csource[x] = 0.0;
            for (int k = 0; k <= rows; ++k) m.eq.Csources(k, x) = 0.0;
        }
        // Only the centre column is in the range (as F 188 gives it), though every column has bed.
        m.sed.FirstBedCell = m.sed.LastBedCell = s.column(2, 2);
        ComputeBedSlopeTransport(m, c.size);
        const int centre = s.cell(2, 2), south = s.cell(2, 1);
        for (int k = 0; k <= rows; ++k)
            for (int x = 1; x <= m.grid.NoCells; ++x) {
                const bool written = !c.single && k == c.size && (x == centre || x == south);
                if (!written) {
                    EXPECT_EQ(m.eq.Csources(k, x), 0.0) << k << " " << x;
                }
            }
        for (int x = 1; x <= m.grid.NoCells; ++x) {
            const double v = c.single ? m.eq.Csource[x] : m.eq.Csources(c.size, x);
            const double given = -(c.single ? m.eq.Csource[centre] : m.eq.Csources(c.size, centre));
            if (x == centre) {
                EXPECT_LT(v, 0.0);
            } else if (x == south) {
                EXPECT_NEAR(v, given, 1e-15);
            } else {
                EXPECT_EQ(v, 0.0) << x;
            }
            if (!c.single) {
                EXPECT_EQ(m.eq.Csource[x], 0.0) << x;
            }
        }
    }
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
