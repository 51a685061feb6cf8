#include "sediment/sediment_wavefront.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#if defined(_OPENMP)
#include <omp.h>
#endif

namespace vemto {

namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The cells of first..last cut into runs of consecutive numbers, a run ending where the next cell
// is not the top neighbour of the last (so a run is a water column, or part of one, where the
// cells are numbered up the columns). Two runs hold either only lower or only higher numbers than
// each other, so the serial sweep passes the whole of one before the other.
struct Schedule {
    std::vector<int> runFirst;  // first cell of run r; runFirst[runs] = last + 1
    // The runs beside run r with lower numbers: below[belowStart[r] .. belowStart[r + 1] - 1];
    // with higher numbers: above[aboveStart[r] .. aboveStart[r + 1] - 1].
    std::vector<int> belowStart, below, aboveStart, above;
    // The thread of each run: runs whose lowest-numbered neighbour below is the run just before
    // (or that have none) start a line and are shared out in `threads` contiguous groups; every
    // other run goes with its lowest-numbered neighbour below. Where the cells are numbered column
    // by column, j within i, a line is the columns of one j across i, and each thread holds a band
    // of j: only the runs at a band's edge wait for another thread.
    std::vector<int> owner;
};

// Calls f(n) for every neighbour n of cell c the numerator reads (0 for a missing one).
template <class F>
void forEachNeighbour(const Stencil& s, bool far, int c, F&& f) {
    const int* const sides[] = {s.ce, s.cw, s.cn, s.cs, s.ct, s.cb};
    for (const int* side : sides) {
        const int n = side[c];
        f(n);
        if (far && n > 0) f(side[n]);
    }
}

Schedule scheduleOf(const Stencil& s, bool far, int first, int last, int threads) {
    Schedule x;
    std::vector<int> runOf(at(last - first) + 1);
    for (int c = first; c <= last; ++c) {
        if (c == first || s.ct[c - 1] != c) x.runFirst.push_back(c);
        runOf[at(c - first)] = static_cast<int>(x.runFirst.size()) - 1;
    }
    const int runs = static_cast<int>(x.runFirst.size());
    x.runFirst.push_back(last + 1);
    // The neighbour runs of each run, each once, in ascending order.
    std::vector<int> higherCount(at(runs), 0);
    x.belowStart.push_back(0);
    std::vector<int> seen;
    for (int r = 0; r < runs; ++r) {
        seen.clear();
        for (int c = x.runFirst[at(r)]; c < x.runFirst[at(r) + 1]; ++c)
            forEachNeighbour(s, far, c, [&](int n) {
                if (n >= first && n < x.runFirst[at(r)]) seen.push_back(runOf[at(n - first)]);
            });
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        for (int v : seen) ++higherCount[at(v)];
        x.below.insert(x.below.end(), seen.begin(), seen.end());
        x.belowStart.push_back(static_cast<int>(x.below.size()));
    }
    x.aboveStart.assign(at(runs) + 1, 0);
    for (int r = 0; r < runs; ++r) x.aboveStart[at(r) + 1] = x.aboveStart[at(r)] + higherCount[at(r)];
    x.above.resize(x.below.size());
    std::vector<int> fill(x.aboveStart.begin(), x.aboveStart.end() - 1);
    for (int r = 0; r < runs; ++r)
        for (int k = x.belowStart[at(r)]; k < x.belowStart[at(r) + 1]; ++k)
            x.above[at(fill[at(x.below[at(k)])]++)] = r;
    // Owners.
    const auto starts = [&x](int r) {
        const int a = x.belowStart[at(r)];
        return a == x.belowStart[at(r) + 1] || x.below[at(a)] == r - 1;
    };
    int lines = 0;
    for (int r = 0; r < runs; ++r) lines += starts(r);
    x.owner.resize(at(runs));
    for (int r = 0, line = 0; r < runs; ++r) {
        if (starts(r)) {
            x.owner[at(r)] = static_cast<int>(static_cast<long>(line) * threads / lines);
            ++line;
        } else {
            x.owner[at(r)] = x.owner[at(x.below[at(x.belowStart[at(r)])])];
        }
    }
    return x;
}

template <bool Far>
double value(const Stencil& s, const OwnValues& v, int c) {
    if constexpr (Far) return numerator13(s, v, c) / s.ap[c];
    else return numerator7(s, v, c) / s.ap[c];
}

template <bool Far>
void serialSweeps(const Stencil& s, double* phi, int first, int last, int sweeps) {
    const OwnValues v{phi};
    for (int it = 0; it < sweeps; ++it) {
        for (int c = first; c <= last; ++c) phi[c] = value<Far>(s, v, c);
        for (int c = last; c >= first; --c) phi[c] = value<Far>(s, v, c);
    }
}

// Each thread takes its own runs in ascending order for the forward half of a sweep, each run
// upward, and in descending order for the backward half, each run downward. Before a run it waits
// until the runs beside it that the serial half passes first (lower numbers forward, higher
// backward) have finished that half; those on the other side cannot have begun it, since they
// wait for this run. So every cell reads exactly the values of the serial sweep, and the run
// holding the lowest number not yet done is always free to go.
template <bool Far>
void scheduledSweeps(const Stencil& s, double* phi, const Schedule& x, int sweeps, int threads) {
    const OwnValues v{phi};
    const int runs = static_cast<int>(x.owner.size());
    // Halves finished per run.
    std::unique_ptr<std::atomic<int>[]> done(new std::atomic<int>[at(runs)]);
    for (int r = 0; r < runs; ++r) done[at(r)].store(0, std::memory_order_relaxed);
    const auto waitFor = [&done](const std::vector<int>& list, int from, int to, int halves) {
        for (int k = from; k < to; ++k) {
            const std::atomic<int>& d = done[at(list[at(k)])];
            for (int spin = 0; d.load(std::memory_order_acquire) < halves; ++spin)
                if (spin > 64) std::this_thread::yield();
        }
    };
#pragma omp parallel num_threads(threads)
    {
#if defined(_OPENMP)
        const int t = omp_get_thread_num();
#else
        const int t = 0;
#endif
        std::vector<int> mine;
        for (int r = 0; r < runs; ++r)
            if (x.owner[at(r)] == t) mine.push_back(r);
        for (int it = 0; it < sweeps; ++it) {
            const int forward = 2 * it, backward = 2 * it + 1;
            for (const int r : mine) {
                waitFor(x.below, x.belowStart[at(r)], x.belowStart[at(r) + 1], forward + 1);
                for (int c = x.runFirst[at(r)]; c < x.runFirst[at(r) + 1]; ++c) phi[c] = value<Far>(s, v, c);
                done[at(r)].store(forward + 1, std::memory_order_release);
            }
            for (auto q = mine.rbegin(); q != mine.rend(); ++q) {
                const int r = *q;
                waitFor(x.above, x.aboveStart[at(r)], x.aboveStart[at(r) + 1], backward + 1);
                for (int c = x.runFirst[at(r) + 1] - 1; c >= x.runFirst[at(r)]; --c) phi[c] = value<Far>(s, v, c);
                done[at(r)].store(backward + 1, std::memory_order_release);
            }
        }
    }
}

}  // namespace

void WavefrontSweeps(const Stencil& s, double* phi, int first, int last, int sweeps, bool far, int threads) {
    if (first > last || sweeps <= 0) return;
    if (threads <= 1) {
        if (far) serialSweeps<true>(s, phi, first, last, sweeps);
        else serialSweeps<false>(s, phi, first, last, sweeps);
        return;
    }
    // The schedule of the last call is kept while the range, the form, the thread count and the
    // neighbour maps are the same (a grid update changes the maps in place: their contents are
    // compared through a checksum, which costs a fraction of one sweep).
    struct Kept {
        int first = 0, last = -1, threads = 0;
        bool far = false;
        std::uint64_t sum = 0;
        std::shared_ptr<const Schedule> schedule;
    };
    static std::mutex lock;
    static Kept kept;
    std::uint64_t sum = 1469598103934665603ULL;
    for (const int* side : {s.ce, s.cw, s.cn, s.cs, s.ct, s.cb})
        for (int c = first; c <= last; ++c) sum = (sum ^ static_cast<std::uint32_t>(side[c])) * 1099511628211ULL;
    std::shared_ptr<const Schedule> x;
    {
        std::lock_guard g(lock);
        if (kept.schedule && kept.first == first && kept.last == last && kept.threads == threads && kept.far == far &&
            kept.sum == sum)
            x = kept.schedule;
    }
    if (!x) {
        x = std::make_shared<const Schedule>(scheduleOf(s, far, first, last, threads));
        std::lock_guard g(lock);
        kept = Kept{first, last, threads, far, sum, x};
    }
    if (far) scheduledSweeps<true>(s, phi, *x, sweeps, threads);
    else scheduledSweeps<false>(s, phi, *x, sweeps, threads);
}

}  // namespace vemto
