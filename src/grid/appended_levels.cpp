#include "grid/appended_levels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "grid/block_joins.h"
#include "grid/cell_builder.h"
#include "model/model.h"

namespace vemto {

namespace {

// The block record n, the table grown when an appended level needs a record past its end.
BlockRecord& grownRecord(Grid& g, int n) {
    if (n >= static_cast<int>(g.Blocks.size())) g.Blocks.resize(static_cast<std::size_t>(n) + 1);
    return g.Blocks[static_cast<std::size_t>(n)];
}

// The cell of column (i, j) at index k of GridCellIndex; 0 where there is none, also for indexes
// past the map (the coarse levels look up to two lines beyond the grid).
int cellIndexAt(const Grid& g, long i, long j, long k) {
    return g.GridCellIndex.contains(i, j, k) ? g.GridCellIndex(i, j, k) : 0;
}

// The lowest cell of column (i, j), kept in GridZ level 0; 0 when none.
int lowestCell(const Grid& g, long i, long j) {
    if (!g.GridZ.contains(i, j, 0)) return 0;
    const double v = g.GridZ(i, j, 0);
    return (v >= 1.0 && v <= static_cast<double>(g.Ccellt.hi())) ? static_cast<int>(v) : 0;
}

// The top cell of the column that starts at cell c (c itself for a column of one cell).
int topCell(const Grid& g, int c) {
    for (int steps = 0; steps < g.NoCells && g.Ccellt[c] > 0; ++steps) c = g.Ccellt[c];
    return c;
}

// Appends a message to "boogie"; when the log cannot be opened the status text says so.
void logOrStatus(Model& m, const std::string& text) {
    if (!m.run.log.append(m.run.file("boogie"), text)) setStatus(m, "cannot open file 'boogie' ");
}

// The record one past the last, set up for a copy level: a copy record left by an earlier build
// is dropped first. Returns the new record's number (not yet counted in NoBlocks).
int setUpCopyRecord(Grid& g) {
    if (g.NoBlocks >= 1 && grownRecord(g, g.NoBlocks).BlockExtra == 1) --g.NoBlocks;
    const int n = g.NoBlocks + 1;
    BlockRecord& r = grownRecord(g, n);
    r.BlockFirstCell = g.NoCells + 1;
    r.BlockFirstSurface = g.NoSurfaces + 1;
    r.BlockFirstPoint = g.NoPoints;
    r.BlockExtra = 1;
    r.BlockNestLevel = 0;
    return n;
}

// Counts the record of an appended level and makes its cells the active range.
void closeLevelRecord(Grid& g, int n) {
    g.NoBlocks = n;
    BlockRecord& r = grownRecord(g, n);
    r.BlockLastCell = g.NoCells;
    r.BlockLastSurface = g.NoSurfaces;
    r.BlockLastPoint = g.NoPoints;
    g.CellRangeFirst = r.BlockFirstCell;
    g.CellRangeLast = g.NoCells;
}

// Joins the open sides of the level's cells that have no cell above them to the top cells of
// other blocks. The end of the range is read again after every cell.
void joinOpenSides(Model& m, int n) {
    Grid& g = m.grid;
    if (g.NoConnections <= 0) return;
    for (int c = grownRecord(g, n).BlockFirstCell; c <= grownRecord(g, n).BlockLastCell; ++c) {
        if (g.Ccellt[c] != 0) continue;
        if (g.Ccells[c] == 0) ConnectUnmatchedSide(m, g.Cpoint1[c], g.Cpoint2[c], c, SideSouth);
        if (g.Ccelle[c] == 0) ConnectUnmatchedSide(m, g.Cpoint2[c], g.Cpoint3[c], c, SideEast);
        if (g.Ccelln[c] == 0) ConnectUnmatchedSide(m, g.Cpoint3[c], g.Cpoint4[c], c, SideNorth);
        if (g.Ccellw[c] == 0) ConnectUnmatchedSide(m, g.Cpoint4[c], g.Cpoint1[c], c, SideWest);
    }
}

// A copy level that does not fit the arrays ends the run with -1 after its message: a level left
// half made would be computed on as if it were whole.
[[noreturn]] void copyLevelFull(Model& m, int cells) {
    const Grid& g = m.grid;
    logOrStatus(m, format("Error: Unstructured arrays are too small. Increase with the F 65 data set.\n"
                          " \t\t\t\tNoPoints, NoSurfaces, NoCells = %d %d %d\n",
                          g.NoPoints, g.NoSurfaces, cells));
    endProcess(m, -1);
}

// The capacity test of the copy levels after each cell.
void checkCopyLevelRoom(Model& m) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    if (g.NoPoints < p.MaxPoints - 1 && g.NoSurfaces < p.MaxFlater - 1 && g.NoCells < p.MaxCeller - 1) return;
    copyLevelFull(m, g.NoCells);
}

// The number after `last` must be a cell of the arrays. The build of the cells stops at
// MaxCeller - 1, before it reaches a number past that, so this only ends a level that the build
// would end too, but before any number is written past the cell arrays.
void checkNextCell(Model& m, int last) {
    if (last + 1 < m.par.MaxCeller && last + 1 <= m.grid.Ckind.hi()) return;
    copyLevelFull(m, last);
}

// Neighbours of a level cell from GridCellIndex level 1, the west and south surfaces from the
// neighbours built before it inside the block.
void levelNeighbours(Grid& g, const BlockRecord& b, int i, int j) {
    const int south = cellIndexAt(g, i, j - 1, 1), east = cellIndexAt(g, i + 1, j, 1);
    const int north = cellIndexAt(g, i, j + 1, 1), west = cellIndexAt(g, i - 1, j, 1);
    g.NewCellNeighbour = {0, south, east, north, west, 0, 0};
    g.NewCellSurface.fill(0);
    if (i > b.BlockIFirst && west > 0) g.NewCellSurface[SideWest] = g.Csurfe[west];
    if (j > b.BlockJFirst && south > 0) g.NewCellSurface[SideSouth] = g.Csurfn[south];
}

// Builds the cell numbered at (i, j) from the buffer and counts it; the run ends when the arrays
// are full afterwards.
void addLevelCell(Model& m, int c) {
    AddCell(m, c);
    m.grid.NoCells = c;
    checkCopyLevelRoom(m);
}

// ---- Column levels of the multi-level driver ----

void columnLevelsFull(Model& m, const char* text) {
    const Grid& g = m.grid;
    logOrStatus(m, format(text, g.NoPoints, g.NoSurfaces, g.NoCells));
    endProcess(m, -1);
}

constexpr const char* kColumnSurfacesFull2D =
    "Error: Unstructured arrays are too small. Increase NoSurfaces with the F 65 data set.\n"
    " \t\t\t\t\tNoPoints, NoSurfaces, NoCells = %d %d %d\n";
constexpr const char* kColumnCellsFull =
    "Error: Unstructured arrays are too small. Increase cell numbers in the F 65 data set.\n"
    " \t\t\t\tNoPoints, NoSurfaces, NoCells = %d %d %d\n";
constexpr const char* kColumnSurfacesFull =
    "Error: Unstructured arrays are too small. Increase NoSurfaces with the F 65 data set.\n"
    " \t\t\t\t\t\tNoPoints, NoSurfaces, NoCells = %d %d %d\n";

// A new level cell: the next number, tested against the cell capacity before anything is
// written; its surfaces start empty.
int newLevelCell(Model& m) {
    Grid& g = m.grid;
    if (g.NoCells + 1 > m.par.MaxCeller - 3 || g.NoCells + 1 > g.Ccellt.hi()) columnLevelsFull(m, kColumnCellsFull);
    const int w = ++g.NoCells;
    for (int side = 1; side <= 6; ++side) {
        surfaceMap(g, side)[w] = 0;
        neighbourMap(g, side)[w] = 0;
    }
    g.CmgCell(w, 0) = 0;
    g.Ckind[w] = 0;
    return w;
}

// The surfaces of level cell w (its corners and neighbours set): the lateral ones it has not
// received from a neighbour, each given to the neighbour too, then its own bottom and top.
void levelSurfaces(Model& m, int w, const char* fullText) {
    Grid& g = m.grid;
    if (g.NoSurfaces + kSurfacesPerCell > g.Fcell1.hi()) columnLevelsFull(m, fullText);
    auto make = [&](int cell1, int cell2, std::array<int, 4> corners) {
        const int f = ++g.NoSurfaces;
        g.Fcell1[f] = cell1;
        g.Fcell2[f] = cell2;
        for (int slot = 1; slot <= 4; ++slot)
            surfacePointMap(g, slot)[f] = cornerMap(g, corners[static_cast<std::size_t>(slot - 1)])[w];
        return f;
    };
    if (g.Csurfe[w] == 0) {
        const int e = g.Ccelle[w];
        g.Csurfe[w] = make(w, e, {6, 2, 3, 7});
        if (e > 0) g.Csurfw[e] = g.Csurfe[w];
    }
    if (g.Csurfw[w] == 0) {
        const int west = g.Ccellw[w];
        g.Csurfw[w] = make(west, w, {5, 1, 4, 8});
        if (west > 0) g.Csurfe[west] = g.Csurfw[w];
    }
    if (g.Csurfs[w] == 0) {
        const int s = g.Ccells[w];
        g.Csurfs[w] = make(s, w, {6, 2, 1, 5});
        if (s > 0) g.Csurfn[s] = g.Csurfs[w];
    }
    if (g.Csurfn[w] == 0) {
        const int n = g.Ccelln[w];
        g.Csurfn[w] = make(w, n, {7, 3, 4, 8});
        if (n > 0) g.Csurfs[n] = g.Csurfn[w];
    }
    g.Csurfb[w] = make(0, w, {4, 1, 2, 3});
    g.Csurft[w] = make(w, 0, {8, 5, 6, 7});
    if (g.NoSurfaces >= m.par.MaxFlater - 1) columnLevelsFull(m, fullText);
}

void setNeighbours(Grid& g, int w, int south, int east, int north, int west) {
    g.Ccells[w] = south;
    g.Ccelle[w] = east;
    g.Ccelln[w] = north;
    g.Ccellw[w] = west;
    g.Ccellb[w] = 0;
    g.Ccellt[w] = 0;
}

// A new record of a column level, one past the last.
int columnLevelRecord(Grid& g, int level) {
    const int n = g.NoBlocks + 1;
    BlockRecord& r = grownRecord(g, n);
    r.BlockFirstCell = g.NoCells + 1;
    r.BlockFirstSurface = g.NoSurfaces + 1;
    r.BlockFirstPoint = g.NoPoints;
    r.BlockExtra = 0;
    r.BlockSpecial = 0;
    r.BlockNestLevel = 0;
    r.BlockLevel = level;
    return n;
}

void twoDimensionalColumnLevel(Model& m, int noLevels) {
    Grid& g = m.grid;
    for (int b = 1; b <= g.FileNoBlocks; ++b) {
        const BlockRecord blk = grownRecord(g, b);
        if (blk.BlockLevel != 0) continue;
        for (int j = blk.BlockJFirst; j <= blk.BlockJLast; ++j)
            for (int i = blk.BlockIFirst; i <= blk.BlockILast; ++i) {
                const int low = lowestCell(g, i, j);
                if (low <= 0) continue;
                const int c = newLevelCell(m);
                g.GridCellIndex(i, j, 1) = c;
                g.CmgCell(c, 1) = low;
                for (int q = low, steps = 0; q > 0 && steps < g.NoCells; q = g.Ccellt[q], ++steps) g.CmgCell(q, 0) = c;
                g.Ci_level[c] = i;
                g.Cj_level[c] = j;
                if (noLevels > 2) g.CmgCell(c, 4) = topCell(g, low);
            }
        for (int j = blk.BlockJFirst; j <= blk.BlockJLast; ++j)
            for (int i = blk.BlockIFirst; i <= blk.BlockILast; ++i) {
                const int c = cellIndexAt(g, i, j, 1);
                if (c <= 0) continue;
                const int low = lowestCell(g, i, j), top = topCell(g, low);
                for (int k = 1; k <= 4; ++k) {
                    cornerMap(g, k)[c] = cornerMap(g, k)[low];
                    cornerMap(g, k + 4)[c] = cornerMap(g, k + 4)[top];
                }
                setNeighbours(g, c, cellIndexAt(g, i, j - 1, 1), cellIndexAt(g, i + 1, j, 1),
                              cellIndexAt(g, i, j + 1, 1), cellIndexAt(g, i - 1, j, 1));
                levelSurfaces(m, c, kColumnSurfacesFull2D);
            }
    }
}

void coarseColumnLevel(Model& m, int k, int n) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    const int s = static_cast<int>(std::pow(2.0, k - 2)), h = static_cast<int>(std::pow(2.0, k - 3));
    auto eachCoarseColumn = [&](auto&& visit) {
        for (int b = 1; b < n; ++b) {
            const BlockRecord blk = grownRecord(g, b);
            if (blk.BlockLevel != 0) continue;
            for (int i = blk.BlockIFirst; i <= blk.BlockILast; i += s)
                for (int j = blk.BlockJFirst; j <= blk.BlockJLast; j += s) visit(i, j);
        }
    };
    eachCoarseColumn([&](int i, int j) {
        const std::array<int, 4> child{cellIndexAt(g, i, j, k - 2), cellIndexAt(g, i, j + h, k - 2),
                                       cellIndexAt(g, i + h, j + h, k - 2), cellIndexAt(g, i + h, j, k - 2)};
        if (std::find(child.begin(), child.end(), 0) != child.end()) return;
        const int w = newLevelCell(m);
        g.GridCellIndex(i, j, k - 1) = w;
        for (int q = 0; q < 4; ++q) {
            g.CmgCell(w, q + 1) = child[static_cast<std::size_t>(q)];
            g.CmgCell(child[static_cast<std::size_t>(q)], 0) = w;
        }
    });
    eachCoarseColumn([&](int i, int j) {
        const int w = cellIndexAt(g, i, j, k - 1);
        if (w <= 0) return;
        const int c1 = cellIndexAt(g, i, j, k - 2), c2 = cellIndexAt(g, i + h, j, k - 2);
        const int c3 = cellIndexAt(g, i + h, j + h, k - 2), c4 = cellIndexAt(g, i, j + h, k - 2);
        g.Cpoint1[w] = g.Cpoint1[c1];
        g.Cpoint5[w] = g.Cpoint5[c1];
        g.Cpoint2[w] = g.Cpoint2[c2];
        g.Cpoint6[w] = g.Cpoint6[c2];
        g.Cpoint3[w] = g.Cpoint3[c3];
        g.Cpoint7[w] = g.Cpoint7[c3];
        g.Cpoint4[w] = g.Cpoint4[c4];
        g.Cpoint8[w] = g.Cpoint8[c4];
        setNeighbours(g, w, cellIndexAt(g, i, std::max(j - s, 0), k - 1),
                      cellIndexAt(g, std::min(i + s, p.NoGridLinesI + 2), j, k - 1),
                      cellIndexAt(g, i, std::min(j + s, p.NoGridLinesJ + 2), k - 1),
                      cellIndexAt(g, std::max(i - s, 0), j, k - 1));
        levelSurfaces(m, w, kColumnSurfacesFull);
    });
}

// ---- The nested block ----

struct PlanPoint {
    double x = 0.0, y = 0.0, z = 0.0;
};

PlanPoint pointAt(const Grid& g, int i, int j) { return {g.GridX(i, j), g.GridY(i, j), g.GridZ(i, j, 1)}; }

void setPoint(Grid& g, int i, int j, const PlanPoint& v) {
    g.GridX(i, j) = v.x;
    g.GridY(i, j) = v.y;
    g.GridZ(i, j, 1) = v.z;
}

PlanPoint mix(double wa, const PlanPoint& a, double wb, const PlanPoint& b) {
    return {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z};
}

PlanPoint mix3(double wa, const PlanPoint& a, double wb, const PlanPoint& b, double wc, const PlanPoint& c) {
    return {wa * a.x + wb * b.x + wc * c.x, wa * a.y + wb * b.y + wc * c.y, wa * a.z + wb * b.z + wc * c.z};
}

void setOutflag(Grid& g, int i, int j, int v) {
    if (g.GridOutflag.contains(i, j)) g.GridOutflag(i, j) = v;
}

}  // namespace

void MakeNestedBlock(Model& m) {
    neighbourMapsChanged(m.grid);
    Grid& g = m.grid;
    const Parameters& p = m.par;
    const int a = p.NestRangeIFirst, b = p.NestRangeILast, c = p.NestRangeJFirst, d = p.NestRangeJLast;
    const int P = grownRecord(g, g.NoBlocks).BlockJLast;
    const int I0 = 2, I1 = 3 * (b - a) + 10, J0 = P + 2, J1 = P + 3 * (d - c) + 10;

    // The block's grid points run to line I1 and J1, and the main-grid points it reads from
    // a - 2 to b + 1 and c - 2 to d + 1: all must lie on the structured grid.
    if (I1 > p.NoGridLinesI || J1 > p.NoGridLinesJ || a < 2 || c < 2 || b + 1 > p.NoGridLinesI + 1 ||
        d + 1 > p.NoGridLinesJ + 1 || !g.GridX.contains(I1, J1) || !g.GridX.contains(a - 2, c - 2)) {
        logf(m,
             "Error: The nested block of the F 130 data set needs grid lines up to I = %d and J = %d.\n"
             "Increase the numbers of grid lines on the G 1 data set (now %d and %d).\n",
             I1, J1, p.NoGridLinesI, p.NoGridLinesJ);
        endProcess(m, -1);
    }

    // 1. The record, behind all blocks in J.
    const int n = g.NoBlocks + 1;
    BlockRecord& r = grownRecord(g, n);
    r.BlockNestLevel = 2;
    r.BlockIFirst = I0;
    r.BlockILast = I1;
    r.BlockJFirst = J0;
    r.BlockJLast = J1;
    r.BlockKFirst = 1;
    r.BlockKLast = p.NoGridLinesK;
    r.BlockExtra = 0;
    r.BlockAux1 = 1;
    r.BlockAux2 = 0;
    r.BlockAux3 = 1;
    r.BlockBoxDepth = 0.0;
    r.BlockBoxTop = 0.0;
    g.NoBlocks = n;

    // 2. Nine refined points per main cell, bilinear in thirds.
    for (int pp = 0; pp <= b - a + 2; ++pp)
        for (int q = 0; q <= d - c + 2; ++q) {
            const int ia = a - 2 + pp, ja = c - 2 + q;
            const int I = I0 + 3 * pp - 1, J = J0 + 3 * q - 1;
            const PlanPoint m00 = pointAt(g, ia, ja), m10 = pointAt(g, ia + 1, ja);
            const PlanPoint m01 = pointAt(g, ia, ja + 1), m11 = pointAt(g, ia + 1, ja + 1);
            setPoint(g, I, J, m00);
            setPoint(g, I + 1, J, mix(0.66667, m00, 0.33333, m10));
            setPoint(g, I + 2, J, mix(0.33333, m00, 0.66667, m10));
            setPoint(g, I, J + 1, mix(0.66667, m00, 0.33333, m01));
            setPoint(g, I, J + 2, mix(0.33333, m00, 0.66667, m01));
            setPoint(g, I + 2, J + 2, mix3(0.33333, pointAt(g, I, J + 2), 0.22222, m10, 0.44444, m11));
            setPoint(g, I + 2, J + 1, mix(0.5, pointAt(g, I + 2, J), 0.5, pointAt(g, I + 2, J + 2)));
            setPoint(g, I + 1, J + 2, mix(0.5, pointAt(g, I, J + 2), 0.5, pointAt(g, I + 2, J + 2)));
            setPoint(g, I + 1, J + 1, mix(0.5, pointAt(g, I, J + 1), 0.5, pointAt(g, I + 2, J + 1)));
        }

    // 3. The refined main-grid columns are left out.
    for (int i = a - 1; i <= b + 1; ++i)
        for (int j = c - 1; j <= d + 1; ++j) setOutflag(g, i, j, 1);

    // 4. The nested block: inner columns in, their four corners out, every third ring column in.
    for (int i = I0; i <= I1; ++i)
        for (int j = J0; j <= J1; ++j) setOutflag(g, i, j, 1);
    for (int i = I0 + 1; i <= I1 - 1; ++i)
        for (int j = J0 + 1; j <= J1 - 1; ++j) setOutflag(g, i, j, 0);
    for (auto [i, j] : {std::pair{I0 + 1, J0 + 1}, {I0 + 1, J1 - 1}, {I1 - 1, J0 + 1}, {I1 - 1, J1 - 1}})
        setOutflag(g, i, j, 1);
    for (int i = I0 + 4; i <= I1 - 4; i += 3) {
        setOutflag(g, i, J0, 0);
        setOutflag(g, i, J1, 0);
    }
    for (int j = J0 + 4; j <= J1 - 4; j += 3) {
        setOutflag(g, I0, j, 0);
        setOutflag(g, I1, j, 0);
    }

    // 5. The block's corners take the main points diagonally outside the range.
    const PlanPoint sw = pointAt(g, a - 2, c - 2), ne = pointAt(g, b + 1, d + 1);
    const PlanPoint nw = pointAt(g, a - 2, d + 1), se = pointAt(g, b + 1, c - 2);
    setPoint(g, I0 + 1, J0, sw);
    setPoint(g, I0, J0 + 1, sw);
    setPoint(g, I1 - 2, J1 - 1, ne);
    setPoint(g, I1 - 1, J1 - 2, ne);
    setPoint(g, I0 + 1, J1 - 1, nw);
    setPoint(g, I0, J1 - 2, nw);
    setPoint(g, I1 - 1, J0 + 1, se);
    setPoint(g, I1 - 2, J0, se);

    // 6. The sides take the main points of the ring outside the range.
    for (int line = a; line <= b; ++line) {
        const int I = I0 + 4 + 3 * (line - a);
        const PlanPoint s1 = pointAt(g, line - 1, c - 2), s2 = pointAt(g, line, c - 2);
        const PlanPoint n1 = pointAt(g, line - 1, d + 1), n2 = pointAt(g, line, d + 1);
        setPoint(g, I - 1, J0 - 1, s1);
        setPoint(g, I - 2, J0, s1);
        setPoint(g, I, J0 - 1, s2);
        setPoint(g, I + 1, J0, s2);
        setPoint(g, I - 1, J1, n1);
        setPoint(g, I - 2, J1 - 1, n1);
        setPoint(g, I, J1, n2);
        setPoint(g, I + 1, J1 - 1, n2);
    }
    for (int line = c; line <= d; ++line) {
        const int J = J0 + 4 + 3 * (line - c);
        const PlanPoint w1 = pointAt(g, a - 2, line - 1), w2 = pointAt(g, a - 2, line);
        const PlanPoint e1 = pointAt(g, b + 1, line - 1), e2 = pointAt(g, b + 1, line);
        setPoint(g, I0 - 1, J - 1, w1);
        setPoint(g, I0, J - 2, w1);
        setPoint(g, I0 - 1, J, w2);
        setPoint(g, I0, J + 1, w2);
        setPoint(g, I1, J - 1, e1);
        setPoint(g, I1 - 1, J - 2, e1);
        setPoint(g, I1, J, e2);
        setPoint(g, I1 - 1, J + 1, e2);
    }

    // 7. Twelve connection records tie the block's corner points to each other and to the main
    // grid: (i, i tied, j, j tied). The list grows with them.
    const std::array<std::array<int, 4>, 12> ties{{
        {I0 + 1, I0, J0, J0 + 1},
        {I0 + 1, a - 2, J0, c - 2},
        {I0, a - 2, J0 + 1, c - 2},
        {I1 - 1, I1 - 2, J1 - 2, J1 - 1},
        {I1 - 1, b + 1, J1 - 2, d + 1},
        {I1 - 2, b + 1, J1 - 1, d + 1},
        {I1 - 2, I1 - 1, J0, J0 + 1},
        {I1 - 2, b + 1, J0, c - 2},
        {I1 - 1, b + 1, J0 + 1, c - 2},
        {I0, I0 + 1, J1 - 2, J1 - 1},
        {I0, a - 2, J1 - 2, d + 1},
        {I0 + 1, a - 2, J1 - 1, d + 1},
    }};
    g.Connections.resize(static_cast<std::size_t>(std::max(g.NoConnections, 0)));
    g.Connections.insert(g.Connections.end(), ties.begin(), ties.end());
    g.NoConnections = static_cast<int>(g.Connections.size());
}

void Build2DLevel(Model& m) {
    neighbourMapsChanged(m.grid);
    Grid& g = m.grid;
    const int n = setUpCopyRecord(g);
    for (int i = 0; i <= m.par.NoGridLinesI + 1; ++i)
        for (int j = 0; j <= m.par.NoGridLinesJ + 1; ++j)
            if (g.GridCellIndex.contains(i, j, 1)) g.GridCellIndex(i, j, 1) = 0;
    int next = g.NoCells;
    for (int b = 1; b <= g.NoBlocks; ++b) {
        const BlockRecord blk = grownRecord(g, b);
        for (int j = blk.BlockJFirst; j <= blk.BlockJLast; ++j)
            for (int i = blk.BlockIFirst; i <= blk.BlockILast; ++i) {
                if (lowestCell(g, i, j) <= 0) continue;
                checkNextCell(m, next);
                g.GridCellIndex(i, j, 1) = ++next;
                g.Ckind[next] = 1;
            }
        for (int j = blk.BlockJFirst; j <= blk.BlockJLast; ++j)
            for (int i = blk.BlockIFirst; i <= blk.BlockILast; ++i) {
                const int c = cellIndexAt(g, i, j, 1);
                const int low = lowestCell(g, i, j);
                if (c <= 0 || low <= 0) continue;
                const int top = topCell(g, low);
                for (int k = 1; k <= 4; ++k) {
                    const int under = cornerMap(g, k)[low], over = cornerMap(g, k + 4)[top];
                    g.NewCellX[k] = g.NewCellX[k + 4] = g.Px[under];
                    g.NewCellY[k] = g.NewCellY[k + 4] = g.Py[under];
                    g.NewCellZ[k] = g.Pz[under];
                    g.NewCellZ[k + 4] = g.Pz[over];
                }
                levelNeighbours(g, blk, i, j);
                addLevelCell(m, c);
            }
    }
    closeLevelRecord(g, n);
    joinOpenSides(m, n);
}

void BuildShallowWaterBlock(Model& m) {
    neighbourMapsChanged(m.grid);
    Grid& g = m.grid;
    const int nk = m.par.NoGridLinesK;
    const int n = setUpCopyRecord(g);
    const BlockRecord first = grownRecord(g, 1);
    BlockRecord& r = grownRecord(g, n);
    r.BlockIFirst = first.BlockIFirst;
    r.BlockILast = first.BlockILast;
    r.BlockJFirst = first.BlockJFirst;
    r.BlockJLast = first.BlockJLast;
    int next = g.NoCells;
    for (int j = first.BlockJFirst; j <= first.BlockJLast; ++j)
        for (int i = first.BlockIFirst; i <= first.BlockILast; ++i) {
            checkNextCell(m, next);
            ++next;
            g.GridZ(i, j, 0) = next;
            g.GridCellIndex(i, j, 1) = next;
            g.Ckind[next] = 1;
        }
    for (int j = first.BlockJFirst; j <= first.BlockJLast; ++j)
        for (int i = first.BlockIFirst; i <= first.BlockILast; ++i) {
            const std::array<std::pair<int, int>, 5> corner{{{0, 0}, {i - 1, j - 1}, {i, j - 1}, {i, j}, {i - 1, j}}};
            for (int k = 1; k <= 4; ++k) {
                const auto [pi, pj] = corner[static_cast<std::size_t>(k)];
                g.NewCellX[k] = g.NewCellX[k + 4] = g.GridX(pi, pj);
                g.NewCellY[k] = g.NewCellY[k + 4] = g.GridY(pi, pj);
                g.NewCellZ[k] = g.GridZ(pi, pj, 1);
                g.NewCellZ[k + 4] = g.GridZ(pi, pj, nk);
            }
            levelNeighbours(g, first, i, j);
            addLevelCell(m, g.GridCellIndex(i, j, 1));
        }
    closeLevelRecord(g, n);
    joinOpenSides(m, n);
}

void BuildColumnLevels(Model& m, int noLevels) {
    neighbourMapsChanged(m.grid);
    Grid& g = m.grid;
    if (!g.CmgCell.allocated() || (noLevels > 2 && g.CmgCell.hi2() < 4) || !g.GridCellIndex.allocated() ||
        noLevels - 1 > g.GridCellIndex.hi3()) {
        logf(m, "Error: the arrays of the column levels are not made for %d levels (F 152)\n", noLevels);
        endProcess(m, -1);
    }
    g.NoBlocks = g.FileNoBlocks;
    g.NoSurfaces = g.FileNoSurfaces;
    g.NoConnections = g.FileNoConnections;
    g.NoConnectSurfaces = g.FileNoConnSurfaces;
    g.GridCellIndex.fill(0);

    // The two-dimensional column level.
    int n = columnLevelRecord(g, 2);
    twoDimensionalColumnLevel(m, noLevels);
    closeLevelRecord(g, n);
    joinOpenSides(m, n);

    // The coarse levels, each of 2 x 2 cells of the level below.
    for (int k = 3; k <= noLevels; ++k) {
        n = columnLevelRecord(g, k);
        coarseColumnLevel(m, k, n);
        closeLevelRecord(g, n);
        joinOpenSides(m, n);
    }
}

}  // namespace vemto
