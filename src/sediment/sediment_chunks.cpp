/*
 * Runs the point sweeps of ChunkedSweeps with a chunk count fixed by the range length. One
 * parallel region spans all half-sweeps. At the start of each half-sweep the range is copied into
 * a reusable buffer. Each chunk is then updated in place, reading its neighbours from that copy.
 * The implicit barrier after each omp for makes the copy finish before the updates start, and each
 * half-sweep finish before the next one copies.
 */
#include "sediment/sediment_chunks.h"

#include <algorithm>
#include <vector>

#include "solvers/partitions.h"

namespace vemto {

namespace {

// The cells of the own chunk from phi, which this thread updates in place; the other cells of the
// range from the copy taken before the half-sweep; cells outside the range from phi.
struct ChunkValues {
    const double* phi;
    const double* copy;
    int lo, hi, first, last;
    // Own-chunk cells and cells outside first..last come from live phi; cells in other chunks come
    // from the snapshot.
    double get(int i) const { return (i >= lo && i <= hi) || i < first || i > last ? phi[i] : copy[i]; }
};

template <bool Far>
double value(const Stencil& s, const auto& v, int c) {
    if constexpr (Far) return numerator13(s, v, c) / s.ap[c];
    else return numerator7(s, v, c) / s.ap[c];
}

template <bool Far>
void sweeps(const Stencil& s, double* phi, std::vector<double>& copy, int first, int last, int passes, int chunks,
            [[maybe_unused]] int threads) {
    double* c = copy.data();
#pragma omp parallel num_threads(threads) if (threads > 1)
    for (int half = 0; half < 2 * passes; ++half) {
        // With one chunk the whole range is the own chunk, so the copy would never be read and
        // filling it is skipped.
        if (chunks > 1) {
#pragma omp for schedule(static)
            for (int i = first; i <= last; ++i) c[i] = phi[i];
        }
#pragma omp for schedule(static)
        for (int p = 1; p <= chunks; ++p) {
            const CellSpan r = partitionOf(first, last, chunks, p);
            const ChunkValues v{phi, c, r.first, r.last, first, last};
            // Even halves sweep forward and odd halves backward, so `passes` gives that many
            // forward-backward pairs.
            if (half % 2 == 0)
                for (int i = r.first; i <= r.last; ++i) phi[i] = value<Far>(s, v, i);
            else
                for (int i = r.last; i >= r.first; --i) phi[i] = value<Far>(s, v, i);
        }
    }
}

}  // namespace

void ChunkedSweeps(const Stencil& s, double* phi, int first, int last, int passes, bool far, int threads) {
    if (first > last || passes <= 0) return;
    // For example, 10000 cells give 2 chunks and 3000 cells give 1, because of the max.
    const int chunks = std::max(1, (last - first + 1) / kSedimentChunkCells);
    // Threads beyond the chunk count would have no chunk to sweep.
    threads = std::clamp(threads, 1, chunks);
    // The buffer is kept per calling thread and only grows. It is indexed like phi, so it needs
    // last + 1 entries.
    thread_local std::vector<double> copy;
    if (copy.size() < static_cast<std::size_t>(last) + 1) copy.resize(static_cast<std::size_t>(last) + 1);
    if (far) sweeps<true>(s, phi, copy, first, last, passes, chunks, threads);
    else sweeps<false>(s, phi, copy, first, last, passes, chunks, threads);
}

}  // namespace vemto
