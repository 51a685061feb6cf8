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

// The 7- and 13-point numerators as arguments of the sweeps (lambdas rather than function
// pointers, so that each form is compiled into its own loop), for any value accessor.
constexpr auto numerator7Of = [](const Stencil& t, const auto& x, int i) { return numerator7(t, x, i); };
constexpr auto numerator13Of = [](const Stencil& t, const auto& x, int i) { return numerator13(t, x, i); };

// iterations x (a forward pass first..last through vf, then a backward pass last..first through
// vb: the same values, vb may also keep a copy of what it writes); each new value replaces the
// old one at once.
template <class V, class Numerator>
void symmetricSweeps(const Stencil& s, const V& vf, const V& vb, int first, int last, int iterations,
                     Numerator numerator) {
    const double* ap = s.ap;
    for (int it = 0; it < iterations; ++it) {
        for (int i = first; i <= last; ++i) vf.set(i, numerator(s, vf, i) / ap[i]);
        for (int i = last; i >= first; --i) vb.set(i, numerator(s, vb, i) / ap[i]);
    }
}

// One step: cell a, cell b when b > 0 and cell c when c > 0 (then b > 0 too). All numerators are
// formed before any value is stored (the cells read nothing of each other), so the chains of
// updates run side by side.
template <class V, class Numerator>
[[gnu::always_inline]] inline void orderedStep(const Stencil& s, const V& v, int a, int b, int c,
                                               Numerator numerator) {
    if (c > 0) {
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
                   Numerator numerator) {
    const int* x = o.x.data();
    const int* y = o.y.data();
    const int* z = o.z.data();
    const auto n = static_cast<long>(o.x.size());
    for (int it = 0; it < iterations; ++it) {
        for (long k = 0; k < n; ++k) orderedStep(s, vf, x[k], y[k], z[k], numerator);
        for (long k = n - 1; k >= 0; --k) orderedStep(s, vb, x[k], y[k], z[k], numerator);
    }
}

// The 7- and 13-point sweeps over first..last, in the steps of `order` when it pairs cells.
template <class V, class Numerator>
void pointSweeps(const Stencil& s, const V& vf, const V& vb, int first, int last, int sweeps, const SweepOrder* order,
                 Numerator numerator) {
    if (order && order->paired && order->first == first && order->last == last)
        orderedSweeps(s, vf, vb, *order, sweeps, numerator);
    else
        symmetricSweeps(s, vf, vb, first, last, sweeps, numerator);
}

// One iteration of a slice (a forward and a backward pass) in the steps of its order, kept
// current with its inner steps for the sliced range: the inner steps read and write every value
// in place, as the serial passes do; the steps before and after them read the other slices' cells
// from the copy. The copy for the next iteration is the slice's values after the backward pass,
// which writes each of its cells last.
template <class Numerator>
void sliceIteration(const Stencil& s, const SliceValues& x, const SweepOrder& o, Numerator numerator) {
    const SliceValues border = x.withoutCopy();
    const OwnValues own{x.v};
    const int* a = o.x.data();
    const int* b = o.y.data();
    const int* c = o.z.data();
    const auto n = static_cast<long>(o.x.size());
    const bool inner = o.innerFrom <= o.innerTo;
    const long from = inner ? o.innerFrom : 0, to = inner ? o.innerTo + 1 : 0;
    // The steps k0 .. k1 - 1, forward or backward; an order without pairs is the cell order.
    auto forward = [&](const auto& v, long k0, long k1) {
        if (o.paired)
            for (long k = k0; k < k1; ++k) orderedStep(s, v, a[k], b[k], c[k], numerator);
        else
            for (long k = k0; k < k1; ++k) v.set(a[k], numerator(s, v, a[k]) / s.ap[a[k]]);
    };
    auto backward = [&](const auto& v, long k0, long k1) {
        if (o.paired)
            for (long k = k1 - 1; k >= k0; --k) orderedStep(s, v, a[k], b[k], c[k], numerator);
        else
            for (long k = k1 - 1; k >= k0; --k) v.set(a[k], numerator(s, v, a[k]) / s.ap[a[k]]);
    };
    forward(border, 0, from);
    forward(own, from, to);
    forward(border, to, n);
    backward(border, to, n);
    backward(own, from, to);
    backward(border, 0, from);
    if (x.next) std::copy(x.v + o.first, x.v + o.last + 1, x.next + o.first);
}

// order: the sweep order of first..last for the 7- or 13-point form, or null.
template <class V>
void sweepRange(Model& m, const V& vf, const V& vb, int first, int last, int sweeps, const SweepOrder* order) {
    if (first > last) return;
    const Stencil s = stencilOf(m);
    const bool far = usesFarTerms(m);
    // Lambdas rather than function pointers, so that each form is compiled into its own loop.
    if (usesSplitFaces(m)) {
        if (far)
            symmetricSweeps(s, vf, vb, first, last, 1, [](const Stencil& t, const V& x, int i) {
                return numeratorSplit<true>(t, x, i);
            });
        else
            symmetricSweeps(s, vf, vb, first, last, 1, [](const Stencil& t, const V& x, int i) {
                return numeratorSplit<false>(t, x, i);
            });
    } else if (far) {
        pointSweeps(s, vf, vb, first, last, sweeps, order, numerator13Of);
    } else {
        pointSweeps(s, vf, vb, first, last, sweeps, order, numerator7Of);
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
    // iteration.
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
    slicedSweeps(m.eq.Cf.cells(), m.eq.SliceCopies, first, last, parts, iterations,
                 [&m, &orders, &stencil, first, last, parts](const SliceValues& x, CellSpan r, int iteration) {
                     // The slice's number from its first cell (partitionOf's sizes).
                     const int size = partitionSize(first, last, parts);
                     const int p = size > 0 ? std::min((r.first - first) / size + 1, parts) : 1;
                     SweepOrder* order = orders[static_cast<std::size_t>(p)];
                     if (!order) {
                         sweepRange(m, x.withoutCopy(), x, r.first, r.last, 1, nullptr);
                         return;
                     }
                     if (iteration == 0) {
                         keepSweepOrderCurrent(*order, stencil);
                         keepInnerSteps(*order, stencil, first, last);
                     }
                     if (order->far)
                         sliceIteration(stencil, x, *order, numerator13Of);
                     else
                         sliceIteration(stencil, x, *order, numerator7Of);
                 });
}

}  // namespace vemto
