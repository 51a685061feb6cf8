#include "solvers/sweep_order.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <functional>
#include <queue>
#include <unordered_map>
#include <utility>

namespace vemto {

namespace {

constexpr auto kCachedOrders = static_cast<std::size_t>(kCachedSweepOrders);

struct Maps {
    const int* nb[6];
    explicit Maps(const Stencil& s) : nb{s.ce, s.cw, s.cn, s.cs, s.ct, s.cb} {}
};

// The most cells of one step of the lagged order: columns swept side by side, each one cell
// behind the one before. (Three are a little faster than two with the 7-point form; four were
// slower than two: the numerators of four cells do not fit the registers.) The 13-point form,
// whose numerators read twice the values, keeps two.
constexpr int kLanes = 3;
constexpr int kFarLanes = 2;
// The most columns of one step of the wave order, whose columns read nothing of each other.
// (Measured on a single sweep with the group kernel: three beat two and four up to about 10^5
// cells; beyond it two were a little faster.)
constexpr int kWaveLanes = 3;
constexpr int kMaxLanes = 4;

// True when cell c may be computed now, with the other cells of its step: every neighbour it
// reads below c is done, every one above c is not, and no cell of the step is among them. Cells
// outside first..last are not written by the pass.
bool ready(const Maps& maps, bool far, int first, int last, const std::vector<char>& done, int c, const int* step,
           int width) {
    auto fits = [&](int n) {
        if (n < first || n > last || n == c) return true;
        for (int k = 0; k < width; ++k)
            if (step[k] == n) return false;
        const bool isDone = done[static_cast<std::size_t>(n - first)] != 0;
        return n < c ? isDone : !isDone;
    };
    for (const int* nb : maps.nb) {
        const int n = nb[c];
        if (!fits(n)) return false;
        if (far && !fits(nb[n])) return false;
    }
    return true;
}

// The last cell of the column run that starts at cell a: each next cell has the one before as
// its bottom neighbour.
int runEnd(const Stencil& s, int a, int last) {
    int e = a;
    while (e < last && s.cb[e + 1] == e) ++e;
    return e;
}

// Appends a step of one to four cells.
void addStep(SweepOrder& o, const int* step, int width) {
    o.x.push_back(step[0]);
    o.y.push_back(width > 1 ? step[1] : 0);
    o.z.push_back(width > 2 ? step[2] : 0);
    o.w.push_back(width > 3 ? step[3] : 0);
    if (width > 1) o.paired = true;
}

void clearSteps(SweepOrder& o) {
    o.x.clear();
    o.y.clear();
    o.z.clear();
    o.w.clear();
    o.groups.clear();
    o.paired = false;
}

// The lagged order (see makeSweepOrder) into o, whose steps are empty.
void makeLaggedOrder(SweepOrder& o, const Stencil& s, int first, int last, bool far) {
    const auto n = static_cast<std::size_t>(last - first + 1);
    const Maps maps(s);
    std::vector<char> done(n, 0);
    auto mark = [&](int c, char v) { done[static_cast<std::size_t>(c - first)] = v; };
    // Every cell below a is done and none from a on: true at the start and after each group.
    for (int a = first; a <= last;) {
        // A group of up to kLanes column runs, one after the other.
        int start[kLanes], length[kLanes], lanes = 0, end = a - 1;
        while (lanes < (far ? kFarLanes : kLanes) && end < last) {
            start[lanes] = end + 1;
            end = runEnd(s, end + 1, last);
            length[lanes] = end - start[lanes] + 1;
            ++lanes;
        }
        // What to go back to when a step of the group fails.
        const std::size_t stepsBefore = o.x.size();
        const bool pairedBefore = o.paired;
        bool ok = lanes > 1;
        int steps = 0;
        for (int k = 0; k < lanes; ++k) steps = std::max(steps, length[k] + k);
        // Step t: cell t - k of run k (run k starts k steps after run k - 1).
        for (int t = 0; ok && t < steps; ++t) {
            int step[kLanes], width = 0;
            for (int k = 0; k < lanes; ++k)
                if (t - k >= 0 && t - k < length[k]) step[width++] = start[k] + t - k;
            for (int k = 0; ok && k < width; ++k) ok = ready(maps, far, first, last, done, step[k], step, width);
            if (!ok) break;
            for (int k = 0; k < width; ++k) mark(step[k], 1);
            addStep(o, step, width);
        }
        if (!ok) {
            for (std::size_t k = stepsBefore; k < o.x.size(); ++k) {
                mark(o.x[k], 0);
                if (o.y[k] > 0) mark(o.y[k], 0);
                if (o.z[k] > 0) mark(o.z[k], 0);
            }
            o.x.resize(stepsBefore);
            o.y.resize(stepsBefore);
            o.z.resize(stepsBefore);
            o.w.resize(stepsBefore);
            o.paired = pairedBefore;
            for (int c = a; c <= end; ++c) {
                mark(c, 1);
                addStep(o, &c, 1);
            }
        }
        a = end + 1;
    }
}

// The wave order (see makeSweepOrder) into o, whose steps are empty; false (o's steps left
// partly made) when a step fails its check.
bool makeWaveOrder(SweepOrder& o, const Stencil& s, int first, int last, bool far) {
    const auto n = static_cast<std::size_t>(last - first + 1);
    const Maps maps(s);
    // The column runs and the run of each cell.
    std::vector<int> runStart, runOf(n);
    for (int a = first; a <= last;) {
        const int e = runEnd(s, a, last);
        for (int c = a; c <= e; ++c) runOf[static_cast<std::size_t>(c - first)] = static_cast<int>(runStart.size());
        runStart.push_back(a);
        a = e + 1;
    }
    const auto runs = runStart.size();
    runStart.push_back(last + 1);
    // Run p before run q (p < q) when a cell of one reads a cell of the other: q reads p's new
    // values, p reads q's old ones. Edges (p, q), each run's neighbour runs once.
    std::vector<std::pair<int, int>> edges;
    std::vector<int> seen;
    for (std::size_t r = 0; r < runs; ++r) {
        seen.clear();
        auto note = [&](int c) {
            if (c < first || c > last) return;
            const int q = runOf[static_cast<std::size_t>(c - first)];
            if (q != static_cast<int>(r)) seen.push_back(q);
        };
        for (int c = runStart[r]; c < runStart[r + 1]; ++c)
            for (const int* nb : maps.nb) {
                const int m = nb[c];
                note(m);
                if (far && m >= first && m <= last) note(nb[m]);
            }
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        for (int q : seen)
            edges.emplace_back(std::min(q, static_cast<int>(r)), std::max(q, static_cast<int>(r)));
    }
    // The runs after each run (edges by their first run) and the count of runs before each.
    std::vector<int> after(edges.size()), afterStart(runs + 1, 0), before(runs, 0);
    for (const auto& [p, q] : edges) {
        ++afterStart[static_cast<std::size_t>(p) + 1];
        ++before[static_cast<std::size_t>(q)];
    }
    for (std::size_t r = 0; r < runs; ++r) afterStart[r + 1] += afterStart[r];
    {
        std::vector<int> fill(afterStart.begin(), afterStart.end() - 1);
        for (const auto& [p, q] : edges) after[static_cast<std::size_t>(fill[static_cast<std::size_t>(p)]++)] = q;
    }
    // The runs whose runs before are all done, the lowest first: each group takes up to `lanes`
    // of them, which read nothing of each other, and sweeps them in lockstep.
    std::priority_queue<int, std::vector<int>, std::greater<>> free;
    for (std::size_t r = 0; r < runs; ++r)
        if (before[r] == 0) free.push(static_cast<int>(r));
    const int lanes = kWaveLanes;
    std::vector<char> done(n, 0);
    bool groupsHold = true;
    while (!free.empty()) {
        int group[kMaxLanes], width = 0, steps = 0;
        while (width < lanes && !free.empty()) {
            group[width++] = free.top();
            free.pop();
        }
        for (int k = 0; k < width; ++k) {
            const auto r = static_cast<std::size_t>(group[k]);
            steps = std::max(steps, runStart[r + 1] - runStart[r]);
        }
        // Segments: the lanes still running at step t, in their order, from the step where one
        // ended to the next such step.
        int t0 = 0;
        for (int t = 0; t <= steps; ++t) {
            int step[kMaxLanes], cells = 0;
            for (int k = 0; k < width; ++k) {
                const auto r = static_cast<std::size_t>(group[k]);
                if (runStart[r] + t < runStart[r + 1]) step[cells++] = runStart[r] + t;
            }
            int lanesBefore = 0;
            for (int k = 0; k < width; ++k) {
                const auto r = static_cast<std::size_t>(group[k]);
                if (t > 0 && runStart[r] + t - 1 < runStart[r + 1]) ++lanesBefore;
            }
            if (t > 0 && cells != lanesBefore) {
                // The segment t0 .. t - 1 of the lanes running then.
                o.groups.push_back(lanesBefore);
                o.groups.push_back(t - t0);
                int k = 0;
                for (int g = 0; g < width; ++g) {
                    const auto r = static_cast<std::size_t>(group[g]);
                    if (runStart[r] + t - 1 < runStart[r + 1]) {
                        o.groups.push_back(runStart[r] + t0);
                        // The cells below the segment's last read the next one as their top.
                        for (int c = runStart[r] + t0; c < runStart[r] + t - 1; ++c)
                            if (s.ct[c] != c + 1) groupsHold = false;
                        ++k;
                    }
                }
                for (; k < kMaxLanes; ++k) o.groups.push_back(0);
                t0 = t;
            }
            if (t == steps) break;
            for (int k = 0; k < cells; ++k)
                if (!ready(maps, far, first, last, done, step[k], step, cells)) return false;
            for (int k = 0; k < cells; ++k) done[static_cast<std::size_t>(step[k] - first)] = 1;
            addStep(o, step, cells);
        }
        for (int k = 0; k < width; ++k) {
            const auto r = static_cast<std::size_t>(group[k]);
            for (int j = afterStart[r]; j < afterStart[r + 1]; ++j)
                if (--before[static_cast<std::size_t>(after[static_cast<std::size_t>(j)])] == 0)
                    free.push(after[static_cast<std::size_t>(j)]);
        }
    }
    if (!groupsHold) o.groups.clear();
    return true;
}

}  // namespace

SweepOrder makeSweepOrder(const Stencil& s, int first, int last, bool far) {
    SweepOrder o;
    o.first = first;
    o.last = last;
    o.far = far;
    if (first > last) return o;
    const auto n = static_cast<std::size_t>(last - first + 1);
    const Maps maps(s);
    o.neighbours.resize(6 * n);
    for (std::size_t d = 0; d < 6; ++d) std::memcpy(o.neighbours.data() + d * n, maps.nb[d] + first, n * sizeof(int));
    o.x.reserve(n);
    o.y.reserve(n);
    o.z.reserve(n);
    o.w.reserve(n);
    if (far || !makeWaveOrder(o, s, first, last, far)) {
        clearSteps(o);
        makeLaggedOrder(o, s, first, last, far);
    }
    return o;
}

bool sweepOrderCurrent(const SweepOrder& o, const Stencil& s) {
    if (o.first > o.last) return true;
    const auto n = static_cast<std::size_t>(o.last - o.first + 1);
    if (o.neighbours.size() != 6 * n) return false;
    const Maps maps(s);
    for (std::size_t d = 0; d < 6; ++d)
        if (std::memcmp(o.neighbours.data() + d * n, maps.nb[d] + o.first, n * sizeof(int)) != 0) return false;
    return true;
}

void nextSweepOrderSolve(SweepOrders& cache) { ++cache.solve; }

SweepOrder* sweepOrderEntry(SweepOrders& cache, int first, int last, bool far, long budget) {
    if (first > last) return nullptr;
    std::vector<SweepOrder>& e = cache.entries;
    if (e.capacity() < kCachedOrders) e.reserve(kCachedOrders);  // pointers handed out stay valid
    for (SweepOrder& o : e)
        if (o.first == first && o.last == last && o.far == far) {
            o.use = cache.solve;
            return &o;
        }
    auto held = [](const SweepOrder& o) { return o.first <= o.last ? static_cast<long>(o.last - o.first) + 1 : 0L; };
    // The entry of the earliest solve before the current one that holds cells (or any, with
    // holding false), or null.
    auto earliest = [&](bool holding) {
        SweepOrder* found = nullptr;
        for (SweepOrder& o : e)
            if ((!holding || held(o) > 0) && o.use < cache.solve && (!found || o.use < found->use)) found = &o;
        return found;
    };
    long total = 0;
    for (const SweepOrder& o : e) total += held(o);
    const long n = static_cast<long>(last - first) + 1;
    while (total + n > budget) {
        SweepOrder* o = earliest(true);
        if (!o) break;
        total -= held(*o);
        *o = SweepOrder{};  // lets its memory go; an empty range matches no request
    }
    SweepOrder* slot = nullptr;
    for (SweepOrder& o : e)
        if (held(o) == 0) {
            slot = &o;
            break;
        }
    if (!slot && e.size() < kCachedOrders) slot = &e.emplace_back();
    if (!slot) slot = earliest(false);
    if (!slot) return nullptr;
    // A range without its maps copied: the first check makes the order.
    *slot = SweepOrder{};
    slot->first = first;
    slot->last = last;
    slot->far = far;
    slot->use = cache.solve;
    return slot;
}

void keepSweepOrderCurrent(SweepOrder& o, const Stencil& s) {
    // The maps have not been made anew since the order was last found to fit them: it still
    // does (debug builds compare in full all the same, to catch a making that set no new count).
    const unsigned long generation = s.g ? s.g->NeighbourMapsGeneration : 0;
    if (generation != 0 && o.mapsGeneration == generation) {
        assert(sweepOrderCurrent(o, s));
        return;
    }
    if (!sweepOrderCurrent(o, s)) o = makeSweepOrder(s, o.first, o.last, o.far);
    o.mapsGeneration = generation;
}

void keepSliceMaps(SweepOrder& o, const Stencil& s) {
    if (!o.sliceMaps.empty() || o.first > o.last) return;
    const Maps maps(s);
    const int n = o.last - o.first + 1;
    // The local number of cell c: itself within the slice, else its place in the halo (added on
    // first sight).
    std::unordered_map<int, int> haloOf;
    auto local = [&](int c) {
        if (c >= o.first && c <= o.last) return c;
        const auto [it, added] = haloOf.try_emplace(c, o.last + 1 + static_cast<int>(o.halo.size()));
        if (added) o.halo.push_back(c);
        return it->second;
    };
    // Local maps of the slice's cells, then (with far) the entries of the halo cells that are
    // read: a halo cell reached on one side gives its neighbour on that side.
    std::vector<int> own(6 * static_cast<std::size_t>(n));
    std::vector<std::pair<int, int>> farEntries[6];  // (local halo cell, its local neighbour)
    for (std::size_t d = 0; d < 6; ++d)
        for (int c = o.first; c <= o.last; ++c) {
            const int nb = maps.nb[d][c];
            const int l = local(nb);
            own[d * static_cast<std::size_t>(n) + static_cast<std::size_t>(c - o.first)] = l;
            if (o.far && l > o.last) farEntries[d].emplace_back(l, local(maps.nb[d][nb]));
        }
    const auto size = static_cast<std::size_t>(n) + o.halo.size();
    o.sliceMaps.assign(6 * size, o.first);  // entries never read point at the first cell
    for (std::size_t d = 0; d < 6; ++d) {
        int* map = o.sliceMaps.data() + d * size;
        std::copy_n(own.data() + d * static_cast<std::size_t>(n), n, map);
        for (const auto& [l, nb] : farEntries[d]) map[l - o.first] = nb;
    }
    o.sliceValues.assign(size, 0.0);
}

const SweepOrder* sweepOrderFor(SweepOrders& cache, const Stencil& s, int first, int last, bool far, long budget) {
    SweepOrder* o = sweepOrderEntry(cache, first, last, far, budget);
    if (o) keepSweepOrderCurrent(*o, s);
    return o;
}

}  // namespace vemto
