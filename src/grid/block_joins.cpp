#include "grid/block_joins.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "grid/blocks.h"
#include "grid/cell_builder.h"
#include "model/model.h"

namespace vemto {

namespace {

// Corner points of a cell's side, in the order the side runs: south 1-2, east 2-3, north 3-4,
// west 4-1.
constexpr int kSideCorners[5][2] = {{0, 0}, {1, 2}, {2, 3}, {3, 4}, {4, 1}};

// The joined block sides keep their arc positions per J line and their cell heights per cell of
// a column in tables of this many entries: J lines up to 99, columns of at most 100 cells.
constexpr int kSideTable = 100;

bool eastOrNorth(int side) { return side == SideEast || side == SideNorth; }

int sidePoint(Grid& g, int cell, int side, int end) { return cornerMap(g, kSideCorners[side][end])[cell]; }

// Links D (side mD) and cell (side sc) as neighbours; each side surface names both cells, the
// cell on the east or north side of the surface being Fcell2.
void linkPair(Grid& g, int D, int mD, int cell, int sc) {
    neighbourMap(g, mD)[D] = cell;
    neighbourMap(g, sc)[cell] = D;
    const int o = surfaceMap(g, mD)[D], p = surfaceMap(g, sc)[cell];
    if (o > 0) {
        g.Fcell1[o] = eastOrNorth(mD) ? D : cell;
        g.Fcell2[o] = eastOrNorth(mD) ? cell : D;
    }
    if (p > 0) {
        g.Fcell1[p] = eastOrNorth(sc) ? cell : D;
        g.Fcell2[p] = eastOrNorth(sc) ? D : cell;
    }
}

// The surface pair of the link (D on side mD, cell on side sc), in the order of the list.
std::array<int, 2> pairEntry(Grid& g, int D, int mD, int cell, int sc) {
    const int o = surfaceMap(g, mD)[D], p = surfaceMap(g, sc)[cell];
    return eastOrNorth(mD) ? std::array<int, 2>{o, p} : std::array<int, 2>{p, o};
}

void writeEntry(Grid& g, int n, const std::array<int, 2>& e) {
    g.ConnectSurfaces(n, 0) = e[0];
    g.ConnectSurfaces(n, 1) = e[1];
}

// A new entry of the connecting-surface list; false (after the report) when the list is full.
bool recordPair(Model& m, const std::array<int, 2>& e) {
    Grid& g = m.grid;
    const long capacity = std::min<long>(m.par.MaxConnectSurfaces, g.ConnectSurfaces.allocated() ? g.ConnectSurfaces.hi1() + 1 : 0);
    if (g.NoConnectSurfaces + 1 >= capacity) {
        char text[96];
        std::snprintf(text, sizeof text, "Error, increase 5th integer on F 65 data set, now at: %d\n",
                      g.NoConnectSurfaces + 1);
        if (!m.run.log.append(m.run.file("boogie"), text)) setStatus(m, "cannot open file 'boogie' ");
        return false;
    }
    writeEntry(g, ++g.NoConnectSurfaces, e);
    return true;
}

bool bottomFitLayout(int a) { return (a >= 8 && a <= 13) || (a >= 30 && a <= 40) || a >= 100; }

int lowestOf(const Grid& g, int c) {
    for (int guard = 0; guard <= g.NoCells && g.Ccellb[c] > 0; ++guard) c = g.Ccellb[c];
    return c;
}

// The cells of the column whose lowest cell is GridZ level 0 of (i, j), from the bottom up.
std::vector<int> columnCells(const Grid& g, long i, long j) {
    std::vector<int> cells;
    for (int c = bottomCell(g, i, j); c > 0 && static_cast<int>(cells.size()) <= g.NoCells; c = g.Ccellt[c])
        cells.push_back(c);
    return cells;
}

// One side of a block join: the block, the grid line whose points bound the joined side, and
// the I line of the joined columns.
struct JoinSide {
    int block = 0;
    int line = 0;
    int column = 0;
    int jFirst = 0, jLast = 0;
};

// The two sides of the F 348 join: A's east side faces B's west side. False for a mode that
// names no block pair.
bool joinSides(const Model& m, JoinSide& A, JoinSide& B) {
    const Grid& g = m.grid;
    const int mode = m.par.BlockJoinMode;
    if ((mode != 1 && mode != 2) || g.NoBlocks < 2 || static_cast<int>(g.Blocks.size()) < 3) return false;
    const BlockRecord& b1 = g.Blocks[1];
    const BlockRecord& b2 = g.Blocks[2];
    if (mode == 1) {
        A = {1, b1.BlockILast, b1.BlockILast, b1.BlockJFirst, b1.BlockJLast};
        B = {2, b2.BlockIFirst - 1, b2.BlockIFirst, b2.BlockJFirst, b2.BlockJLast};
    } else {
        A = {2, b2.BlockIFirst, b2.BlockIFirst, b2.BlockJFirst, b2.BlockJLast};
        B = {1, b1.BlockILast - 1, b1.BlockILast, b1.BlockJFirst, b1.BlockJLast};
    }
    return true;
}

// Both sides' J lines and columns fit the structured maps.
bool sideInMaps(const Grid& g, const JoinSide& s) {
    return s.jFirst >= 1 && s.jFirst <= s.jLast && g.GridX.contains(s.line, s.jFirst - 1) &&
           g.GridX.contains(s.line, s.jLast) && g.GridZ.contains(s.column, s.jLast, 0);
}

// Arc position of each J line's segment along the side's grid line, indexed by J line.
std::array<double, kSideTable> arcPositions(const Grid& g, const JoinSide& s) {
    std::array<double, kSideTable> pos{};
    double run = 0.0;
    for (int j = s.jFirst; j <= s.jLast; ++j) {
        const double l = std::hypot(g.GridX(s.line, j) - g.GridX(s.line, j - 1), g.GridY(s.line, j) - g.GridY(s.line, j - 1));
        pos[static_cast<std::size_t>(j)] = run + l / 2.0;
        run += l;
    }
    return pos;
}

// Height value l (1 .. cells - 1) of the l-th cell from the bottom of the column on J line j:
// the mean of GridZ levels l and l + 1 at the two grid points of the joined side.
std::array<double, kSideTable> cellHeights(const Grid& g, const JoinSide& s, int j, int cells) {
    std::array<double, kSideTable> h{};
    for (int l = 1; l < cells; ++l) {
        double sum = 0.0;
        for (int jj : {j - 1, j})
            for (int k : {l, l + 1}) sum += g.GridZ.contains(s.line, jj, k) ? g.GridZ(s.line, jj, k) : 0.0;
        h[static_cast<std::size_t>(l)] = sum / 4.0;
    }
    return h;
}

// Index (1 .. n - 1) of the value nearest to v; the first of equal ones.
int nearest(const std::array<double, kSideTable>& values, int n, double v) {
    int best = 0;
    double bestDist = 0.0;
    for (int l = 1; l < n; ++l) {
        const double d = std::fabs(values[static_cast<std::size_t>(l)] - v);
        if (best == 0 || d < bestDist) {
            best = l;
            bestDist = d;
        }
    }
    return best;
}

}  // namespace

int ConnectUnmatchedSide(Model& m, int pa, int pb, int cell, int side) {
    neighbourMapsChanged(m.grid);
    Grid& g = m.grid;
    if (side < SideSouth || side > SideWest) return 0;
    const double xa = g.Px[pa], ya = g.Py[pa], xb = g.Px[pb], yb = g.Py[pb];

    // 1. The first top cell of the active range with an open side on the same plan segment.
    int D = 0, mD = 0;
    const int last = std::min(g.CellRangeLast, g.NoCells);
    for (int d = std::max(g.CellRangeFirst, 1); d <= last && D == 0; ++d) {
        if (d == cell || g.Ccellt[d] != 0) continue;
        for (int s = SideSouth; s <= SideWest; ++s) {
            if (neighbourMap(g, s)[d] != 0) continue;
            const int q1 = sidePoint(g, d, s, 0), q2 = sidePoint(g, d, s, 1);
            const int match = MatchSegments(m, xa, xb, g.Px[q1], g.Px[q2], ya, yb, g.Py[q1], g.Py[q2]);
            if (match == 1 || match == 2) {
                D = d;
                mD = s;
                break;
            }
        }
    }
    if (D == 0) return 0;

    // 2.-4. Link the pair and record it, then the pairs below while both columns go on.
    int c = cell;
    for (;;) {
        linkPair(g, D, mD, c, side);
        if (!recordPair(m, pairEntry(g, D, mD, c, side))) return -47;
        if (g.Ccellb[D] <= 0 || g.Ccellb[c] <= 0) break;
        D = g.Ccellb[D];
        c = g.Ccellb[c];
    }

    // 5. Bottom fit: the deeper column's lowest cell is linked to the shallower column's lowest
    // cell in place of the cell at its level.
    if (bottomFitLayout(m.par.GridAlgorithm)) {
        const bool deeperD = g.Ccellb[D] > 0, deeperC = g.Ccellb[c] > 0;
        if (deeperD != deeperC) {
            int& deep = deeperD ? D : c;
            const int deepSide = deeperD ? mD : side;
            neighbourMap(g, deepSide)[deep] = 0;
            const int f = surfaceMap(g, deepSide)[deep];
            if (f > 0) {
                if (g.Fcell1[f] == deep)
                    g.Fcell2[f] = 0;
                else
                    g.Fcell1[f] = 0;
            }
            deep = lowestOf(g, deep);
            linkPair(g, D, mD, c, side);
            writeEntry(g, g.NoConnectSurfaces, pairEntry(g, D, mD, c, side));
        }
    }
    return 1;
}

void ConnectBlockSides(Model& m) {
    neighbourMapsChanged(m.grid);
    Grid& g = m.grid;
    JoinSide A, B;
    if (!joinSides(m, A, B) || !sideInMaps(g, A) || !sideInMaps(g, B)) return;

    // The tables hold J lines up to 99 and columns of up to 100 cells.
    bool fits = A.jLast < kSideTable && B.jLast < kSideTable;
    for (const JoinSide* s : {&A, &B})
        for (int j = s->jFirst; j <= s->jLast && fits; ++j)
            if (columnCells(g, s->column, j).size() > static_cast<std::size_t>(kSideTable)) fits = false;
    if (!fits) {
        logText(m, "Error: the joined block sides (F 348) have more than 99 J lines or a column of more than 100 cells.\n");
        setStatus(m, "Error: too many lines on the joined block sides (F 348)");
        endProcess(m, -1);
    }

    const std::array<double, kSideTable> posA = arcPositions(g, A), posB = arcPositions(g, B);
    for (int e = A.jFirst; e <= A.jLast; ++e) {
        // 2. The partner column: the nearest arc position, the first of equal ones.
        int o = B.jFirst;
        for (int j = B.jFirst + 1; j <= B.jLast; ++j)
            if (std::fabs(posB[static_cast<std::size_t>(j)] - posA[static_cast<std::size_t>(e)]) <
                std::fabs(posB[static_cast<std::size_t>(o)] - posA[static_cast<std::size_t>(e)]))
                o = j;

        // 3. Heights of the cells below the top of both columns.
        const std::vector<int> ca = columnCells(g, A.column, e), cb = columnCells(g, B.column, o);
        const int na = static_cast<int>(ca.size()), nb = static_cast<int>(cb.size());
        if (na < 2 || nb < 2) continue;  // a one-cell column is its top cell and takes no part
        const std::array<double, kSideTable> ha = cellHeights(g, A, e, na), hb = cellHeights(g, B, o, nb);

        // 4. A's cells below the top get their east partner in B's column.
        for (int l = 1; l < na; ++l) {
            const int a = ca[static_cast<std::size_t>(l - 1)];
            const int b = cb[static_cast<std::size_t>(nearest(hb, nb, ha[static_cast<std::size_t>(l)]) - 1)];
            g.Ccelle[a] = b;
            if (g.Csurfe[a] > 0) g.Fcell2[g.Csurfe[a]] = b;
        }
        // 5. B's cells below the top get their west partner in A's column.
        for (int l = 1; l < nb; ++l) {
            const int b = cb[static_cast<std::size_t>(l - 1)];
            const int a = ca[static_cast<std::size_t>(nearest(ha, na, hb[static_cast<std::size_t>(l)]) - 1)];
            g.Ccellw[b] = a;
            if (g.Csurfw[b] > 0) g.Fcell1[g.Csurfw[b]] = a;
        }
    }
}

void SumBlockSideFlux(Model& m) {
    Grid& g = m.grid;
    Array1<double>& flux = m.flow.Fflux;
    JoinSide A, B;
    if (!flux.allocated() || !joinSides(m, A, B) || !sideInMaps(g, A) || !sideInMaps(g, B)) return;

    // The east surfaces of A's columns and the west surfaces of B's, whole columns.
    std::vector<int> east, west;
    for (int j = A.jFirst; j <= A.jLast; ++j)
        for (int c : columnCells(g, A.column, j))
            if (g.Csurfe[c] > 0 && g.Csurfe[c] <= flux.hi()) east.push_back(g.Csurfe[c]);
    for (int j = B.jFirst; j <= B.jLast; ++j)
        for (int c : columnCells(g, B.column, j))
            if (g.Csurfw[c] > 0 && g.Csurfw[c] <= flux.hi()) west.push_back(g.Csurfw[c]);

    double S1 = 0.0, S2 = 0.0;
    for (int s : east) S1 += flux[s];
    for (int s : west) S2 += flux[s];
    // A side without flux gives no scale: the fluxes stay as they are.
    if (S1 == 0.0 || S2 == 0.0 || !std::isfinite(S1) || !std::isfinite(S2)) return;
    const double f = (S1 + S2) / 2.0;
    for (int s : east) flux[s] *= f / S1;
    for (int s : west) flux[s] *= f / S2;
}

}  // namespace vemto
