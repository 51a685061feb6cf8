#include "grid/cell_gradient.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "grid/channel_fixture.h"
#include "grid/geometry.h"

namespace vemto {
namespace {

struct GradientCase {
    test::ScratchDir dir;
    Model m;
    std::vector<double> field;

    GradientCase(int ci, int cj, const std::function<int(int, int)>& cellsOf, double depth, double dx, double dy) {
        test::prepareModel(m, dir, test::GridSize{ci + 2, cj + 2, 7, 400, 800, 800});
        EXPECT_TRUE(test::buildChannel(m, ci, cj, cellsOf, [depth](int, int) { return depth; }, dx, dy));
        EXPECT_EQ(test::endCodeOf(m, [](Model& x) { metric(x); }), std::nullopt);
        field.assign(static_cast<std::size_t>(m.grid.NoCells) + 1, 0.0);
    }
    void fill(const std::function<double(double, double, double)>& f) {
        const Grid& g = m.grid;
        for (int c = 1; c <= g.NoCells; ++c)
            field[static_cast<std::size_t>(c)] = f(g.Cxcenter[c], g.Cycenter[c], g.Czcenter[c]);
    }
    double gradient(int direction, int c) const { return ComputeCellGradient(m, field.data(), direction, c); }
    double at(int c, int n) const { return InterpolateAtCellLevel(m, field.data(), c, n); }
};

TEST(CellGradient, LinearFieldIsDifferentiatedExactlyInEveryCell) {
    // 3 x 3 columns of 2 m x 0.5 m, 4 cells of 0.75 m: interior, side, top and bottom cells.
    GradientCase t(3, 3, [](int, int) { return 4; }, 3.0, 2.0, 0.5);
    t.fill([](double x, double y, double z) { return 1.0 + 2.0 * x - 3.0 * y + 0.5 * z; });
    for (int c = 1; c <= t.m.grid.NoCells; ++c) {
        EXPECT_NEAR(t.gradient(1, c), 2.0, 1e-9) << c;
        EXPECT_NEAR(t.gradient(2, c), -3.0, 1e-9) << c;
        EXPECT_NEAR(t.gradient(3, c), 0.5, 1e-9) << c;
        EXPECT_EQ(t.gradient(4, c), 0.0);
        EXPECT_EQ(t.gradient(0, c), 0.0);
    }
}

TEST(CellGradient, ValueAtACellsLevelInAColumnOfOtherCells) {
    // Column 1 has 4 cells of 1 m (centres -3.5 .. -0.5), column 3 two cells of 2 m (centres -3
    // and -1, half heights 1); column 2 between them is dry. A field linear in z is found exactly
    // at every level, by interpolation inside column 3 and extrapolation beyond its end centres
    // when the walk starts from the other cell; from the end cell itself it is that cell's value.
    GradientCase t(3, 1, [](int i, int) { return i == 1 ? 4 : i == 3 ? 2 : 0; }, 4.0, 1.0, 1.0);
    t.fill([](double, double, double z) { return 10.0 + 2.0 * z; });
    const Grid& g = t.m.grid;
    const std::vector<int> other = {test::cellOf(t.m, 3, 1, 1), test::cellOf(t.m, 3, 1, 2)};
    ASSERT_NEAR(g.Czcenter[other[0]], -3.0, 1e-12);
    for (int q = 1; q <= 4; ++q) {
        const int c = test::cellOf(t.m, 1, 1, q);
        for (int n : other) {
            const bool beyond = (q == 1 && n == other[0]) || (q == 4 && n == other[1]);
            EXPECT_NEAR(t.at(c, n), 10.0 + 2.0 * (beyond ? g.Czcenter[n] : g.Czcenter[c]), 1e-12) << q << " " << n;
        }
    }
    // Values 1 and 5 at the centres 1 and 3 m above the bed: at 1.5 m a quarter of the way, at
    // 2.5 m three quarters.
    t.field.assign(t.field.size(), 0.0);
    t.field[static_cast<std::size_t>(other[0])] = 1.0;
    t.field[static_cast<std::size_t>(other[1])] = 5.0;
    for (int n : other) {
        EXPECT_NEAR(t.at(test::cellOf(t.m, 1, 1, 2), n), 2.0, 1e-12);
        EXPECT_NEAR(t.at(test::cellOf(t.m, 1, 1, 3), n), 4.0, 1e-12);
    }
    // Columns at the same levels: the neighbour cell's value, from any start cell.
    GradientCase e(2, 1, [](int, int) { return 3; }, 3.0, 1.0, 1.0);
    e.fill([](double x, double, double z) { return x * x + z * z * z; });
    for (int q = 1; q <= 3; ++q)
        for (int s = 1; s <= 3; ++s)
            EXPECT_DOUBLE_EQ(e.at(test::cellOf(e.m, 1, 1, q), test::cellOf(e.m, 2, 1, s)),
                             e.field[static_cast<std::size_t>(test::cellOf(e.m, 2, 1, q))]);
}

TEST(CellGradient, MissingNeighboursAndTheBedFallback) {
    // A single column: no horizontal neighbours, a horizontal gradient of 0.
    GradientCase one(1, 1, [](int, int) { return 3; }, 3.0, 1.0, 1.0);
    one.fill([](double x, double y, double z) { return x + y + z; });
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(one.gradient(1, c), 0.0);
        EXPECT_EQ(one.gradient(2, c), 0.0);
        EXPECT_NEAR(one.gradient(3, c), 1.0, 1e-12);
    }
    // A single cell: no neighbour at all.
    GradientCase cell(1, 1, [](int, int) { return 1; }, 1.0, 1.0, 1.0);
    cell.fill([](double, double, double z) { return z; });
    EXPECT_EQ(cell.gradient(3, 1), 0.0);

    // Column 1 of 4 cells and column 3 of 2 cells, with column 2 dry between them; the lowest cell
    // of column 1 is linked to column 3's. The second cell of column 1 has no east neighbour and
    // finds column 3 through the east neighbour of its column's lowest cell, which the
    // water-column maps name: with 4 x the difference over two columns (8) and the unit areas of
    // its east and west boundary faces, the x derivative is (1 + 1) x 8 x 0.5 / 1.
    GradientCase t(3, 1, [](int i, int) { return i == 1 ? 4 : i == 3 ? 2 : 0; }, 4.0, 1.0, 1.0);
    Grid& g = t.m.grid;
    const int low = test::cellOf(t.m, 1, 1, 1);
    g.Ccelle[low] = test::cellOf(t.m, 3, 1, 1);
    for (int q = 1; q <= 4; ++q) g.Cbedcell[test::cellOf(t.m, 1, 1, q)] = 1;
    g.Bcellb[1] = low;
    t.fill([](double x, double, double z) { return 4.0 * x + z; });
    const int second = test::cellOf(t.m, 1, 1, 2);
    ASSERT_EQ(g.Ccelle[second], 0);
    EXPECT_NEAR(t.gradient(1, second), 8.0, 1e-9);
    g.Bcellb[1] = 0;  // without the water column: no neighbour column at all
    EXPECT_EQ(t.gradient(1, second), 0.0);
}

}  // namespace
}  // namespace vemto
