#include "sediment/sediment_wavefront.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vemto {

namespace {

// The cells of first..last grouped by level: cells[start[l] .. start[l + 1] - 1] form level l,
// each level in ascending cell order.
struct Levels {
    std::vector<int> start;
    std::vector<int> cells;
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

// The levels of a sweep through first..last in the direction `dir` (+1 forward, -1 backward): a
// cell comes one level after every neighbour the sweep passes before it (whose new value it
// reads) and one level before every neighbour the sweep passes after it (whose old value it
// reads, so that value is not yet replaced when the cell is updated).
Levels levelsOf(const Stencil& s, bool far, int first, int last, int dir) {
    const auto at = [first](int c) { return static_cast<std::size_t>(c - first); };
    const std::size_t count = at(last) + 1;
    std::vector<int> level(count, 0);
    const auto inRange = [first, last](int n) { return n >= first && n <= last; };
    int top = 0;
    for (int k = 0; k < static_cast<int>(count); ++k) {
        const int c = dir > 0 ? first + k : last - k;
        int L = level[at(c)];
        forEachNeighbour(s, far, c, [&](int n) {
            if (inRange(n) && n != c && (n - c) * dir < 0) L = std::max(L, level[at(n)] + 1);
        });
        level[at(c)] = L;
        forEachNeighbour(s, far, c, [&](int n) {
            if (inRange(n) && n != c && (n - c) * dir > 0) level[at(n)] = std::max(level[at(n)], L + 1);
        });
        top = std::max(top, L);
    }
    Levels v;
    v.start.assign(static_cast<std::size_t>(top) + 2, 0);
    for (int L : level) ++v.start[static_cast<std::size_t>(L) + 1];
    for (std::size_t l = 1; l < v.start.size(); ++l) v.start[l] += v.start[l - 1];
    v.cells.resize(count);
    std::vector<int> fill(v.start.begin(), v.start.end() - 1);
    for (int c = first; c <= last; ++c) v.cells[static_cast<std::size_t>(fill[static_cast<std::size_t>(level[at(c)])]++)] = c;
    return v;
}

template <bool Far>
double value(const Stencil& s, const OwnValues& v, int c) {
    if constexpr (Far) return numerator13(s, v, c) / s.ap[c];
    else return numerator7(s, v, c) / s.ap[c];
}

template <bool Far>
void sweepLevels(const Stencil& s, double* phi, const Levels& forward, const Levels& backward, int sweeps,
                 int threads) {
    const OwnValues v{phi};
    const auto run = [&](const Levels& lv) {
        const int levels = static_cast<int>(lv.start.size()) - 1;
        for (int l = 0; l < levels; ++l) {
            const int a = lv.start[static_cast<std::size_t>(l)], b = lv.start[static_cast<std::size_t>(l) + 1];
#pragma omp for schedule(static)
            for (int x = a; x < b; ++x) {
                const int c = lv.cells[static_cast<std::size_t>(x)];
                phi[c] = value<Far>(s, v, c);
            }
        }
    };
#pragma omp parallel num_threads(threads) if (threads > 1)
    for (int it = 0; it < sweeps; ++it) {
        run(forward);
        run(backward);
    }
}

}  // namespace

void WavefrontSweeps(const Stencil& s, double* phi, int first, int last, int sweeps, bool far, int threads) {
    if (first > last || sweeps <= 0) return;
    threads = std::max(threads, 1);
    if (threads == 1) {
        // The serial sweep itself.
        const OwnValues v{phi};
        for (int it = 0; it < sweeps; ++it) {
            if (far) {
                for (int c = first; c <= last; ++c) phi[c] = value<true>(s, v, c);
                for (int c = last; c >= first; --c) phi[c] = value<true>(s, v, c);
            } else {
                for (int c = first; c <= last; ++c) phi[c] = value<false>(s, v, c);
                for (int c = last; c >= first; --c) phi[c] = value<false>(s, v, c);
            }
        }
        return;
    }
    const Levels forward = levelsOf(s, far, first, last, +1), backward = levelsOf(s, far, first, last, -1);
    if (far) sweepLevels<true>(s, phi, forward, backward, sweeps, threads);
    else sweepLevels<false>(s, phi, forward, backward, sweeps, threads);
}

}  // namespace vemto
