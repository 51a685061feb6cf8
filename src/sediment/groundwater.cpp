/*
 * Solves a two-dimensional groundwater level equation over the columns of one grid block and ties
 * it to the surface water of partner columns in the block before it. Groundwater sets the levels
 * up once through firstSetUp (from "wlinit", a constant, or the partner columns' grid levels). It
 * then has GroundwaterCoefficients assemble the equation in the shared Cae/Caw/Can/Cas/Cap/Csource
 * arrays of m.eq, with the solved level in Cf. Columns whose partner has water are pinned to the
 * partner's top level by huge coefficients; the rest are swept by symmetric Gauss-Seidel. After
 * each step the solution is copied into Bgroundwater for both the column and its partner.
 */
#include "sediment/groundwater.h"

#include <algorithm>
#include <array>
#include <vector>
#include <optional>

#include "grid/blocks.h"
#include "grid/structured_grid.h"
#include "model/model.h"
#include "runcontrol/formatted_reader.h"
#include "runcontrol/input_file.h"
#include "runcontrol/run_log.h"
#include "flow/surface/free_surface.h"

namespace vemto {

namespace {

// The groundwater block, -1 when none.
int findGroundwaterBlock(const Grid& g) {
    // lastSlideBlock gives 0 when no block is flagged; block numbers start at 1, so 0 is turned
    // into -1 here.
    const int k = lastSlideBlock(g);
    return k > 0 ? k : -1;
}

// The shift in j from a groundwater column to its partner in the block before.
int partnerShift(const Grid& g, int k) { return block(g, k).BlockJLast - block(g, k - 1).BlockJLast; }

// The mean of level k of the four corners of partner column (i, j - s).
double partnerMean(const Grid& g, long i, long j, int s, int k) {
    // The corners of a column are the grid points i-1..i and jp-1..jp. As an example, block k
    // ending at j 40 and block k-1 at j 20 give s = 20, pairing column (5, 30) with (5, 10).
    const long jp = j - s;
    return 0.25 * (g.GridZ(i, jp, k) + g.GridZ(i - 1, jp, k) + g.GridZ(i, jp - 1, k) + g.GridZ(i - 1, jp - 1, k));
}

// Reads "wlinit" when it exists; false when it does not.
bool readWlinit(Model& m) {
    const FileAtWork atWork(m, "wlinit");
    std::optional<FormattedReader> in = openInput(m, "wlinit");
    if (!in) return false;
    Grid& g = m.grid;
    int used = 0;
    // At most 5 * NoCells lines are read, and a line that does not yield three values ends reading
    // early.
    const long lines = 5L * g.NoCells;
    for (long n = 0; n < lines; ++n) {
        int i = 0, j = 0;
        double level = 0.0;
        if (in->scan("%d %d %lf", &i, &j, &level) != 3) break;
        // Points outside the interior grid lines or without a bed cell are skipped uncounted; a
        // later line for the same bed cell overwrites an earlier one.
        if (i <= 0 || i >= m.par.NoGridLinesI || j <= 0 || j >= m.par.NoGridLinesJ) continue;
        const int b = g.pointbed(i, j);
        if (b <= 0) continue;
        m.bed.Bgroundwater[b] = level;
        ++used;
    }
    logf(m, "Have read %d water level points from wlinit file\n", used);
    return true;
}

// Groundwater calls this while GroundwaterReady is 0. "wlinit" is tried only while WlinitState is
// 0, so the state stays 1 or -1 afterward. Without the file every bed cell starts at 1.1, and when
// GwGridOn is 1 each groundwater column takes the mean top grid level (NoGridLinesK) of its
// partner.
void firstSetUp(Model& m, int k) {
    Grid& g = m.grid;
    MorphologyExtrasState& x = m.morph;
    if (x.WlinitState == 0) {
        if (readWlinit(m)) {
            x.WlinitState = 1;
        } else {
            setStatus(m, "have not used 'wlinit' file ");
            x.WlinitState = -1;
            for (int b = 1; b <= g.NoBedCells; ++b) m.bed.Bgroundwater[b] = 1.1;
        }
    }
    // The missing block is reported and endProcess is called with -9 before any block record is
    // read.
    if (k < 0) {
        logText(m, "Error in groundwater computation: groundwater grid not generated\n");
        logText(m, "Data sets F ??? are missing in your control file\n");
        logText(m, "\n");
        endProcess(m, -9);
    }
    const BlockRecord& r = block(g, k);
    const int s = partnerShift(g, k);
    const int K = m.par.NoGridLinesK;
    if (x.WlinitState == -1 && g.GwGridOn == 1)
        forEachColumn(r, [&](long i, long j) { m.bed.Bgroundwater[g.pointbed(i, j)] = partnerMean(g, i, j, s, K); });
    // When BslideLevel exists, each groundwater column takes the mean grid level 1 of its partner.
    if (m.bed.BslideLevel.allocated())
        forEachColumn(r, [&](long i, long j) { m.bed.BslideLevel[g.pointbed(i, j)] = partnerMean(g, i, j, s, 1); });
    ComputeGridCellAreas(m);
    // Set last, so later calls skip the whole set-up, including ComputeGridCellAreas.
    x.GroundwaterReady = 1;
}

// One point Gauss-Seidel update of cell g.
double update(const Model& m, int g) {
    const Grid& gr = m.grid;
    const EquationSystem& e = m.eq;
    return (e.Cae[g] * e.Cf[gr.Ccelle[g]] + e.Caw[g] * e.Cf[gr.Ccellw[g]] + e.Can[g] * e.Cf[gr.Ccelln[g]] +
            e.Cas[g] * e.Cf[gr.Ccells[g]] + e.Csource[g]) /
           e.Cap[g];
}

}  // namespace

int lastSlideBlock(const Grid& g) {
    int k = 0;
    // All blocks are scanned, so the last flagged one wins.
    for (int b = 1; b <= lastBlock(g); ++b)
        if (block(g, b).BlockSpecial == 1) k = b;
    return k;
}

int columnTopCell(const Grid& g, int c) {
    while (g.Ccellt[c] > 0) c = g.Ccellt[c];
    return c;
}

double columnTopLevel(const Grid& g, int c) {
    const int t = columnTopCell(g, c);
    // The top of the column is the top cell's centre plus its half height Ckdist.
    return g.Czcenter[t] + g.Ckdist[t];
}

// Walks down through Ccellb from q0. A cell wholly above x adds 2·Ckdist·Cpres, and a cell cut by
// x adds (top − x)·Cpres. The walk stops at the first cell whose top is at or below x. For
// example, centre 2, Ckdist 0.5 and x = 2.2 add 0.3·Cpres.
double ColumnIntegralAbove(const Model& m, int q0, double x) {
    if (q0 <= 0) return 0.0;
    const Grid& g = m.grid;
    double sum = 0.0;
    for (int c = q0; c > 0; c = g.Ccellb[c]) {
        const double top = g.Czcenter[c] + g.Ckdist[c], bottom = g.Czcenter[c] - g.Ckdist[c];
        if (top <= x) break;
        sum += bottom > x ? 2.0 * g.Ckdist[c] * m.flow.Cpres[c] : (top - x) * m.flow.Cpres[c];
    }
    return sum;
}

void GroundwaterCoefficients(Model& m) {
    Grid& g = m.grid;
    EquationSystem& e = m.eq;
    Array1<double>& level = m.bed.Bgroundwater;
    const int k = findGroundwaterBlock(g);
    if (k < 0) {
        logText(m, "Error in groundwater computation: groundwater grid not generated\n");
        endProcess(m, -8);
    }
    const BlockRecord& r = block(g, k);
    const int s = partnerShift(g, k);
    const double K = m.par.GroundwaterParam, dt = m.par.TimeStep;
    forEachColumn(r, [&](long i, long j) {
        const int c = bottomCell(g, i, j);
        // Cf and Cold of each lowest cell start from the stored level.
        if (c > 0) e.Cf[c] = e.Cold[c] = level[g.pointbed(i, j)];
    });
    forEachColumn(r, [&](long i, long j) {
        const int c = bottomCell(g, i, j);
        if (c <= 0) return;
        // Faces on the block edges get no coefficient, which makes the edges no-flux; inside, the
        // coefficient is K times half the face area over the cell distance.
        e.Cas[c] = j == r.BlockJFirst ? 0.0 : K * 0.5 * g.Farea[g.Csurfs[c]] / g.Cjdist[c];
        e.Can[c] = j == r.BlockJLast ? 0.0 : K * 0.5 * g.Farea[g.Csurfn[c]] / g.Cjdist[c];
        e.Caw[c] = i == r.BlockIFirst ? 0.0 : K * 0.5 * g.Farea[g.Csurfw[c]] / g.Cidist[c];
        e.Cae[c] = i == r.BlockILast ? 0.0 : K * 0.5 * g.Farea[g.Csurfe[c]] / g.Cidist[c];
        // Cap includes the storage term area/dt and Csource holds area·old level/dt, an implicit
        // step: with zero neighbour coefficients, Cf stays at Cold.
        e.Cap[c] = e.Cae[c] + e.Caw[c] + e.Can[c] + e.Cas[c] + g.GridCellArea(i, j) / dt;
        e.Csource[c] = g.GridCellArea(i, j) * e.Cold[c] / dt;
    });
    forEachColumn(r, [&](long i, long j) {
        const int c = bottomCell(g, i, j);
        if (c <= 0) return;
        const int b = g.pointbed(i, j);
        const int partner = g.pointbed(i, j - s);
        int p = bottomCell(g, i, j - s);
        // If the partner has no water cell, the column's level and the partner's stored level are
        // both capped at this column's top. The top cell t then takes that level in Cf, Cold and
        // Csource.
        if (p <= 0) {
            const int t = columnTopCell(g, c);
            const double L = g.Czcenter[t] + g.Ckdist[t];
            level[b] = std::min(level[b], L);
            e.Cf[t] = e.Cold[t] = level[b];
            e.Csource[t] = g.GridCellArea(i, j) * level[b] / dt;
            level[partner] = std::min(level[partner], L);
            return;
        }
        // When the partner cell has a neighbour on one side only, it is moved one cell inward in i
        // and in j, so the level comes from an inner column.
        if (g.Ccelle[p] <= 0 && g.Ccellw[p] > 0) p = g.Ccellw[p];
        if (g.Ccellw[p] <= 0 && g.Ccelle[p] > 0) p = g.Ccelle[p];
        if (g.Ccells[p] <= 0 && g.Ccelln[p] > 0) p = g.Ccelln[p];
        if (g.Ccelln[p] <= 0 && g.Ccells[p] > 0) p = g.Ccells[p];
        const double L = columnTopLevel(g, p);
        // Pins the column at the partner's top level, because Cap 1e30 and Csource 1e30·L make
        // update return L. Groundwater finds these cells by Cap ≥ 1e10 and leaves their source
        // alone.
        e.Cap[c] = 1e30;
        e.Csource[c] = 1e30 * L;
        e.Cf[c] = L;
    });
}

void Groundwater(Model& m) {
    Grid& g = m.grid;
    EquationSystem& e = m.eq;
    MorphologyExtrasState& x = m.morph;
    Array1<double>& level = m.bed.Bgroundwater;
    m.run.RoutineText.set(" Groundwater ");
    // Mode 1 runs iterGlobalMax steps and advances SimTime by TimeStep for each; any other mode
    // runs 20 steps.
    x.GroundwaterSteps = m.par.GroundwaterMode == 1 ? m.par.iterGlobalMax : 20;
    x.GroundwaterBlock = findGroundwaterBlock(g);
    if (x.GroundwaterReady == 0) firstSetUp(m, x.GroundwaterBlock);
    GroundwaterCoefficients(m);
    const BlockRecord& r = block(g, x.GroundwaterBlock);
    const int s = partnerShift(g, x.GroundwaterBlock);
    const double dt = m.par.TimeStep;
    const auto storage = [&](int c, double old, double now) {
        e.Cold[c] = old;
        e.Csource[c] = now * g.FareaZ[g.Csurfb[c]] / dt;
    };
    // The columns in the order of the forward sweep (j outer, i inner): cell, bed cell and the
    // partner's bed cell; made again after the grid changes.
    std::vector<std::array<int, 3>> sweep;
    // Built once per call and rebuilt after the grid is recomputed, because the lowest cells can
    // change.
    const auto collect = [&] {
        sweep.clear();
        for (long j = r.BlockJFirst; j <= r.BlockJLast; ++j)
            for (long i = r.BlockIFirst; i <= r.BlockILast; ++i) {
                const int c = bottomCell(g, i, j);
                if (c > 0) sweep.push_back({c, g.pointbed(i, j), g.pointbed(i, j - s)});
            }
    };
    collect();
    for (int n = 1; n <= x.GroundwaterSteps; ++n) {
        for (const auto& [c, b, partner] : sweep)
            if (e.Cap[c] < 1e10) storage(c, level[b], level[b]);
        for (int it = 0; it < m.par.InnerIterMax; ++it) {
            for (const auto& q : sweep) e.Cf[q[0]] = update(m, q[0]);
            for (auto q = sweep.rbegin(); q != sweep.rend(); ++q) {
                const auto [c, b, partner] = *q;
                e.Cf[c] = update(m, c);
                // The backward sweep re-centres the storage source on the mean of the old level
                // and the new solution.
                if (e.Cap[c] < 1e10) storage(c, level[b], 0.5 * (level[b] + e.Cf[c]));
            }
        }
        // Column and partner get the same value; if two columns share a partner bed cell, the
        // later one in sweep order sets it.
        for (const auto& [c, b, partner] : sweep) level[b] = level[partner] = e.Cf[c];
        if (m.par.GroundwaterMode == 1) {
            m.run.SimTime += dt;
            // Every 100th step in mode 1, the surface is recomputed with GwGridOn off, and the
            // coefficients and sweep list are rebuilt. After the pause, PauseFlag 100 and 101 are
            // mapped back to 3 and 1.
            if (n % 100 == 0) {
                g.GwGridOn = 0;
                surfaceAlternative(m);
                GroundwaterCoefficients(m);
                collect();
                pausePoint(m, 3, "PauseFlag = 3");
                if (m.run.PauseFlag == 100) m.run.PauseFlag = 3;
                else if (m.run.PauseFlag == 101) m.run.PauseFlag = 1;
            }
        }
        // Result files are written every ResultInterval steps, and only while flow is not running;
        // an interval of 0 turns this off.
        if (m.run.FlowRunning == 0 && m.par.ResultInterval != 0 && n % m.par.ResultInterval == 0)
            m.it.hooks.WriteResultFiles(m);
    }
    pausePoint(m, 3, "PauseFlag = 3");
}

}  // namespace vemto
