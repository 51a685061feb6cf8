/*
 * Fills ProfileWork1, the grid-point field behind the contour lines. For cell letters,
 * FillGridPointField takes the four water columns that meet at each point. It climbs each column
 * to its top through Ccellt, steps down to the contour level through Ccellb and forms an
 * area-weighted mean; CopyNestedBlockEdges then overwrites the nested block's edges with main-grid
 * values. With KeepPlotLevel set, each block goes to FillSurfaceAveragedField instead. In nb and
 * walk any missing neighbour becomes 0, and later lookups carry that 0 along.
 */
#include "views/map_field.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "grid/blocks.h"
#include "grid/cell_index.h"
#include "model/model.h"
#include "views/map_values.h"
#include "views/view_state.h"

namespace vemto {

namespace {

// Neighbour of cell c through `a`, 0 when there is none or c is 0.
int nb(const Grid& g, const Array1<int>& a, int c) {
    if (!a.allocated() || c < a.lo() || c > a.hi()) return 0;
    const int k = a[c];
    return cellOrZero(g, k);
}

// Returns the last cell reached in at most `steps` moves, so the result is 0 only when c was 0; a
// step count of 0 or less returns c unchanged.
int walk(const Grid& g, const Array1<int>& a, int c, long steps) {
    for (long n = 0; c != 0 && n < steps; ++n) {
        const int k = nb(g, a, c);
        if (k == 0) break;
        c = k;
    }
    return c;
}

// A face of area 4 weighs 0.5 and one of area 0.25 weighs 2. A cell without a face entry reads
// area 0 and weighs 1e10.
double topFaceWeight(const Grid& g, int c) {
    if (c == 0) return 1e-10;
    const int f = (g.Csurft.allocated() && c <= g.Csurft.hi()) ? g.Csurft[c] : 0;
    const double area = (f >= g.Farea.lo() && f <= g.Farea.hi() && g.Farea.allocated()) ? g.Farea[f] : 0.0;
    return 1 / std::sqrt(area + 1e-20);
}

}  // namespace

bool FillGridPointField(Model& m, ViewState& v) {
    Grid& g = m.grid;
    DisplayState& d = v.display;
    const char letter = d.PlotVariable;
    const bool atPoints = isGridPointLetter(letter);
    // With KeepPlotLevel set, the cell letters skip both the four-column mean below and the
    // nested-edge copy at the end.
    if (!atPoints && d.KeepPlotLevel != 0) {
        for (int b = 1; b <= lastBlock(g); ++b) FillSurfaceAveragedField(m, v, b);
        return g.ProfileWork1.allocated();
    }
    // For these letters the contour level is forced to 1 in the display state itself, so it stays
    // 1 after drawing.
    if (!atPoints && std::string_view("FSabfhijmr").find(letter) != std::string_view::npos) d.PlotLevel = 1;
    Array2<double>& out = g.ProfileWork1;
    // For example, NoGridLinesK 11 and PlotLevel 3 give 8 steps down from the top cell; a shorter
    // column stops at its bottom cell, and a negative count leaves the top cell.
    const long down = static_cast<long>(m.par.NoGridLinesK) - d.PlotLevel;
    for (int b = 1; b <= lastBlock(g); ++b) {
        MapBlockRange br;
        if (!mapBlockRange(m, d, b, br)) continue;
        const long i0 = br.i0, i1 = br.i1, j0 = br.j0, j1 = br.j1;
        const BlockRecord& r = block(g, b);
        // The point (i, j) takes columns (i, j), (i, j+1), (i+1, j) and (i+1, j+1), so the loop
        // starts one line before the block's first line.
        for (long i = i0 - 1; i <= i1; ++i)
            for (long j = j0 - 1; j <= j1; ++j) {
                if (!out.contains(i, j)) continue;
                if (atPoints) {
                    out(i, j) = MapGridPointValue(m, letter, i, j);
                    continue;
                }
                // A column past the structured arrays counts as a column without cells.
                int q1 = bottomCell(g, i, j), q2 = bottomCell(g, i, j + 1), q3 = bottomCell(g, i + 1, j),
                    q4 = bottomCell(g, i + 1, j + 1);
                // Since q1 and q3 differ in i and q1 and q2 differ in j, a missing column is taken
                // from a neighbour map of the column beside it. A column filled here can seed a
                // later one, e.g. q2 from a fresh q1.
                if (q1 == 0) q1 = nb(g, g.Ccellw, q3);
                if (q1 == 0) q1 = nb(g, g.Ccells, q2);
                if (q2 == 0) q2 = nb(g, g.Ccelln, q1);
                if (q2 == 0) q2 = nb(g, g.Ccellw, q4);
                if (q3 == 0) q3 = nb(g, g.Ccells, q4);
                if (q3 == 0) q3 = nb(g, g.Ccelle, q1);
                if (q4 == 0) q4 = nb(g, g.Ccelln, q3);
                if (q4 == 0) q4 = nb(g, g.Ccelle, q2);
                for (int* q : {&q1, &q2, &q3, &q4}) *q = walk(g, g.Ccellt, *q, g.NoCells);
                // On a block's edge lines the outer columns come from the neighbour maps of the
                // inner top cells (0 when there is none), which overrides the filling above.
                if (i == r.BlockIFirst - 1) q1 = nb(g, g.Ccellw, q3), q2 = nb(g, g.Ccellw, q4);
                if (i == r.BlockILast) q4 = nb(g, g.Ccelle, q2), q3 = nb(g, g.Ccelle, q1);
                if (j == r.BlockJFirst - 1) q1 = nb(g, g.Ccells, q2), q3 = nb(g, g.Ccells, q4);
                if (j == r.BlockJLast) q2 = nb(g, g.Ccelln, q1), q4 = nb(g, g.Ccelln, q3);
                if (q1 == 0 && q2 == 0 && q3 == 0 && q4 == 0) {
                    out(i, j) = std::numeric_limits<double>::quiet_NaN();  // no column reaches it
                    continue;
                }
                double sw = 0.0, swv = 0.0;
                // A column still at 0 counts with weight 1e-10. Areas 1, 1, 4, 4 with values 2, 2,
                // 4, 4 give (2 + 2 + 2 + 2) / 3 ≈ 2.67.
                for (int q : {q1, q2, q3, q4}) {
                    const int c = walk(g, g.Ccellb, q, down);
                    const double w = topFaceWeight(g, c);
                    sw += w;
                    swv += w * MapCellValue(m, d, letter, c);
                }
                out(i, j) = swv / sw;
            }
    }
    if (!atPoints) CopyNestedBlockEdges(m);
    return g.ProfileWork1.allocated();
}

void FillSurfaceAveragedField(Model& m, const ViewState& v, int b) {
    const Grid& g = m.grid;
    const DisplayState& d = v.display;
    MapBlockRange br;
    if (!mapBlockRange(m, d, b, br)) return;
    const BlockRecord& r = block(g, b);
    const long depth = static_cast<long>(m.par.NoGridLinesK) - d.PlotLevel;
    Array2<double>& out = m.grid.ProfileWork1;
    for (long i = br.i0 - 1; i <= br.i1; ++i)
        for (long j = br.j0 - 1; j <= br.j1; ++j) {
            if (!out.contains(i, j)) continue;
            // These are top cells without gap filling; an empty column stays 0 and is skipped
            // below.
            int q1 = walk(g, g.Ccellt, bottomCell(g, i, j), g.NoCells), q2 = walk(g, g.Ccellt, bottomCell(g, i, j + 1), g.NoCells),
                q3 = walk(g, g.Ccellt, bottomCell(g, i + 1, j), g.NoCells),
                q4 = walk(g, g.Ccellt, bottomCell(g, i + 1, j + 1), g.NoCells);
            if (i == r.BlockIFirst - 1) q1 = nb(g, g.Ccellw, q3), q2 = nb(g, g.Ccellw, q4);
            if (i == r.BlockILast) q3 = nb(g, g.Ccelle, q1), q4 = nb(g, g.Ccelle, q2);
            if (j == r.BlockJFirst - 1) q1 = nb(g, g.Ccells, q2), q3 = nb(g, g.Ccells, q4);
            if (j == r.BlockJLast) q4 = nb(g, g.Ccelln, q3), q2 = nb(g, g.Ccelln, q1);
            double sw = 0.0, swm = 0.0;
            for (int q : {q1, q2, q3, q4}) {
                if (q == 0) continue;
                double sum = MapCellValue(m, d, d.PlotVariable, q);
                long n = 1;
                int last = q;
                bool reached = true;
                // n counts the cells summed, top included: depth 2 with values 1, 2, 3 gives 2. A
                // column that ends before reaching depth cells below its top is dropped whole.
                while (n <= depth) {
                    const int below = nb(g, g.Ccellb, last);
                    if (below == 0) {
                        reached = false;
                        break;
                    }
                    last = below;
                    sum += MapCellValue(m, d, d.PlotVariable, last);
                    ++n;
                }
                if (!reached) continue;
                // The weight comes from the deepest summed cell, not from the top one.
                const double w = topFaceWeight(g, last);
                sw += w;
                swm += w * (sum / static_cast<double>(n));
            }
            // A point where no column reaches the depth has no value.
            out(i, j) = sw > 0.0 ? swm / sw : std::numeric_limits<double>::quiet_NaN();
        }
}

void CopyNestedBlockEdges(Model& m) {
    Grid& g = m.grid;
    const auto& p = m.par;
    const int last = lastBlock(g);
    // A NestRangeIFirst of 0 or less means there is no nested region.
    if (p.NestRangeIFirst <= 0 || last < 1) return;
    const BlockRecord& r = block(g, last);
    const long IF = r.BlockIFirst, IL = r.BlockILast, JF = r.BlockJFirst, JL = r.BlockJLast;
    const long i0 = p.NestRangeIFirst, i1 = p.NestRangeILast, j0 = p.NestRangeJFirst, j1 = p.NestRangeJLast;
    Array2<double>& w = g.ProfileWork1;
    // Writes the value at (si, sj) into (ai, aj) and (bi, bj); nothing when the value is outside.
    const auto copy = [&](long ai, long aj, long bi, long bj, long si, long sj) {
        if (!w.contains(si, sj)) return;
        const double val = w(si, sj);
        if (w.contains(ai, aj)) w(ai, aj) = val;
        if (w.contains(bi, bj)) w(bi, bj) = val;
    };
    // The main-grid point diagonally outside each corner of the region goes to the two fine
    // entries beside the matching corner of the nested block.
    copy(IF + 1, JF, IF, JF + 1, i0 - 2, j0 - 2);
    copy(IL - 2, JL - 1, IL - 1, JL - 2, i1 + 1, j1 + 1);
    copy(IF + 1, JL - 1, IF, JL - 2, i0 - 2, j1 + 1);
    copy(IL - 1, JF + 1, IL - 2, JF, i1 + 1, j0 - 2);
    for (long i = i0; i <= i1; ++i) {
        // Line i maps to fine line IF + 4 + 3 (i - i0), so i0 gives IF + 4 and i0 + 1 gives IF +
        // 7. Entries f-1 and f-2 take line i - 1, and f and f+1 take line i, on the south and
        // north edges.
        const long f = IF + 4 + 3 * (i - i0);
        if (f > IL - 4) break;
        copy(f - 1, JF - 1, f - 2, JF, i - 1, j0 - 2);
        copy(f, JF - 1, f + 1, JF, i, j0 - 2);
        copy(f - 1, JL, f - 2, JL - 1, i - 1, j1 + 1);
        copy(f, JL, f + 1, JL - 1, i, j1 + 1);
    }
    for (long j = j0; j <= j1; ++j) {
        const long f = JF + 4 + 3 * (j - j0);
        if (f > JL - 4) break;
        copy(IF - 1, f - 1, IF, f - 2, i0 - 2, j - 1);
        copy(IF - 1, f, IF, f + 1, i0 - 2, j);
        copy(IL, f - 1, IL - 1, f - 2, i1 + 1, j - 1);
        copy(IL, f, IL - 1, f + 1, i1 + 1, j);
    }
}

}  // namespace vemto
