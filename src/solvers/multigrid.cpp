#include "solvers/multigrid.h"

#include <algorithm>
#include <cstddef>

#include "grid/blocks.h"
#include "runcontrol/thread_count.h"
#include "solvers/partitions.h"
#include "solvers/line_corrections.h"
#include "solvers/stencil.h"

namespace vemto {

namespace {

// A cell whose Cap is at least this holds a fixed value.
constexpr double kFixedCap = 1e15;

// The two-dimensional numerators of the level cells: the four horizontal neighbours and the
// source; the second-order form adds the four horizontal far terms; the split-face forms take
// each side by its split list as the point solver does.
template <class V>
inline double numerator4(const Stencil& s, const V& v, int i) {
    return s.ae[i] * v.get(s.ce[i]) + s.aw[i] * v.get(s.cw[i]) + s.an[i] * v.get(s.cn[i]) +
           s.as[i] * v.get(s.cs[i]) + s.src[i];
}
template <class V>
inline double numerator8(const Stencil& s, const V& v, int i) {
    return numerator4(s, v, i) + (s.aee[i] * v.get(s.ce[s.ce[i]]) + s.aww[i] * v.get(s.cw[s.cw[i]]) +
                                  s.ann[i] * v.get(s.cn[s.cn[i]]) + s.ass[i] * v.get(s.cs[s.cs[i]]));
}
template <bool SecondOrder, class V>
inline double numeratorSplit2D(const Stencil& s, const V& v, int i) {
    const Grid& g = *s.g;
    const EquationSystem& e = *s.eq;
    double t = s.src[i];
    t += splitSide<SecondOrder>(v, i, g.CsplitCountE, g.CsplitFirstE, e.CsplitCaE, e.CsplitSouE, s.ae, s.aee, s.ce);
    t += splitSide<SecondOrder>(v, i, g.CsplitCountW, g.CsplitFirstW, e.CsplitCaW, e.CsplitSouW, s.aw, s.aww, s.cw);
    t += splitSide<SecondOrder>(v, i, g.CsplitCountN, g.CsplitFirstN, e.CsplitCaN, e.CsplitSouN, s.an, s.ann, s.cn);
    t += splitSide<SecondOrder>(v, i, g.CsplitCountS, g.CsplitFirstS, e.CsplitCaS, e.CsplitSouS, s.as, s.ass, s.cs);
    return t;
}

enum class Form2D { Four, Eight, Split1, Split2 };

Form2D form2DOf(const Model& m) {
    const bool far = usesFarTerms(m);
    if (usesSplitFaces(m)) return far ? Form2D::Split2 : Form2D::Split1;
    return far ? Form2D::Eight : Form2D::Four;
}

template <Form2D F, class V>
inline double numer2D(const Stencil& s, const V& v, int i) {
    if constexpr (F == Form2D::Four) return numerator4(s, v, i);
    else if constexpr (F == Form2D::Eight) return numerator8(s, v, i);
    else if constexpr (F == Form2D::Split1) return numeratorSplit2D<false>(s, v, i);
    else return numeratorSplit2D<true>(s, v, i);
}

// Split-face forms make one forward and one backward pass whatever the sweep count.
int iterations2D(Form2D f, int sweeps) {
    if (f == Form2D::Split1 || f == Form2D::Split2) return 1;
    return std::max(sweeps, 0);
}

template <Form2D F, class V>
void serialSweeps2D(const Stencil& s, const V& v, int first, int last, int iterations, Passes passes) {
    const double* ap = s.ap;
    for (int it = 0; it < iterations; ++it) {
        if (passes != Passes::backward)
            for (int i = first; i <= last; ++i) v.set(i, numer2D<F>(s, v, i) / ap[i]);
        if (passes != Passes::forward)
            for (int i = last; i >= first; --i) v.set(i, numer2D<F>(s, v, i) / ap[i]);
    }
}

template <class V>
void serialGauss2D(Model& m, const V& v, int first, int last, int sweeps, Passes passes = Passes::both) {
    if (first > last) return;
    const Stencil s = stencilOf(m);
    const Form2D f = form2DOf(m);
    const int n = iterations2D(f, sweeps);
    switch (f) {
        case Form2D::Four: serialSweeps2D<Form2D::Four>(s, v, first, last, n, passes); break;
        case Form2D::Eight: serialSweeps2D<Form2D::Eight>(s, v, first, last, n, passes); break;
        case Form2D::Split1: serialSweeps2D<Form2D::Split1>(s, v, first, last, n, passes); break;
        case Form2D::Split2: serialSweeps2D<Form2D::Split2>(s, v, first, last, n, passes); break;
    }
}

// The neighbours of the range that lie outside it (the anchor cell of the surface levels, or a
// split-face neighbour) keep their current value in the old copy, which the second half-step
// reads.
void copyOutsideNeighbours2D(const Stencil& s, Form2D f, const double* phi, double* old, int first, int last) {
    old[0] = phi[0];
    auto copy = [&](int nb) {
        if (nb < first || nb > last) old[nb] = phi[nb];
    };
    const int* sides[] = {s.ce, s.cw, s.cn, s.cs};
    for (int i = first; i <= last; ++i)
        for (const int* nb : sides) {
            copy(nb[i]);
            if (f != Form2D::Four) copy(nb[nb[i]]);
        }
    if (f == Form2D::Split1 || f == Form2D::Split2)
        for (int i = first; i <= last; ++i) forEachSplitNeighbour(s, i, copy);
}

template <Form2D F>
void jacobiGauss2D(Model& m, int first, int last, int sweeps, bool oneRegion) {
    const Stencil s = stencilOf(m);
    double* phi = m.eq.Cf.cells();
    double* old = m.eq.Cfold.data();
    const int n = iterations2D(F, sweeps);
    if (n == 0) return;
    copyOutsideNeighbours2D(s, F, phi, old, first, last);
    jacobiPairs(phi, old, first, last, n, threadParts(m.par.NoThreads), oneRegion,
                [&s](const OwnValues& v, int i) { return numer2D<F>(s, v, i) / s.ap[i]; });
}

void jacobiGauss2D(Model& m, int first, int last, int sweeps, bool oneRegion) {
    switch (form2DOf(m)) {
        case Form2D::Four: jacobiGauss2D<Form2D::Four>(m, first, last, sweeps, oneRegion); break;
        case Form2D::Eight: jacobiGauss2D<Form2D::Eight>(m, first, last, sweeps, oneRegion); break;
        case Form2D::Split1: jacobiGauss2D<Form2D::Split1>(m, first, last, sweeps, oneRegion); break;
        case Form2D::Split2: jacobiGauss2D<Form2D::Split2>(m, first, last, sweeps, oneRegion); break;
    }
}

// --- the level records ---

// A record that holds level cells.
bool hasCells(const BlockRecord& b) { return b.BlockLastCell > 0 && b.BlockFirstCell <= b.BlockLastCell; }

// Child slot k (0 parent, 1..4 children) of cell c.
inline int slot(const Model& m, int c, int k) { return m.grid.CmgCell(c, k); }

// The coefficient of one horizontal side of a three-dimensional cell as the level equations
// sum it: with split faces on, a side split into several neighbours couples through its list.
struct SideSum {
    const Model& m;
    bool split;
    double operator()(const Array1<double>& a, const Array1<int>& count, const Array2<double>& ca, int c) const {
        if (!split) return a[c];
        const int n = count[c];
        if (n == 0) return a[c];
        double t = 0.0;
        for (int j = 0; j < n; ++j) t += ca(c, j);
        return t;
    }
};

// Column-level cell i: the sums of the four horizontal coefficients over its children; Cap their
// sum.
void sumColumnCoefficients(Model& m, int i, int first, int last) {
    EquationSystem& e = m.eq;
    const Grid& g = m.grid;
    const SideSum side{m, usesSplitFaces(m)};
    double ae = 0.0, aw = 0.0, an = 0.0, as = 0.0;
    for (int c = first; c <= last; ++c) {
        ae += side(e.Cae, g.CsplitCountE, e.CsplitCaE, c);
        aw += side(e.Caw, g.CsplitCountW, e.CsplitCaW, c);
        an += side(e.Can, g.CsplitCountN, e.CsplitCaN, c);
        as += side(e.Cas, g.CsplitCountS, e.CsplitCaS, c);
    }
    e.Cae[i] = ae;
    e.Caw[i] = aw;
    e.Can[i] = an;
    e.Cas[i] = as;
    e.Cap[i] = aw + ae + an + as;
}

// Two-by-two cell k: its outer faces, summed from its children (a missing child reads element 0,
// which holds 0).
void sumGroupCoefficients(Model& m, int k) {
    EquationSystem& e = m.eq;
    const int c1 = slot(m, k, 1), c2 = slot(m, k, 2), c3 = slot(m, k, 3), c4 = slot(m, k, 4);
    e.Caw[k] = e.Caw[c1] + e.Caw[c2];
    e.Cas[k] = e.Cas[c1] + e.Cas[c4];
    e.Can[k] = e.Can[c2] + e.Can[c3];
    e.Cae[k] = e.Cae[c3] + e.Cae[c4];
}

double groupSum(const EquationSystem& e, int k) { return e.Caw[k] + e.Can[k] + e.Cas[k] + e.Cae[k]; }

// The residual of cell c divided by its Cap, in the stencil of the current equation; a fixed cell
// has none.
double scaledResidual(const Model& m, const Stencil& s, int c) {
    if (!(s.ap[c] < kFixedCap)) return 0.0;
    const OwnValues v{m.eq.Cf.cells()};
    double num = 0.0;
    if (usesSplitFaces(m)) num = usesFarTerms(m) ? numeratorSplit<true>(s, v, c) : numeratorSplit<false>(s, v, c);
    else num = usesFarTerms(m) ? numerator13(s, v, c) : numerator7(s, v, c);
    return (num - s.ap[c] * v.get(c)) / s.ap[c];
}

// The column level relaxed: in slices over the threads (each slice by serial passes, forward and
// backward in turn, reading the other slices' cells from the copy taken before each pass, see
// slicedSweeps) when the threads are on, G 50 does not force the serial path and the solver
// number is 26 or less; else by Gauss2D.
// With handBack, the sliced form also hands each slice's final values to the cells of its
// columns, right after the slice's last sweep (the level's sweeps read only level cells, so the
// values are those of a hand-back after the sweeps); true when it did.
bool relaxColumnLevel(Model& m, int a, int sweeps, bool slicesAllowed, bool handBack = false) {
    const BlockRecord& b = block(m.grid, a);
    const int f = b.BlockFirstCell, l = b.BlockLastCell;
    const Parameters& p = m.par;
    if (slicesAllowed && p.NoThreads > 0 && p.OmpRegionSwitch[8] != 1 && p.SolverNumber <= 26) {
        const int n = iterations2D(form2DOf(m), sweeps);
        double* cf = m.eq.Cf.cells();
        slicedSweeps(cf, m.eq.SliceCopies, f, l, p.NoThreads, 2 * n,
                     [&m, cf, n, handBack](const SliceValues& x, CellSpan r, int pass) {
                         serialGauss2D(m, x, r.first, r.last, 1,
                                       pass % 2 == 0 ? Passes::forward : Passes::backward);
                         if (handBack && pass == 2 * n - 1)
                             for (int i = r.first; i <= r.last; ++i)
                                 for (int c = slot(m, i, 1); c <= slot(m, i, 2); ++c) cf[c] = cf[i];
                     });
        return handBack && n > 0 && f <= l;
    }
    Gauss2D(m, f, l, sweeps);
    return false;
}

// The coarse levels from the coarsest (record top) down to record a + 1, each relaxed with the
// given sweeps and handing its values to its children as their starting values.
void relaxCoarseLevels(Model& m, int a, int top, int sweeps) {
    double* cf = m.eq.Cf.cells();
    for (int d = top; d >= a + 1; --d) {
        const BlockRecord& b = block(m.grid, d);
        if (b.BlockLevel <= 2 || !hasCells(b)) continue;
        Gauss2D(m, b.BlockFirstCell, b.BlockLastCell, sweeps);
        for (int k = b.BlockFirstCell; k <= b.BlockLastCell; ++k)
            for (int q = 1; q <= 4; ++q)
                if (const int c = slot(m, k, q); c > 0) cf[c] = cf[k];
    }
}

void clearLinkZero(EquationSystem& e) { e.Cae[0] = e.Caw[0] = e.Can[0] = e.Cas[0] = 0.0; }

// A column-level cell without horizontal coupling gets no correction: its equation becomes
// 1 x value = 0 instead of a division by a zero Cap.
void isolateIfUncoupled(EquationSystem& e, int i) {
    if (e.Cap[i] < 1e-15) {
        e.Cap[i] = 1.0;
        e.Csource[i] = 0.0;
    }
}

// Partitions of the column-level loops: each column cell reads its own children and writes only
// itself (or only its children), so any partition count gives the serial values; one without
// threads or when G 50 keeps the multigrid serial.
int columnParts(const Model& m) {
    const Parameters& p = m.par;
    return threadParts(p.NoThreads, p.OmpRegionSwitch[8] == 1);
}

// The column-level cells' values handed to their children: set (the pressure cycle) or added
// (the correction cycle).
void prolongColumns(Model& m, const BlockRecord& col, bool add) {
    double* cf = m.eq.Cf.cells();
    forEachPartition(col.BlockFirstCell, col.BlockLastCell, columnParts(m), [&m, cf, add](int f, int l) {
        if (add) {
            for (int i = f; i <= l; ++i)
                for (int c = slot(m, i, 1); c <= slot(m, i, 2); ++c) cf[c] += cf[i];
        } else {
            for (int i = f; i <= l; ++i)
                for (int c = slot(m, i, 1); c <= slot(m, i, 2); ++c) cf[c] = cf[i];
        }
    });
}

// The pressure cycle's equations of the column-level cells f..l: the sums of their cells.
void pressureColumnSums(Model& m, int f, int l) {
    EquationSystem& e = m.eq;
    double* cf = e.Cf.cells();
    const bool onlyFree = m.par.FreeSurfaceOption == 16;
    for (int i = f; i <= l; ++i) {
        const int first = slot(m, i, 1), last = slot(m, i, 2);
        double src = 0.0;
        for (int c = first; c <= last; ++c)
            if (!onlyFree || e.Cap[c] < kFixedCap) src += e.Csource[c];
        e.Csource[i] = src;
        sumColumnCoefficients(m, i, first, last);
        isolateIfUncoupled(e, i);
        cf[i] = 0.0;
    }
}

// The pressure cycle after the column sums: the two-by-two levels, the relaxation from the
// coarsest level down and the hand-back to the cells.
void pressureCycleAfterSums(Model& m, int a) {
    EquationSystem& e = m.eq;
    double* cf = e.Cf.cells();
    const BlockRecord& col = block(m.grid, a);
    const int top = a + m.grid.NoMgLevels - 2;
    for (int d = a + 1; d <= top; ++d) {
        const BlockRecord& b = block(m.grid, d);
        if (!hasCells(b)) continue;
        for (int k = b.BlockFirstCell; k <= b.BlockLastCell; ++k) {
            double src = 0.0;
            for (int q = 1; q <= 4; ++q)
                if (const int c = slot(m, k, q); c > 0) src += e.Csource[c];
            e.Csource[k] = src;
            cf[k] = 0.0;
            sumGroupCoefficients(m, k);
            const double sum = groupSum(e, k);
            e.Cap[k] = sum < 1e-15 ? 100.0 : sum;
        }
    }
    if (m.par.MultigridOn >= 2) relaxCoarseLevels(m, a, top, 3);
    if (!relaxColumnLevel(m, a, m.par.MgCoarseSweeps, true, true)) prolongColumns(m, col, false);
}

void pressureCycle(Model& m, int a) {
    const BlockRecord& col = block(m.grid, a);
    forEachPartition(col.BlockFirstCell, col.BlockLastCell, columnParts(m),
                     [&m](int f, int l) { pressureColumnSums(m, f, l); });
    pressureCycleAfterSums(m, a);
}

void correctionCycle(Model& m, int a) {
    EquationSystem& e = m.eq;
    double* cf = e.Cf.cells();
    const BlockRecord& col = block(m.grid, a);
    const Stencil s = stencilOf(m);
    forEachPartition(col.BlockFirstCell, col.BlockLastCell, columnParts(m), [&](int f, int l) {
        for (int i = f; i <= l; ++i) {
            const int first = slot(m, i, 1), last = slot(m, i, 2);
            double S = 0.0;
            for (int c = first; c <= last; ++c) S += scaledResidual(m, s, c);
            sumColumnCoefficients(m, i, first, last);
            e.Csource[i] = S / (last - first + 1) * e.Cap[i];
            cf[i] = 0.0;
            e.Cap[i] = 2.0 * e.Cap[i];
            isolateIfUncoupled(e, i);
        }
    });
    const int top = a + m.grid.NoMgLevels - 2;
    if (m.par.MultigridOn >= 2) {
        for (int d = a + 1; d <= top; ++d) {
            const BlockRecord& b = block(m.grid, d);
            if (!hasCells(b)) continue;
            for (int k = b.BlockFirstCell; k <= b.BlockLastCell; ++k) {
                double T = 0.0;
                int n = 0;
                for (int q = 1; q <= 4; ++q)
                    if (const int c = slot(m, k, q); c > 0) {
                        T += e.Csource[c] / e.Cap[c];
                        ++n;
                    }
                sumGroupCoefficients(m, k);
                double sum = groupSum(e, k);
                if (sum < 1e-15) sum = 100.0;
                e.Cap[k] = sum;
                e.Csource[k] = sum / (n + 1e-20) * T;
                e.Cap[k] = 2.0 * sum;
                cf[k] = 0.0;
            }
        }
        relaxCoarseLevels(m, a, top, 3);
    }
    relaxColumnLevel(m, a, 1, false);
    prolongColumns(m, col, true);
}

}  // namespace

int ColumnLevelRecord(const Model& m) {
    const Grid& g = m.grid;
    if (!g.CmgCell.allocated() || g.NoMgLevels < 2) return 0;
    for (std::size_t r = 1; r < g.Blocks.size(); ++r)
        if (g.Blocks[r].BlockExtra == 2 && g.Blocks[r].BlockLevel == 2) return static_cast<int>(r);
    return 0;
}

void Gauss2D(Model& m, int first, int last, int sweeps) {
    const int n = m.par.SolverNumber;
    const bool far = usesFarTerms(m);
    if (n == 27) {
        jacobiGauss2D(m, first, last, sweeps, true);
    } else if ((n == 29 || n == 30 || n == 33) && !far && last - first > 300) {
        jacobiGauss2D(m, first, last, sweeps, false);
    } else {
        serialGauss2D(m, OwnValues{m.eq.Cf.cells()}, first, last, sweeps);
    }
}

void AlgMGSolve(Model& m) {
    const int a = ColumnLevelRecord(m);
    const int eq = m.eq.iEquation;
    if (a == 0 || eq < 1 || eq > 6) return;
    clearLinkZero(m.eq);
    if (eq == 4) pressureCycle(m, a);
    else correctionCycle(m, a);
    if (m.par.MgPostCorrection == 1) BlockColumnTDMA(m);
    else if (m.par.MgPostCorrection == 2) ColumnTDMA(m);
}

void PressureColumnSums(Model& m, int q, int parts) {
    const int a = ColumnLevelRecord(m);
    if (a == 0) return;
    const BlockRecord& col = block(m.grid, a);
    const CellSpan r = partitionOf(col.BlockFirstCell, col.BlockLastCell, parts, q);
    pressureColumnSums(m, r.first, r.last);
}

void AlgMGSolveAfterColumnSums(Model& m) {
    const int a = ColumnLevelRecord(m);
    if (a == 0) return;
    clearLinkZero(m.eq);
    pressureCycleAfterSums(m, a);
    if (m.par.MgPostCorrection == 1) BlockColumnTDMA(m);
    else if (m.par.MgPostCorrection == 2) ColumnTDMA(m);
}

void AlgMGSurf(Model& m) {
    const int a = ColumnLevelRecord(m);
    if (a == 0) return;
    Grid& g = m.grid;
    EquationSystem& e = m.eq;
    double* cf = e.Cf.cells();
    clearLinkZero(e);
    const auto cellsOf = [&](int r) {
        if (r >= static_cast<int>(g.Blocks.size())) return 0;
        const BlockRecord& b = block(m.grid, r);
        return hasCells(b) ? b.BlockLastCell - b.BlockFirstCell + 1 : 0;
    };
    int L = std::min(g.NoMgLevels, m.par.MultigridOn);
    if (L >= 2 && cellsOf(a + L - 2) < 10) --L;
    if (L >= 2 && cellsOf(a + L - 2) < 10) --L;
    if (L < 2) return;

    const BlockRecord& col = block(m.grid, a);
    for (int i = col.BlockFirstCell; i <= col.BlockLastCell; ++i) {
        const int j = slot(m, i, 1);
        e.Csource[i] = e.Csource[j];
        e.Cae[i] = e.Cae[j];
        e.Caw[i] = e.Caw[j];
        e.Can[i] = e.Can[j];
        e.Cas[i] = e.Cas[j];
        e.Cap[i] = e.Cap[j];
        cf[i] = cf[j];
        if (e.Cap[i] > kFixedCap) {
            e.Csource[i] = 0.0;
            e.Cap[i] = e.Caw[i] + e.Cae[i] + e.Can[i] + e.Cas[i];
        }
    }
    const int top = a + L - 2;
    for (int d = a + 1; d <= top; ++d) {
        const BlockRecord& b = block(m.grid, d);
        if (!hasCells(b)) continue;
        for (int k = b.BlockFirstCell; k <= b.BlockLastCell; ++k) {
            const int c1 = slot(m, k, 1), c2 = slot(m, k, 2), c3 = slot(m, k, 3), c4 = slot(m, k, 4);
            double src = 0.0, ap = 0.0, f = 0.0;
            int n = 0;
            for (const int c : {c1, c2, c3, c4}) {
                if (c <= 0) continue;
                if (e.Cap[c] < kFixedCap) {
                    src += e.Csource[c];
                    ap += e.Cap[c];
                }
                if (e.Cap[c] > 1e-14) {
                    f += cf[c];
                    ++n;
                }
            }
            e.Csource[k] = src;
            cf[k] = n > 0 ? f / n : f;
            sumGroupCoefficients(m, k);
            // The links between the children are inside the group.
            ap -= e.Caw[c4];
            ap -= e.Caw[c3];
            ap -= e.Can[c1];
            ap -= e.Can[c4];
            ap -= e.Cae[c1];
            ap -= e.Cae[c2];
            ap -= e.Cas[c2];
            ap -= e.Cas[c3];
            ap = std::max(ap, 1e-15);
            const double q = n > 1 ? 0.5 : 1.0;
            const double J = e.Caw[k] + e.Cae[k] + e.Can[k] + e.Cas[k];
            e.Cap[k] = ap - J + q * J;
            e.Caw[k] *= q;
            e.Cae[k] *= q;
            e.Can[k] *= q;
            e.Cas[k] *= q;
        }
    }
    if (m.par.SurfMultigridOption == 3 && g.GridZ.contains(m.par.iPres, m.par.jPres, 0)) {
        const int r = static_cast<int>(g.GridZ(m.par.iPres, m.par.jPres, 0));
        if (r > 0) {
            if (e.Cap[r] != 0.0) cf[r] = e.Csource[r] / e.Cap[r];
            int c = r;
            for (int d = a; d <= top; ++d) {
                const BlockRecord& b = block(m.grid, d);
                if (b.BlockBedActive != 0 || b.BlockLastCell <= 0) continue;
                c = slot(m, c, 0);
                if (c <= 0) break;
                if (e.Caw[c] > 0.0 && e.Cae[c] < 1e-15) {
                    e.Cae[c] = e.Caw[c];
                    e.Cap[c] += e.Caw[c];
                    g.Ccelle[c] = r;
                }
            }
        }
    }
    if (m.par.MultigridOn >= 2) relaxCoarseLevels(m, a, top, 6);
    relaxColumnLevel(m, a, 1, true);
    for (int i = col.BlockFirstCell; i <= col.BlockLastCell; ++i) cf[slot(m, i, 1)] = cf[i];
}

}  // namespace vemto
