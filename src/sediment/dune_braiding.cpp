/*
 * Writes time series of the bed forms. WriteDune marks each point of a longitudinal section on
 * grid line js as crest, trough or neither. It sums depth, crest spacing and the heights of crests
 * and troughs against field 0. It also measures how far each crest of the previous call moved to
 * the next new crest, using the flags kept in the morphology state between calls.
 * WriteBraidedThalweg walks the cross-sections of block 1 from i0, counts channels by four
 * criteria per section, and follows the lowest bed cell as the thalweg. It relates the thalweg's
 * length to the sum of its cells' distances.
 */
#include "sediment/dune_braiding.h"

#include <array>
#include <cmath>
#include <optional>

#include "grid/blocks.h"
#include "model/model.h"
#include "runcontrol/run_log.h"
#include "runcontrol/text_file.h"

namespace vemto {

namespace {

constexpr int kMaxDuneCells = 5000;

}  // namespace

void WriteDune(Model& m) {
    const Grid& g = m.grid;
    MorphologyExtrasState& x = m.morph;
    const auto& sec = m.par.DuneSection;
    // Element 1 is the number of steps between calls (used for the speed), 2 and 3 the first and
    // last i, 4 the j line and 5 how many neighbours on each side the crest test compares.
    const int Ns = sec[1], ia = sec[2], ib = sec[3], js = sec[4], w = sec[5];
    const int n = ib - ia;
    if (x.DuneCalls == 0) {
        if (n > kMaxDuneCells)
            failWith(m, "Error in F 370 data set. Recompile if the section has more than 5000 cells\n", -1);
        // The first call sizes both flag lists to the n + 1 section points.
        x.DuneFlag.assign(static_cast<std::size_t>(n + 1), 0);
        x.DuneFlagOld.assign(static_cast<std::size_t>(n + 1), 0);
        TextFile f(m.run.file("dune"));
        if (!f) failOnFile(m, "dune", "Error in opening dune file\n\n", -1);
        f.printf("Time,     dh,       dz,       dx,      U\n");
        closeOrEnd(m, f, "dune", -3);
    }
    x.DuneCalls += 1;
    // A point beyond the grid lines sets no condition on the crest and trough tests.
    const auto inside = [&](long i) { return i >= 1 && i <= m.par.NoGridLinesI; };
    const auto z = [&](long i) { return g.GridZ(i, js, 1); };
    for (int k = 0; k <= n; ++k) {
        const long i = ia + k;
        x.DuneFlagOld[k] = x.DuneFlag[k];
        bool crest = true, trough = true;
        for (int d = 1; d <= w; ++d)
            for (long q : {i - d, i + d}) {
                if (!inside(q)) continue;
                // A point level with all its neighbours stays both crest and trough and ends as
                // trough through the next override; e.g. a flat section is all -1.
                if (z(q) > z(i)) crest = false;
                if (z(q) < z(i)) trough = false;
            }
        x.DuneFlag[k] = crest ? 1 : 0;
        if (trough) x.DuneFlag[k] = -1;
    }
    double H = 0.0, X = 0.0, Zs = 0.0, D = 0.0;
    int L = 0, kc = 0;
    for (int k = 0; k <= n; ++k) {
        const long i = ia + k;
        // Depth is the level of grid line K minus the bed level.
        H += g.GridZ(i, js, m.par.NoGridLinesK) - z(i);
        if (x.DuneFlag[k] == 1) {
            // Spacing starts at the second crest; e.g. crests at k = 3 and 8 give L = 1 and X
            // equal to the x distance between them.
            if (kc != 0) {
                L += 1;
                X += g.GridX(i, js) - g.GridX(ia + kc, js);
            }
            kc = k;
            // Crest heights above field 0 and trough depths below it are summed, then divided by L
            // + 1.
            Zs += z(i) - g.GridPointFields(0, i, js);
        } else if (x.DuneFlag[k] == -1) {
            Zs += g.GridPointFields(0, i, js) - z(i);
        }
    }
    // The flag after the section's last point counts as no crest.
    const auto old = [&](int k) { return k <= n ? x.DuneFlagOld[k] : 0; };
    for (int k = 0; k <= n; ++k) {
        // Only the last point of a run of old crests is followed. The search stops at the first
        // new crest, or at the next old crest, which gives no distance, and it never reaches point
        // n.
        if (old(k) != 1 || old(k + 1) == 1) continue;
        for (int p = k + 1; p < n; ++p) {
            if (x.DuneFlag[p] == 1) {
                D += g.GridX(ia + p, js) - g.GridX(ia + k, js);
                break;
            }
            if (x.DuneFlagOld[p] == 1) break;
        }
    }
    TextFile f(m.run.file("dune"), "a");
    if (!f) failOnFile(m, "dune", "Error in opening dune file\n\n", -1);
    // The 1e-20 keeps spacing and speed finite, at 0, when fewer than two crests were found; the
    // speed divides the mean displacement by Ns time steps.
    f.printf("%lf %lf %lf %lf %lf\n", m.run.SimTime, H / (n + 1), Zs / (L + 1), X / (L + 1e-20),
             D / (L + 1e-20) / (Ns * m.par.TimeStep));
    closeOrEnd(m, f, "dune", -3);
}

void WriteBraidedThalweg(Model& m) {
    Grid& g = m.grid;
    const BraidedParamSet& b = m.par.BraidedParams;
    // value1 is the first cross-section, value4 the fewest adjacent columns that make a channel,
    // and value2 and value3 the thresholds on 300 × Ckinen.
    const int i0 = b.value1, R = b.value4;
    const double eA = b.value2, eB = b.value3;
    TextFile braided(m.run.file("braided"), "a");
    if (!braided) failOnFile(m, "braided", withReason("Error in opening braided file\n\n", braided.error()), -1);
    const bool points = m.par.ThalwegOutput > 0;
    std::optional<TextFile> thalweg;
    if (points) {
        thalweg.emplace(m.run.file("thalweg"), "a");
        if (!*thalweg) failOnFile(m, "thalweg", withReason("Error in opening thalweg file\n\n", thalweg->error()), -1);
        thalweg->printf("\n\nTime %lf sec.\n", m.run.SimTime);
    }
    // Columns without a cell index 0, so element 0 is cleared to give them zero energy.
    m.flow.Ckinen[0] = 0.0;
    const BlockRecord& r = block(g, 1);
    const int K = m.par.NoGridLinesK;
    // Channels by depth, by 300 k above eA, above eB, and by columns with cells.
    std::array<double, 4> count{};
    int sections = 0, t = 0, tp = 0;
    double Lt = 0.0, Lv = 0.0;
    for (long i = i0; i <= r.BlockILast; ++i) {
        ++sections;
        std::array<int, 4> run{};
        double lowest = 0.0;
        int found = 0;
        for (long j = r.BlockJFirst; j <= r.BlockJLast; ++j) {
            double h = 0.0;
            for (long a : {i - 1, i})
                for (long c : {j - 1, j}) h += g.GridZ(a, c, K) - g.GridZ(a, c, 1);
            const int c = bottomCell(g, i, j);
            const double e = 300.0 * m.flow.Ckinen[c];
            const std::array<bool, 4> meets{h > 0.0, e > eA, e > eB, c > 0};
            for (int q = 0; q < 4; ++q) {
                if (meets[q]) ++run[q];
                // A run ends at a failing column or at the block's last j, and counts as a channel
                // when at least R long; e.g. R = 3 and wet columns 1 1 1 0 1 1 give one channel.
                if (!meets[q] || j == r.BlockJLast) {
                    if (run[q] >= R) count[q] += 1.0;
                    run[q] = 0;
                }
            }
            if (c > 0) {
                const double bed = g.Czcenter[c] - g.Ckdist[c];
                if (found == 0 || bed < lowest) {
                    lowest = bed;
                    found = c;
                }
            }
        }
        // A section without cells keeps the previous thalweg cell.
        if (found > 0) t = found;
        if (tp > 0 && t > 0) {
            Lt += std::hypot(g.Cxcenter[t] - g.Cxcenter[tp], g.Cycenter[t] - g.Cycenter[tp]);
            // Lv adds the i-extents of both cells, so Lt / Lv is the thalweg length over the
            // distance along the i lines.
            Lv += g.Cidist[tp] + g.Cidist[t];
        }
        if (points && t > 0) {
            const double zt = g.Czcenter[t], zn = g.Czcenter[g.Ccelln[t]], zs = g.Czcenter[g.Ccells[t]];
            thalweg->printf("%lf %lf %lf\n", g.Cxcenter[t], g.Cycenter[t] - (zn - zs) / (zn + 1e-10 + zs - 2.0 * zt) * g.Cjdist[t],
                            g.Czcenter[t] - g.Ckdist[t]);
        }
        tp = t;
    }
    // Without a cross-section (i0 beyond the block) the means are 0.
    const auto mean = [&](double v) { return sections > 0 ? v / sections : 0.0; };
    // Written in the order: count above eB, count above eA, columns with cells, wet columns.
    braided.printf("%lf %lf %lf %lf %lf %lf\n", m.run.SimTime, mean(count[2]), mean(count[1]), mean(count[3]), mean(count[0]),
                   Lt / (Lv + 1e-20));
    closeOrEnd(m, braided, "braided", -3);
    if (thalweg) closeOrEnd(m, *thalweg, "thalweg", -3);
}

}  // namespace vemto
