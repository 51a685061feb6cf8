/*
 * Builds small test grids. allocateGrid sets the size parameters and allocates the maps. makeBlock
 * lays out block 1's plan points at depth 1, which setDepth can change per point. buildBlock then
 * numbers the columns' cells and adds each one through the cell buffer. classifySurfaces derives
 * surface side codes from the cells' side maps, and cellOf reads the numbering back.
 */
#include "grid/grid_fixture.h"

#include <stdexcept>

#include "grid/cell_builder.h"
#include "support/grid_maps.h"

namespace vemto::test {

void allocateGrid(Model& m, const GridSize& size) {
    m.par.NoGridLinesI = size.ni;
    m.par.NoGridLinesJ = size.nj;
    m.par.NoGridLinesK = size.nk;
    m.par.MaxCeller = size.maxCells;
    m.par.MaxFlater = size.maxSurfaces;
    m.par.MaxPoints = size.maxPoints;
    // The structured maps are allocated only if the unstructured ones succeeded; either failure
    // throws.
    if (!allocateUnstructuredMaps(m.grid, m.par) || !allocateStructuredMaps(m.grid, m.par))
        throw std::runtime_error("grid maps not allocated");
}

void makeBlock(Model& m, int ci, int cj, double dx, double dy) {
    Grid& g = m.grid;
    g.NoBlocks = 1;
    BlockRecord& b = g.Blocks[1];
    b.BlockIFirst = 1;
    b.BlockILast = ci;
    b.BlockJFirst = 1;
    b.BlockJLast = cj;
    b.BlockKFirst = 1;
    b.BlockKLast = m.par.NoGridLinesK;
    // Columns 1..ci have corner points 0..ci. For example, ci = 3 and dx = 2 put x at 0, 2, 4 and
    // 6.
    for (int i = 0; i <= ci; ++i)
        for (int j = 0; j <= cj; ++j) {
            g.GridX(i, j) = i * dx;
            g.GridY(i, j) = j * dy;
            setDepth(m, i, j, 1.0);
        }
}

void setDepth(Model& m, int i, int j, double depth) {
    // Level 1 holds the bed and level nk the water surface; levels in between are not touched
    // here.
    m.grid.GridZ(i, j, 1) = -depth;
    m.grid.GridZ(i, j, m.par.NoGridLinesK) = 0.0;
}

bool buildBlock(Model& m, const std::function<int(int, int)>& cellsOf, bool share) {
    Grid& g = m.grid;
    const BlockRecord& b = g.Blocks[1];
    const int nk = m.par.NoGridLinesK;
    // Numbering: columns j outer, i inner; a column's cells bottom-up at its top levels.
    int next = g.NoCells;
    for (int j = b.BlockJFirst; j <= b.BlockJLast; ++j)
        for (int i = b.BlockIFirst; i <= b.BlockILast; ++i) {
            const int n = cellsOf(i, j);
            g.GridNoCells(i, j) = n;
            // Level 0 of GridZ is reused to store the column's first cell number, or 0 when the
            // column is empty; cellOf reads it back. With NoCells 0 and n = 3, the cells at k =
            // nk-2..nk get 1, 2, 3.
            g.GridZ(i, j, 0) = n > 0 ? next + 1 : 0;
            for (int q = 1; q <= n; ++q) g.GridCellIndex(i, j, nk - n + q) = ++next;
        }
    // For c = 1..4, the offsets select corner points (i-1,j-1), (i,j-1), (i,j) and (i-1,j); index
    // 0 is unused.
    const int ci[5] = {0, -1, 0, 0, -1}, cj[5] = {0, -1, -1, 0, 0};
    for (int j = b.BlockJFirst; j <= b.BlockJLast; ++j)
        for (int i = b.BlockIFirst; i <= b.BlockILast; ++i) {
            const int n = g.GridNoCells(i, j);
            for (int q = 1; q <= n; ++q) {
                const int k = nk - n + q;
                const int cell = g.GridCellIndex(i, j, k);
                clearCellBuffer(m);
                for (int c = 1; c <= 4; ++c) {
                    const int gi = i + ci[c], gj = j + cj[c];
                    const double zb = g.GridZ(gi, gj, 1), zs = g.GridZ(gi, gj, nk);
                    g.NewCellX[c] = g.NewCellX[c + 4] = g.GridX(gi, gj);
                    g.NewCellY[c] = g.NewCellY[c + 4] = g.GridY(gi, gj);
                    // Corner c is the cell's bottom face and c+4 its top. With zb = -1, zs = 0, n
                    // = 2 and q = 1, the cell spans -1 to -0.5.
                    g.NewCellZ[c] = zb + (zs - zb) * (q - 1) / n;
                    g.NewCellZ[c + 4] = zb + (zs - zb) * q / n;
                }
                g.NewCellNeighbour[SideSouth] = g.GridCellIndex(i, j - 1, k);
                g.NewCellNeighbour[SideEast] = g.GridCellIndex(i + 1, j, k);
                g.NewCellNeighbour[SideNorth] = g.GridCellIndex(i, j + 1, k);
                g.NewCellNeighbour[SideWest] = g.GridCellIndex(i - 1, j, k);
                g.NewCellNeighbour[SideBottom] = g.GridCellIndex(i, j, k - 1);
                g.NewCellNeighbour[SideTop] = k < nk ? g.GridCellIndex(i, j, k + 1) : 0;
                // West, south and bottom neighbours were built earlier in this loop order, so
                // their east, north and top surfaces are reused rather than duplicated.
                if (i > b.BlockIFirst && g.NewCellNeighbour[SideWest] > 0)
                    g.NewCellSurface[SideWest] = g.Csurfe[g.NewCellNeighbour[SideWest]];
                if (j > b.BlockJFirst && g.NewCellNeighbour[SideSouth] > 0)
                    g.NewCellSurface[SideSouth] = g.Csurfn[g.NewCellNeighbour[SideSouth]];
                if (k > 1) g.NewCellSurface[SideBottom] = g.Csurft[g.GridCellIndex(i, j, k - 1)];
                g.NoCells = cell;
                if (share)
                    ShareNeighbourPoints(m, cell, i, j, k);
                else
                    AddCell(m, cell);
                // Returns at the first full capacity, leaving the ranges unset.
                if (GridArraysFull(m)) return false;
            }
        }
    // The ranges start at 1 and so include cells and surfaces that existed before this build.
    g.CellRangeFirst = 1;
    g.CellRangeLast = g.NoCells;
    g.SurfRangeFirst = 1;
    g.SurfRangeLast = g.NoSurfaces;
    return true;
}

void classifySurfaces(Model& m) {
    Grid& g = m.grid;
    for (int s = 1; s <= g.NoSurfaces; ++s) {
        // Side 0 means no side matched; if several sides match, the last one wins.
        g.Ftype1[s] = g.Ftype2[s] = 0;
        for (int side = 1; side <= 6; ++side) {
            if (g.Fcell1[s] > 0 && surfaceMap(g, side)[g.Fcell1[s]] == s) g.Ftype1[s] = side;
            if (g.Fcell2[s] > 0 && surfaceMap(g, side)[g.Fcell2[s]] == s) g.Ftype2[s] = side;
        }
    }
}

int cellOf(const Model& m, int i, int j, int q) {
    // For a first cell of 7 and 3 cells, q = 2 gives 8 and q = 4 gives 0.
    const int bottom = static_cast<int>(m.grid.GridZ(i, j, 0));
    if (bottom == 0) return 0;
    return q <= m.grid.GridNoCells(i, j) ? bottom + q - 1 : 0;
}

}  // namespace vemto::test
