#include "solvers/gauss_n.h"

#include <algorithm>
#include <vector>

#include "runcontrol/thread_count.h"
#include "solvers/stencil.h"

namespace vemto {

namespace {

// The stencil of the current equation: 7 or 13 points, or the split-face forms of first or
// second order when split faces are on.
enum class Form { Seven, Thirteen, Split1, Split2 };

Form formOf(const Model& m) {
    const bool far = usesFarTerms(m);
    if (usesSplitFaces(m)) return far ? Form::Split2 : Form::Split1;
    return far ? Form::Thirteen : Form::Seven;
}

// The split-face forms make exactly one iteration whatever the sweep count, as the serial
// solver does; the others the given sweeps (none when 0 or less).
int iterationsOf(Form f, int sweeps) {
    if (f == Form::Split1 || f == Form::Split2) return 1;
    return std::max(sweeps, 0);
}

// The numerator of cell i in form F, the horizontal sides read through h, the top through t,
// the bottom through b.
template <Form F, class H, class T, class B>
inline double numer(const Stencil& s, const H& h, const T& t, const B& b, int i) {
    if constexpr (F == Form::Seven) return numerator7(s, h, t, b, i);
    else if constexpr (F == Form::Thirteen) return numerator13(s, h, t, b, i);
    else if constexpr (F == Form::Split1) return numeratorSplit<false>(s, h, t, b, i);
    else return numeratorSplit<true>(s, h, t, b, i);
}

int teamSize(const Model& m) { return threadParts(m.par.NoThreads); }

// Calls f(nb) for every cell that the form of cell i reads.
template <class F>
void forEachNeighbour(const Stencil& s, int i, Form form, F&& f) {
    const int* sides[] = {s.ce, s.cw, s.cn, s.cs, s.ct, s.cb};
    for (const int* nb : sides) {
        f(nb[i]);
        if (form != Form::Seven) f(nb[nb[i]]);
    }
    if (form == Form::Split1 || form == Form::Split2) forEachSplitNeighbour(s, i, f);
}

// The members that read neighbours from the old copy: a neighbour outside first..last is not
// updated by the call, so its old copy is made equal to its current value (element 0 too), and
// no entry left by another equation is read.
void copyOutsideNeighbours(Model& m, const Stencil& s, Form form, const double* phi, double* old, int first,
                           int last) {
    old[0] = phi[0];
    if (first <= 1 && last >= m.grid.NoCells) return;
    for (int i = first; i <= last; ++i)
        forEachNeighbour(s, i, form, [&](int nb) {
            if (nb < first || nb > last) old[nb] = phi[nb];
        });
}

// Member 28: forward and backward passes in place on phi over `threads` blocks of the range
// (partitionOf), one region for all sweeps, the blocks meeting after each pass. A cell of another
// block is read from the copy of phi taken before the pass (see slicedSweeps), so the result does
// not depend on the threads' timing.
template <Form F>
void inPlacePasses(const Stencil& s, double* phi, SliceCopyPair& copies, int first, int last, int iterations,
                   int threads) {
    const double* ap = s.ap;
    slicedSweeps(phi, copies, first, last, threads, 2 * iterations, [&](const SliceValues& v, CellSpan r, int pass) {
        if (pass % 2 == 0)
            for (int i = r.first; i <= r.last; ++i) v.set(i, numer<F>(s, v, v, v, i) / ap[i]);
        else
            for (int i = r.last; i >= r.first; --i) v.set(i, numer<F>(s, v, v, v, i) / ap[i]);
    });
}

// The values of one block of the range: its own cells from `own`, every other cell from `other`.
struct BlockValues {
    const double* own;
    const double* other;
    int first;
    unsigned span;  // last - first of the block
    BlockValues(const double* o, const double* x, CellSpan r)
        : own(o), other(x), first(r.first), span(static_cast<unsigned>(r.last - r.first)) {}
    double get(int i) const { return static_cast<unsigned>(i - first) <= span ? own[i] : other[i]; }
};

// Member 30: the copy, then per sweep a forward pass (old copy from phi, the bottom neighbour
// from the old copy) and a backward pass (phi from the old copy, the top neighbour from phi), each
// a region over `threads` blocks of the range (partitionOf). The neighbour that a pass reads from
// the buffer it writes is read so only within the block; in another block it is read from the
// other buffer, like the horizontal neighbours, so the result does not depend on the threads'
// timing.
template <Form F>
void unalignedPasses(const Stencil& s, double* phi, double* old, int first, int last, int iterations, int threads) {
    const double* ap = s.ap;
    const OwnValues p{phi}, o{old};
#pragma omp parallel for num_threads(threads) schedule(static)
    for (int i = first; i <= last; ++i) old[i] = phi[i];
    for (int it = 0; it < iterations; ++it) {
#pragma omp parallel for num_threads(threads) schedule(static)
        for (int q = 1; q <= threads; ++q) {
            const CellSpan r = partitionOf(first, last, threads, q);
            const BlockValues bottom{old, phi, r};
            for (int i = r.first; i <= r.last; ++i) old[i] = numer<F>(s, p, p, bottom, i) / ap[i];
        }
#pragma omp parallel for num_threads(threads) schedule(static)
        for (int q = 1; q <= threads; ++q) {
            const CellSpan r = partitionOf(first, last, threads, q);
            const BlockValues top{phi, old, r};
            for (int i = r.last; i >= r.first; --i) phi[i] = numer<F>(s, o, top, o, i) / ap[i];
        }
    }
}

// Members 31, 32 and 33: the passes of member 30 over column-aligned partitions. Along a column
// the passes are Gauss-Seidel sweeps by one thread; between columns each pass is a Jacobi step
// from the buffer it does not write, so the result does not depend on the partitions.
template <Form F>
void columnPasses(const Stencil& s, double* phi, double* old, const std::vector<int>& bounds, int parts,
                  bool backwardDescending, int iterations, int threads) {
    const double* ap = s.ap;
    const OwnValues p{phi}, o{old};
#pragma omp parallel for num_threads(threads) schedule(static)
    for (int q = 0; q < parts; ++q)
        for (int i = bounds[q] + 1; i <= bounds[q + 1]; ++i) old[i] = phi[i];
    for (int it = 0; it < iterations; ++it) {
#pragma omp parallel for num_threads(threads) schedule(static)
        for (int q = 0; q < parts; ++q)
            for (int i = bounds[q] + 1; i <= bounds[q + 1]; ++i) old[i] = numer<F>(s, p, p, o, i) / ap[i];
#pragma omp parallel for num_threads(threads) schedule(static)
        for (int k = 0; k < parts; ++k) {
            const int q = backwardDescending ? parts - 1 - k : k;
            for (int i = bounds[q + 1]; i > bounds[q]; --i) phi[i] = numer<F>(s, o, p, o, i) / ap[i];
        }
    }
}

// Moves each inner bound up to the top cell of its water column, so that no column is split
// between two partitions; the last bound is the last cell of the range.
void alignToColumns(const Model& m, std::vector<int>& bounds, int parts, int last) {
    const int* ct = m.grid.Ccellt.data();
    for (int k = 1; k <= parts; ++k) {
        for (int n = 0; n < m.par.NoGridLinesK && bounds[static_cast<std::size_t>(k)] < last; ++n)
            if (ct[bounds[static_cast<std::size_t>(k)]] > 0) ++bounds[static_cast<std::size_t>(k)];
        bounds[static_cast<std::size_t>(k)] = std::min(bounds[static_cast<std::size_t>(k)], last);
    }
    bounds[static_cast<std::size_t>(parts)] = last;
}

// Members 31 and 33: parts partitions of s cells each before the alignment, the last taking the
// remainder.
void evenBounds(Model& m, int first, int last, int parts) {
    std::vector<int>& b = m.eq.PartitionBounds;
    if (b.size() < static_cast<std::size_t>(parts) + 1) b.resize(static_cast<std::size_t>(parts) + 1);
    const int size = static_cast<int>(static_cast<double>(last - first + 1) / parts);
    b[0] = first - 1;
    for (int k = 1; k <= parts; ++k) b[static_cast<std::size_t>(k)] = first + k * size - 1;
    alignToColumns(m, b, parts, last);
}

// Member 32: always 16 partitions, the remainder spread over all of them.
constexpr int kFixedParts = 16;
void sixteenBounds(Model& m, int first, int last) {
    std::vector<int>& b = m.eq.PartitionBounds;
    if (b.size() < kFixedParts + 1) b.resize(kFixedParts + 1);
    const double x = (last - first + 1) * 0.0625;
    b[0] = first - 1;
    for (int k = 1; k <= kFixedParts; ++k) b[static_cast<std::size_t>(k)] = first + static_cast<int>(k * x) - 1;
    alignToColumns(m, b, kFixedParts, last);
}

// The serial sweeps of every other member above 20 (and of 28 with the 13-point stencil),
// multiplying by the inverse central coefficient. The 7-point form works in place; the 13-point
// and split-face forms compute each pass into the old copy and copy it back.
template <Form F>
void serialSweeps(const Stencil& s, double* phi, double* old, double* inv, int first, int last, int iterations) {
    for (int c = first; c <= last; ++c) inv[c] = 1.0 / s.ap[c];
    const OwnValues p{phi};
    for (int it = 0; it < iterations; ++it) {
        if constexpr (F == Form::Seven) {
            for (int i = first; i <= last; ++i) phi[i] = numer<F>(s, p, p, p, i) * inv[i];
            for (int i = last; i >= first; --i) phi[i] = numer<F>(s, p, p, p, i) * inv[i];
        } else {
            for (int i = first; i <= last; ++i) old[i] = numer<F>(s, p, p, p, i) * inv[i];
            for (int i = first; i <= last; ++i) phi[i] = old[i];
            for (int i = last; i >= first; --i) old[i] = numer<F>(s, p, p, p, i) * inv[i];
            for (int i = first; i <= last; ++i) phi[i] = old[i];
        }
    }
}

template <Form F>
void runMember(Model& m, int member, int first, int last, int sweeps) {
    const Stencil s = stencilOf(m);
    double* phi = m.eq.Cf.cells();
    double* old = m.eq.Cfold.data();
    const int iterations = iterationsOf(F, sweeps);
    const int threads = teamSize(m);
    switch (member) {
        case 27:
        case 29:
            if (iterations == 0) return;
            copyOutsideNeighbours(m, s, F, phi, old, first, last);
            // Members 27 and 29: 27 runs all sweeps in one region with barriers, 29 forks a region
            // per half-step.
            jacobiPairs(phi, old, first, last, iterations, threads, member == 27,
                        [&s](const OwnValues& v, int i) { return numer<F>(s, v, v, v, i) / s.ap[i]; });
            return;
        case 28: inPlacePasses<F>(s, phi, m.eq.SliceCopies, first, last, iterations, threads); return;
        case 30:
        case 31:
        case 32:
        case 33: {
            phi[0] = 0.0;
            copyOutsideNeighbours(m, s, F, phi, old, first, last);
            if (member == 30) {
                unalignedPasses<F>(s, phi, old, first, last, iterations, threads);
                return;
            }
            int parts = kFixedParts;
            if (member == 32) {
                sixteenBounds(m, first, last);
            } else {
                parts = threadParts(m.par.NoThreads, m.par.OmpRegionSwitch[8] == 1);
                evenBounds(m, first, last, parts);
            }
            columnPasses<F>(s, phi, old, m.eq.PartitionBounds, parts, member == 32, iterations, threads);
            return;
        }
        default: serialSweeps<F>(s, phi, old, m.eq.CinvApSolver.data(), first, last, iterations);
    }
}

}  // namespace

void GaussN(Model& m, int first, int last, int sweeps) {
    int member = m.par.SolverNumber;
    if (member < 27 || member > 33) member = 0;
    const Form form = formOf(m);
    // Member 28 has no 13-point form of its own: the serial sweeps take it.
    if (member == 28 && usesFarTerms(m)) member = 0;
    switch (form) {
        case Form::Seven: runMember<Form::Seven>(m, member, first, last, sweeps); break;
        case Form::Thirteen: runMember<Form::Thirteen>(m, member, first, last, sweeps); break;
        case Form::Split1: runMember<Form::Split1>(m, member, first, last, sweeps); break;
        case Form::Split2: runMember<Form::Split2>(m, member, first, last, sweeps); break;
    }
}

}  // namespace vemto
