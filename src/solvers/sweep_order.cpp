#include "solvers/sweep_order.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace vemto {

namespace {

constexpr auto kCachedOrders = static_cast<std::size_t>(kCachedSweepOrders);

struct Maps {
    const int* nb[6];
    explicit Maps(const Stencil& s) : nb{s.ce, s.cw, s.cn, s.cs, s.ct, s.cb} {}
};

// The most cells of one step: columns swept side by side. (Three are a little faster than two
// with the 7-point form; four were slower than two: the numerators of four cells do not fit the
// registers.) The 13-point form, whose numerators read twice the values, keeps two.
constexpr int kLanes = 3;
constexpr int kFarLanes = 2;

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

// Appends a step of one to three cells.
void addStep(SweepOrder& o, const int* step, int width) {
    o.x.push_back(step[0]);
    o.y.push_back(width > 1 ? step[1] : 0);
    o.z.push_back(width > 2 ? step[2] : 0);
    if (width > 1) o.paired = true;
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
            o.paired = pairedBefore;
            for (int c = a; c <= end; ++c) {
                mark(c, 1);
                addStep(o, &c, 1);
            }
        }
        a = end + 1;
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
