// The multi-level run: its levels, the restriction and prolongation of the flow variables between
// them, and the passes from the coarsest level to the grid (with a stand-in for the run on one
// level, so that the order, the stops and the treatment of a failed level show).
#include "flow/drivers/multi_level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "flow/steps/pressure_coefficients.h"
#include "grid/appended_levels.h"
#include "grid/geometry.h"
#include "grid/level_fixture.h"

namespace vemto {
namespace {

using test::LevelCase;

// Block 1 of 4 x 4 columns, `cells` cells deep, with the levels of F 152 = levels built.
struct Levels {
    LevelCase t;
    Model& m = t.m;
    Levels(int levels, int cells)
        : t(8, 8, 4, 4, [&](Parameters& p) {
              p.NoLevels = levels;
              p.NoGridLinesK = cells + 2;
              p.FixedMaxDepth = 1.0;  // the 1 m depth takes all cells of the column
          }) {
        if (t.build() != 1 || t.run([levels](Model& x) { BuildColumnLevels(x, levels); }))
            throw std::runtime_error("levels not built");
    }
    const BlockRecord& level(int L) const { return m.grid.Blocks[static_cast<std::size_t>(LevelRecord(m, L))]; }
    // The cells of the water column of column-level cell c, from the bed up.
    std::vector<int> column(int c) const {
        std::vector<int> q;
        for (int k = m.grid.CmgCell(c, 1); k > 0; k = m.grid.Ccellt[k]) q.push_back(k);
        return q;
    }
    std::vector<double> copy(const Array1<double>& a) const {
        return std::vector<double>(a.data(), a.data() + m.grid.NoCells + 1);
    }
    // Sets U = 0.1 c on the grid's cells c; returns U of all cells.
    std::vector<double> rampGridU() {
        for (int c = 1; c <= level(1).BlockLastCell; ++c) m.flow.Cu[c] = 0.1 * c;
        return copy(m.flow.Cu);
    }
};

// A column of three cells holding U = 1, 2, 3: a column-level value equal to the column mean
// passes nothing down, a value of 2.5 adds 0.5 to every cell. k and epsilon keep their lower
// bounds when the correction would take them below.
TEST(MultiLevel, ColumnLevelProlongation) {
    Levels l(2, 3);
    Model& m = l.m;
    FlowState& f = m.flow;
    const int c = l.level(2).BlockFirstCell;
    const std::vector<int> col = l.column(c);
    ASSERT_EQ(col.size(), 3u) << m.par.NoGridLinesK;
    for (auto [level, gain] : {std::pair{2.0, 0.0}, {2.5, 0.5}}) {
        for (int k = 0; k < 3; ++k) {
            f.Cu[col[k]] = k + 1.0;
            f.Ckinen[col[k]] = 1e-3;
            f.Cepsilon[col[k]] = 1e-4;
        }
        f.Cu[c] = level;
        f.Ckinen[c] = -1.0;
        f.Cepsilon[c] = -1.0;
        ProlongateFromLevel(m, 2);
        for (int k = 0; k < 3; ++k) {
            EXPECT_DOUBLE_EQ(f.Cu[col[k]], k + 1.0 + gain) << level;
            EXPECT_EQ(f.Ckinen[col[k]], m.par.MinKinen);
            EXPECT_EQ(f.Cepsilon[col[k]], 1e-15);
        }
    }
}

// Restriction and prolongation use the same means: after a restriction of every variable onto
// levels 2 and 3 nothing changes the grid; a change of one coarse cell reaches the cells of its
// four columns and no other cell.
TEST(MultiLevel, RestrictionThenProlongationCarriesOnlyTheChange) {
    Levels l(3, 2);
    Model& m = l.m;
    FlowState& f = m.flow;
    const int grid = l.level(1).BlockLastCell;
    for (int c = 1; c <= grid; ++c) {
        f.Cu[c] = std::sin(c), f.Cv[c] = std::cos(c), f.Cw[c] = 0.01 * c;
        f.Cpres[c] = 100.0 * c, f.Ckinen[c] = 1e-3 * c, f.Cepsilon[c] = 1e-4 * c;
    }
    RestrictToLevel(m, 2);
    RestrictToLevel(m, 3);
    const int w = l.level(3).BlockFirstCell;
    EXPECT_DOUBLE_EQ(f.Cpres[w], 0.25 * (f.Cpres[m.grid.CmgCell(w, 1)] + f.Cpres[m.grid.CmgCell(w, 2)] +
                                         f.Cpres[m.grid.CmgCell(w, 3)] + f.Cpres[m.grid.CmgCell(w, 4)]));
    const auto before = l.copy(f.Cpres);
    const auto uBefore = l.copy(f.Cu);
    ProlongateFromLevel(m, 3);
    ProlongateFromLevel(m, 2);
    for (int c = 1; c <= m.grid.NoCells; ++c) {
        ASSERT_NEAR(f.Cpres[c], before[c], 1e-9 * std::fabs(before[c])) << c;
        ASSERT_NEAR(f.Cu[c], uBefore[c], 1e-14) << c;
    }

    f.Cpres[w] += 50.0;
    ProlongateFromLevel(m, 3);
    ProlongateFromLevel(m, 2);
    std::vector<bool> inside(m.grid.NoCells + 1, false);
    for (int k = 1; k <= 4; ++k)
        for (int q : l.column(m.grid.CmgCell(w, k))) inside[q] = true;
    for (int c = 1; c <= grid; ++c) EXPECT_NEAR(f.Cpres[c] - before[c], inside[c] ? 50.0 : 0.0, 1e-9) << c;
}

// A stand-in for the run on one level: records the level and its range, and does what `act`
// says.
struct Recorder {
    struct Visit {
        int level, iter, first, last, block;
    };
    std::vector<Visit> visits;
    // By default the level's run ends without converging.
    std::function<void(Model&)> act = [](Model& m) { m.it.ResMax = 1.0; };
    std::function<void(Model&)> run() {
        return [this](Model& m) {
            const Grid& g = m.grid;
            visits.push_back({m.run.CurrentLevel, m.run.Iter, g.CellRangeFirst, g.CellRangeLast, g.CurrentBlock});
            act(m);
        };
    }
};

// Passes run the levels from the coarsest to the grid on their own ranges, level 1 from cell 1
// on; Iter counts the passes; the run leaves level 1 current. With F 37 a call makes 20 passes and
// leaves Iter alone. With F 152 = 1 the single level is grid and column level together.
TEST(MultiLevel, PassesFromTheCoarsestLevelToTheGrid) {
    for (auto [levels, sediment, passes] : {std::tuple{3, 0, 2}, {3, 1, 20}, {1, 0, 2}}) {
        SCOPED_TRACE(levels);
        Levels l(levels, 2);
        Model& m = l.m;
        m.par.iterGlobalMax = 2;
        m.par.TransientSediment = sediment;
        m.run.Iter = 77;
        Recorder r;
        WaterSolveLevels(m, r.run());
        ASSERT_EQ(r.visits.size(), static_cast<std::size_t>(passes * levels));
        for (std::size_t n = 0; n < r.visits.size(); ++n) {
            const auto& v = r.visits[n];
            const int L = levels - static_cast<int>(n) % levels;
            EXPECT_EQ(v.level, L);
            EXPECT_EQ(v.iter, sediment ? 77 : static_cast<int>(n) / levels + 1);
            EXPECT_EQ(v.first, L == 1 ? 1 : l.level(L).BlockFirstCell);
            EXPECT_EQ(v.last, l.level(L).BlockLastCell);
            EXPECT_EQ(v.block, LevelRecord(m, L));
        }
        if (levels == 1) {
            EXPECT_EQ(r.visits[0].last, m.grid.NoCells);
        }
        EXPECT_EQ(m.run.CurrentLevel, 1);
        EXPECT_EQ(m.grid.CurrentBlock, LevelRecord(m, 1));
    }
}

// A level whose run diverged (or stopped at its continuity test) passes nothing down: the grid
// keeps its values, and the failed level starts the next pass from the column means. A coarse
// level's stop is its own: the run's flag is the grid's. When the grid's run converges the
// passes end.
TEST(MultiLevel, DivergedLevelIsNotProlongatedAndConvergenceEndsThePasses) {
    for (double residual : {std::numeric_limits<double>::quiet_NaN(), 0.5}) {
        Levels l(2, 3);
        Model& m = l.m;
        FlowState& f = m.flow;
        m.par.iterGlobalMax = 5;
        const int grid = l.level(1).BlockLastCell;
        const auto before = l.rampGridU();
        Recorder r;
        int coarseRuns = 0;
        r.act = [&](Model& x) {
            if (x.run.CurrentLevel == 2) {
                ++coarseRuns;
                for (int c = x.grid.CellRangeFirst; c <= x.grid.CellRangeLast; ++c)
                    x.flow.Cu[c] = std::numeric_limits<double>::quiet_NaN();
                x.it.FlowDiverged = 1;
                x.it.ResMax = residual;
                return;
            }
            for (int c = 1; c <= grid; ++c) ASSERT_EQ(x.flow.Cu[c], before[c]) << c;
            x.it.ResMax = coarseRuns >= 2 ? 1e-4 : 0.5;  // the grid converges in the second pass
        };
        WaterSolveLevels(m, r.run());
        EXPECT_EQ(r.visits.size(), 4u);
        EXPECT_EQ(m.it.FlowDiverged, 0);
        for (int c = l.level(2).BlockFirstCell; c <= l.level(2).BlockLastCell; ++c) {
            double mean = 0.0;
            const std::vector<int> col = l.column(c);
            for (int q : col) mean += f.Cu[q] / static_cast<double>(col.size());
            EXPECT_DOUBLE_EQ(f.Cu[c], mean) << c;
        }
    }
}

// A coarse level that ran without a stop carries its change down; a stop of the grid's run ends
// the passes and is the run's.
TEST(MultiLevel, StopOfTheGridEndsThePasses) {
    Levels l(2, 3);
    Model& m = l.m;
    m.par.iterGlobalMax = 5;
    const int c = l.level(2).BlockFirstCell, bed = m.grid.CmgCell(c, 1);
    Recorder r;
    r.act = [&](Model& x) {
        x.it.ResMax = 0.5;
        x.it.FlowDiverged = x.run.CurrentLevel == 1 ? 1 : 0;
        if (x.run.CurrentLevel == 2) x.flow.Cv[c] += 2.0;
    };
    WaterSolveLevels(m, r.run());
    EXPECT_EQ(r.visits.size(), 2u);
    EXPECT_EQ(m.it.FlowDiverged, 1);
    EXPECT_DOUBLE_EQ(m.flow.Cv[bed], 2.0);
}

// After the first pass a level carries down only what changed on it during the pass: a column
// level that keeps its own solution passes nothing more to a grid that has moved to its own, and
// a later change of the level reaches the grid in full.
TEST(MultiLevel, AfterTheFirstPassALevelCarriesOnlyItsChange) {
    Levels l(2, 3);
    Model& m = l.m;
    m.par.iterGlobalMax = 3;
    const int grid = l.level(1).BlockLastCell;
    const auto initial = l.rampGridU();
    std::vector<std::vector<double>> atGridStart;
    Recorder r;
    r.act = [&](Model& x) {
        x.it.ResMax = 0.5;
        if (x.run.CurrentLevel == 2) {
            // The column level's own solution: 5 in the first two passes, 6 in the third.
            for (int c = x.grid.CellRangeFirst; c <= x.grid.CellRangeLast; ++c) x.flow.Cu[c] = x.run.Iter < 3 ? 5.0 : 6.0;
            return;
        }
        atGridStart.push_back(l.copy(x.flow.Cu));
        for (int c = 1; c <= grid; ++c) x.flow.Cu[c] = 1.0;  // the grid's own solution
    };
    WaterSolveLevels(m, r.run());
    ASSERT_EQ(atGridStart.size(), 3u);
    for (int c = l.level(2).BlockFirstCell; c <= l.level(2).BlockLastCell; ++c) {
        const std::vector<int> col = l.column(c);
        double mean = 0.0;
        for (int q : col) mean += initial[q] / static_cast<double>(col.size());
        for (int q : col) {
            EXPECT_NEAR(atGridStart[0][q], initial[q] + 5.0 - mean, 1e-12) << q;
            EXPECT_DOUBLE_EQ(atGridStart[1][q], 1.0) << q;
            EXPECT_DOUBLE_EQ(atGridStart[2][q], 2.0) << q;
        }
    }
}

// On a coarse level a zero-gradient outflow group shares its discharge by the outflow velocities
// of the level's cells that hold its faces, and the shares add up to the discharge whatever the
// grid's velocities are; a level at rest shares it by area. An inflow group shares by area.
TEST(MultiLevel, CoarseLevelGroupsCarryTheirWholeDischarge) {
    Levels l(2, 3);
    Model& m = l.m;
    Grid& g = m.grid;
    FlowState& f = m.flow;
    metric(m);
    const int grid = l.level(1).BlockLastCell;
    DischargeGroup& out = m.bc.DischargeGroups[2];
    DischargeGroup& in = m.bc.DischargeGroups[1];
    out = DischargeGroup{};
    in = DischargeGroup{};
    out.DgInflow = 0;
    out.DgZeroGradient = 1;
    out.GroupQ = 3000.0;
    in.GroupQ = 1000.0;
    std::vector<double> outArea(static_cast<std::size_t>(g.NoCells) + 1, 0.0), inArea = outArea;
    double outTotal = 0.0, inTotal = 0.0;
    for (int c = 1; c <= grid; ++c) {
        if (g.Ccelle[c] == 0) {
            const int s = g.Csurfe[c];
            ASSERT_GT(-g.Fsign[s] * g.FbedVecX[s], 0.5) << "east faces point out of the grid";
            out.DgFaces.push_back(s);
            outArea[static_cast<std::size_t>(g.CmgCell(c, 0))] += g.Farea[s];
            outTotal += g.Farea[s];
        }
        if (g.Ccellw[c] == 0) {
            in.DgFaces.push_back(g.Csurfw[c]);
            inArea[static_cast<std::size_t>(g.CmgCell(c, 0))] += g.Farea[g.Csurfw[c]];
            inTotal += g.Farea[g.Csurfw[c]];
        }
    }
    out.DgNoFaces = static_cast<int>(out.DgFaces.size());
    in.DgNoFaces = static_cast<int>(in.DgFaces.size());
    ASSERT_GT(out.DgNoFaces, 0);
    for (int s = 1; s <= g.NoSurfaces; ++s) f.Fflux[s] = 0.0;
    SelectLevel(m, 2);
    const int first = g.CellRangeFirst, last = g.CellRangeLast;
    // Moving: the grid at 1 m/s, the column level at 1 + j m/s (as after the level's own run).
    // At rest: no velocity anywhere.
    for (bool moving : {true, false}) {
        SCOPED_TRACE(moving);
        for (int c = 1; c <= g.NoCells; ++c) {
            f.Cu[c] = moving ? (c > grid ? 1.0 + g.Cj_level[c] : 1.0) : 0.0;
            f.Cv[c] = 0.0;
        }
        double weight = 0.0;
        for (int c = first; c <= last; ++c) weight += outArea[static_cast<std::size_t>(c)] * (moving ? f.Cu[c] : 1.0);
        pressure_fluxes(m);
        double sum = 0.0;
        for (int c = first; c <= last; ++c) {
            const double o = outArea[static_cast<std::size_t>(c)] * (moving ? f.Cu[c] : 1.0) / weight;
            const double i = inArea[static_cast<std::size_t>(c)] / inTotal;
            EXPECT_NEAR(m.eq.Csource[c], i * in.GroupQ - o * out.GroupQ, 1e-9 * out.GroupQ) << c;
            sum += m.eq.Csource[c];
        }
        EXPECT_NEAR(sum, in.GroupQ - out.GroupQ, 1e-9 * out.GroupQ);
    }
    EXPECT_GT(outTotal, 0.0);
}

}  // namespace
}  // namespace vemto
