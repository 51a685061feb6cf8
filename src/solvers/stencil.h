// The stencil of the current equation as the point solvers and the residuals read it: for cell i
// the numerator sum of its neighbour terms plus its source, in the 7-point, 13-point and
// split-face forms. The solver divides it by Cap; the residual subtracts Cap times the value.
#pragma once

#if defined(_OPENMP)
#include <omp.h>
#endif

#include <cstddef>
#include <utility>
#include <vector>

#include "model/model.h"
#include "solvers/partitions.h"

namespace vemto {

// Values of the variable read and written by a thread that owns every cell it touches.
struct OwnValues {
    double* v;
    double get(int i) const { return v[i]; }
    void set(int i, double x) const { v[i] = x; }
};

// Values of one slice of a range that other threads sweep at the same time: the slice's own
// cells are read and written in place, and every value written goes to `next` too (the copy the
// other slices read in the following iteration; none after the last iteration); a cell of another slice of the range is read
// from `before`, the copy of the range taken before the current iteration, so the value read does
// not depend on how far the other threads have come. Cells outside the range are not written
// during the sweeps and are read in place.
struct SliceValues {
    double* v;
    const double* before;
    double* next;
    int sliceFirst;
    unsigned sliceSpan;  // last - first of the slice
    int rangeFirst;
    unsigned rangeSpan;  // last - first of the range
    SliceValues(double* values, const double* copy, double* nextCopy, CellSpan slice, CellSpan range)
        : v(values),
          before(copy),
          next(nextCopy),
          sliceFirst(slice.first),
          sliceSpan(static_cast<unsigned>(slice.last - slice.first)),
          rangeFirst(range.first),
          rangeSpan(static_cast<unsigned>(range.last - range.first)) {}
    double get(int i) const {
        const bool otherSlice = static_cast<unsigned>(i - sliceFirst) > sliceSpan &&
                                static_cast<unsigned>(i - rangeFirst) <= rangeSpan;
        return otherSlice ? before[i] : v[i];
    }
    void set(int i, double x) const {
        v[i] = x;
        if (next) next[i] = x;
    }
};

// The sliced point solve of values v over first..last in `parts` slices (partitionOf), one
// thread per slice: `iterations` times, every slice runs sweep(values, slice, iteration) once
// (iteration 0, 1, ...), reading the
// other slices' cells from the copy made before that iteration and writing its own cells into the
// copy for the next one; the threads meet between the iterations. Each slice writes only its own
// cells and reads the other slices' cells from a copy, so the result depends on the slices only,
// not on the threads' timing, and a slice may run on any thread. With one slice it is the serial
// sweep of the range.
template <class Sweep>
void slicedSweeps(double* v, SliceCopyPair& copies, int first, int last, int parts, int iterations, const Sweep& sweep) {
    if (first > last || iterations <= 0) return;
    const CellSpan range{first, last};
    copies.reserveUpTo(last);
    double* before = copies.a.data();
    double* next = copies.b.data();
    if (parts <= 1) {
        for (int it = 0; it < iterations; ++it) sweep(SliceValues{v, before, nullptr, range, range}, range, it);
        return;
    }
#pragma omp parallel num_threads(parts) firstprivate(before, next)
    {
#if defined(_OPENMP)
        const int threads = omp_get_num_threads(), t = omp_get_thread_num();
#else
        const int threads = 1, t = 0;  // a build without OpenMP runs the slices in turn
#endif
        auto eachSlice = [&](auto&& f) {
            for (int p = t + 1; p <= parts; p += threads) f(partitionOf(first, last, parts, p));
        };
        eachSlice([&](CellSpan r) {
            for (int i = r.first; i <= r.last; ++i) before[i] = v[i];
        });
        for (int it = 0; it < iterations; ++it) {
            // The copy `before` is complete, and nobody reads `next` any more.
#pragma omp barrier
            double* copy = it + 1 < iterations ? next : nullptr;
            eachSlice([&](CellSpan r) { sweep(SliceValues{v, before, copy, r, range}, r, it); });
            std::swap(before, next);
        }
    }
}

// Jacobi pairs: the old copy from phi, then phi from the old copy, each half a loop over the
// cells with a static schedule. update(values, i) is the new value of cell i computed from the
// values given. oneRegion runs all sweeps in one parallel region with barriers; otherwise each
// half-step is a region of its own.
template <class Update>
void jacobiPairs(double* phi, double* old, int first, int last, int iterations, int threads, bool oneRegion,
                 const Update& update) {
    const OwnValues p{phi}, o{old};
    if (oneRegion) {
#pragma omp parallel num_threads(threads)
        for (int it = 0; it < iterations; ++it) {
#pragma omp for schedule(static)
            for (int i = first; i <= last; ++i) old[i] = update(p, i);
#pragma omp for schedule(static)
            for (int i = first; i <= last; ++i) phi[i] = update(o, i);
        }
        return;
    }
    for (int it = 0; it < iterations; ++it) {
#pragma omp parallel for num_threads(threads) schedule(static)
        for (int i = first; i <= last; ++i) old[i] = update(p, i);
#pragma omp parallel for num_threads(threads) schedule(static)
        for (int i = first; i <= last; ++i) phi[i] = update(o, i);
    }
}

// Which passes of a symmetric sweep (forward first..last, then backward last..first) to run.
enum class Passes { both, forward, backward };

// Raw views of the coefficient and neighbour arrays, made once per call; cell c is element c.
struct Stencil {
    const double *ap, *ae, *aw, *an, *as, *at, *ab, *src;
    // Far coefficients (the neighbour's neighbour on the same side); null when not made.
    const double *aee = nullptr, *aww = nullptr, *ann = nullptr, *ass = nullptr, *att = nullptr,
                 *abb = nullptr;
    const int *ce, *cw, *cn, *cs, *ct, *cb;
    // Split-face lists (made only with split faces on).
    const Grid* g;
    const EquationSystem* eq;
};

Stencil stencilOf(Model& m);

// Which form the current equation uses: 13-point for scheme 1, split-face when split faces are
// on.
inline bool usesFarTerms(const Model& m) { return m.par.EqScheme[static_cast<std::size_t>(m.eq.iEquation)] == 1; }
inline bool usesSplitFaces(const Model& m) { return m.par.SplitFaceFlag > 0; }

// The numerators below read the neighbour values through accessors: h for the four horizontal
// sides (and their far and split neighbours), t for the top side, b for the bottom side. The
// point solvers that keep two value buffers read the sides from different buffers; the others
// pass one accessor for all three.

// 7-point: the six neighbour terms east, west, north, south, top, bottom, then the source.
template <class H, class T, class B>
inline double numerator7(const Stencil& s, const H& h, const T& t, const B& b, int i) {
    const double near = s.ae[i] * h.get(s.ce[i]) + s.aw[i] * h.get(s.cw[i]) + s.an[i] * h.get(s.cn[i]) +
                        s.as[i] * h.get(s.cs[i]) + s.at[i] * t.get(s.ct[i]) + s.ab[i] * b.get(s.cb[i]);
    return near + s.src[i];
}
template <class V>
inline double numerator7(const Stencil& s, const V& v, int i) {
    return numerator7(s, v, v, v, i);
}

// 13-point: the 7-point neighbour sum, plus the six far terms, then the source.
template <class H, class T, class B>
inline double numerator13(const Stencil& s, const H& h, const T& t, const B& b, int i) {
    const double near = s.ae[i] * h.get(s.ce[i]) + s.aw[i] * h.get(s.cw[i]) + s.an[i] * h.get(s.cn[i]) +
                        s.as[i] * h.get(s.cs[i]) + s.at[i] * t.get(s.ct[i]) + s.ab[i] * b.get(s.cb[i]);
    const double far = s.aee[i] * h.get(s.ce[s.ce[i]]) + s.aww[i] * h.get(s.cw[s.cw[i]]) +
                       s.ann[i] * h.get(s.cn[s.cn[i]]) + s.ass[i] * h.get(s.cs[s.cs[i]]) +
                       s.att[i] * t.get(s.ct[s.ct[i]]) + s.abb[i] * b.get(s.cb[s.cb[i]]);
    return (near + far) + s.src[i];
}
template <class V>
inline double numerator13(const Stencil& s, const V& v, int i) {
    return numerator13(s, v, v, v, i);
}

// One horizontal side of the split-face forms. count 0: the ordinary neighbour term (with its
// far term in the second-order form); count n > 0: the n split neighbours first .. first + n - 1
// (with the terms of their neighbours on the same side); a negative count: nothing.
template <bool SecondOrder, class V>
inline double splitSide(const V& v, int i, const Array1<int>& count, const Array2<int>& firstOf,
                        const Array2<double>& ca, const Array2<double>& sou, const double* a,
                        const double* aFar, const int* nb) {
    const int n = count[i];
    if (n == 0) {
        double t = a[i] * v.get(nb[i]);
        if constexpr (SecondOrder) t += aFar[i] * v.get(nb[nb[i]]);
        return t;
    }
    double t = 0.0;
    if (n > 0) {
        const int first = firstOf(i, 0);
        for (int j = 0; j < n; ++j) {
            t += ca(i, j) * v.get(first + j);
            if constexpr (SecondOrder) t += sou(i, j) * v.get(nb[first + j]);
        }
    }
    return t;
}

// Calls f(c) for every split neighbour of the four horizontal sides of cell i and for the
// neighbour of each on the same side (the cells the split-face forms read besides the ordinary
// ones).
template <class F>
inline void forEachSplitNeighbour(const Stencil& s, int i, F&& f) {
    const Grid& g = *s.g;
    const Array1<int>* counts[] = {&g.CsplitCountE, &g.CsplitCountW, &g.CsplitCountN, &g.CsplitCountS};
    const Array2<int>* lists[] = {&g.CsplitFirstE, &g.CsplitFirstW, &g.CsplitFirstN, &g.CsplitFirstS};
    const int* near[] = {s.ce, s.cw, s.cn, s.cs};
    for (std::size_t k = 0; k < 4; ++k) {
        const int n = (*counts[k])[i];
        for (int j = 0; j < n; ++j) {
            const int c = (*lists[k])(i, 0) + j;
            f(c);
            f(near[k][c]);
        }
    }
}

// Split-face forms: top and bottom terms, the source, then the east, west, north and south sides.
// The second-order form adds the horizontal far terms only.
template <bool SecondOrder, class H, class T, class B>
inline double numeratorSplit(const Stencil& s, const H& h, const T& tv, const B& b, int i) {
    const Grid& g = *s.g;
    const EquationSystem& e = *s.eq;
    double t = s.at[i] * tv.get(s.ct[i]) + s.ab[i] * b.get(s.cb[i]) + s.src[i];
    t += splitSide<SecondOrder>(h, i, g.CsplitCountE, g.CsplitFirstE, e.CsplitCaE, e.CsplitSouE, s.ae, s.aee, s.ce);
    t += splitSide<SecondOrder>(h, i, g.CsplitCountW, g.CsplitFirstW, e.CsplitCaW, e.CsplitSouW, s.aw, s.aww, s.cw);
    t += splitSide<SecondOrder>(h, i, g.CsplitCountN, g.CsplitFirstN, e.CsplitCaN, e.CsplitSouN, s.an, s.ann, s.cn);
    t += splitSide<SecondOrder>(h, i, g.CsplitCountS, g.CsplitFirstS, e.CsplitCaS, e.CsplitSouS, s.as, s.ass, s.cs);
    return t;
}
template <bool SecondOrder, class V>
inline double numeratorSplit(const Stencil& s, const V& v, int i) {
    return numeratorSplit<SecondOrder>(s, v, v, v, i);
}

}  // namespace vemto
