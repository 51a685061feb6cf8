// What the Tecplot and ParaView exports share: the structured indices and merge of the points,
// the cells that give a point its values, the rows of a plan view, and the opening and closing of
// an export file with its failure.
#pragma once

#include <algorithm>
#include <string>

#include "runcontrol/text_file.h"
#include "model/model.h"

namespace vemto {

// --- Three-dimensional exports ---

// PointI and PointJ of the corners of every cell of the columns (i, j), i = 2..NoGridLinesI,
// j = 2..NoGridLinesJ: the structured grid point that each corner lies on. A point shared by
// several columns keeps the value of the last column (i outer, j inner, cells upward).
void FillPointIndices(Model& m);

// PointMap of points first..last: each point to itself, then the points of the first surface of
// every connecting-surface pair to the matching points of the second.
void MergeConnectedPoints(Model& m, int first, int last);

// The lowest cell of column (i, j) (0 when the column has no cells or lies outside the grid).
int FirstCellOfColumn(const Model& m, int i, int j);

// Calls f(cell) for every cell that gives point p its values: of the four plan columns around the
// point's structured indices, the cells that have the merged point PointMap[p] at the corners the
// point occupies in that column. With `fallback` (the Tecplot file of a grid of several blocks) a
// column without cells is replaced by the diagonal neighbour of an adjacent column. Only the cells
// of the grid are examined, at most NoGridLinesK + 1 from a column's start.
template <class F>
void ForContributingCells(const Model& m, int p, bool fallback, F&& f) {
    const Grid& g = m.grid;
    const int q = g.PointMap[p], a = g.PointI[p], b = g.PointJ[p];
    const auto nb = [&](const Array1<int>& map, int c) { return c >= 1 && c <= g.NoCells ? map[c] : 0; };
    const bool blocks = fallback && g.NoBlocks > 1;
    struct Column {
        int i, j;
        const Array1<int>* lower;
        const Array1<int>* upper;
    };
    const Column columns[4] = {{a + 1, b + 1, &g.Cpoint1, &g.Cpoint5},
                               {a, b, &g.Cpoint3, &g.Cpoint7},
                               {a, b + 1, &g.Cpoint2, &g.Cpoint6},
                               {a + 1, b, &g.Cpoint4, &g.Cpoint8}};
    for (int k = 0; k < 4; ++k) {
        const Column& col = columns[k];
        int c = FirstCellOfColumn(m, col.i, col.j);
        if (c == 0 && blocks) {
            switch (k) {
            case 0: c = nb(g.Ccelle, nb(g.Ccelln, FirstCellOfColumn(m, a, b))); break;
            case 1: {
                const int c1 = FirstCellOfColumn(m, a + 1, b + 1);
                c = nb(g.Ccellw, nb(g.Ccells, c1));
                if (c == 0) c = nb(g.Ccells, nb(g.Ccellw, c1));
                break;
            }
            case 2: {
                const int c4 = FirstCellOfColumn(m, a + 1, b);
                c = nb(g.Ccellw, nb(g.Ccelln, c4));
                if (c == 0) c = nb(g.Ccelln, nb(g.Ccellw, c4));
                break;
            }
            default: {
                const int c3 = FirstCellOfColumn(m, a, b + 1);
                c = nb(g.Ccelle, nb(g.Ccells, c3));
                if (c == 0) c = nb(g.Ccells, nb(g.Ccelle, c3));
                break;
            }
            }
        }
        if (c <= 0) continue;
        const int last = std::min(c + m.par.NoGridLinesK, g.NoCells);
        for (int x = c; x <= last; ++x)
            if ((*col.lower)[x] == q || (*col.upper)[x] == q) f(x);
    }
}

// --- Plan views ---

// The corner lines and the column of one plan row or line: index i of the range first - 1 ..
// last + 1 of a block's columns. The ring indices lie on the block's boundary lines and take the
// adjacent edge column.
struct PlanIndex {
    int lo, hi;  // the two grid lines whose mean gives the point
    int column;  // the column whose cells give the values
};
PlanIndex PlanIndexOf(int i, int first, int last);

// The cell at `level` of column (i, j): the lowest cell, stepped up level - 1 times or until the
// column's top. 0 when the column has no cells.
int CellAtLevel(const Model& m, int i, int j, int level);

// Mean of value(i, j) over the four grid points (i.lo, j.lo), (i.hi, j.lo), (i.lo, j.hi),
// (i.hi, j.hi).
template <class F>
double FourPointMean(const PlanIndex& i, const PlanIndex& j, F&& value) {
    return 0.25 * (value(i.lo, j.lo) + value(i.hi, j.lo) + value(i.lo, j.hi) + value(i.hi, j.hi));
}

// --- Files ---

// An export file opened for writing in the run's directory. When it cannot be opened the status
// text becomes "cannot open file '<name>' ", "boogie" gets the line of the file and the system's
// reason, and the process ends with exit code -3; close() does the same for a file that could not
// be written in full.
class ExportFile : public TextFile {
public:
    ExportFile(Model& m, std::string name);
    void close();

private:
    [[noreturn]] void fail();
    Model& m_;
    std::string name_;
};

}  // namespace vemto
