#include "flow/drivers/multi_level.h"

#include <algorithm>
#include <array>
#include <vector>

#include "flow/drivers/flow_drivers.h"
#include "grid/appended_levels.h"
#include "grid/cell_index.h"
#include "model/model.h"
#include "runcontrol/run_kind.h"

namespace vemto {

namespace {

// Lower bound of epsilon after a prolongation.
constexpr double kMinEpsilonLevels = 1e-15;

// The flow variables carried between the levels, in the order they are carried.
std::array<Array1<double>*, 6> levelVariables(Model& m) {
    FlowState& f = m.flow;
    return {&f.Cu, &f.Cv, &f.Cw, &f.Cpres, &f.Ckinen, &f.Cepsilon};
}
std::array<const Array1<double>*, 6> levelVariables(const Model& m) {
    const FlowState& f = m.flow;
    return {&f.Cu, &f.Cv, &f.Cw, &f.Cpres, &f.Ckinen, &f.Cepsilon};
}

const BlockRecord& recordAt(const Grid& g, int n) {
    return g.Blocks[static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(g.Blocks.size()) - 1))];
}

// The cells of level L (L >= 2): those of its record.
template <class F>
void eachLevelCell(const Model& m, int level, F fn) {
    const Grid& g = m.grid;
    const BlockRecord& r = recordAt(g, LevelRecord(m, level));
    for (int c = std::max(r.BlockFirstCell, 1); c <= std::min(r.BlockLastCell, g.NoCells); ++c) fn(c);
}

// Calls fn(q) for the cells of the water column of column-level cell c, from its bed cell up
// through consecutive numbers to the top cell.
template <class F>
void eachColumnCell(const Grid& g, int c, F fn) {
    const int bed = g.CmgCell(c, 1);
    if (!isCell(g, bed)) return;
    for (int q = bed; q <= g.NoCells; ++q) {
        fn(q);
        if (g.Ccellt[q] <= 0) break;
    }
}

double columnMean(const Grid& g, const Array1<double>& v, int c) {
    double sum = 0.0;
    int n = 0;
    eachColumnCell(g, c, [&](int q) {
        sum += v[q];
        ++n;
    });
    return n > 0 ? sum / n : v[c];
}

// The four children of a coarse cell; false when one of them is not a cell.
bool children(const Grid& g, int c, std::array<int, 4>& child) {
    for (int k = 0; k < 4; ++k) {
        child[static_cast<std::size_t>(k)] = g.CmgCell(c, k + 1);
        if (!isCell(g, child[static_cast<std::size_t>(k)])) return false;
    }
    return true;
}

double childMean(const Array1<double>& v, const std::array<int, 4>& child) {
    return 0.25 * (v[child[0]] + v[child[1]] + v[child[2]] + v[child[3]]);
}

// True when the record behind the blocks is a grid block, so that the levels are still to build.
bool levelsMissing(const Grid& g) { return recordAt(g, g.NoBlocks).BlockLevel == 0; }

// True when the run of the last level ended at the convergence test's convergence.
bool levelConverged(const Model& m) {
    const Parameters& p = m.par;
    const bool transient = transientRun(p);
    return p.InnerIterMax > 0 && m.it.ResMax < 0.001 && (!transient || p.OptionF221 == 1) && p.MpiNumber == 0;
}

}  // namespace

int LevelRecord(const Model& m, int level) { return m.grid.NoBlocks - m.par.NoLevels + level; }

void SelectLevel(Model& m, int level) {
    Grid& g = m.grid;
    const int n = LevelRecord(m, level);
    const BlockRecord& r = recordAt(g, n);
    g.CurrentBlock = n;
    m.run.CurrentLevel = level;
    g.CellRangeFirst = level == 1 ? 1 : r.BlockFirstCell;
    g.CellRangeLast = r.BlockLastCell;
    g.SurfRangeFirst = level == 1 ? 1 : r.BlockFirstSurface;
    g.SurfRangeLast = r.BlockLastSurface;
}

void RestrictToLevel(Model& m, int level) {
    if (level < 2) return;
    const Grid& g = m.grid;
    for (Array1<double>* v : levelVariables(m)) {
        eachLevelCell(m, level, [&](int c) {
            std::array<int, 4> child{};
            if (level == 2)
                (*v)[c] = columnMean(g, *v, c);
            else if (children(g, c, child))
                (*v)[c] = childMean(*v, child);
        });
    }
}

void ProlongateFromLevel(Model& m, int level, const LevelValues* start) {
    if (level < 2) return;
    const Grid& g = m.grid;
    const auto vars = levelVariables(m);
    for (std::size_t n = 0; n < vars.size(); ++n) {
        Array1<double>& v = *vars[n];
        const bool k = n == 4, eps = n == 5;
        auto add = [&](int q, double corr) {
            v[q] += corr;
            if (k) v[q] = std::max(v[q], m.par.MinKinen);
            if (eps) v[q] = std::max(v[q], kMinEpsilonLevels);
        };
        // The value the level's change is measured from: its value at the start of the pass, or
        // the mean of the cells below it.
        auto from = [&](int c, double mean) { return start ? start->at(n, c) : mean; };
        eachLevelCell(m, level, [&](int c) {
            std::array<int, 4> child{};
            if (level == 2) {
                const double corr = v[c] - from(c, columnMean(g, v, c));
                eachColumnCell(g, c, [&](int q) { add(q, corr); });
            } else if (children(g, c, child)) {
                const double corr = v[c] - from(c, childMean(v, child));
                for (int q : child) add(q, corr);
            }
        });
    }
}

void LevelValues::keep(const Model& m) {
    const Grid& g = m.grid;
    first_ = recordAt(g, LevelRecord(m, 2)).BlockFirstCell;
    const int last = std::min(recordAt(g, g.NoBlocks).BlockLastCell, g.NoCells);
    const auto vars = levelVariables(m);
    const std::size_t cells = last >= first_ ? static_cast<std::size_t>(last - first_ + 1) : 0;
    for (std::size_t n = 0; n < vars.size(); ++n) values_[n].assign(vars[n]->data() + first_, vars[n]->data() + first_ + cells);
}

double LevelValues::at(std::size_t variable, int c) const {
    const std::vector<double>& v = values_[variable];
    const long i = static_cast<long>(c) - first_;
    return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : 0.0;
}

void WaterSolveMultiLevel(Model& m) { WaterSolveLevels(m, WaterSolve); }

void WaterSolveLevels(Model& m, const std::function<void(Model&)>& solveLevel) {
    const Parameters& p = m.par;
    Grid& g = m.grid;
    IterationState& it = m.it;
    const int levels = p.NoLevels;

    if (levelsMissing(g)) BuildColumnLevels(m, levels);

    if (it.FlowStarted == 1 && levels >= 2)
        for (int L = 2; L <= levels; ++L) {
            SelectLevel(m, L);
            RestrictToLevel(m, L);
        }

    const int passes = p.TransientSediment > 0 ? 20 : p.iterGlobalMax;
    LevelValues start;
    for (int pass = 1; pass <= passes; ++pass) {
        if (p.TransientSediment == 0) m.run.Iter = pass;
        // After the first pass the coarse levels hold their own solution, not the means of the
        // grid: from then on each level carries down only what changed on it during the pass.
        // (Measured from the grid's means, every pass would hand the grid the difference between
        // the coarse levels' equations and the grid's again, and the grid could never converge.)
        if (pass > 1 && levels >= 2) start.keep(m);
        bool finished = false;
        for (int L = levels; L >= 1; --L) {
            SelectLevel(m, L);
            const int flagBefore = it.FlowDiverged;
            it.FlowDiverged = 0;
            solveLevel(m);
            const bool stopped = it.FlowDiverged != 0;
            if (L == 1) {
                // The grid's run ends the passes where a run on the grid alone would end, and its
                // stop is the run's.
                it.FlowDiverged = flagBefore != 0 || stopped ? 1 : 0;
                finished = stopped || levelConverged(m);
                continue;
            }
            // A stop on a coarse level ends only that level's run.
            it.FlowDiverged = flagBefore;
            if (stopped) {
                // A level whose run failed (diverged, or stopped by its continuity test or the
                // debug stop) passes nothing down; it starts the next pass from the means of the
                // level below instead of its failed values.
                RestrictToLevel(m, L);
            } else {
                ProlongateFromLevel(m, L, pass > 1 ? &start : nullptr);
            }
        }
        if (finished) break;
    }
    m.run.CurrentLevel = 1;
    g.CurrentBlock = LevelRecord(m, 1);
}

}  // namespace vemto
