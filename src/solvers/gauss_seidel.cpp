#include "solvers/gauss_seidel.h"

#include "solvers/stencil.h"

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
                     Numerator numerator) {
    const double* ap = s.ap;
    for (int it = 0; it < iterations; ++it) {
        for (int i = first; i <= last; ++i) vf.set(i, numerator(s, vf, i) / ap[i]);
        for (int i = last; i >= first; --i) vb.set(i, numerator(s, vb, i) / ap[i]);
    }
}

template <class V>
void sweepRange(Model& m, const V& vf, const V& vb, int first, int last, int sweeps) {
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
        symmetricSweeps(s, vf, vb, first, last, sweeps,
                        [](const Stencil& t, const V& x, int i) { return numerator13(t, x, i); });
    } else {
        symmetricSweeps(s, vf, vb, first, last, sweeps,
                        [](const Stencil& t, const V& x, int i) { return numerator7(t, x, i); });
    }
}

}  // namespace

void GaussSeidel(Model& m, int first, int last, int sweeps) {
    const OwnValues v{m.eq.Cf.cells()};
    sweepRange(m, v, v, first, last, sweeps);
}

void GaussSeidelSlices(Model& m, int first, int last, int parts, int sweeps) {
    if (parts <= 1) {
        GaussSeidel(m, first, last, sweeps);
        return;
    }
    const int iterations = usesSplitFaces(m) ? 1 : sweeps;
    slicedSweeps(m.eq.Cf.cells(), m.eq.SliceCopies, first, last, parts, iterations,
                 [&m](const SliceValues& x, CellSpan r, int) { sweepRange(m, x.withoutCopy(), x, r.first, r.last, 1); });
}

}  // namespace vemto
