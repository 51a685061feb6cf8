#include "grid/cell_builder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/model.h"

namespace vemto {

namespace {

// Vertical edges shorter than this are merged into one point.
constexpr double kEdgeMerge = 1e-8;

// Which corner of the cell each Fpoint slot (1..4) of a side's surface holds.
constexpr int kSlotCorner[7][5] = {
    {0, 0, 0, 0, 0},
    {0, 2, 1, 5, 6},  // south
    {0, 6, 2, 3, 7},  // east
    {0, 3, 4, 8, 7},  // north
    {0, 5, 1, 4, 8},  // west
    {0, 4, 1, 2, 3},  // bottom
    {0, 8, 5, 6, 7},  // top
};

// Order in which the corners of a new surface get their new points.
constexpr int kAddCellOrder[7][4] = {
    {0, 0, 0, 0}, {1, 2, 5, 6}, {2, 3, 6, 7}, {3, 4, 7, 8}, {1, 4, 5, 8}, {1, 2, 3, 4}, {5, 6, 7, 8},
};
constexpr int kShareOrder[7][4] = {
    {0, 0, 0, 0}, {1, 5, 6, 2}, {2, 3, 7, 6}, {4, 8, 7, 3}, {1, 4, 8, 5}, {1, 2, 3, 4}, {5, 6, 7, 8},
};

// On a new surface the cell is Fcell1 on its east, north and top side and Fcell2 on the others.
bool cellIsFirstOnNewSurface(int side) {
    return side == SideEast || side == SideNorth || side == SideTop;
}

// Corner point numbers of the cell being built (index 1..8, 0 = not set yet).
using Corners = std::array<int, 9>;

[[noreturn]] void arraysTooSmall(Model& m, int cell) {
    const Grid& g = m.grid;
    logf(m,
         "Error: Unstructured arrays are too small. Increase with the F 65 data set.\n"
         "NoPoints=%d, MaxPoints=%d\nNoSurface=%d, MaxFlater=%d\nNoCells=%d, MaxCeller=%d\n\n",
         g.NoPoints, m.par.MaxPoints, g.NoSurfaces, m.par.MaxFlater, std::max(g.NoCells, cell),
         m.par.MaxCeller);
    endProcess(m, -1);
}

// The cell, its given surfaces, and one whole cell's worth of new surfaces and points must fit
// into the arrays before anything is written.
void ensureRoom(Model& m, int cell) {
    const Grid& g = m.grid;
    bool fits = g.Cpoint1.allocated() && cell >= 1 && cell <= g.Cpoint1.hi() &&
                g.Fcell1.allocated() && g.NoSurfaces + kSurfacesPerCell <= g.Fcell1.hi() &&
                g.Px.allocated() && g.NoPoints + kPointsPerCell <= g.Px.hi();
    for (int side = 1; side <= 6 && fits; ++side)
        if (g.NewCellSurface[side] > g.Fcell1.hi()) fits = false;
    if (!fits) arraysTooSmall(m, cell);
}

// Both builders: the corners given by the attached surfaces; a corner given by several
// surfaces keeps the last one read.
Corners gatherCorners(Grid& g) {
    Corners corner{};
    for (int side = 1; side <= 6; ++side) {
        const int f = g.NewCellSurface[side];
        if (f <= 0) continue;
        for (int slot = 1; slot <= 4; ++slot)
            corner[kSlotCorner[side][slot]] = surfacePointMap(g, slot)[f];
    }
    return corner;
}

int newPoint(Grid& g, int corner) {
    const int p = ++g.NoPoints;
    g.Px[p] = g.NewCellX[corner];
    g.Py[p] = g.NewCellY[corner];
    g.Pz[p] = g.NewCellZ[corner];
    return p;
}

// Makes a new surface on the cell's side: the cell on its side of the surface, the corners that
// are still unset get new points in the given order.
int createSurface(Grid& g, int cell, int side, Corners& corner, const int (&order)[4]) {
    const int f = ++g.NoSurfaces;
    if (cellIsFirstOnNewSurface(side)) {
        g.Fcell1[f] = cell;
        g.Fcell2[f] = 0;
    } else {
        g.Fcell1[f] = 0;
        g.Fcell2[f] = cell;
    }
    for (int c : order)
        if (corner[c] == 0) corner[c] = newPoint(g, c);
    for (int slot = 1; slot <= 4; ++slot) surfacePointMap(g, slot)[f] = corner[kSlotCorner[side][slot]];
    return f;
}

// The cell takes the free side of an existing surface.
void attachLateral(Grid& g, int cell, int f) {
    if (g.Fcell1[f] == 0)
        g.Fcell1[f] = cell;
    else
        g.Fcell2[f] = cell;
}

void storeCell(Grid& g, int cell, const Corners& corner) {
    for (int c = 1; c <= 8; ++c) cornerMap(g, c)[cell] = corner[c];
    for (int side = 1; side <= 6; ++side) neighbourMap(g, side)[cell] = g.NewCellNeighbour[side];
}

bool shortEdge(const Grid& g, int c) { return g.NewCellZ[c + 4] - g.NewCellZ[c] < kEdgeMerge; }

// The cell of column (i, j) at level k, 0 where there is none or the indices lie outside the maps.
int cellAt(const Grid& g, int i, int j, int k) {
    const Array3<int>& a = g.GridCellIndex;
    if (!a.allocated() || i < a.lo1() || i > a.hi1() || j < a.lo2() || j > a.hi2() || k < a.lo3() ||
        k > a.hi3())
        return 0;
    const int c = a(i, j, k);
    return (c > 0 && c <= g.Cpoint1.hi()) ? c : 0;
}

double pointZ(const Grid& g, int p) { return (p >= 0 && p <= g.Pz.hi()) ? g.Pz[p] : 0.0; }

// The lowest level from k up to NoGridLinesK at which column (i, j) has a cell; 0 when none.
int lowestCellFrom(const Grid& g, int i, int j, int k, int nk) {
    for (int kk = k; kk <= nk; ++kk)
        if (int c = cellAt(g, i, j, kk)) return c;
    return 0;
}

}  // namespace

void clearCellBuffer(Model& m) {
    Grid& g = m.grid;
    g.NewCellX.fill(0.0);
    g.NewCellY.fill(0.0);
    g.NewCellZ.fill(0.0);
    g.NewCellNeighbour.fill(0);
    g.NewCellSurface.fill(0);
}

void AddCell(Model& m, int cell) {
    ensureRoom(m, cell);
    Grid& g = m.grid;
    Corners corner = gatherCorners(g);
    if (m.par.CellPointOption > 0)
        for (int c = 1; c <= 4; ++c)
            if (shortEdge(g, c)) corner[c + 4] = corner[c];
    for (int side = 1; side <= 6; ++side) {
        int& slot = surfaceMap(g, side)[cell];
        if (g.NewCellSurface[side] > 0) {
            slot = g.NewCellSurface[side];
            attachLateral(g, cell, slot);
        } else {
            slot = createSurface(g, cell, side, corner, kAddCellOrder[side]);
        }
    }
    storeCell(g, cell, corner);
}

void ShareNeighbourPoints(Model& m, int cell, int i, int j, int k) {
    ensureRoom(m, cell);
    Grid& g = m.grid;
    Corners corner = gatherCorners(g);
    if (m.par.CellPointOption > 0)
        for (int c = 1; c <= 4; ++c)
            if (corner[c] != 0 && shortEdge(g, c)) corner[c + 4] = corner[c];

    // Upper corners from the next level of the west and of the south column.
    if (g.NewCellSurface[SideWest] == 0) {
        const int w = cellAt(g, i - 1, j, k + 1);
        if (w > 0 && corner[5] == 0 && corner[8] == 0) {
            corner[5] = g.Cpoint2[w];
            corner[8] = g.Cpoint3[w];
        }
    }
    if (g.NewCellSurface[SideSouth] == 0) {
        const int s = cellAt(g, i, j - 1, k + 1);
        if (s > 0 && corner[5] == 0 && corner[6] == 0) {
            corner[5] = g.Cpoint4[s];
            corner[6] = g.Cpoint3[s];
        }
    }

    if (m.par.GridAlgorithm == 2) {
        const int nk = m.par.NoGridLinesK;
        if (g.NewCellSurface[SideSouth] == 0) {
            if (const int s = lowestCellFrom(g, i, j - 1, k, nk)) {
                if (corner[1] == 0 && pointZ(g, g.Cpoint4[s]) - g.NewCellZ[1] < kEdgeMerge)
                    corner[1] = corner[5] = g.Cpoint4[s];
                if (corner[2] == 0 && pointZ(g, g.Cpoint3[s]) - g.NewCellZ[2] < kEdgeMerge)
                    corner[2] = corner[6] = g.Cpoint3[s];
            }
        }
        if (g.NewCellSurface[SideWest] == 0) {
            if (const int w = lowestCellFrom(g, i - 1, j, k, nk)) {
                if (corner[1] == 0 && pointZ(g, g.Cpoint2[w]) - g.NewCellZ[1] < kEdgeMerge)
                    corner[1] = corner[5] = g.Cpoint2[w];
                if (corner[4] == 0 && pointZ(g, g.Cpoint3[w]) - g.NewCellZ[4] < kEdgeMerge)
                    corner[4] = corner[8] = g.Cpoint3[w];
            }
        }
        // The lowest cell of its column makes its bottom surface at once; then every short
        // vertical edge becomes one point.
        if (cellAt(g, i, j, k - 1) == 0) {
            g.NewCellSurface[SideBottom] = createSurface(g, cell, SideBottom, corner, kShareOrder[SideBottom]);
            for (int c = 1; c <= 4; ++c)
                if (shortEdge(g, c)) corner[c + 4] = corner[c];
        }
    }

    for (int side = 1; side <= 6; ++side) {
        int& slot = surfaceMap(g, side)[cell];
        const int f = g.NewCellSurface[side];
        if (f > 0) {
            slot = f;
            if (side == SideBottom)
                g.Fcell2[f] = cell;
            else if (side == SideTop)
                g.Fcell1[f] = cell;
            else
                attachLateral(g, cell, f);
        } else {
            slot = createSurface(g, cell, side, corner, kShareOrder[side]);
        }
    }
    storeCell(g, cell, corner);
}

int MatchSegments(const Model& m, double xa1, double xa2, double xb1, double xb2, double ya1,
                  double ya2, double yb1, double yb2) {
    const double tol = m.par.SideMatchTolerance;
    auto meet = [tol](double x1, double y1, double x2, double y2) {
        return std::fabs(x1 - x2) < tol && std::fabs(y1 - y2) < tol;
    };
    if (meet(xa1, ya1, xb1, yb1) && meet(xa2, ya2, xb2, yb2)) return 1;
    if (meet(xa1, ya1, xb2, yb2) && meet(xa2, ya2, xb1, yb1)) return 2;
    return 0;
}

bool GridArraysFull(const Model& m) {
    const Grid& g = m.grid;
    return g.NoPoints >= m.par.MaxPoints - 1 || g.NoSurfaces >= m.par.MaxFlater - 1 ||
           g.NoCells >= m.par.MaxCeller - 1;
}

int LargestGridCount(const Model& m) {
    const Grid& g = m.grid;
    return std::max({g.NoCells, g.NoSurfaces, g.NoPoints});
}

}  // namespace vemto
