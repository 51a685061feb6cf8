#include "sediment/sediment_solver.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "model/model.h"
#include "runcontrol/thread_count.h"
#include "sediment/sediment_chunks.h"
#include "solvers/partitions.h"
#include "solvers/stencil.h"

namespace vemto {

namespace {

constexpr int kPasses = 5;

// Values read from `in` for the cells lo..hi and from `out` for every other cell.
struct Within {
    const double* in;
    const double* out;
    int lo, hi;
    double get(int i) const { return i >= lo && i <= hi ? in[i] : out[i]; }
};

// The 7-point stencil of size k: the shared horizontal coefficients with the size's own central,
// top and bottom coefficients and source (the general arrays when there is no per-size table).
Stencil sizeStencil(Model& m, int k) {
    Stencil s = stencilOf(m);
    EquationSystem& e = m.eq;
    if (e.CapSize.contains(k, 0) && e.CatSize.contains(k, 0) && e.CabSize.contains(k, 0) && e.Csources.contains(k, 0)) {
        s.ap = e.CapSize.row(k);
        s.at = e.CatSize.row(k);
        s.ab = e.CabSize.row(k);
        s.src = e.Csources.row(k);
    }
    return s;
}

bool thirteenPoint(const Model& m) { return usesFarTerms(m) && m.eq.Caee.allocated(); }

// Partitions (and threads): F 206, at least 1; 1 when G 50 makes the solvers serial.
int partitionCount(const Model& m) {
    if (m.par.OmpRegionSwitch[8] > 0) return 1;
    return threadParts(m.par.NoThreads);
}

// The pick-up of size k at the lowest cell c of a column: what layer 1 can give in one step plus
// what settles, at most the potential rate.
double pickup(const Model& m, int k, int c, double conc) {
    const int b = m.grid.Cbedcell[c];
    const Array3<double>& d = m.bed.BSedDistrib;
    if (b <= 0 || !d.contains(1, k, b)) return 0.0;
    const Parameters& p = m.par;
    const double f = d(1, k, b), h = d(1, 0, b), A = m.grid.Barea[b];
    const double ws = p.FallVelocity[static_cast<std::size_t>(k)];
    const double available = (p.BedSolidFraction / p.TimeStep * f * h + conc * ws) * A * 1000.0;
    const double potential = m.sed.BpotentialConc(k, b) * 1000.0 * f * A * ws;
    return std::min(available, potential);
}

void bedExchangeSweeps(Model& m, int k, double* phi, int first, int last) {
    const Stencil s = sizeStencil(m, k);
    const OwnValues v{phi};
    const auto update = [&](int c, bool record) {
        double num = numerator7(s, v, c);
        if (s.cb[c] == 0) {
            const double P = pickup(m, k, c, phi[c]);
            num += P;
            if (record && m.grid.Cbedcell[c] > 0) m.sed.Bpickup(k, m.grid.Cbedcell[c]) = P;
        }
        phi[c] = num / s.ap[c];
    };
    for (int pass = 0; pass < kPasses; ++pass) {
        for (int c = first; c <= last; ++c) update(c, false);
        for (int c = last; c >= first; --c) update(c, true);
    }
}

// Bounds of n partitions of first..last, each inner bound moved up (at most NoGridLinesK cells)
// to the top cell of its water column; partition p holds bounds[p - 1] + 1 .. bounds[p].
std::vector<int> columnBounds(const Model& m, int first, int last, int n) {
    std::vector<int> b(static_cast<std::size_t>(n) + 1);
    const int size = (last - first + 1) / n;
    b[0] = first - 1;
    const Array1<int>& top = m.grid.Ccellt;
    for (int p = 1; p < n; ++p) {
        int x = first + p * size - 1;
        for (int step = 0; step < m.par.NoGridLinesK && x < last && x >= 1 && top[x] > 0; ++step) ++x;
        b[static_cast<std::size_t>(p)] = std::min(x, last);
    }
    b[static_cast<std::size_t>(n)] = last;
    return b;
}

// Gauss-Seidel along the columns, Jacobi across them: the forward half writes Cfold from the
// horizontal and top values of Cf, the backward half Cf from those of Cfold. A vertical neighbour
// in another partition (a column cut by a bound) is read from the array no thread writes in that
// half, which keeps the sweep race-free.
void partitionedSweeps(Model& m, int k, double* phi, int first, int last) {
    const Stencil s = sizeStencil(m, k);
    double* old = m.eq.Cfold.data();
    phi[0] = 0.0;
    old[0] = 0.0;
    const int n = partitionCount(m);
    const std::vector<int> b = columnBounds(m, first, last, n);
#pragma omp parallel num_threads(n) if (n > 1)
    {
#pragma omp for schedule(static)
        for (int p = 1; p <= n; ++p)
            for (int c = b[static_cast<std::size_t>(p) - 1] + 1; c <= b[static_cast<std::size_t>(p)]; ++c) old[c] = phi[c];
        for (int pass = 0; pass < kPasses; ++pass) {
#pragma omp for schedule(static)
            for (int p = 1; p <= n; ++p) {
                const int lo = b[static_cast<std::size_t>(p) - 1] + 1, hi = b[static_cast<std::size_t>(p)];
                const OwnValues h{phi};
                const Within bottom{old, phi, lo, hi};
                for (int c = lo; c <= hi; ++c) old[c] = numerator7(s, h, h, bottom, c) / s.ap[c];
            }
#pragma omp for schedule(static)
            for (int p = 1; p <= n; ++p) {
                const int lo = b[static_cast<std::size_t>(p) - 1] + 1, hi = b[static_cast<std::size_t>(p)];
                const OwnValues h{old};
                const Within topValues{phi, old, lo, hi};
                for (int c = hi; c >= lo; --c) phi[c] = numerator7(s, h, topValues, h, c) / s.ap[c];
            }
        }
    }
}

template <bool Far>
double pointValue(const Stencil& s, const auto& v, int c) {
    if constexpr (Far) return numerator13(s, v, c) / s.ap[c];
    else return numerator7(s, v, c) / s.ap[c];
}

template <bool Far>
void serialSweeps(const Stencil& s, double* phi, int first, int last) {
    const OwnValues v{phi};
    for (int pass = 0; pass < kPasses; ++pass) {
        for (int c = first; c <= last; ++c) phi[c] = pointValue<Far>(s, v, c);
        for (int c = last; c >= first; --c) phi[c] = pointValue<Far>(s, v, c);
    }
}

}  // namespace

void solver2(Model& m, int k) {
    const Parameters& p = m.par;
    const int first = m.grid.CellRangeFirst, last = m.grid.CellRangeLast;
    double* phi = m.eq.Cf.cells();
    if (phi == nullptr || first > last) return;
    phi[0] = 0.0;
    if (p.BedExchangeOption == 1) {
        bedExchangeSweeps(m, k, phi, first, last);
        return;
    }
    const bool far = thirteenPoint(m);
    if ((p.SolverNumber == 31 || p.SolverNumber == 33) && !usesFarTerms(m)) {
        partitionedSweeps(m, k, phi, first, last);
        return;
    }
    const Stencil s = far ? stencilOf(m) : sizeStencil(m, k);
    if (p.SolverNumber >= 21 && p.SolverNumber <= 29) {
        if (far) serialSweeps<true>(s, phi, first, last);
        else serialSweeps<false>(s, phi, first, last);
        return;
    }
    // Without threads (or with the serial flag of G 50) one chunk: the serial sweeps. With threads
    // the chunks follow from the range alone, so every thread count gives the same values.
    if (p.NoThreads <= 0 || p.OmpRegionSwitch[8] > 0) {
        if (far) serialSweeps<true>(s, phi, first, last);
        else serialSweeps<false>(s, phi, first, last);
        return;
    }
    ChunkedSweeps(s, phi, first, last, kPasses, far, p.NoThreads);
}

}  // namespace vemto
