// The top-cell boundary coefficients of F 357 on single water columns of one to five cells.
#include <gtest/gtest.h>

#include <vector>

#include "flow/flow_fixture.h"
#include "solvers/surface_boundary.h"

namespace vemto {
namespace {

// Cap and Cab of the cells of one column from the bottom up after the treatment; before it every
// Cap is 10, every Cab 1, every Csource 3, and the pressures hydrostatic at 9810 Ckdist of the
// top cell (r = 1 of variant -2).
struct Column {
    std::vector<double> Cap, Cab, Csource;
    double h = 0.0;  // Ckdist of every cell
};

Column treat(int cells, int option, double q) {
    test::FlowCase fc(1, 1, cells, [&](Parameters& p) {
        p.TopBoundaryOption = option;
        p.TopBoundaryCoefficient = q;
    });
    Model& m = fc.m;
    const int n = m.grid.NoCells;
    fc.fill(m.eq.Cap, [](int) { return 10.0; });
    fc.fill(m.eq.Cab, [](int) { return 1.0; });
    fc.fill(m.eq.Csource, [](int) { return 3.0; });
    fc.fill(m.flow.Cpres, [&](int c) { return 9810.0 * m.grid.Ckdist[c]; });
    SurfaceBoundaryCoefficients(m, 1, n);
    Column col;
    col.h = m.grid.Ckdist[1];
    int c = 1;
    while (m.grid.Ccellb[c] > 0) c = m.grid.Ccellb[c];
    for (; c > 0; c = m.grid.Ccellt[c]) {
        col.Cap.push_back(m.eq.Cap[c]);
        col.Cab.push_back(m.eq.Cab[c]);
        col.Csource.push_back(m.eq.Csource[c]);
    }
    return col;
}

TEST(SurfaceBoundaryCoefficients, VariantsOfTheTopCells) {
    const double q = 6.0;
    struct Case {
        int cells, option;
        std::vector<double> Cap, Cab, Csource;  // bottom up
    };
    const double third = 1e20 / 3.0;  // equal heights: h / 3h
    const Case cases[] = {
        // 0: the top value at a third of the value below; a column of one cell stays.
        {1, 0, {10}, {1}, {3}},
        {3, 0, {10, 10, 1e20}, {1, 1, third}, {3, 3, 3}},
        // -3: as 0, and the top cell's source goes to the cell below as well.
        {3, -3, {10, 10, 1e20}, {1, 1, third}, {3, 6, 3}},
        // 2: the top two cells, never the two lowest.
        {5, 2, {10, 10, 10, 10 + q, 10 + q}, {1, 1, 1, 1 + 3 * q / 5, 1 + q / 3}, {3, 3, 3, 3, 3}},
        {3, 2, {10, 10, 10 + q}, {1, 1, 1 + q / 3}, {3, 3, 3}},
        {2, 2, {10, 10}, {1, 1}, {3, 3}},
        // -2 at hydrostatic pressure (r = 1): Cap (1 + q), Cab + q/3 of the new Cap.
        {2, -2, {10, 10 * (1 + q)}, {1, 1 + 0.3333333333 * q * 10 * (1 + q)}, {3, 3}},
        // -1 and -5: nothing.
        {3, -1, {10, 10, 10}, {1, 1, 1}, {3, 3, 3}},
        {3, -5, {10, 10, 10}, {1, 1, 1}, {3, 3, 3}},
    };
    for (const Case& k : cases) {
        const Column col = treat(k.cells, k.option, q);
        ASSERT_EQ(col.Cap.size(), k.Cap.size());
        for (std::size_t c = 0; c < k.Cap.size(); ++c) {
            EXPECT_DOUBLE_EQ(col.Cap[c], k.Cap[c]) << "F 357 " << k.option << ", " << k.cells << " cells, cell " << c;
            EXPECT_DOUBLE_EQ(col.Cab[c], k.Cab[c]) << "F 357 " << k.option << ", " << k.cells << " cells, cell " << c;
            EXPECT_DOUBLE_EQ(col.Csource[c], k.Csource[c]) << "F 357 " << k.option << ", cell " << c;
        }
    }
}

}  // namespace
}  // namespace vemto
