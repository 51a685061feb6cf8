#include "sediment/sediment_wavefront.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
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
// cells are numbered up the columns), and the runs grouped in levels: a run comes one level after
// every run holding a neighbour of one of its cells with a lower number, so one level before every
// run holding one with a higher number (two runs hold either only lower or only higher numbers
// than each other). The runs of a level have no neighbours in each other.
struct Schedule {
    std::vector<int> runFirst;    // first cell of run r; runFirst[runs] = last + 1
    std::vector<int> levelStart;  // the runs of level l: order[levelStart[l] .. levelStart[l + 1] - 1]
    std::vector<int> order;       // run numbers, by level and ascending within a level
    // The runs beside run r with lower numbers: below[belowStart[r] .. belowStart[r + 1] - 1];
    // with higher numbers: above[aboveStart[r] .. aboveStart[r + 1] - 1].
    std::vector<int> belowStart, below, aboveStart, above;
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

Schedule scheduleOf(const Stencil& s, bool far, int first, int last) {
    Schedule x;
    std::vector<int> runOf(at(last - first) + 1);
    for (int c = first; c <= last; ++c) {
        if (c == first || s.ct[c - 1] != c) x.runFirst.push_back(c);
        runOf[at(c - first)] = static_cast<int>(x.runFirst.size()) - 1;
    }
    const int runs = static_cast<int>(x.runFirst.size());
    x.runFirst.push_back(last + 1);
    // Runs in ascending order: every run with a lower-numbered neighbour is already placed.
    std::vector<int> level(at(runs), 0);
    int top = 0;
    for (int r = 0; r < runs; ++r) {
        int L = 0;
        for (int c = x.runFirst[at(r)]; c < x.runFirst[at(r) + 1]; ++c)
            forEachNeighbour(s, far, c, [&](int n) {
                if (n >= first && n < x.runFirst[at(r)]) L = std::max(L, level[at(runOf[at(n - first)])] + 1);
            });
        level[at(r)] = L;
        top = std::max(top, L);
    }
    // The neighbour runs of each run, each once.
    std::vector<std::vector<int>> higher(at(runs));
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
        for (int v : seen) {
            x.below.push_back(v);
            higher[at(v)].push_back(r);
        }
        x.belowStart.push_back(static_cast<int>(x.below.size()));
    }
    x.aboveStart.push_back(0);
    for (int r = 0; r < runs; ++r) {
        x.above.insert(x.above.end(), higher[at(r)].begin(), higher[at(r)].end());
        x.aboveStart.push_back(static_cast<int>(x.above.size()));
    }
    x.levelStart.assign(at(top) + 2, 0);
    for (int L : level) ++x.levelStart[at(L) + 1];
    for (std::size_t l = 1; l < x.levelStart.size(); ++l) x.levelStart[l] += x.levelStart[l - 1];
    x.order.resize(at(runs));
    std::vector<int> fill(x.levelStart.begin(), x.levelStart.end() - 1);
    for (int r = 0; r < runs; ++r) x.order[at(fill[at(level[at(r)])]++)] = r;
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

// Thread t owns the t-th of `threads` equal parts of the runs of every level. It takes its runs in
// level order for the forward half of a sweep, each run upward, and in the reverse order for the
// backward half, each run downward. Before a run it waits until the runs beside it that the serial
// half passes first (lower numbers forward, higher backward) have finished that half; those on
// the other side cannot have begun it, since they wait for this run. So every cell reads exactly
// the values of the serial sweep, and the threads meet only where runs touch.
template <bool Far>
void scheduledSweeps(const Stencil& s, double* phi, const Schedule& x, int sweeps, int threads) {
    const OwnValues v{phi};
    const int runs = static_cast<int>(x.order.size());
    const int levels = static_cast<int>(x.levelStart.size()) - 1;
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
        const int team = omp_get_num_threads(), t = omp_get_thread_num();
#else
        const int team = 1, t = 0;
#endif
        // This thread's runs in level order.
        std::vector<int> mine;
        for (int l = 0; l < levels; ++l) {
            const int a = x.levelStart[at(l)], n = x.levelStart[at(l) + 1] - a;
            for (int k = a + n * t / team; k < a + n * (t + 1) / team; ++k) mine.push_back(x.order[at(k)]);
        }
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
    const Schedule x = scheduleOf(s, far, first, last);
    if (far) scheduledSweeps<true>(s, phi, x, sweeps, threads);
    else scheduledSweeps<false>(s, phi, x, sweeps, threads);
}

}  // namespace vemto
