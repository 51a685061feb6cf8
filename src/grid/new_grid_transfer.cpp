/*
 * Carries the flow, turbulence and sediment fields of each cell from the previous grid to a
 * renumbered new one. InterpolateToNewGrid matches each new water column (Bcellb, Bnocells) to its
 * old one (Bcellb_old, Bnocells_old), then copies, averages or interpolates by level. Columns that
 * were dry are then filled from wet neighbours, the suspended mass is rescaled, and slide blocks
 * are adjusted. The _old arrays must hold the previous grid when it starts. It ends by copying the
 * new values over them, so the current grid becomes the previous one for the next call.
 */
#include "grid/blocks.h"
#include "grid/new_grid_transfer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "grid/cell_index.h"
#include "model/model.h"
#include "runcontrol/run_log.h"

namespace vemto {

namespace {

// The seven fields carried per cell: the new array and the old one of the previous grid.
struct FieldPair {
    Array1<double>* now;
    const Array1<double>* old;
};

std::vector<FieldPair> carriedFields(Model& m) {
    FlowState& f = m.flow;
    EquationSystem& e = m.eq;
    // A pair enters only when both arrays are allocated, so later loops never touch a missing
    // array and may see fewer than seven pairs.
    std::vector<FieldPair> all = {{&f.Cu, &f.CuOld},       {&f.Cv, &f.CvOld},         {&f.Cw, &f.CwOld},
                                  {&f.Cpres, &f.CpresOld}, {&f.Ckinen, &f.CkOld},     {&f.Cepsilon, &f.CepsOld},
                                  {&e.CinvAp, &e.CinvAp_old}};
    std::vector<FieldPair> made;
    for (const FieldPair& p : all)
        if (p.now->allocated() && p.old->allocated()) made.push_back(p);
    return made;
}

// The sizes whose concentrations the transfer carries (both fields exist for them).
int carriedSizes(const Model& m) {
    const SedimentState& s = m.sed;
    if (!s.Cconc.allocated() || !s.Cconc_old.allocated()) return 0;
    // The smallest of NoSizes and both arrays' size ranges, so no size index passes either array;
    // 0 when either is missing.
    return static_cast<int>(std::min<long>({m.par.NoSizes, s.Cconc.hi1(), s.Cconc_old.hi1()}));
}

// One weighted term of an old cell.
struct Term {
    int cell;
    double weight;
};

// The values of new cell nc from the old cells of the terms; concentrations times `scale`.
void setFrom(Model& m, const std::vector<FieldPair>& fields, int sizes, int nc, std::initializer_list<Term> terms,
             double scale) {
    // Each field is the weighted sum of the old cells' values, with weights used as given. Terms
    // (w+2, 0.3) and (w+3, 0.7) give 0.3 of old w+2 plus 0.7 of old w+3.
    for (const FieldPair& p : fields) {
        double v = 0.0;
        for (const Term& t : terms) v += t.weight * (*p.old)[t.cell];
        (*p.now)[nc] = v;
    }
    for (int s = 1; s <= sizes; ++s) {
        double v = 0.0;
        for (const Term& t : terms) v += t.weight * m.sed.Cconc_old(s, t.cell);
        // Only concentrations take the scale, which callers pass as a depth ratio or 1.
        m.sed.Cconc(s, nc) = v * scale;
    }
}

// The interior cells of a column whose cell count changed, by the mapping of F 147.
void mapInterior(Model& m, const std::vector<FieldPair>& fields, int sizes, int v, int S, int w, int U) {
    const Grid& g = m.grid;
    const int method = m.par.OldGridCopy;
    // Only the interior cells, 1 to S - 2, are set here; the caller copies the lowest and top
    // cells.
    for (int k = 1; k <= S - 2; ++k) {
        const int nc = v + k;
        if (method == 0) {
            // Without old centre levels, method 0 leaves the interior as it was.
            if (!g.Czcenter_old.allocated()) return;
            const double z = g.Czcenter[nc];
            int j = 1;
            while (j <= U - 1 && !(z < g.Czcenter_old[w + j])) ++j;
            if (j > U - 1) {
                // A z at or above every old centre copies the old top cell.
                setFrom(m, fields, sizes, nc, {{w + U - 1, 1.0}}, 1.0);
                continue;
            }
            const double upper = g.Czcenter_old[w + j], lower = g.Czcenter_old[w + j - 1];
            // a weighs the lower cell: lower 2.0, upper 4.0 and z 3.5 give a = 0.25, so 0.25 of
            // the lower cell and 0.75 of the upper. The clamp makes a z below the lower centre
            // copy the lower cell; equal centres copy it too.
            const double a = upper > lower ? std::clamp((upper - z) / (upper - lower), 0.0, 1.0) : 1.0;
            setFrom(m, fields, sizes, nc, {{w + j - 1, a}, {w + j, 1.0 - a}}, 1.0);
        } else if (method == 1) {
            // Maps by cell count: S = 5, U = 3, k = 1 give X = 2 times 3 / 5 = 1.2, so 0.8 of cell
            // w and 0.2 of w + 1. Clamping X to 1..U-1 keeps both cells in the old column.
            const double X = std::clamp(static_cast<double>(k + 1) * U / S, 1.0, static_cast<double>(U - 1));
            const int Y = static_cast<int>(X);
            const double r = X - Y;
            setFrom(m, fields, sizes, nc, {{w + Y - 1, 1.0 - r}, {w + Y, r}}, 1.0);
        } else if (method == 2) {
            // Maps cell midpoints: S = 4, U = 2, k = 1 give X = 1.5 times 2 / 4 + 0.5 = 1.25, Y =
            // 1, r = 0.25, so 0.25 of w + 1 and 0.75 of w.
            const double X = (k + 0.5) * U / S + 0.5;
            const int Y = std::clamp(static_cast<int>(X), 1, U - 1);
            const double r = std::clamp(X - Y, 0.0, 1.0);
            setFrom(m, fields, sizes, nc, {{w + Y, r}, {w + Y - 1, 1.0 - r}}, 1.0);
        }
    }
    // Method 2 with old heights rescales each size so the sum of concentration times Ckdist
    // matches the old column's. The new sum covers all S cells, the lowest and top included, and
    // 1e-30 stops a zero sum from dividing by zero.
    if (method != 2 || !g.Ckdist_old.allocated()) return;
    for (int s = 1; s <= sizes; ++s) {
        double oldMass = 0.0, newMass = 0.0;
        for (int k = 0; k < U; ++k) oldMass += m.sed.Cconc_old(s, w + k) * g.Ckdist_old[w + k];
        for (int k = 0; k < S; ++k) newMass += m.sed.Cconc(s, v + k) * g.Ckdist[v + k];
        const double factor = oldMass / (newMass + 1e-30);
        for (int k = 0; k < S; ++k) m.sed.Cconc(s, v + k) *= factor;
    }
}

// The cells of column n of the new grid, from its lowest cell up.
template <class F>
void forColumn(const Grid& g, int n, F&& f) {
    int c = g.Bcellb[n];
    // Stops after Bnocells cells or at the first link that is not a cell.
    for (int k = 0; k < g.Bnocells[n] && isCell(g, c); ++k, c = g.Ccellt[c]) f(c);
}

bool newlyWet(const Grid& g, int n) { return g.Bnocells_old[n] == 0 && g.Bnocells[n] > 0 && isCell(g, g.Bcellb[n]); }

// A wetted column's lowest cell c from N neighbour contributions (sums of the seven fields).
struct Sums {
    // N counts the contributing cells. applySums divides by it, so callers skip it when N is 0.
    double P = 0, U = 0, V = 0, W = 0, k = 0, e = 0, inv = 0;
    int N = 0;
};

double invApOf(const Model& m, int c) { return m.eq.CinvAp.allocated() ? m.eq.CinvAp[c] : 0.0; }

// Adds the seven fields of cell d, the present values or those of the previous grid.
void addCell(const Model& m, Sums& s, int d, bool previous) {
    const FlowState& f = m.flow;
    if (previous) {
        s.P += f.CpresOld[d];
        s.U += f.CuOld[d];
        s.V += f.CvOld[d];
        s.W += f.CwOld[d];
        s.k += f.CkOld[d];
        s.e += f.CepsOld[d];
        s.inv += m.eq.CinvAp_old.allocated() ? m.eq.CinvAp_old[d] : 0.0;
    } else {
        s.P += f.Cpres[d];
        s.U += f.Cu[d];
        s.V += f.Cv[d];
        s.W += f.Cw[d];
        s.k += f.Ckinen[d];
        s.e += f.Cepsilon[d];
        s.inv += invApOf(m, d);
    }
    ++s.N;
}

void applySums(Model& m, int c, const Sums& s) {
    const Parameters& p = m.par;
    FlowState& f = m.flow;
    f.Cpres[c] = s.P / s.N;
    // Pressure and invAp are plain means. k and epsilon are means times FillFactor2 and
    // FillFactor3.
    f.Ckinen[c] = s.k * p.FillFactor2 / s.N;
    f.Cepsilon[c] = s.e * p.FillFactor3 / s.N;
    if (m.eq.CinvAp.allocated()) m.eq.CinvAp[c] = s.inv / s.N;
    // Velocities take FillFactor1 times the sum, not the mean: neighbour U values of 1 and 3 with
    // FillFactor1 0.25 give 1.
    f.Cu[c] = p.FillFactor1 * s.U;
    f.Cv[c] = p.FillFactor1 * s.V;
    f.Cw[c] = p.FillFactor1 * s.W;
}

// The cells above the lowest one take its seven fields; the column's concentrations become 0.
void spreadUp(Model& m, int n, int sizes) {
    const Grid& g = m.grid;
    const std::vector<FieldPair> fields = carriedFields(m);
    const int c = g.Bcellb[n];
    forColumn(g, n, [&](int cell) {
        // Every cell's concentrations, the lowest included, become 0. The carried fields are
        // copied from the lowest cell to each cell above.
        for (int s = 1; s <= sizes; ++s) m.sed.Cconc(s, cell) = 0.0;
        if (cell == c) return;
        for (const FieldPair& p : fields) (*p.now)[cell] = (*p.now)[c];
    });
}

}  // namespace

void FillWettedColumnsFromNeighbours(Model& m) {
    Grid& g = m.grid;
    FlowState& f = m.flow;
    const int sizes = carriedSizes(m);
    const std::vector<FieldPair> fields = carriedFields(m);
    // Columns dry in the old grid start with all carried fields at 0. The fill below treats a
    // pressure within 1e-8 of 0 as not yet filled.
    for (int n = 1; n <= g.NoBedCells; ++n)
        if (g.Bnocells_old[n] == 0)
            forColumn(g, n, [&](int c) {
                for (const FieldPair& p : fields) (*p.now)[c] = 0.0;
            });
    // In each pass, a newly wet lowest cell averages those of its four neighbours whose pressure
    // is nonzero. Cells filled earlier in this pass or a previous one count as sources, so filling
    // spreads into a dry area pass by pass, and filled columns are averaged again. A pass that
    // fills nothing ends the loop.
    for (int pass = 0; pass < m.par.FillPasses; ++pass) {
        bool filled = false;
        for (int n = 1; n <= g.NoBedCells; ++n) {
            if (!newlyWet(g, n)) continue;
            const int c = g.Bcellb[n];
            Sums s;
            for (int d : {g.Ccelle[c], g.Ccellw[c], g.Ccells[c], g.Ccelln[c]}) {
                if (d > 0 && std::fabs(f.Cpres[d]) > 1e-8) addCell(m, s, d, false);
            }
            if (s.N == 0) continue;
            applySums(m, c, s);
            filled = true;
        }
        if (!filled) break;
    }
    // Upper cells are set only after all passes. A newly wet column never reached keeps zeros.
    for (int n = 1; n <= g.NoBedCells; ++n)
        if (newlyWet(g, n)) spreadUp(m, n, sizes);
}

void FillWettedColumnsFromOldValues(Model& m) {
    Grid& g = m.grid;
    FlowState& f = m.flow;
    const Parameters& p = m.par;
    const int sizes = carriedSizes(m);
    for (int n = 1; n <= g.NoBedCells; ++n)
        if (g.Bnocells_old[n] == 0) forColumn(g, n, [&](int c) { f.Cpres[c] = 0.0; });
    for (int pass = 0; pass < p.FillPasses; ++pass) {
        for (int n = 1; n <= g.NoBedCells; ++n) {
            if (!newlyWet(g, n)) continue;
            const int i = g.Bi[n], j = g.Bj[n], c = g.Bcellb[n];
            Sums s;
            const struct {
                int di, dj, cell;
            } sides[] = {{1, 0, g.Ccelle[c]}, {-1, 0, g.Ccellw[c]}, {0, 1, g.Ccelln[c]}, {0, -1, g.Ccells[c]}};
            // Neighbours are found by grid position through pointbed, and the lowest cell must
            // also have a link on that side.
            for (const auto& side : sides) {
                if (side.cell <= 0 || !g.pointbed.contains(i + side.di, j + side.dj)) continue;
                const int nb = g.pointbed(i + side.di, j + side.dj);
                if (nb < 1 || nb > g.NoBedCells) continue;
                // A neighbour wet in both grids gives the old values of its old lowest cell. With
                // FillOption 1, from the second pass on, a neighbour without old values may give
                // its present lowest cell when that cell's pressure is nonzero, so columns filled
                // earlier feed later ones.
                if (g.Bcellb[nb] >= 1 && g.Bnocells_old[nb] >= 1 && isCell(g, g.Bcellb_old[nb]))
                    addCell(m, s, g.Bcellb_old[nb], true);
                else if (p.FillOption == 1 && pass >= 1 && isCell(g, g.Bcellb[nb]) &&
                         std::fabs(f.Cpres[g.Bcellb[nb]]) > 1e-8)
                    addCell(m, s, g.Bcellb[nb], false);
            }
            if (s.N == 0) continue;
            applySums(m, c, s);
            // The column is spread at once, so its upper cells match each fill.
            spreadUp(m, n, sizes);
        }
    }
}

void ExtrapolatePressure(Model& m) {
    const Grid& g = m.grid;
    const FlowState& f = m.flow;
    const Parameters& p = m.par;
    // Runs only when OptionLetterF1 is 'D', and only writes to the log.
    if (p.OptionLetterF1 != 'D') return;
    const char* hint = "The problem could be due to the choise on the F 147 data set in the control file.\n";
    auto oldLowest = [&](int i, int j) {
        const int nb = g.pointbed.contains(i, j) ? g.pointbed(i, j) : 0;
        return nb >= 1 && nb <= g.NoBedCells ? g.Bcellb_old[nb] : 0;
    };
    auto oldPres = [&](int c) { return isCell(g, c) ? f.CpresOld[c] : 0.0; };
    for (int n = 1; n <= g.NoBedCells; ++n) {
        const int i = g.Bi[n], j = g.Bj[n], c = g.Bcellb[n], co = g.Bcellb_old[n];
        const int pb = g.pointbed.contains(i, j) ? g.pointbed(i, j) : 0;
        // The common end of each message: iteration and grid position, old lowest cell and counts,
        // and the old lowest cell and old pressure of the four neighbouring columns.
        auto tail = [&] {
            std::string t = format("Iter %d, Grid no. [%d,%d]\n", m.run.Iter, i, j);
            t += format("Bcellt_old(%d) = %d, Bnocells_old = %d, Bnocells = %d\n", n, co, g.Bnocells_old[n],
                        g.Bnocells[n]);
            const struct {
                const char* name;
                int di, dj;
            } around[] = {{"n", 0, 1}, {"s", 0, -1}, {"e", 1, 0}, {"w", -1, 0}};
            for (const auto& a : around) {
                const int o = oldLowest(i + a.di, j + a.dj);
                t += format("Bcellt_old, Pres_old, %s = %d, %lf\n", a.name, o, oldPres(o));
            }
            return t + "\n";
        };
        if (!isCell(g, c)) continue;
        // An error when a column dry in the old grid still has a pressure within 1e-8 of 0,
        // meaning no fill reached it.
        if (co == 0 && std::fabs(f.Cpres[c]) < 1e-8) {
            std::string t = "Error in extrapolation, non-interpolated pressure\n";
            if (p.FillOption < 2) t += hint;
            t += format("BCell = %d, pointbed = %d, Cellno = %d\n", n, pb, c);
            t += format("Pres = %lf, Pres_old = %lf\n", f.Cpres[c], oldPres(co));
            logText(m, t + tail());
        }
        // The hint is added on the south, north and east sides when FillOption is below 2, and on
        // the west only when it is 0.
        const struct {
            const char* side;
            const char* letter;
            int d;
            const Array1<double>& dist;
            bool hinted;
        } sides[] = {{"south", "s", g.Ccells[c], g.Cjdist, p.FillOption < 2},
                     {"north", "n", g.Ccelln[c], g.Cjdist, p.FillOption < 2},
                     {"east", "e", g.Ccelle[c], g.Cidist, p.FillOption < 2},
                     {"west", "w", g.Ccellw[c], g.Cidist, p.FillOption == 0}};
        for (const auto& s : sides) {
            // Only columns dry in the old grid are checked, against each existing neighbour cell.
            if (s.d <= 0 || g.Bnocells_old[n] != 0) continue;
            // A difference of 20000 with distances 2 and 3 gives 0.0001 times 20000 / 5 = 0.4,
            // above 0.2, so a warning. A NaN fails the test and is skipped.
            const double grad = 0.0001 * std::fabs(f.Cpres[s.d] - f.Cpres[c]) / (s.dist[s.d] + s.dist[c]);
            if (!(grad > 0.2)) continue;
            std::string t = format("Warning in extrapolation, too high pressure gradients-%s\n", s.side);
            if (s.hinted) t += hint;
            t += format("BCell = %d, pointbed = %d, Cellno = %d, grad = %lf\n", n, pb, c, grad);
            t += format("Pres = %lf, Pres_old = %lf, Pres_%s = %lf\n", f.Cpres[c], oldPres(co), s.letter, f.Cpres[s.d]);
            logText(m, t + tail());
        }
    }
}

void InterpolateToNewGrid(Model& m) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    FlowState& f = m.flow;
    SedimentState& sed = m.sed;
    BedState& bed = m.bed;
    const int sizes = carriedSizes(m);
    const std::vector<FieldPair> fields = carriedFields(m);

    // 1. Concentrations and slide states start empty.
    for (int s = 1; s <= sizes; ++s)
        for (int c = 1; c <= g.NoCells; ++c) sed.Cconc(s, c) = 0.0;
    // Slide states are cleared only when both arrays exist; step 6 may set them again.
    if (bed.CslideState.allocated() && bed.CslideRatio.allocated())
        for (int c = 1; c <= std::min<long>(g.NoCells, bed.CslideState.hi()); ++c) {
            bed.CslideState[c] = 0;
            bed.CslideRatio[c] = 0.0;
        }

    // 2. Column transfer.
    const long oldCells = f.CuOld.hi();
    // Columns with unequal counts, both above 1, are handled only for OldGridCopy 0 to 2. Other
    // values leave such a column's fields as they were.
    for (int n = 1; n <= g.NoBedCells; ++n) {
        const int S = g.Bnocells[n], v = g.Bcellb[n], U = g.Bnocells_old[n], w = g.Bcellb_old[n];
        // A column empty in either grid, or whose new cells would pass NoCells, is skipped and
        // keeps the zero concentrations of step 1.
        if (S <= 0 || U <= 0 || !isCell(g, v) || v + S - 1 > g.NoCells) continue;
        // The old column must lie inside the arrays of the previous grid.
        if (w < 1 || w + U - 1 > oldCells) continue;
        // The three direct cases scale concentrations by old over new depth, keeping concentration
        // times depth: 10 at depth 2 becomes 8 at depth 2.5. The mapped case uses 1.
        const double ratio = g.Bdepth_old[n] / (g.Bdepth[n] + 1e-20);
        if (S == U) {
            for (int k = 0; k < S; ++k) setFrom(m, fields, sizes, v + k, {{w + k, 1.0}}, ratio);
        } else if (U == 1) {
            // The single old cell fills every new cell of the column.
            forColumn(g, n, [&](int c) { setFrom(m, fields, sizes, c, {{w, 1.0}}, ratio); });
        } else if (S == 1) {
            // The single new cell takes the mean of the whole old column.
            for (const FieldPair& fp : fields) {
                double sum = 0.0;
                for (int k = 0; k < U; ++k) sum += (*fp.old)[w + k];
                (*fp.now)[v] = sum / U;
            }
            for (int s = 1; s <= sizes; ++s) {
                double sum = 0.0;
                for (int k = 0; k < U; ++k) sum += sed.Cconc_old(s, w + k);
                sed.Cconc(s, v) = sum / U * ratio;
            }
        } else if (p.OldGridCopy >= 0 && p.OldGridCopy <= 2) {
            // The lowest and top cells copy the old ones unscaled, and mapInterior fills the rest.
            setFrom(m, fields, sizes, v, {{w, 1.0}}, 1.0);
            setFrom(m, fields, sizes, v + S - 1, {{w + U - 1, 1.0}}, 1.0);
            mapInterior(m, fields, sizes, v, S, w, U);
        }
    }

    // 3. Newly wet columns.
    if (p.FillOption == 2)
        FillWettedColumnsFromNeighbours(m);
    else
        FillWettedColumnsFromOldValues(m);

    // 4. Diagnostics of the wetted columns.
    if (m.run.Iter > 1) ExtrapolatePressure(m);

    // 5. The suspended mass of each size as the sediment loop last counted it.
    for (int s = 1; s <= sizes; ++s) {
        // Starting at 1e-30 keeps an all-zero size from dividing by zero. Each cell is scaled by
        // kept / total: a total of 50 and a SumVolConc of 40 multiply it by 0.8. A size without a
        // SumVolConc entry becomes 0 everywhere.
        double total = 1e-30;
        for (int c = 1; c <= g.NoCells; ++c) total += g.Cvolume[c] * sed.Cconc(s, c);
        const double kept = static_cast<std::size_t>(s) < sed.SumVolConc.size() ? sed.SumVolConc[static_cast<std::size_t>(s)] : 0.0;
        for (int c = 1; c <= g.NoCells; ++c) sed.Cconc(s, c) *= kept / total;
    }

    // 6. The slide blocks.
    if (p.SlideSwitch > 0) {
        const int blocks = lastBlock(g);
        const bool states = bed.CslideState.allocated() && bed.CslideRatio.allocated();
        // Only after iteration 0 and with slide levels present. In special blocks, each cell up a
        // column gets state -2 and ratio 0 when its centre is at or below that column's
        // BslideLevel, otherwise InnerIterMax / 2 and 1.2.
        if (m.run.Iter > 0 && bed.BslideLevel.allocated() && states) {
            for (int b = 1; b <= blocks; ++b) {
                const BlockRecord& r = block(g, b);
                if (r.BlockSpecial <= 0) continue;
                for (int i = r.BlockIFirst; i <= r.BlockILast; ++i)
                    for (int j = r.BlockJFirst; j <= r.BlockJLast; ++j) {
                        if (!g.GridZ.contains(i, j, 0)) continue;
                        int c = static_cast<int>(g.GridZ(i, j, 0));
                        if (!isCell(g, c)) continue;
                        const int n = g.Cbedcell[c];
                        for (int steps = 0; isCell(g, c) && steps < g.NoCells; ++steps, c = g.Ccellt[c]) {
                            const bool below = n >= 1 && n <= bed.BslideLevel.hi() && g.Czcenter[c] <= bed.BslideLevel[n];
                            bed.CslideState[c] = below ? -2 : p.InnerIterMax / 2;
                            bed.CslideRatio[c] = below ? 0.0 : 1.2;
                        }
                    }
            }
        }
        // When the last block is special, pressure is rebuilt downward from each cell of blocks 2
        // to last whose upper link is 0 or numbered below the last block's first cell.
        if (blocks >= 2 && g.Blocks[static_cast<std::size_t>(blocks)].BlockSpecial > 0) {
            const int firstLast = g.Blocks[static_cast<std::size_t>(blocks)].BlockFirstCell;
            const int from = g.Blocks[2].BlockFirstCell, to = g.Blocks[static_cast<std::size_t>(blocks)].BlockLastCell;
            for (int c = std::max(from, 1); c <= std::min(to, g.NoCells); ++c) {
                const int up = g.Ccellt[c];
                if (up != 0 && up >= firstLast) continue;
                // d gains Ckdist before and after each store. A cell's pressure is 9810 times its
                // own Ckdist plus twice each Ckdist above it, so Ckdist 0.5 then 1.0 give 9810
                // times 0.5 and 9810 times 2.0.
                double d = 0.0;
                for (int k = c, steps = 0; isCell(g, k) && steps < g.NoCells; k = g.Ccellb[k], ++steps) {
                    d += g.Ckdist[k];
                    f.Cpres[k] = 9810.0 * d;
                    d += g.Ckdist[k];
                }
            }
        }
        // Block 2's cells above the lowest take old velocities starting at BinterpMark, which the
        // previous call set to the cell above each column's lowest. Cells of a dry old column get
        // 0.
        if (p.SlideSwitch > 1 && p.InterpOption339 > 0 && blocks >= 2 && g.BinterpMark.allocated()) {
            const BlockRecord& b2 = g.Blocks[2];
            for (int n = std::max(b2.BlockFirstBedCell, 1); n <= std::min(b2.BlockLastBedCell, g.NoBedCells); ++n) {
                const int S = g.Bnocells[n], U = g.Bnocells_old[n];
                if (S < 2 || !isCell(g, g.Bcellb[n])) continue;
                int c = g.Ccellt[g.Bcellb[n]];
                const int mark = g.BinterpMark[n];
                for (int k = 0; k < S - 1 && isCell(g, c); ++k, c = g.Ccellt[c]) {
                    if (U == 0) {
                        f.Cu[c] = f.Cv[c] = f.Cw[c] = 0.0;
                        continue;
                    }
                    // With unequal counts the offset stops at U - 2, the old column's top cell
                    // above the lowest: S = 5, U = 3 read offsets 0, 1, 1, 1.
                    const int o = mark + (S == U ? k : std::min(k, std::max(U - 2, 0)));
                    if (o < 1 || o > oldCells) continue;
                    f.Cu[c] = f.CuOld[o];
                    f.Cv[c] = f.CvOld[o];
                    f.Cw[c] = f.CwOld[o];
                }
            }
        }
    }

    // 7. The new values become the previous ones.
    const std::pair<const Array1<double>*, Array1<double>*> keep[] = {
        {&f.Cu, &f.CuOld}, {&f.Cv, &f.CvOld}, {&f.Cw, &f.CwOld}, {&f.Cpres, &f.CpresOld}, {&f.Ckinen, &f.CkOld},
        {&f.Cepsilon, &f.CepsOld}};
    // Six flow fields are copied into the _old arrays up to NoCells; CinvAp_old is not written
    // here.
    for (const auto& [now, old] : keep) {
        if (!old->allocated()) continue;
        const long last = std::min<long>(g.NoCells, old->hi());
        for (long c = 1; c <= last; ++c) (*old)[c] = (*now)[c];
    }
    for (int s = 1; s <= sizes; ++s)
        for (int c = 1; c <= g.NoCells; ++c) sed.Cconc_old(s, c) = sed.Cconc(s, c);
    // The column records move last, so the next call reads this grid's columns as the old ones.
    for (int n = 1; n <= g.NoBedCells; ++n) {
        g.Bcellb_old[n] = g.Bcellb[n];
        g.Bnocells_old[n] = g.Bnocells[n];
        g.Bdepth_old[n] = g.Bdepth[n];
    }
    // BinterpMark, read by step 6 of the next call, becomes 0 in block 1 and in columns without a
    // lowest cell. Elsewhere it becomes the cell above the lowest.
    if (p.InterpOption339 > 0 && g.NoBedCells > 0 && g.BinterpMark.allocated() && g.NoBlocks >= 2 &&
        g.Blocks[2].BlockLastBedCell > 1) {
        for (int b = 1; b <= 2; ++b) {
            const BlockRecord& r = block(g, b);
            for (int n = std::max(r.BlockFirstBedCell, 1); n <= std::min(r.BlockLastBedCell, g.NoBedCells); ++n)
                g.BinterpMark[n] = b == 1 || !isCell(g, g.Bcellb[n]) ? 0 : g.Ccellt[g.Bcellb[n]];
        }
    }
}

}  // namespace vemto
