/*
 * Helpers for grid export: finding a column's cells, giving points their grid i/j indices by
 * walking each column upward, mapping points of connected surfaces onto their partners, and
 * choosing plan index triples. ExportFile ends the process with -3 when its file cannot be opened
 * or closed in full.
 */
#include "output/export_grid.h"

#include <utility>

#include "grid/blocks.h"

namespace vemto {

int FirstCellOfColumn(const Model& m, int i, int j) {
    return bottomCell(m.grid, i, j);
}

void FillPointIndices(Model& m) {
    Grid& g = m.grid;
    const auto set = [&](const Array1<int>& corner, int c, int i, int j) {
        const int p = corner[c];
        if (p < 1 || p > g.NoPoints || !g.PointI.contains(p)) return;
        g.PointI[p] = i;
        g.PointJ[p] = j;
    };
    // Corners 1/5 get (i-1,j-1), 2/6 get (i,j-1), 3/7 get (i,j) and 4/8 get (i-1,j); a point
    // shared by several columns keeps the indices of the last column visited.
    for (int i = 2; i <= m.par.NoGridLinesI; ++i)
        for (int j = 2; j <= m.par.NoGridLinesJ; ++j) {
            int c = FirstCellOfColumn(m, i, j);
            // The count bound stops the walk even if the upward links form a loop.
            for (int n = 0; c > 0 && n < g.NoCells; ++n) {
                set(g.Cpoint1, c, i - 1, j - 1);
                set(g.Cpoint5, c, i - 1, j - 1);
                set(g.Cpoint2, c, i, j - 1);
                set(g.Cpoint6, c, i, j - 1);
                set(g.Cpoint3, c, i, j);
                set(g.Cpoint7, c, i, j);
                set(g.Cpoint4, c, i - 1, j);
                set(g.Cpoint8, c, i - 1, j);
                c = g.Ccellt[c];
                if (c > g.NoCells) c = 0;
            }
        }
}

void MergeConnectedPoints(Model& m, int first, int last) {
    Grid& g = m.grid;
    // The range is reset to identity first, so points of no connected pair map to themselves.
    for (int p = first; p <= last; ++p) g.PointMap[p] = p;
    const auto isPoint = [&](int p) { return p >= 1 && p <= g.NoPoints; };
    for (int k = 1; k <= g.NoConnectSurfaces && g.ConnectSurfaces.contains(k, 1); ++k) {
        const int s1 = g.ConnectSurfaces(k, 0), s2 = g.ConnectSurfaces(k, 1);
        if (s1 < 1 || s1 > g.NoSurfaces || s2 < 1 || s2 > g.NoSurfaces) continue;
        for (const Array1<int>* slot : {&g.Fpoint2, &g.Fpoint3, &g.Fpoint4, &g.Fpoint1}) {
            const int from = (*slot)[s1], to = (*slot)[s2];
            // Each corner of s1 maps to the same corner of s2; a later pair overwrites an earlier
            // mapping of the same point.
            if (isPoint(from) && isPoint(to)) g.PointMap[from] = to;
        }
    }
}

// With first=2 and last=5: i=1 gives {1,1,2}, i=3 gives {2,3,3}, and i=6 gives {5,5,5}.
PlanIndex PlanIndexOf(int i, int first, int last) {
    if (i <= first - 1) return {i, i, i + 1};
    if (i >= last + 1) return {i - 1, i - 1, i - 1};
    return {i - 1, i, i};
}

int CellAtLevel(const Model& m, int i, int j, int level) {
    const Grid& g = m.grid;
    int c = FirstCellOfColumn(m, i, j);
    // Level 1 is the first cell; a column shorter than the level yields its top cell.
    for (int steps = 0; c > 0 && steps < level - 1; ++steps) {
        const int up = g.Ccellt[c];
        if (up < 1 || up > g.NoCells) break;
        c = up;
    }
    return c;
}

ExportFile::ExportFile(Model& m, std::string name) : TextFile(m.run.file(name)), m_(m), name_(std::move(name)) {
    if (!isOpen()) fail();
}

void ExportFile::close() {
    if (!TextFile::close()) fail();
}

void ExportFile::fail() {
    // "boogie" names the file and the system's reason, whether the open or a write failed.
    endOnUnopenedFile(m_, *this, name_, name_, -3);
}

}  // namespace vemto
