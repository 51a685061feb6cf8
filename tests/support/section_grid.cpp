/*
 * Builds a grid of several rows, each a block of n water columns whose cell counts come from
 * depth. A row's columns lie at i = 2..n + 1 on grid row r + 1. Cells are numbered row by row,
 * column by column, from the bottom up, and east-west links are made once a row's cells exist.
 * North-south links join the rows afterwards, by cell number.
 */
#include "support/section_grid.h"

#include <algorithm>

#include "model/model.h"

namespace vemto::test {

void makeSection(Model& m, const std::vector<int>& depth, int rows) {
    Grid& g = m.grid;
    const int n = static_cast<int>(depth.size());
    // depth needs at least one entry, because its largest value is dereferenced here.
    const int maxK = *std::max_element(depth.begin(), depth.end());
    int cells = 0;
    for (int d : depth) cells += d;
    cells *= rows;
    // The grid-line counts leave one margin line on each side: three columns give NoGridLinesI =
    // 5.
    m.par.NoGridLinesI = n + 2;
    m.par.NoGridLinesJ = rows + 2;
    m.par.NoGridLinesK = maxK + 1;
    g.NoCells = cells;
    // Points cover every row, line i = 1..n + 1, level 0..maxK and side. With depth {2, 3} and one
    // row this gives 1·3·4·2 = 24.
    const int points = rows * (n + 1) * (maxK + 1) * 2;
    for (auto* a : {&g.Ccells, &g.Ccelle, &g.Ccelln, &g.Ccellw, &g.Ccellb, &g.Ccellt, &g.Csurfe, &g.Csurfw, &g.Csurfn,
                    &g.Csurfs, &g.Cpoint1, &g.Cpoint2, &g.Cpoint4, &g.Cpoint5, &g.Cpoint6, &g.Cpoint8, &g.Cbedcell})
        a->allocate(0, cells);
    for (auto* a : {&g.Czcenter, &g.Ckdist, &m.flow.Cu, &m.flow.Cv, &m.flow.Cw}) a->allocate(0, cells);
    for (auto* a : {&g.Farea, &g.FbedVecX, &g.FbedVecY}) a->allocate(0, 2 * cells);
    for (auto* a : {&g.Px, &g.Py, &g.Pz}) a->allocate(0, points);
    g.Bi.allocate(0, rows * n);
    g.Bj.allocate(0, rows * n);
    g.GridX.allocate(0, n + 2, 0, rows + 2);
    g.GridY.allocate(0, n + 2, 0, rows + 2);
    g.GridZ.allocate(0, n + 2, 0, rows + 2, 0, maxK + 2);
    // Point of grid line i (1 .. n + 1), level l, row r, side s (0 south, 1 north).
    const auto point = [&](int r, int i, int l, int s) { return (((r - 1) * (n + 1) + (i - 1)) * (maxK + 1) + l) * 2 + s + 1; };
    // Example: point(1, 1, 0, 0) = 1, point(1, 1, 0, 1) = 2 and point(1, 1, 1, 0) = 3.
    for (int r = 1; r <= rows; ++r)
        for (int i = 1; i <= n + 1; ++i)
            for (int l = 0; l <= maxK; ++l)
                for (int s = 0; s <= 1; ++s) {
                    const int p = point(r, i, l, s);
                    // x = 10(i - 1); y = r on the south side and r + 1 on the north side; z =
                    // level.
                    g.Px[p] = 10.0 * (i - 1);
                    g.Py[p] = r + s;
                    g.Pz[p] = l;
                }
    for (int j = 0; j <= rows + 2; ++j)
        for (int i = 0; i <= n + 2; ++i) {
            // Grid points run over the margins too, so i = 0 gives x = -10.
            g.GridX(i, j) = 10.0 * (i - 1);
            g.GridY(i, j) = j;
            g.GridZ(i, j, 1) = 0;
            g.GridZ(i, j, maxK + 1) = maxK;
        }
    // bottom[r][i] keeps each column's first cell, so the link loop reaches level l as bottom + l.
    int cell = 0, bed = 0;
    std::vector<std::vector<int>> bottom(static_cast<std::size_t>(rows + 1), std::vector<int>(static_cast<std::size_t>(n + 2)));
    for (int r = 1; r <= rows; ++r) {
        BlockRecord& b = g.Blocks[static_cast<std::size_t>(r)];
        b.BlockIFirst = 2;
        b.BlockILast = n + 1;
        b.BlockJFirst = b.BlockJLast = r + 1;
        b.BlockFirstCell = cell + 1;
        b.BlockShow = 1;
        for (int i = 2; i <= n + 1; ++i) {
            const int d = depth[static_cast<std::size_t>(i - 2)];
            ++bed;
            g.Bi[bed] = i;
            g.Bj[bed] = r + 1;
            bottom[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)] = cell + 1;
            // GridZ level 0 holds the column's bottom cell number.
            g.GridZ(i, r + 1, 0) = cell + 1;
            for (int l = 0; l < d; ++l) {
                ++cell;
                g.Ccellb[cell] = l > 0 ? cell - 1 : 0;
                g.Ccellt[cell] = l + 1 < d ? cell + 1 : 0;
                g.Cpoint1[cell] = point(r, i - 1, l, 0);
                g.Cpoint2[cell] = point(r, i, l, 0);
                g.Cpoint4[cell] = point(r, i - 1, l, 1);
                g.Cpoint5[cell] = point(r, i - 1, l + 1, 0);
                g.Cpoint6[cell] = point(r, i, l + 1, 0);
                g.Cpoint8[cell] = point(r, i - 1, l + 1, 1);
                g.Cbedcell[cell] = bed;
                g.Czcenter[cell] = l + 0.5;
                g.Ckdist[cell] = 0.5;
                // Each cell owns surfaces 2c - 1 (west) and 2c (east), so neighbours do not share
                // a face and 2 · cells surfaces cover them all.
                g.Csurfe[cell] = 2 * cell;
                g.Csurfw[cell] = 2 * cell - 1;
                for (int f : {2 * cell - 1, 2 * cell}) {
                    g.Farea[f] = 1;
                    g.FbedVecX[f] = 1;
                }
                m.flow.Cu[cell] = 1;
            }
        }
        b.BlockLastCell = cell;
        // East and west neighbours at the same level.
        for (int i = 2; i <= n; ++i) {
            const int dl = depth[static_cast<std::size_t>(i - 2)], dr = depth[static_cast<std::size_t>(i - 1)];
            const int a = bottom[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)];
            const int e = bottom[static_cast<std::size_t>(r)][static_cast<std::size_t>(i + 1)];
            // Only levels present in both columns are linked. Depths 2 and 3 link levels 0 and 1,
            // which leaves the deeper column's top cell with no west neighbour.
            for (int l = 0; l < std::min(dl, dr); ++l) {
                g.Ccelle[a + l] = e + l;
                g.Ccellw[e + l] = a + l;
            }
        }
    }
    // North and south neighbours between the rows, at the same column and level.
    const int perRow = cells / rows;
    // Cell c is linked to c + perRow, so every row must have the same depths in the same order.
    // The loop stops when c + perRow passes cells, so the last row gets no north neighbour.
    for (int c = 1; c + perRow <= cells; ++c) {
        g.Ccelln[c] = c + perRow;
        g.Ccells[c + perRow] = c;
    }
    g.NoBlocks = rows;
}

}  // namespace vemto::test
