#include "views/map_values.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/model.h"
#include "views/view_state.h"

namespace vemto {
namespace {

// Two water columns: cells 1 (bottom), 2, 3 (top) of column 1 and the one-cell column of cell 4.
// Cell c has Ckdist 0.5 (1 m high), Cu = c, Cv = 0, Ckinen = 0.1 c.
struct Columns {
    Model m;
    DisplayState d;
    Columns() {
        Grid& g = m.grid;
        g.NoCells = 4;
        for (auto* a : {&g.Ccellt, &g.Ccellb, &g.Cbedcell, &g.Csurfb}) a->allocate(0, 4);
        g.Ccellt[1] = 2, g.Ccellt[2] = 3;
        g.Ccellb[2] = 1, g.Ccellb[3] = 2;
        g.Cbedcell[1] = g.Cbedcell[2] = g.Cbedcell[3] = 1, g.Cbedcell[4] = 2;
        for (auto* a : {&g.Ckdist, &g.Croughness}) a->allocate(0, 4);
        for (auto* a : {&m.flow.Cu, &m.flow.Cv, &m.flow.Ckinen, &m.flow.Cw}) a->allocate(0, 4);
        for (int c = 1; c <= 4; ++c) {
            g.Ckdist[c] = 0.5;
            m.flow.Cu[c] = c;
            m.flow.Ckinen[c] = 0.1 * c;
            g.Croughness[c] = 0.01 * c;
        }
    }
    double at(char letter, int c) { return MapCellValue(m, d, letter, c); }
};

TEST(MapValues, ColumnLettersOnHandBuiltColumns) {
    Columns t;
    const double sp4 = 4;
    struct Case {
        char letter;
        int cell;
        double want;
    } cases[] = {
        // One-cell column: i 1, C 0, F and A from its single cell.
        {'i', 4, 1}, {'C', 4, 0}, {'F', 4, sp4 / (std::sqrt(9.81 * 1.0) + 1e-20)}, {'A', 4, 1.0 * sp4 * 1e6 / (1 + 1e-20)},
        // Column letters do not depend on the cell handed in.
        {'A', 1, 3.0 * (6 * 1e6 / (3 + 1e-20))}, {'A', 3, 3.0 * (6 * 1e6 / (3 + 1e-20))},
        {'D', 2, (0.5 * 6) / (1.5 + 1e-20)}, {'F', 3, 6 / (3 * std::sqrt(9.81 * 3) + 1e-20)},
        // c and the cells above it.
        {'i', 1, 3}, {'i', 2, 2}, {'J', 1, 0.3}, {'J', 3, 0.3}, {'h', 2, 0.02 / (2 + 1e-20)}, {'h', 3, 0.03 / (1 + 1e-20)},
        // Bottom cells only.
        {'m', 1, 300 * 0.1}, {'m', 2, 0}, {'m', 4, 300 * 0.4},
        {'u', 3, 3}, {'k', 2, 0.2}, {'r', 1, 0.01},
        // No formula, and arrays that do not exist.
        {'X', 1, 0}, {'Y', 2, 0}, {'o', 3, 0}, {'^', 1, 0}, {'p', 1, 0}, {'G', 1, 0}, {'T', 1, 0},
        // No NoGridLinesK variant of the contrast.
        {'x', 3, 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(t.at(c.letter, c.cell), c.want) << c.letter << " " << c.cell;

    // Secondary current: bottom flowing east, top north-east: asin(sin 45 deg) in map degrees.
    t.m.flow.Cv[3] = 3;
    EXPECT_NEAR(t.at('C', 2), 45.0 * 3.141592653589793 / 3.1415, 1e-9);
    // J never goes below 0.
    for (int c = 1; c <= 3; ++c) t.m.flow.Ckinen[c] = -1;
    EXPECT_EQ(t.at('J', 1), 0);
    // Bed slope from the bottom surface's vertical distance.
    t.m.grid.Csurfb[1] = 2;
    t.m.grid.FdistZ.allocate(0, 2);
    t.m.grid.FdistZ[2] = 0.5;
    EXPECT_DOUBLE_EQ(t.at('B', 3), std::acos(0.5) * kMapDegrees);
}

TEST(MapValues, BedLettersAndTheSieveInterpolation) {
    Columns t;
    Model& m = t.m;
    m.par.NoSizes = 3;
    m.par.SedDiameter[1] = 0.001, m.par.SedDiameter[2] = 0.002, m.par.SedDiameter[3] = 0.004;
    m.bed.BSedDistrib.allocate(0, 1, 0, 3, 0, 2);
    // Layer 1 of bed cell 1: fractions 0.2, 0.3, 0.5 of sizes 1..3; thickness 0.7. Layer 0: 0.25.
    m.bed.BSedDistrib(1, 1, 1) = 0.2, m.bed.BSedDistrib(1, 2, 1) = 0.3, m.bed.BSedDistrib(1, 3, 1) = 0.5;
    m.bed.BSedDistrib(1, 0, 1) = 0.7, m.bed.BSedDistrib(0, 0, 1) = 0.25;
    t.d.PlotBedLayer = 1;
    t.d.PlotSize = 2;
    EXPECT_EQ(t.at('f', 2), 0.3);
    EXPECT_EQ(t.at('L', 3), 0.7);
    m.par.NoBedLayers = 2;
    EXPECT_EQ(t.at('l', 1), 0.95);
    m.par.NoBedLayers = 0;
    EXPECT_EQ(t.at('l', 1), 0);
    t.d.PlotSize = 9;  // clamped to the last size
    EXPECT_EQ(t.at('f', 1), 0.5);

    struct Case {
        double p, want;
    } sieve[] = {
        {0.2, 0.004},                                       // below half of size 3's fraction
        {0.99, 0.001},                                      // above the whole sum
        {0.25, 0.004},                                      // at the middle of size 3: not past it
        {0.4, 0.625 * 0.004 + 0.375 * 0.002},               // S 0.65 at size 2: t = 2 (0.65 - 0.4) / 0.8
        {0.5, 0.375 * 0.004 + 0.625 * 0.002},               // t = 2 (0.65 - 0.5) / 0.8
    };
    for (const Case& c : sieve) {
        t.d.PlotSieveFraction = c.p;
        EXPECT_NEAR(t.at('a', 1), c.want, 1e-15) << c.p;
    }
    m.par.NoSizes = 1;
    t.d.PlotSieveFraction = 0.99;
    EXPECT_EQ(t.at('a', 1), 0.001);

    // Angle of repose by mode; mode 1 of a zero factor is the atan of an infinity.
    m.bed.BshieldsUp.allocate(0, 2);
    m.bed.BslopeLimiter.allocate(0, 2);
    m.bed.BslopeLimiter[1] = 0.6;
    m.out.ShieldsDisplayMode = 1;
    EXPECT_DOUBLE_EQ(t.at('S', 1), 0.5 * 3.141592653589793 * kMapDegrees);
    m.out.ShieldsDisplayMode = 3;
    EXPECT_EQ(t.at('S', 1), 0.6);
    m.out.ShieldsDisplayMode = 5;
    EXPECT_EQ(t.at('S', 1), 0);
}

TEST(MapValues, ComponentsContrastGridPointsAndTheShownCells) {
    Columns t;
    Model& m = t.m;
    m.par.NoComponents = 2;
    m.wq.Ccomponent.allocate(0, 1, 0, 4);
    for (int c = 1; c <= 4; ++c) m.wq.Ccomponent(0, c) = c, m.wq.Ccomponent(1, c) = 10 * c;
    t.d.PlotWQComponent = 7;  // clamped to the last component
    EXPECT_EQ(t.at('q', 2), 20);
    m.par.NoGridLinesK = 12;  // T = 3, T1 = 2, T2 = 1, T3 past the bottom: cell 0
    EXPECT_DOUBLE_EQ(t.at('x', 1), -0.222 * 3 - 0.639 * 2 + 0.444 * 1 + 0.417 * 0);
    m.par.NoGridLinesK = 20;
    EXPECT_DOUBLE_EQ(t.at('x', 4), 0);  // the top cell is not used; all below is cell 0

    m.par.NoGridLinesK = 4;  // a full column holds 3 cells
    m.grid.GridZ.allocate(0, 1, 0, 1, 0, 4);
    m.grid.GridPointFields.allocate(0, 6, 0, 1, 0, 1);
    m.grid.GridZ(1, 1, 1) = 2, m.grid.GridZ(1, 1, 4) = 5;
    m.grid.GridPointFields(3, 1, 1) = 0.5, m.grid.GridPointFields(1, 1, 1) = -0.1, m.grid.GridPointFields(6, 1, 1) = 7;
    struct Case {
        char letter;
        double want;
    } points[] = {{'z', 2}, {'v', 5}, {'y', 3}, {'t', 1.5}, {'s', -0.1}, {'M', 7}, {'u', 0}};
    for (const Case& c : points) EXPECT_EQ(MapGridPointValue(m, c.letter, 1, 1), c.want) << c.letter;
    EXPECT_EQ(MapGridPointValue(m, 'z', 5, 1), 0);  // outside the arrays
    EXPECT_TRUE(isGridPointLetter('M'));
    EXPECT_FALSE(isGridPointLetter('u'));

    // The two conventions show neighbouring cells for the same level in a full column.
    struct Level {
        int level, square, contour;
    } levels[] = {{1, 1, 1}, {2, 2, 1}, {3, 3, 2}, {4, 3, 3}, {9, 3, 3}};
    for (const Level& l : levels) {
        EXPECT_EQ(squareShownCell(m, 1, l.level), l.square) << l.level;
        EXPECT_EQ(contourShownCell(m, 3, l.level), l.contour) << l.level;
    }
    EXPECT_EQ(contourShownCell(m, 4, 2), 4);  // a one-cell column
}

}  // namespace
}  // namespace vemto
