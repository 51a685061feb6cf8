/*
 * Checks PointInCell against two cells on the same four unit-square corners, one listed
 * counter-clockwise and one clockwise. A result of 1 is expected only for points strictly inside
 * the counter-clockwise cell. Points on the outline, points outside and every point tested against
 * the clockwise cell give 0. Before each call the fixture writes the query point into geodata
 * point 1.
 */
#include <gtest/gtest.h>

#include "model/model.h"
#include "runcontrol/model_arrays.h"
#include "solvers/point_in_cell.h"

namespace vemto {
namespace {

// Cell 1 has the unit square counter-clockwise, cell 2 the same corners clockwise.
struct Squares {
    Model m;
    Squares() {
        Grid& g = m.grid;
        // Each array is allocated from index 0 so that points 1..4 and cells 1..2 can be indexed
        // from 1. Entry 0 of x and y only pads, so x[p] lines up with point p.
        for (Array1<double>* a : {&g.Px, &g.Py}) a->allocate(0, 4);
        for (Array1<int>* a : {&g.Cpoint1, &g.Cpoint2, &g.Cpoint3, &g.Cpoint4}) a->allocate(0, 2);
        const double x[] = {0, 0, 1, 1, 0}, y[] = {0, 0, 0, 1, 1};
        for (int p = 1; p <= 4; ++p) {
            g.Px[p] = x[p];
            g.Py[p] = y[p];
        }
        g.Cpoint1[1] = 1, g.Cpoint2[1] = 2, g.Cpoint3[1] = 3, g.Cpoint4[1] = 4;
        g.Cpoint1[2] = 1, g.Cpoint2[2] = 4, g.Cpoint3[2] = 3, g.Cpoint4[2] = 2;
    }
    int test(double px, double py, int cell) {
        // Entry 0 is a placeholder; PointInCell is asked about point 1, so the query must sit at
        // index 1.
        m.input.GeodataX = {0.0, px};
        m.input.GeodataY = {0.0, py};
        return PointInCell(m, 1, cell);
    }
};

TEST(PointInCell, InsideOutsideAndOnTheOutline) {
    Squares s;
    const struct {
        double x, y;
        int ccw;
    } cases[] = {{0.5, 0.5, 1},  {0.01, 0.99, 1}, {1.0, 0.5, 0},  {0.5, 0.0, 0}, {0.0, 0.0, 0},
                 {1.0, 1.0, 0},  {1.5, 0.5, 0},   {0.5, -0.1, 0}, {-2.0, 3.0, 0}, {0.5, 1.5, 0}};
    for (const auto& c : cases) {
        // Edge points such as (1.0, 0.5) and corners such as (0, 0) and (1, 1) expect 0, so the
        // outline counts as outside.
        EXPECT_EQ(s.test(c.x, c.y, 1), c.ccw) << c.x << ", " << c.y;
        EXPECT_EQ(s.test(c.x, c.y, 2), 0) << c.x << ", " << c.y;
    }
}

}  // namespace
}  // namespace vemto
