#include "views/map_field.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "grid/blocks.h"
#include "model/model.h"
#include "views/map_values.h"
#include "views/view_state.h"

namespace vemto {

namespace {

// Neighbour of cell c through `a`, 0 when there is none or c is 0.
int nb(const Grid& g, const Array1<int>& a, int c) {
    if (!a.allocated() || c < a.lo() || c > a.hi()) return 0;
    const int k = a[c];
    return (k >= 1 && k <= g.NoCells) ? k : 0;
}

int walk(const Grid& g, const Array1<int>& a, int c, long steps) {
    for (long n = 0; c != 0 && n < steps; ++n) {
        const int k = nb(g, a, c);
        if (k == 0) break;
        c = k;
    }
    return c;
}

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
    if (!atPoints && d.KeepPlotLevel != 0) return false;
    if (!atPoints && std::string_view("FSabfhijmr").find(letter) != std::string_view::npos) d.PlotLevel = 1;
    Array2<double>& out = g.ProfileWork1;
    const long down = static_cast<long>(m.par.NoGridLinesK) - d.PlotLevel;
    for (int b = 1; b <= lastBlock(g); ++b) {
        MapBlockRange br;
        if (!mapBlockRange(m, d, b, br)) continue;
        const long i0 = br.i0, i1 = br.i1, j0 = br.j0, j1 = br.j1;
        const BlockRecord& r = block(g, b);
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
                if (q1 == 0) q1 = nb(g, g.Ccellw, q3);
                if (q1 == 0) q1 = nb(g, g.Ccells, q2);
                if (q2 == 0) q2 = nb(g, g.Ccelln, q1);
                if (q2 == 0) q2 = nb(g, g.Ccellw, q4);
                if (q3 == 0) q3 = nb(g, g.Ccells, q4);
                if (q3 == 0) q3 = nb(g, g.Ccelle, q1);
                if (q4 == 0) q4 = nb(g, g.Ccelln, q3);
                if (q4 == 0) q4 = nb(g, g.Ccelle, q2);
                for (int* q : {&q1, &q2, &q3, &q4}) *q = walk(g, g.Ccellt, *q, g.NoCells);
                if (i == r.BlockIFirst - 1) q1 = nb(g, g.Ccellw, q3), q2 = nb(g, g.Ccellw, q4);
                if (i == r.BlockILast) q4 = nb(g, g.Ccelle, q2), q3 = nb(g, g.Ccelle, q1);
                if (j == r.BlockJFirst - 1) q1 = nb(g, g.Ccells, q2), q3 = nb(g, g.Ccells, q4);
                if (j == r.BlockJLast) q2 = nb(g, g.Ccelln, q1), q4 = nb(g, g.Ccelln, q3);
                if (q1 == 0 && q2 == 0 && q3 == 0 && q4 == 0) {
                    out(i, j) = std::numeric_limits<double>::quiet_NaN();  // no column reaches it
                    continue;
                }
                double sw = 0.0, swv = 0.0;
                for (int q : {q1, q2, q3, q4}) {
                    const int c = walk(g, g.Ccellb, q, down);
                    const double w = topFaceWeight(g, c);
                    sw += w;
                    swv += w * MapCellValue(m, d, letter, c);
                }
                out(i, j) = swv / sw;
            }
    }
    return true;
}

}  // namespace vemto
