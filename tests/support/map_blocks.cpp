/*
 * Fills a Model with a 5 x 2 plan of water columns, two cells each, split into blocks over i =
 * 1..3 and i = 4..5. Lambdas turn (i, j, k) into cell numbers and (i, j) into point numbers, so
 * the cell links, surfaces, grid indexes, block ranges and inflow faces all agree. The arrays are
 * allocated here with fixed sizes, and NoGridLinesK is set to match.
 */
#include "support/map_blocks.h"

#include <cmath>

#include "model/model.h"
#include "runcontrol/group_faces.h"

namespace vemto::test {

void makeMapBlocks(Model& m) {
    constexpr int ni = 5, nj = 2, nk = 2;
    Grid& g = m.grid;
    const int cells = ni * nj * nk;
    g.NoCells = cells;
    m.par.NoGridLinesK = nk + 1;
    // Cells of column (i, j), bottom first; block 1 (i = 1..3) is numbered before block 2.
    const auto cell = [&](int i, int j, int k) { return ((i - 1) * nj + (j - 1)) * nk + k + 1; };
    // Points cover i = 0..5 and j = 0..2, numbered 1..18: point(0, 0) = 1 and point(5, 2) = 5·3 +
    // 2 + 1 = 18.
    const auto point = [&](int i, int j) { return i * (nj + 1) + j + 1; };
    // A slightly bent plan: 4 m along i, 3 m along j.
    const auto px = [](int i, int j) { return 4.0 * i + 0.5 * j; };
    const auto py = [](int i, int j) { return 3.0 * j + 0.2 * i * i; };
    // These maps are allocated 0..cells, so cell numbers 1..20 index them directly.
    for (auto* a : {&g.Ccellt, &g.Ccellb, &g.Ccelle, &g.Ccellw, &g.Ccelln, &g.Ccells, &g.Cpoint1, &g.Cpoint2, &g.Cpoint3,
                    &g.Cpoint4, &g.Csurft, &g.Csurfw, &g.Csurfe, &g.Csurfs, &g.Csurfn, &g.Ctrekant, &g.Cbedcell})
        a->allocate(0, cells);
    g.Px.allocate(0, (ni + 1) * (nj + 1));
    g.Py.allocate(0, (ni + 1) * (nj + 1));
    for (int i = 0; i <= ni; ++i)
        for (int j = 0; j <= nj; ++j) g.Px[point(i, j)] = px(i, j), g.Py[point(i, j)] = py(i, j);
    // Surfaces: 1..cells the top faces, then the west, east, south and north sides of each cell.
    g.Farea.allocate(0, 5 * cells);
    g.Fflagflow.allocate(0, 5 * cells);
    g.Fcell1.allocate(0, 5 * cells);
    g.Fcell2.allocate(0, 5 * cells);
    g.Bi.allocate(0, ni * nj);
    g.Bj.allocate(0, ni * nj);
    m.flow.Cu.allocate(0, cells);
    m.flow.Cv.allocate(0, cells);
    for (int i = 1; i <= ni; ++i)
        for (int j = 1; j <= nj; ++j) {
            const int column = (i - 1) * nj + j;
            // A column's grid indexes are one above its plan indices, so column (1, 1) gets Bi = 2
            // and Bj = 2.
            g.Bi[column] = i + 1, g.Bj[column] = j + 1;
            for (int k = 0; k < nk; ++k) {
                const int c = cell(i, j, k);
                // A missing neighbour is 0. The east link crosses the block boundary, so cell(3,
                // j, k) and cell(4, j, k) point at each other.
                g.Ccellt[c] = k + 1 < nk ? c + 1 : 0;
                g.Ccellb[c] = k > 0 ? c - 1 : 0;
                g.Ccelle[c] = i < ni ? cell(i + 1, j, k) : 0;
                g.Ccellw[c] = i > 1 ? cell(i - 1, j, k) : 0;
                g.Ccelln[c] = j < nj ? cell(i, j + 1, k) : 0;
                g.Ccells[c] = j > 1 ? cell(i, j - 1, k) : 0;
                g.Cpoint1[c] = point(i - 1, j - 1), g.Cpoint2[c] = point(i, j - 1);
                g.Cpoint3[c] = point(i, j), g.Cpoint4[c] = point(i - 1, j);
                g.Cbedcell[c] = column;
                g.Csurft[c] = c;
                g.Farea[c] = 12 + i;
                // The sides of cell c start after cells + 4(c - 1): cell 1 gets 21..24 and cell 20
                // gets 97..100.
                const int side = cells + 4 * (c - 1);
                g.Csurfw[c] = side + 1, g.Csurfe[c] = side + 2, g.Csurfs[c] = side + 3, g.Csurfn[c] = side + 4;
                // The west flag is 0 only at i = 1 and the east flag is 0 only at i = ni; every
                // south and north side gets -1.
                g.Fflagflow[side + 1] = i == 1 ? 0 : 1;
                g.Fflagflow[side + 2] = i == ni ? 0 : 1;
                g.Fflagflow[side + 3] = g.Fflagflow[side + 4] = -1;
                // Only the west side records its cell, in Fcell2.
                g.Fcell2[side + 1] = c;
                // u grows with level and with i·j. v is negative in row 1 and positive in row 2;
                // for example, cell(1, 1, 0) gets v = 0.15·(-0.5)·1 = -0.075.
                m.flow.Cu[c] = (0.6 + 0.2 * k) * (1 + 0.1 * j * i);
                m.flow.Cv[c] = 0.15 * (j - 1.5) * (k + 1);
            }
        }
    g.Ctrekant[cell(2, 2, 0)] = 4;  // a bottom cell: the drawn cell of WetDryGridFlag 0
    g.GridX.allocate(0, ni + 1, 0, nj + 1);
    g.GridY.allocate(0, ni + 1, 0, nj + 1);
    g.GridZ.allocate(0, ni + 1, 0, nj + 1, 0, nk + 1);
    g.ProfileWork1.allocate(0, ni + 1, 0, nj + 1);
    for (int i = 0; i <= ni; ++i)
        for (int j = 0; j <= nj; ++j) {
            g.GridX(i, j) = px(i, j), g.GridY(i, j) = py(i, j);
            // Levels 1 and nk + 1 are set at every grid point. Level 0 is set only where i, j ≥ 1
            // and holds the bottom cell of column (i, j).
            g.GridZ(i, j, 1) = -1.5 + 0.05 * i - 0.1 * j;
            g.GridZ(i, j, nk + 1) = 0.02 * (ni - i);
            if (i >= 1 && j >= 1) g.GridZ(i, j, 0) = cell(i, j, 0);
        }
    g.NoBlocks = 2;
    BlockRecord& b1 = g.Blocks[1];
    b1.BlockIFirst = 1, b1.BlockILast = 3, b1.BlockJFirst = 1, b1.BlockJLast = nj;
    // Block 1 ends at cell(3, 2, 1) = 12, so block 2 covers cells 13..20.
    b1.BlockFirstCell = 1, b1.BlockLastCell = cell(3, nj, nk - 1), b1.BlockShow = 1;
    BlockRecord& b2 = g.Blocks[2];
    b2.BlockIFirst = 4, b2.BlockILast = ni, b2.BlockJFirst = 1, b2.BlockJLast = nj;
    b2.BlockFirstCell = b1.BlockLastCell + 1, b2.BlockLastCell = cells, b2.BlockShow = 1;

    // The inflow group lists the west sides of the four cells at i = 1 (cells 1 to 4), which are
    // surfaces 21, 25, 29 and 33.
    DischargeGroup& in = groupOf(m.bc, 1);
    in.GroupQ = 2000;
    for (int j = 1; j <= nj; ++j)
        for (int k = 0; k < nk; ++k) in.DgFaces.push_back(g.Csurfw[cell(1, j, k)]);
    in.DgNoFaces = static_cast<int>(in.DgFaces.size());

    auto& geo = m.input;
    // Five points at x = 2, 6, 10, 14, 18 and y = 3. The fourth (n = 3) is marked removed but
    // still counted below.
    for (int n = 0; n < 5; ++n) {
        geo.GeodataX.push_back(2 + 4 * n);
        geo.GeodataY.push_back(3);
        geo.GeodataZ.push_back(-1.5 + 0.1 * n);
        geo.GeodataRemoved.push_back(n == 3);
    }
    geo.NoGeodataPoints = 5;
}

}  // namespace vemto::test
