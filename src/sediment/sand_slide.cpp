/*
 * Finds and moves sand slides in the last flagged block. SandSlide first solves a system over the
 * block's bed cells, capped at 0, whose sign decides which columns stay free. LabelSlideRegions
 * then joins free columns into regions, fills SlideIndexList and sets each region's height,
 * length, target level and middle cell. A second system solves the sliding surface in
 * SandSlideSurface swapped into e.Cf, rescaling each region's source until its middle level nears
 * the target or, in mode 5, until GroundwaterBlockSums settles. Converged surfaces lower
 * BslideLevel and Bslidework, and regions whose ratio exceeds the limit are reset and removed.
 */
#include "sediment/sand_slide.h"

#include <algorithm>
#include <cmath>

#include "grid/blocks.h"
#include "grid/water_columns.h"
#include "model/model.h"
#include "runcontrol/run_log.h"
#include "sediment/groundwater.h"
#include "sediment/groundwater_sums.h"

namespace vemto {

namespace {

constexpr int kLastOwnSlot = kSlideSlots - 2;  // slots 0..298 have statistics of their own


// The height of the cells above c.
double heightAbove(const Grid& g, int c) {
    double h = 0.0;
    // Sums the full heights 2·Ckdist of the cells above c along Ccellt, not counting c itself.
    for (int x = g.Ccellt[c]; x > 0; x = g.Ccellt[x]) h += 2.0 * g.Ckdist[x];
    return h;
}

double planDistance(const Grid& g, int a, int b) {
    return std::hypot(g.Cxcenter[a] - g.Cxcenter[b], g.Cycenter[a] - g.Cycenter[b]);
}

// Cap 1e20 and Csource 1e20·level make any sweep return level, which fixes the cell; callers test
// Cap < 1e19 or < 1e10 to find the free cells.
void hold(Model& m, int c, double level) {
    m.eq.Cap[c] = 1e20;
    m.eq.Csource[c] = level * 1e20;
}

void dataReport(Model& m, double diffmax, double sf1, double sf2) {
    const MorphologyExtrasState& x = m.morph;
    const BedState& bed = m.bed;
    logf(m, "Sand slide data, diffmax = %lf, sf1, sf2 = %lf %lf\n", diffmax, sf1, sf2);
    // Only slots 0..298 with a positive entry are logged; diff is (target − middle level) /
    // height, and 1e-20 guards a zero height.
    for (int l = 0; l <= kLastOwnSlot; ++l) {
        const auto s = static_cast<std::size_t>(l);
        if (bed.SlideIndexList[s] <= 0) continue;
        const double mid = m.eq.Cf[m.grid.Bcellb[x.SlideMidCell[s]]];
        logf(m, "%d, BNo = %d, BVal = %d, diff = %lf, kLevel = %lf kHeight = %lf, kLength = %lf\n", l, x.SlideCellCount[s],
             bed.SlideIndexList[s], (x.SlideTargetLevel[s] - mid) / (x.SlideHeight[s] + 1e-20), x.SlideTargetLevel[s],
             x.SlideHeight[s], x.SlideLength[s]);
    }
}

// Removes slot l from the slide list, the later entries moving down one slot.
void removeSlot(Model& m, int l) {
    // Each array is shifted through its last slot, which is then value-initialised, so all
    // per-slot tables stay aligned after a removal.
    auto shift = [l](auto& a) {
        for (int k = l; k < kSlideSlots - 1; ++k) a[static_cast<std::size_t>(k)] = a[static_cast<std::size_t>(k + 1)];
        a[kSlideSlots - 1] = {};
    };
    MorphologyExtrasState& x = m.morph;
    shift(m.bed.SlideIndexList);
    shift(m.bed.GroundwaterMean);
    shift(x.SlideCellCount);
    shift(x.SlideHeight);
    shift(x.SlideLength);
    shift(x.SlideTargetLevel);
    shift(x.SlideMidCell);
    shift(x.SlideSourceFactor);
}

// Calls f(b, c) for the bed cells first..last of the slide block that have a column.
template <class F>
void forEachColumnCell(const Grid& g, int first, int last, F&& f) {
    for (int b = first; b <= last; ++b) {
        const int c = g.Bcellb[b];
        if (c > 0) f(b, c);
    }
}

}  // namespace

// Runs three forward-then-backward Gauss-Seidel rounds on x, indexed by bed cell, capping each
// value at cap. East and west neighbours are bed cells b+1 and b-1; north and south go through
// Cbedcell of Ccelln and Ccells.
void SolveBedCellField(Model& m, double* x, int first, int last, double cap) {
    const Grid& g = m.grid;
    const EquationSystem& e = m.eq;
    const auto update = [&](int b) {
        const int c = g.Bcellb[b];
        if (c <= 0) return;
        x[b] = std::min(cap, (e.Caw[c] * x[b - 1] + e.Cae[c] * x[b + 1] + e.Can[c] * x[g.Cbedcell[g.Ccelln[c]]] +
                              e.Cas[c] * x[g.Cbedcell[g.Ccells[c]]] + e.Csource[c]) /
                                 e.Cap[c]);
    };
    for (int round = 0; round < 3; ++round) {
        for (int b = first; b <= last; ++b) update(b);
        for (int b = last; b >= first; --b) update(b);
    }
}

// Each free (Cap < 1e10) or already labelled column starts with its own bed-cell number. Up to 50
// passes then take the minimum of neighbour labels, so connected columns share the smallest
// number. Unlabelled columns are held at BslideLevel.
void LabelSlideRegions(Model& m) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const int k = lastSlideBlock(g);
    if (k == 0) return;
    const BlockRecord& r = block(g, k);
    const int first = r.BlockFirstBedCell, last = r.BlockLastBedCell;
    Array1<int>& label = m.bed.BslideLabel;
    MorphologyExtrasState& x = m.morph;
    const int gap = p.SlideGapOption;
    const auto lab = [&](int b) { return label[b] > 0; };
    const auto W = [&](int c) { return g.Cbedcell[g.Ccellw[c]]; };
    const auto E = [&](int c) { return g.Cbedcell[g.Ccelle[c]]; };
    forEachColumnCell(g, first, last, [&](int b, int c) { label[b] = m.eq.Cap[c] < 1e10 || label[b] > 0 ? b : 0; });
    // Without a gap option, single gaps between labelled b-1 and b+1 are filled, and labels with
    // neither b-1 nor b+1 labelled are dropped.
    if (gap == 0) {
        for (int b = first; b <= last; ++b)
            if (!lab(b) && lab(b - 1) && lab(b + 1) && g.Bcellb[b] > 0) label[b] = b;
        for (int b = first; b <= last; ++b)
            if (lab(b) && !lab(b - 1) && !lab(b + 1)) label[b] = 0;
    }
    for (int pass = 0; pass < 50; ++pass)
        for (int b = first + 1; b <= last; ++b) {
            const int c = g.Bcellb[b];
            if (c <= 0 || !lab(b)) continue;
            int v = label[b];
            const auto take = [&](int n) {
                if (label[n] > 0) v = std::min(v, label[n]);
            };
            take(b - 1);
            take(W(c));
            // Only with a gap option do labels also come from b+1 and the east neighbour.
            if (gap != 0) {
                take(b + 1);
                take(E(c));
            }
            label[b] = v;
        }
    // Labels with no labelled neighbour in any direction are dropped.
    if (gap != 0)
        for (int b = first + 1; b <= last; ++b) {
            const int c = g.Bcellb[b];
            if (c > 0 && lab(b) && !lab(b - 1) && !lab(b + 1) && !lab(W(c)) && !lab(E(c))) label[b] = 0;
        }
    // A gap option above 0 widens a single labelled column by one bed cell in each direction of b,
    // inward at the block's first and last j rows.
    if (gap > 0)
        for (int b = first + 1; b <= last; ++b) {
            const int L = label[b];
            if (L <= 0) continue;
            if (g.Bj[b] == r.BlockJFirst && !lab(b + 1)) label[b + 1] = L;
            else if (g.Bj[b] == r.BlockJLast && !lab(b - 1)) label[b - 1] = L;
            else if (!lab(b + 1) && !lab(b - 1)) label[b + 1] = label[b - 1] = L;
        }
    forEachColumnCell(g, first, last, [&](int b, int c) {
        if (!lab(b)) hold(m, c, m.bed.BslideLevel[b]);
    });
    auto& list = m.bed.SlideIndexList;
    // Each distinct label takes the first empty slot of 0..298. Once those are full, every further
    // label overwrites slot 299, which keeps only the last one.
    list.fill(0);
    for (int b = first; b <= last; ++b) {
        const int L = label[b];
        if (L <= 0 || std::find(list.begin(), list.begin() + kLastOwnSlot + 1, L) != list.begin() + kLastOwnSlot + 1)
            continue;
        auto empty = std::find(list.begin(), list.begin() + kLastOwnSlot + 1, 0);
        if (empty != list.begin() + kLastOwnSlot + 1) *empty = L;
        else list[kSlideSlots - 1] = L;
    }
    // f is 0.2 by default, 0.17 in mode 2, and 0.3·log10(cohesion) in mode 3 with cohesion below 1
    // counted as 1, then clamped to 0.01..0.5. For example, cohesion 1000 gives 0.9, clamped to
    // 0.5.
    double f = p.SlideRegionMode == 2 ? 0.17 : p.SlideRegionMode == 3 ? 0.3 * std::log10(std::max(1.0, p.SlideCohesion)) : 0.2;
    f = std::clamp(f, 0.01, 0.5);
    for (int l = 0; l <= kLastOwnSlot; ++l) {
        const auto s = static_cast<std::size_t>(l);
        const int Ev = list[s];
        if (Ev <= 0) continue;
        int count = 0, bh = 0, bl = 0;
        double zmax = -10000.0, zmin = 10000.0;
        for (int b = first + 1; b <= last; ++b) {
            if (label[b] != Ev || g.Bcellb[b] <= 0) continue;
            ++count;
            const double t = columnTopLevel(g, g.Bcellb[b]);
            // Tracks the highest and lowest column tops; on ties the first bed cell is kept.
            if (t > zmax) zmax = t, bh = b;
            if (t < zmin) zmin = t, bl = b;
        }
        x.SlideCellCount[s] = count;
        // A one-column region, or one with equal tops, has no height. Its statistics are zeroed,
        // and SandSlide's target loop skips it.
        if (bh == 0 || bl == 0 || bh == bl) {
            x.SlideMidCell[s] = 0;
            x.SlideTargetLevel[s] = x.SlideLength[s] = x.SlideHeight[s] = 0.0;
            continue;
        }
        x.SlideHeight[s] = zmax - zmin;
        x.SlideLength[s] = planDistance(g, g.Bcellb[bh], g.Bcellb[bl]);
        double fl = f;
        if (p.SlideRegionMode == 4) {
            const double kk = 10.0 * p.SlideCohesion / 17903.25;
            // Mode 4 replaces f with a value from cohesion, friction and this slide's length.
            fl = 0.5 * std::pow(kk / (p.SlideFriction * x.SlideLength[s] + kk), 0.56);
        }
        // For example, tops 10 and 4, length 20 and f 0.2 give a target of 7 − 4 = 3.
        x.SlideTargetLevel[s] = (zmax + zmin) / 2.0 - x.SlideLength[s] * fl;
        // The middle cell is the lowest cell at the integer midpoint of the highest and lowest
        // columns' i and j, stored as its bed cell.
        const int mid = bottomCell(g, (g.Bi[bh] + g.Bi[bl]) / 2, (g.Bj[bh] + g.Bj[bl]) / 2);
        x.SlideMidCell[s] = mid > 0 ? g.Cbedcell[mid] : 0;
    }
}

void SandSlide(Model& m) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    BedState& bed = m.bed;
    MorphologyExtrasState& x = m.morph;
    EquationSystem& e = m.eq;
    // Hc is the lower bound on the height that divides the cohesion term below.
    const double Hc = 8.0 * p.SlideCohesion / 17903.25;
    const int k = lastSlideBlock(g);
    if (k == 0) return;
    g.Cvolume[0] = 0.0;
    // Decides the stop limit at the end: SlideLimit when an earlier call left a slide in slot 0,
    // else 1.0.
    const bool continuing = x.SandSlideReady != 0 && bed.SlideIndexList[0] != 0;
    if (g.NoBedCells == 0) RebuildColumnsAndInterpolate(m);
    const BlockRecord& r = block(g, k);
    const int first = r.BlockFirstBedCell, last = r.BlockLastBedCell;
    // The sliding-surface level is solved in an array of its own, so that no flow field is
    // overwritten; the equation's field is restored at the end.
    if (!x.SandSlideSurface.allocated()) x.SandSlideSurface.allocate(0, g.Ccellb.hi());
    const CellField kept = e.Cf;
    e.Cf = x.SandSlideSurface;
    CellField& Cf = e.Cf;

    forEachColumnCell(g, first, last, [&](int, int c) {
        // Strong uniform coupling of 2e8 times the cross distance to each existing neighbour; Cap
        // of at least 1 keeps an isolated cell from dividing by zero.
        e.Cae[c] = g.Ccelle[c] != 0 ? 2e8 * g.Cjdist[c] : 0.0;
        e.Caw[c] = g.Ccellw[c] != 0 ? 2e8 * g.Cjdist[c] : 0.0;
        e.Cas[c] = g.Ccells[c] != 0 ? 2e8 * g.Cidist[c] : 0.0;
        e.Can[c] = g.Ccelln[c] != 0 ? 2e8 * g.Cidist[c] : 0.0;
        e.Cap[c] = std::max(1.0, e.Cae[c] + e.Caw[c] + e.Cas[c] + e.Can[c]);
        e.Cat[c] = e.Cab[c] = 0.0;
    });
    forEachColumnCell(g, first, last, [&](int b, int c) {
        // On the first call every level starts at the column top (cell top plus heightAbove), and
        // the solution starts at 0.
        if (x.SandSlideReady == 0) {
            const double L = g.Czcenter[c] + g.Ckdist[c] + heightAbove(g, c);
            Cf[c] = bed.CslideRatio[c] = bed.BslideLevel[b] = bed.Bslidework[b] = L;
            bed.BslideSolution[b] = 0.0;
            if (bed.BsolidFraction.allocated()) bed.BsolidFraction(1, b) = 0.5;
        } else {
            Cf[c] = bed.CslideRatio[c] = bed.BslideLevel[b];
        }
        // A column lacking an east or west neighbour (or, with gap option 1, north or south) gets
        // Cap 1e20 and no source, so the first solve keeps it at 0.
        const bool open = g.Ccelle[c] != 0 && g.Ccellw[c] != 0 &&
                          (p.SlideGapOption != 1 || (g.Ccelln[c] != 0 && g.Ccells[c] != 0));
        if (!open) {
            e.Cap[c] = 1e20;
            e.Csource[c] = 0.0;
        }
    });
    forEachColumnCell(g, first, last, [&](int b, int c) {
        if (!(e.Cap[c] < 1e19)) return;
        const int t = columnTopCell(g, c);
        const int ts = g.Csurft[t];
        const double A = g.FareaZ[g.Csurft[c]];
        const double nx = g.FbedVecX[ts], ny = g.FbedVecY[ts];
        // The driving term is |tan(acos(FdistZ))|·13600 times the top-face area, taken negative.
        e.Csource[c] = -std::fabs(std::tan(std::acos(g.FdistZ[ts])) * 13600.0) * A;
        if (p.GroundwaterMode > 0) {
            const Array1<double>& G = bed.Bgroundwater;
            const int w = g.Ccellw[c], ea = g.Ccelle[c], n = g.Ccelln[c], s = g.Ccells[c];
            const double gx =
                w > 0 && ea > 0 ? 9810.0 * (G[g.Cbedcell[w]] - G[g.Cbedcell[ea]]) / planDistance(g, w, ea) : 0.0;
            const double gy = n > 0 && s > 0 ? 9810.0 * (G[g.Cbedcell[n]] - G[g.Cbedcell[s]]) / planDistance(g, n, s) : 0.0;
            // With groundwater, the Bgroundwater gradient between opposite neighbours, projected
            // on the bed normal's horizontal direction, is subtracted as well.
            e.Csource[c] -= (gx * nx + gy * ny) / std::sqrt(nx * nx + 1e-20 + ny * ny) * A;
        }
        e.Csource[c] += p.SlideFriction * 13600.0 * A;
        // H is the largest of the height above, Hc and the depth of Bslidework below the column
        // top, so the cohesion term is never divided by less than Hc.
        const double H = std::max({heightAbove(g, c), Hc, columnTopLevel(g, c) - bed.Bslidework[b]});
        const double Q = bed.BslideLevel[b] > bed.Bslidework[b] + 0.01 && bed.SlideIndexList[0] > 0 ? p.SlideFactor : 1.0;
        e.Csource[c] += p.SlideCohesion * g.Farea[g.Csurfb[c]] * Q / (H + 1e-20);
    });
    e.Csource[0] = 0.0;
    // This is 201 calls of three rounds each, with the solution capped at 0; the offset pointer
    // lets BslideSolution be indexed by bed cell.
    for (int n = 0; n < 201; ++n) SolveBedCellField(m, bed.BslideSolution.data() - bed.BslideSolution.lo(), first, last, 0.0);
    forEachColumnCell(g, first, last, [&](int b, int c) {
        // Columns whose solution stays at about 0 (above −1e-8) are held, so only clearly negative
        // ones can be labelled next.
        if (bed.BslideSolution[b] > -1e-8) hold(m, c, bed.BslideLevel[b]);
    });
    LabelSlideRegions(m);
    // Labelled columns get weight 0.25 per existing neighbour and no source, which averages the
    // surface over the neighbours. All other columns are held at BslideLevel.
    forEachColumnCell(g, first, last, [&](int b, int c) {
        if (bed.BslideLabel[b] > 0) {
            e.Cae[c] = g.Ccelle[c] > 0 ? 0.25 : 0.0;
            e.Caw[c] = g.Ccellw[c] > 0 ? 0.25 : 0.0;
            e.Cas[c] = g.Ccells[c] > 0 ? 0.25 : 0.0;
            e.Can[c] = g.Ccelln[c] > 0 ? 0.25 : 0.0;
            e.Cap[c] = e.Cae[c] + e.Caw[c] + e.Cas[c] + e.Can[c];
            e.Csource[c] = 0.0;
            // A labelled column without neighbours is held at its level.
            if (e.Cap[c] == 0.0) hold(m, c, bed.BslideLevel[b]);
        } else {
            hold(m, c, bed.BslideLevel[b]);
        }
    });
    forEachColumnCell(g, first, last, [&](int b, int c) { Cf[c] = bed.BslideLevel[b]; });
    auto& list = bed.SlideIndexList;
    // Every active own slot starts with ratio 1000 and source factor 1.2.
    for (int l = 0; l <= kLastOwnSlot; ++l)
        if (list[static_cast<std::size_t>(l)] > 0) {
            bed.GroundwaterMean[static_cast<std::size_t>(l)] = 1000.0;
            x.SlideSourceFactor[static_cast<std::size_t>(l)] = 1.2;
        }
    // Calls f(c) for the lowest cells of the slide in slot l.
    const auto slideCells = [&](int l, auto&& f) {
        const int L = list[static_cast<std::size_t>(l)];
        forEachColumnCell(g, first, last, [&](int b, int c) {
            if (bed.BslideLabel[b] == L && e.Cap[c] < 1e19) f(c);
        });
    };
    for (int l = 0; l < kSlideSlots; ++l) {
        const auto s = static_cast<std::size_t>(l);
        if (list[s] <= 0) continue;
        // This includes slot 299; for example, length 20 over 40 cells gives a source of −0.005 in
        // each cell.
        const double source = -0.01 * x.SlideLength[s] / (x.SlideCellCount[s] + 1e-20);
        slideCells(l, [&](int c) { e.Csource[c] = source; });
    }
    double diffmax = 0.0, sf1 = 10.0, sf2 = 10.0;
    const auto sweep = [&](int b) {
        const int c = g.Bcellb[b];
        if (c <= 0 || bed.BslideLabel[b] <= 0) return;
        const double v = (e.Cae[c] * Cf[g.Ccelle[c]] + e.Caw[c] * Cf[g.Ccellw[c]] + e.Can[c] * Cf[g.Ccelln[c]] +
                          e.Cas[c] * Cf[g.Ccells[c]] + e.Csource[c]) /
                         e.Cap[c];
        // The surface is never raised above the top of the lowest cell.
        Cf[c] = std::min(v, g.Czcenter[c] + g.Ckdist[c]);
    };
    // Up to 101 passes of 30 symmetric rounds each; after every pass the sources are rescaled, and
    // the loop stops once diffmax is below 0.001.
    for (int pass = 1; pass <= 101; ++pass) {
        for (int round = 0; round < 30; ++round) {
            for (int b = first; b <= last; ++b) sweep(b);
            for (int b = last; b >= first; --b) sweep(b);
        }
        diffmax = 0.0;
        if (p.SlideRegionMode == 5) {
            for (int l = 0; l <= kLastOwnSlot; ++l) {
                const auto s = static_cast<std::size_t>(l);
                if (list[s] <= 0) continue;
                const double old = bed.GroundwaterMean[s];
                const double M = GroundwaterBlockSums(m, l);
                diffmax = std::max(diffmax, std::fabs(old - M));
                double P = x.SlideSourceFactor[s];
                // If the ratio rose, P is inverted with a 2% nudge (1.2 becomes 1.02/1.2 = 0.85).
                // Sources are multiplied only when the ratio fell and is still positive; sf1 and
                // sf2 keep the last slot's values.
                if (M > old) P = P > 1.0 ? 1.02 / P : 0.98 / P;
                if (old - M > 1e-8 && M > 1e-8) slideCells(l, [&](int c) { e.Csource[c] *= P; });
                bed.GroundwaterMean[s] = M;
                x.SlideSourceFactor[s] = P;
                sf1 = old;
                sf2 = M;
            }
        } else if (p.SlideRegionMode > 0) {
            for (int l = 0; l <= kLastOwnSlot; ++l) {
                const auto s = static_cast<std::size_t>(l);
                if (list[s] <= 0) continue;
                // A slide without height has no target to move toward.
                if (x.SlideHeight[s] == 0.0) continue;
                // For example, target 3, middle 4 and height 6 give d = −0.083, so the sources are
                // scaled by 1.083.
                double d = 0.5 * (x.SlideTargetLevel[s] - Cf[g.Bcellb[x.SlideMidCell[s]]]) / x.SlideHeight[s];
                d = std::clamp(d, -0.2, 0.2);
                diffmax = std::max(diffmax, std::fabs(d));
                slideCells(l, [&](int c) { e.Csource[c] *= 1.0 - d; });
            }
        }
        if (diffmax < 0.001) break;
    }
    x.SandSlideReady = 1;
    const bool report = p.OptionLetterF1 == 'D';
    // On acceptance Bslidework takes the lowest of itself, the level and the surface. BslideLevel
    // takes the surface, but no lower than 0.01 above the lowest cell's bottom.
    if (std::fabs(diffmax) < 0.02 && list[0] > 0) {
        forEachColumnCell(g, first, last, [&](int b, int c) {
            bed.Bslidework[b] = std::min({bed.Bslidework[b], bed.BslideLevel[b], Cf[c]});
            bed.BslideLevel[b] = std::max(g.Czcenter[c] - g.Ckdist[c] + 0.01, Cf[c]);
        });
        if (report) dataReport(m, diffmax, sf1, sf2);
    } else if (report) {
        const double mid = Cf[g.Bcellb[x.SlideMidCell[0]]];
        logf(m, "Sand slide not converged, BVal = %d, diff = %lf\n", list[0],
             (x.SlideTargetLevel[0] - mid) / (x.SlideHeight[0] + 1e-20));
        dataReport(m, diffmax, sf1, sf2);
    }
    // Slot 299 is cleared, then own slots are checked from the highest down, so removeSlot only
    // shifts slots already checked. A slide whose ratio exceeds the limit is set back to column
    // tops, unlabelled and removed.
    if (p.SlideRegionMode > 0) {
        list[kSlideSlots - 1] = 0;
        for (int l = kLastOwnSlot; l >= 0; --l) {
            const int L = list[static_cast<std::size_t>(l)];
            if (L <= 0) continue;
            const double M = GroundwaterBlockSums(m, l);
            const double limit = continuing ? p.SlideLimit : 1.0;
            if (!(M > limit)) continue;
            forEachColumnCell(g, first, last, [&](int b, int c) {
                if (bed.BslideLabel[b] != L) return;
                bed.BslideLevel[b] = columnTopLevel(g, c);
                bed.BslideLabel[b] = 0;
            });
            if (report) logf(m, "Stopped slide no. %d\n", l);
            removeSlot(m, l);
        }
    }
    // The equation's field is restored after the sliding surface has been used.
    e.Cf = kept;
    pausePoint(m, 4, "PauseFlag = 4");
    // PauseFlag 101 becomes 4 only when TransientSediment is 0.
    if (m.run.PauseFlag == 101 && p.TransientSediment == 0) m.run.PauseFlag = 4;
}

}  // namespace vemto
