/*
 * Runs the two bed change variants of the sediment step. Each first smooths the column changes
 * Bmove when BedSmoothMode is 5, then moves the grid points, then smooths the point levels for
 * some other modes, then calls BedChangeFollowUp. One variant moves the points column by column
 * through bedchangeCell; the other moves each point by the mean change of the columns that share
 * it. The follow-up copies nested bed points to their parents, sets the outflow levels, runs the
 * critical-slope slide and rebuilds the grid when due. It sums the suspended volume just before
 * and just after the rebuild, so only the rebuild's change is booked.
 */
#include "sediment/bedchange_variants.h"

#include <algorithm>
#include <array>

#include "flow/terms/face_fluxes.h"
#include "grid/appended_levels.h"
#include "grid/blocks.h"
#include "grid/geometry.h"
#include "grid/grid_build.h"
#include "grid/water_columns.h"
#include "model/model.h"
#include "runcontrol/run_log.h"
#include "sediment/bed_change.h"
#include "sediment/bed_smoothing.h"
#include "sediment/critical_slope.h"

namespace vemto {

namespace {

// A block takes part in the bed moves only when BlockExtra and BlockLevel are 0 and BlockBedActive
// is 1.
bool activeBlock(const BlockRecord& r) { return r.BlockExtra == 0 && r.BlockLevel == 0 && r.BlockBedActive == 1; }

bool inside(const BlockRecord& r, long i, long j) {
    return i >= r.BlockIFirst && i <= r.BlockILast && j >= r.BlockJFirst && j <= r.BlockJLast;
}

// The bottom cell of column (i, j) of block r: directly inside the block; beyond its outer lines
// through the neighbour maps of the columns inside (east, west, north and south links, the
// corner columns in two steps), so that a joined block's columns count.
int columnCell(const Grid& g, const BlockRecord& r, long i, long j) {
    if (inside(r, i, j)) return bottomCell(g, i, j);
    // A link of 0 or below stays 0, so a column beyond the outer line without a neighbour gives 0,
    // which the callers drop.
    const auto step = [&](int c, const Array1<int>& to) { return c > 0 ? std::max(to[c], 0) : 0; };
    // Clamping gives the nearest inside column; e.g. i = BlockILast + 1 with j inside takes one
    // east step, and a corner column takes an east or west step, then a north or south step.
    const long ci = std::clamp<long>(i, r.BlockIFirst, r.BlockILast);
    const long cj = std::clamp<long>(j, r.BlockJFirst, r.BlockJLast);
    int c = bottomCell(g, ci, cj);
    if (i < ci) c = step(c, g.Ccellw);
    if (i > ci) c = step(c, g.Ccelle);
    if (j < cj) c = step(c, g.Ccells);
    if (j > cj) c = step(c, g.Ccelln);
    return c;
}

void interimResults(Model& m, const char* caption) {
    // Result files are written only when 0 < ResultFromIter < Iter.
    if (m.par.ResultFromIter == 0 || m.par.ResultFromIter >= m.run.Iter) return;
    m.run.ResultCaption.set(caption);
    m.it.hooks.WriteResultFiles(m);
}

// Sums cell volume times concentration over sizes 1 .. NoSizes and all cells; it is 0 when NoSizes
// is 0.
double suspendedVolume(const Model& m) {
    const Grid& g = m.grid;
    double sum = 0.0;
    for (int s = 1; s <= m.par.NoSizes; ++s)
        for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) sum += g.Cvolume[c] * m.sed.Cconc(s, c);
    return sum;
}

// The parent's grid point follows the nested block's.
void nestedCopyToParent(Model& m) {
    Grid& g = m.grid;
    // Nothing is copied without an allocated parent map, with at most one nest item, or with no
    // bed cells.
    if (!g.Bparent.allocated() || g.NoNestItems <= 1 || g.NoBedCells <= 0) return;
    for (int b = 1; b <= g.NoBedCells; ++b) {
        const int p = g.Bparent[b];
        if (p <= 0) continue;
        // Both the bed level (GridZ level 1) and field 1 of the parent's point take the nested
        // point's values.
        g.GridZ(g.Bi[p], g.Bj[p], 1) = g.GridZ(g.Bi[b], g.Bj[b], 1);
        g.GridPointFields(1, g.Bi[p], g.Bj[p]) = g.GridPointFields(1, g.Bi[b], g.Bj[b]);
    }
}

// The grid rebuilt on the new bed (without the wet-area update and the link check of bedchange).
void rebuildGrid(Model& m) {
    Grid& g = m.grid;
    // A negative result of Unstructure ends the process with -1.
    if (Unstructure(m) < 0) endProcess(m, -1);
    if (m.par.NoLevels > 0) BuildColumnLevels(m, m.par.NoLevels);
    metric(m);
    RebuildColumnsAndInterpolate(m);
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) m.eq.CinvAp[c] = 0.0;
    ComputeFaceFluxes(m, g.SurfRangeFirst, g.SurfRangeLast);
    interimResults(m, "Written from bedchange, after grid update");
}

}  // namespace

void MoveBedPointsByColumnMean(Model& m) {
    Grid& g = m.grid;
    const Array1<double>& move = m.bed.Bmove;
    for (int blk = 1; blk <= lastBlock(g); ++blk) {
        const BlockRecord& r = block(g, blk);
        if (!activeBlock(r)) continue;
        forEachGridPoint(r, [&](long i, long j) {
            // The four columns around grid point (i, j); the same column reached twice through the
            // neighbour maps must count once.
            std::array<int, 4> cols{columnCell(g, r, i, j), columnCell(g, r, i + 1, j), columnCell(g, r, i, j + 1),
                                    columnCell(g, r, i + 1, j + 1)};
            int n = 0;
            double sum = 0.0;
            for (std::size_t k = 0; k < cols.size(); ++k) {
                const int c = cols[k];
                // Zero links and repeats of earlier entries are skipped; e.g. cols {5, 5, 7, 0}
                // give n = 2 and the sum of the moves of cells 5 and 7.
                if (c <= 0 || std::find(cols.begin(), cols.begin() + static_cast<long>(k), c) != cols.begin() + static_cast<long>(k))
                    continue;
                ++n;
                sum += move[g.Cbedcell[c]];
            }
            if (n == 0) return;
            const double old = g.GridZ(i, j, 1);
            // Field 3 is a floor; e.g. old 1.0, mean change -0.3 and field 3 at 0.8 give 0.8, so
            // field 1 changes by the applied -0.2, not by -0.3.
            const double now = std::max(g.GridPointFields(3, i, j), old + sum / n);
            g.GridZ(i, j, 1) = now;
            g.GridPointFields(1, i, j) += now - old;
        });
    }
}

void MoveBedPointsByColumn(Model& m) {
    Grid& g = m.grid;
    const Array1<double>& move = m.bed.Bmove;
    for (int blk = 1; blk <= lastBlock(g); ++blk) {
        const BlockRecord& r = block(g, blk);
        if (!activeBlock(r)) continue;
        // Deposition, then erosion of more than 0.9 of the top two layers, then the other erosion.
        for (int pass = 1; pass <= 3; ++pass)
            for (int i = r.BlockIFirst; i <= r.BlockILast; ++i)
                for (int j = r.BlockJFirst; j <= r.BlockJLast; ++j) {
                    // GridZ level 0 holds the column's cell number; 0 or below means no wet
                    // column.
                    const int c = static_cast<int>(g.GridZ(i, j, 0));
                    if (c <= 0) continue;
                    const int b = g.Cbedcell[c];
                    const double dz = move[b];
                    bool chosen = false;
                    // Changes between -1e-12 and 1e-12 are never applied in any pass.
                    if (pass == 1) chosen = dz > 1e-12;
                    else if (dz < -1e-12) {
                        const auto& L = m.bed.BSedDistrib;
                        // Erosion is strong when it removes over 0.9 of the thickness of layers 0
                        // and 1; e.g. thicknesses 0.1 and 0.2 with dz = -0.28 give 0.93, so the
                        // column goes to pass 2. The 1e-20 keeps the ratio finite when both layers
                        // are empty.
                        const bool strong = -dz / (L(1, 0, b) + L(0, 0, b) + 1e-20) > 0.9;
                        chosen = pass == 2 ? strong : !strong;
                    }
                    if (chosen) bedchangeCell(m, i, j, b, r.BlockIFirst, r.BlockILast, r.BlockJFirst, r.BlockJLast);
                }
    }
}

void BedChangeFollowUp(Model& m) {
    const Parameters& p = m.par;
    nestedCopyToParent(m);
    if (p.OutflowBedOption != 0) AdjustOutflowBedLevels(m);
    if (p.CriticalSlopeMode > 0 || p.CriticalSlopeOption > 0) CriticalSlopeSlide(m);
    interimResults(m, "Written from bedchange, before grid update");
    const bool sizes = p.NoSizes > 0;
    // The volume is taken after the outflow adjustment and the slide, so only the change made by
    // the rebuild enters the defect.
    const double before = sizes ? suspendedVolume(m) : 0.0;
    if (GridUpdateDue(m.run.Iter, p.GridUpdateInterval)) rebuildGrid(m);
    // A rebuild that lowers the suspended volume adds a positive defect of SedDensity × 1000 × the
    // loss.
    if (sizes) m.bed.SuspVolumeChangeDefect += p.SedDensity * 1000.0 * (before - suspendedVolume(m));
}

void bedchangeGridUpdate(Model& m) {
    const int smooth = m.par.BedSmoothMode;
    // Element 0 belongs to no column and is cleared on every step.
    m.grid.Barea[0] = 0.0;
    // Mode 5 smooths Bmove before any point moves.
    if (smooth == 5) SmoothBedLevels(m);
    MoveBedPointsByColumn(m);
    // Modes 1, 3 and 6, and every mode above 8, smooth the point levels after the moves.
    if (smooth == 1 || smooth == 3 || smooth == 6 || smooth > 8) SmoothBedLevels(m);
    BedChangeFollowUp(m);
}

void bedchangeGridUpdateNoCells(Model& m) {
    const int smooth = m.par.BedSmoothMode;
    m.grid.Barea[0] = 0.0;
    if (smooth == 5) SmoothBedLevels(m);
    MoveBedPointsByColumnMean(m);
    // In this variant only modes 1 and 3 smooth after the moves.
    if (smooth == 1 || smooth == 3) SmoothBedLevels(m);
    BedChangeFollowUp(m);
}

}  // namespace vemto
