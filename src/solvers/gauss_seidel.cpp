#include "solvers/gauss_seidel.h"

#include <algorithm>
#include <vector>

#include "solvers/stencil.h"
#include "solvers/sweep_order.h"

namespace vemto {

Stencil stencilOf(Model& m) {
    EquationSystem& e = m.eq;
    Grid& g = m.grid;
    Stencil s{};
    s.ap = e.Cap.data();
    s.ae = e.Cae.data();
    s.aw = e.Caw.data();
    s.an = e.Can.data();
    s.as = e.Cas.data();
    s.at = e.Cat.data();
    s.ab = e.Cab.data();
    s.src = e.Csource.data();
    if (e.Caee.allocated()) {
        s.aee = e.Caee.data();
        s.aww = e.Caww.data();
        s.ann = e.Cann.data();
        s.ass = e.Cass.data();
        s.att = e.Catt.data();
        s.abb = e.Cabb.data();
    }
    s.ce = g.Ccelle.data();
    s.cw = g.Ccellw.data();
    s.cn = g.Ccelln.data();
    s.cs = g.Ccells.data();
    s.ct = g.Ccellt.data();
    s.cb = g.Ccellb.data();
    s.g = &g;
    s.eq = &e;
    return s;
}

namespace {

// iterations x (a forward pass first..last through vf, then a backward pass last..first through
// vb: the same values, vb may also keep a copy of what it writes); each new value replaces the
// old one at once.
template <class V, class Numerator>
void symmetricSweeps(const Stencil& s, const V& vf, const V& vb, int first, int last, int iterations,
                     Numerator numerator, Passes passes = Passes::both) {
    const double* ap = s.ap;
    for (int it = 0; it < iterations; ++it) {
        if (passes != Passes::backward)
            for (int i = first; i <= last; ++i) vf.set(i, numerator(s, vf, i) / ap[i]);
        if (passes != Passes::forward)
            for (int i = last; i >= first; --i) vb.set(i, numerator(s, vb, i) / ap[i]);
    }
}

// One step: cell a, cell b when b > 0, cell c when c > 0 (then b > 0 too) and cell d when d > 0
// (then c > 0 too). All numerators are formed before any value is stored (the cells read nothing
// of each other), so the chains of updates run side by side.
template <class V, class Numerator>
[[gnu::always_inline]] inline void orderedStep(const Stencil& s, const V& v, int a, int b, int c, int d,
                                               Numerator numerator) {
    if (d > 0) {
        const double na = numerator(s, v, a), nb = numerator(s, v, b), nc = numerator(s, v, c),
                     nd = numerator(s, v, d);
        v.set(a, na / s.ap[a]);
        v.set(b, nb / s.ap[b]);
        v.set(c, nc / s.ap[c]);
        v.set(d, nd / s.ap[d]);
    } else if (c > 0) {
        const double na = numerator(s, v, a), nb = numerator(s, v, b), nc = numerator(s, v, c);
        v.set(a, na / s.ap[a]);
        v.set(b, nb / s.ap[b]);
        v.set(c, nc / s.ap[c]);
    } else if (b > 0) {
        const double na = numerator(s, v, a), nb = numerator(s, v, b);
        v.set(a, na / s.ap[a]);
        v.set(b, nb / s.ap[b]);
    } else {
        v.set(a, numerator(s, v, a) / s.ap[a]);
    }
}

// The passes of symmetricSweeps in the steps of a sweep order: the forward pass takes the steps
// in order, the backward pass in reverse.
template <class V, class Numerator>
void orderedSweeps(const Stencil& s, const V& vf, const V& vb, const SweepOrder& o, int iterations,
                   Numerator numerator, Passes passes = Passes::both) {
    const int* x = o.x.data();
    const int* y = o.y.data();
    const int* z = o.z.data();
    const int* w = o.w.data();
    const auto n = static_cast<long>(o.x.size());
    for (int it = 0; it < iterations; ++it) {
        if (passes != Passes::backward)
            for (long k = 0; k < n; ++k) orderedStep(s, vf, x[k], y[k], z[k], w[k], numerator);
        if (passes != Passes::forward)
            for (long k = n - 1; k >= 0; --k) orderedStep(s, vb, x[k], y[k], z[k], w[k], numerator);
    }
}

// A value given rather than read (the 7-point numerator's top or bottom term when the cell is
// the one just computed or the next in its column): the index is not looked at.
struct GivenValue {
    double x;
    double get(int) const { return x; }
};

// The forward pass over one group of W columns in lockstep: cells first[k] + t, t = 0 .. n - 1.
// Below the first step each cell reads its bottom neighbour's value from the one just computed in
// its column, and below the last step its top neighbour is the next cell (the order checked
// both), so neither index is read and the chain of a column runs through the registers.
// One step of a group: cell first[k] + t of each column k, with the top and bottom values
// given by top(k, i) and bottom(k, i); the new values go to out[k] too.
template <int W, class V, class Top, class Bottom>
[[gnu::always_inline]] inline void groupStep(const Stencil& s, const V& v, const int* first, int t, double* out,
                                             Top top, Bottom bottom) {
    double num[W];
#pragma GCC unroll 4
    for (int k = 0; k < W; ++k) {
        const int i = first[k] + t;
        num[k] = numerator7(s, v, GivenValue{top(k, i)}, GivenValue{bottom(k, i)}, i);
    }
#pragma GCC unroll 4
    for (int k = 0; k < W; ++k) {
        const int i = first[k] + t;
        out[k] = num[k] / s.ap[i];
        v.set(i, out[k]);
    }
}

// The forward pass over one group of W columns in lockstep: cells first[k] + t, t = 0 .. n - 1.
// Above the first step each cell reads its bottom neighbour's value from the one just computed in
// its column, and below the last step its top neighbour is the next cell (the order checked
// both), so neither index is read and the chain of a column runs through the registers.
template <int W, class V>
[[gnu::always_inline]] inline void groupForward(const Stencil& s, const V& v, const int* first, int n) {
    double c[W];
    auto readTop = [&](int, int i) { return v.get(s.ct[i]); };
    auto readBottom = [&](int, int i) { return v.get(s.cb[i]); };
    auto nextTop = [&](int, int i) { return v.get(i + 1); };
    auto held = [&](int k, int) { return c[k]; };
    if (n == 1) {
        groupStep<W>(s, v, first, 0, c, readTop, readBottom);
        return;
    }
    groupStep<W>(s, v, first, 0, c, nextTop, readBottom);
    for (int t = 1; t < n - 1; ++t) groupStep<W>(s, v, first, t, c, nextTop, held);
    groupStep<W>(s, v, first, n - 1, c, readTop, held);
}

// The backward pass over the same group: t = n - 1 .. 0, the top value from the registers.
template <int W, class V>
[[gnu::always_inline]] inline void groupBackward(const Stencil& s, const V& v, const int* first, int n) {
    double c[W];
    auto readTop = [&](int, int i) { return v.get(s.ct[i]); };
    auto readBottom = [&](int, int i) { return v.get(s.cb[i]); };
    auto nextBottom = [&](int, int i) { return v.get(i - 1); };
    auto held = [&](int k, int) { return c[k]; };
    if (n == 1) {
        groupStep<W>(s, v, first, 0, c, readTop, readBottom);
        return;
    }
    groupStep<W>(s, v, first, n - 1, c, readTop, nextBottom);
    for (int t = n - 2; t > 0; --t) groupStep<W>(s, v, first, t, c, held, nextBottom);
    groupStep<W>(s, v, first, 0, c, held, readBottom);
}

// The 7-point passes of symmetricSweeps in the groups of a sweep order (the steps they hold, in
// the same order; the backward pass in reverse).
template <class V>
void groupSweeps(const Stencil& s, const V& vf, const V& vb, const SweepOrder& o, int iterations,
                 Passes passes = Passes::both) {
    const int* g = o.groups.data();
    const auto count = static_cast<long>(o.groups.size() / 6);
    for (int it = 0; it < iterations; ++it) {
        for (long k = 0; k < count && passes != Passes::backward; ++k) {
            const int* r = g + 6 * k;
            switch (r[0]) {
                case 4: groupForward<4>(s, vf, r + 2, r[1]); break;
                case 3: groupForward<3>(s, vf, r + 2, r[1]); break;
                case 2: groupForward<2>(s, vf, r + 2, r[1]); break;
                default: groupForward<1>(s, vf, r + 2, r[1]); break;
            }
        }
        for (long k = count - 1; k >= 0 && passes != Passes::forward; --k) {
            const int* r = g + 6 * k;
            switch (r[0]) {
                case 4: groupBackward<4>(s, vb, r + 2, r[1]); break;
                case 3: groupBackward<3>(s, vb, r + 2, r[1]); break;
                case 2: groupBackward<2>(s, vb, r + 2, r[1]); break;
                default: groupBackward<1>(s, vb, r + 2, r[1]); break;
            }
        }
    }
}

// The 7- and 13-point sweeps over first..last, in the steps of `order` when it pairs cells.
template <class V, class Numerator>
void pointSweeps(const Stencil& s, const V& vf, const V& vb, int first, int last, int sweeps, const SweepOrder* order,
                 Numerator numerator, Passes passes) {
    if (order && order->paired && order->first == first && order->last == last)
        orderedSweeps(s, vf, vb, *order, sweeps, numerator, passes);
    else
        symmetricSweeps(s, vf, vb, first, last, sweeps, numerator, passes);
}

// One pass of a slice (pass 0, 2, ...: forward; 1, 3, ...: backward) in the steps of its order,
// on its own maps and values (keepSliceMaps): the slice's values are taken from v in the first
// pass and kept; the halo takes the other slices' cells from the copy before each pass, the cells
// outside the range from v. So every read is a plain array read, as in the serial passes, and
// the values are those of SliceValues. The slice's values go to the copy for the next pass, and
// to v after the last one.
template <class Numerator>
void slicePass(const Stencil& s, const SliceValues& x, SweepOrder& o, int pass, Numerator numerator) {
    const int first = o.first, last = o.last;
    const auto size = o.sliceValues.size();
    // Local cell l is element l - first of the slice's arrays.
    double* values = o.sliceValues.data() - first;
    if (pass == 0) std::copy(x.v + first, x.v + last + 1, values + first);
    for (std::size_t k = 0; k < o.halo.size(); ++k) values[last + 1 + static_cast<int>(k)] = x.get(o.halo[k]);
    Stencil t = s;
    const int* maps = o.sliceMaps.data() - first;
    t.ce = maps;
    t.cw = maps + size;
    t.cn = maps + 2 * size;
    t.cs = maps + 3 * size;
    t.ct = maps + 4 * size;
    t.cb = maps + 5 * size;
    const OwnValues v{values};
    const Passes half = pass % 2 == 0 ? Passes::forward : Passes::backward;
    if (!o.far && !o.groups.empty())
        groupSweeps(t, v, v, o, 1, half);
    else if (o.paired)
        orderedSweeps(t, v, v, o, 1, numerator, half);
    else
        symmetricSweeps(t, v, v, first, last, 1, numerator, half);
    std::copy(values + first, values + last + 1, x.next ? x.next + first : x.v + first);
}

// order: the sweep order of first..last for the 7- or 13-point form, or null.
template <class V>
void sweepRange(Model& m, const V& vf, const V& vb, int first, int last, int sweeps, const SweepOrder* order,
                Passes passes = Passes::both) {
    if (first > last) return;
    const Stencil s = stencilOf(m);
    const bool far = usesFarTerms(m);
    // Lambdas rather than function pointers, so that each form is compiled into its own loop.
    if (usesSplitFaces(m)) {
        if (far)
            symmetricSweeps(s, vf, vb, first, last, 1, [](const Stencil& t, const V& x, int i) {
                return numeratorSplit<true>(t, x, i);
            }, passes);
        else
            symmetricSweeps(s, vf, vb, first, last, 1, [](const Stencil& t, const V& x, int i) {
                return numeratorSplit<false>(t, x, i);
            }, passes);
    } else if (far) {
        pointSweeps(s, vf, vb, first, last, sweeps, order,
                    [](const Stencil& t, const V& x, int i) { return numerator13(t, x, i); }, passes);
    } else if (order && !order->groups.empty() && order->first == first && order->last == last) {
        groupSweeps(s, vf, vb, *order, sweeps, passes);
    } else {
        pointSweeps(s, vf, vb, first, last, sweeps, order,
                    [](const Stencil& t, const V& x, int i) { return numerator7(t, x, i); }, passes);
    }
}

// The cells the sweep orders may hold beyond the current solve's: a serial range and the slices
// of a threaded one over the whole grid.
long orderBudget(const Model& m) { return 2L * std::max(m.grid.NoCells, 0) + 1024; }

// The sweep order of first..last for the current equation's form; null for the split-face forms,
// which keep the cell order.
const SweepOrder* orderOf(Model& m, int first, int last) {
    if (usesSplitFaces(m) || first > last) return nullptr;
    nextSweepOrderSolve(m.eq.SweepOrderCache);
    return sweepOrderFor(m.eq.SweepOrderCache, stencilOf(m), first, last, usesFarTerms(m), orderBudget(m));
}

}  // namespace

void GaussSeidel(Model& m, int first, int last, int sweeps) {
    const OwnValues v{m.eq.Cf.cells()};
    sweepRange(m, v, v, first, last, sweeps, sweeps > 0 ? orderOf(m, first, last) : nullptr);
}

void GaussSeidelSlices(Model& m, int first, int last, int parts, int sweeps) {
    if (parts <= 1) {
        GaussSeidel(m, first, last, sweeps);
        return;
    }
    const int iterations = usesSplitFaces(m) ? 1 : sweeps;
    // Each slice's cache entry is taken here (the cache itself is not touched inside the parallel
    // region); each slice checks and, when the maps changed, remakes its own entry in its first
    // pass. The slices meet after each pass, so a backward pass reads the other slices' cells as
    // their forward pass left them (meeting only after both passes costs eight slices of a long
    // channel some 14 % more outer iterations; the extra meeting costs microseconds).
    std::vector<SweepOrder*> orders(static_cast<std::size_t>(parts) + 1, nullptr);
    if (iterations > 0 && parts < kCachedSweepOrders && !usesSplitFaces(m)) {
        nextSweepOrderSolve(m.eq.SweepOrderCache);
        for (int p = 1; p <= parts; ++p) {
            const CellSpan r = partitionOf(first, last, parts, p);
            orders[static_cast<std::size_t>(p)] =
                sweepOrderEntry(m.eq.SweepOrderCache, r.first, r.last, usesFarTerms(m), orderBudget(m));
        }
    }
    const Stencil stencil = stencilOf(m);
    slicedSweeps(m.eq.Cf.cells(), m.eq.SliceCopies, first, last, parts, 2 * iterations,
                 [&m, &orders, &stencil, first, last, parts](const SliceValues& x, CellSpan r, int pass) {
                     // The slice's number from its first cell (partitionOf's sizes).
                     const int size = partitionSize(first, last, parts);
                     const int p = size > 0 ? std::min((r.first - first) / size + 1, parts) : 1;
                     SweepOrder* order = orders[static_cast<std::size_t>(p)];
                     if (!order) {
                         sweepRange(m, x, x, r.first, r.last, 1, nullptr,
                                    pass % 2 == 0 ? Passes::forward : Passes::backward);
                         return;
                     }
                     if (pass == 0) {
                         keepSweepOrderCurrent(*order, stencil);
                         keepSliceMaps(*order, stencil);
                     }
                     if (order->far)
                         slicePass(stencil, x, *order, pass,
                                        [](const Stencil& t, const OwnValues& y, int i) { return numerator13(t, y, i); });
                     else
                         slicePass(stencil, x, *order, pass,
                                        [](const Stencil& t, const OwnValues& y, int i) { return numerator7(t, y, i); });
                 });
}

}  // namespace vemto
