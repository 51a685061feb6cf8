/*
 * Updates the free-surface levels of one grid block for a time step and then regenerates the grid
 * under the new surface. surface_tfs builds a Tfs worker for the block and runs its steps in a
 * fixed order. First, each water column's level change is found and spread onto its four corner
 * points. Then come the boundary levels from time series and friction slopes, the optional
 * line-profile clamps and smoothing, a least-depth floor at the outlet, and the coupling of a
 * slide block to the block before it. Level K of GridZ holds the surface, level 1 the bed and
 * level K+1 a second copy. All steps write the shared model arrays in place, so each one sees what
 * the earlier steps left.
 */
#include "flow/surface/surface_tfs.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "flow/terms/face_fluxes.h"
#include "flow/surface/free_surface.h"
#include "flow/surface/level_correction.h"
#include "grid/blocks.h"
#include "grid/column_walk.h"
#include "grid/geometry.h"
#include "grid/grid_build.h"
#include "grid/multigrid_levels.h"
#include "grid/water_columns.h"
#include "model/model.h"
#include "runcontrol/run_state.h"

namespace vemto {

namespace {

// Used as the floor for each corner share in columnLoop and for the outlet points in
// leastDepthAtOutlet.
constexpr double kLeastDepth = 0.02;  // m, at grid points and at the outlet

// True when bottomCell finds a cell under the column, so the column holds water cells; the profile
// tests and the smoothing's wet test use it.
bool hasCells(const Grid& g, long i, long j) { return bottomCell(g, i, j) > 0; }

// The flux through the side face of cell c that map `side` gives; 0 where there is none.
double flux(const Grid& g, const FlowState& f, const Array1<int>& side, int c) {
    // A face index outside 1..NoSurfaces counts as no face, so a missing side adds nothing to a
    // column's net flux.
    const int s = via(side, c);
    return (s > 0 && s <= g.NoSurfaces) ? f.Fflux[s] : 0.0;
}

// The grid-point ranges of one block: columns IFirst..ILast, JFirst..JLast, points from one before.
struct Range {
    // Points start one line before a block's first column, so column (i, j) has the corners
    // (i-1..i, j-1..j). For example, IFirst 2 and ILast 5 give points 1..5 and columns 2..5.
    long i0 = 0, i1 = -1, j0 = 0, j1 = -1;  // the point range
    explicit Range(const BlockRecord& r)
        : i0(r.BlockIFirst - 1), i1(r.BlockILast), j0(r.BlockJFirst - 1), j1(r.BlockJLast) {}
    bool point(long i, long j) const { return i >= i0 && i <= i1 && j >= j0 && j <= j1; }
    // Unlike point, this excludes the first point line, because no column lies on it.
    bool column(long i, long j) const { return i > i0 && i <= i1 && j > j0 && j <= j1; }
    // Used by frictionLevels to keep its inward reads inside the block when the block is narrow.
    long clampI(long i) const { return std::clamp(i, i0, i1); }
    long clampJ(long j) const { return std::clamp(j, j0, j1); }
};

// The work of one call on block b: its ranges, the shift to the preceding block and the levels.
struct Tfs {
    // References into the model: the worker must not outlive it, and every step writes the model's
    // arrays directly.
    Model& m;
    Grid& g;
    FlowState& f;
    const Parameters& p;
    const int b, K;
    const BlockRecord& rec;
    const Range range;
    const Range before;  // the preceding block's points (record 0 is empty)
    // For example, BlockJLast 40 for block b and 25 for block b - 1 give joff 15, so point (i, 30)
    // lies over point (i, 15).
    const long joff;     // point (i, j) of block b lies over point (i, j - joff) of block b - 1

    // Indexes Blocks[block - 1], so block must be at least 1; surface_tfs checks this before it
    // builds the worker.
    Tfs(Model& model, int block)
        : m(model), g(model.grid), f(model.flow), p(model.par), b(block), K(model.par.NoGridLinesK),
          rec(g.Blocks[static_cast<std::size_t>(block)]), range(rec),
          before(g.Blocks[static_cast<std::size_t>(block - 1)]),
          joff(rec.BlockJLast - g.Blocks[static_cast<std::size_t>(block - 1)].BlockJLast) {}

    double& z(long i, long j) { return g.GridZ(i, j, K); }
    double& zb(long i, long j) { return g.GridZ(i, j, 1); }

    // The point of the preceding block under point (i, j): only a block after the first has one,
    // and only where it lies in that block's lines.
    bool shifted(long i, long j, long& js) const {
        // js is set even when the result is false, so callers use it only on true.
        js = j - joff;
        return b >= 2 && before.point(i, js) && g.GridZ.contains(i, js, K);
    }

    // surface_tfs calls these in the order columnLoop, timeSeriesLevels, frictionLevels,
    // leastDepthAtOutlet, slideCoupling, regenerate. Boundary levels therefore overwrite what the
    // column loop spread onto edge points.
    void columnLoop();
    void timeSeriesLevels(double& L1);
    void frictionLevels(double L1);
    void leastDepthAtOutlet();
    void slideCoupling();
    void regenerate();
};

// The level change of the column with top cell c by F 36.
double levelChange(const Tfs& w, int bottom, int c) {
    const Grid& g = w.g;
    const FlowState& f = w.f;
    const Parameters& p = w.p;
    const int t = via(g.Csurft, c);
    const double dt = p.TimeStep;
    const double u = f.Cu[c], v = f.Cv[c], wv = f.Cw[c];
    const double Fe = flux(g, f, g.Csurfe, c), Fw = flux(g, f, g.Csurfw, c);
    const double Fn = flux(g, f, g.Csurfn, c), Fs = flux(g, f, g.Csurfs, c), Fb = flux(g, f, g.Csurfb, c);
    // The net inflow: west, south and bottom fluxes count in, east and north count out.
    const double net = Fw - Fe + Fs - Fn + Fb;
    // The top-cell velocity projected on the top surface's area components.
    const double Au = u * g.FareaX[t] + v * g.FareaY[t] + wv * g.FareaZ[t];
    // The 1e-20 keeps the options that divide by the vertical area finite when that area is zero.
    const double Az = g.FareaZ[t] + 1e-20;
    auto blend = [&] {
        // SurfFluxBlend a weights the flux-based term against the velocity-based term, and the sum
        // is scaled by FdistZ.
        const double a = p.SurfFluxBlend;
        return (a * dt * 0.001 * net / (g.Farea[t] + 1e-20) + (1.0 - a) * dt * Au / (g.Farea[t] + 1e-20)) *
               g.FdistZ[t];
    };
    switch (p.FreeSurfaceOption) {
        case 1: return p.SurfTfsRelax * (f.Cpres[c] / 9810.0 - g.Ckdist[c]);
        case 11: return dt * p.SurfTfsRelax * net / (1000.0 * g.Farea[t]);
        case 12: {
            double Q = 0.0;
            // Walks the column from the bottom up through Ccellt and sums its horizontal net flux.
            // The walk stops at index 0, outside 1..NoCells, or after NoCells steps, which ends it
            // even if the links loop.
            for (int x = bottom, guard = 0; x > 0 && x <= g.NoCells && guard < g.NoCells; x = g.Ccellt[x], ++guard)
                Q += flux(g, f, g.Csurfw, x) - flux(g, f, g.Csurfe, x) + flux(g, f, g.Csurfs, x) -
                     flux(g, f, g.Csurfn, x);
            return dt * Q / (1000.0 * g.Farea[t]);
        }
        case 13: return dt * p.SurfTfsRelax * (u * g.FbedVecX[t] + v * g.FbedVecY[t] + wv);
        case 14: return dt * Au / Az;
        case 15: return 0.5 * dt * (0.001 * net / Az + Au / Az);
        case 16: return dt * 0.001 * net / Az;
        case 17: return blend();
        case 18:
            // The bottom flux is limited to the sum of the side flux magnitudes before it joins
            // the side balance.
            return dt * 0.001 *
                   (std::min(Fb, std::fabs(Fe) + std::fabs(Fw) + std::fabs(Fn) + std::fabs(Fs)) - Fe + Fw - Fn + Fs) / Az;
        // Without a formula of its own, the column changes level only in a slide run (SlideSwitch
        // above 1); otherwise it stays as it is.
        default: return p.SlideSwitch > 1 ? blend() : 0.0;
    }
}

void Tfs::columnLoop() {
    BedState& bed = m.bed;
    // The slide run dilutes with the flux-blend formula: option 17, or an option without a formula.
    const int F = p.FreeSurfaceOption;
    const bool ownFormula = F == 1 || (F >= 11 && F <= 18);
    // Matches the default of levelChange: a slide run with no formula of its own also uses blend,
    // so it is diluted here too.
    const bool slideFormula = p.SlideSwitch > 1 && (F == 17 || !ownFormula);
    for (long i = rec.BlockIFirst; i <= rec.BlockILast; ++i)
        for (long j = rec.BlockJFirst; j <= rec.BlockJLast; ++j) {
            // Bed cell of the point, or 0 when the point lies outside pointbed.
            const int bc = g.pointbed.contains(i, j) ? g.pointbed(i, j) : 0;
            // 1. The column, its top cell and top surface.
            if (p.SlideRegionMode > 0 && (bc <= 0 || !bed.BslideLabel.contains(bc) || bed.BslideLabel[bc] == 0))
                continue;
            const int bottom = bottomCell(g, i, j);
            if (bottom == 0) continue;
            // The level change is computed from the top cell and its top surface.
            const int c = TopCellOf(m, bottom);

            // 2. The level change.
            double dz = levelChange(*this, bottom, c);

            // 3. Slide dilution of the solid fraction of the top bed layer by a rising level.
            if (slideFormula && dz > 0.0) {
                if (bc > 0 && bed.BsolidFraction.contains(1, bc)) {
                    // For example, sf 0.6, L 2, dz 0.1 and SlideSurfFactor 3 give sf = 0.6 * 2 /
                    // (0.2 + 2) ≈ 0.545, and dz then becomes 0.3.
                    const double L = g.Czcenter[c] + g.Ckdist[c] + dz - 1.8;
                    double& sf = bed.BsolidFraction(1, bc);
                    sf = sf * L / ((p.SlideSurfFactor - 1.0) * dz + L);
                }
                dz *= p.SlideSurfFactor;
            }

            // 4. The rise limiter.
            const double dt = p.TimeStep;
            // When active, a column whose horizontal top-cell speed is at or below SurfRiseSpeed
            // may only fall. A faster column rises at most SurfRiseRate * dt * (s -
            // SurfRiseSpeed); for example, speed 2, threshold 1.5, rate 0.1 and dt 1 allow 0.05.
            if (p.SurfRiseSpeed > 0.001) {
                const double s = std::hypot(f.Cu[c], f.Cv[c]);
                dz = s > p.SurfRiseSpeed ? std::min(dz, p.SurfRiseRate * dt * (s - p.SurfRiseSpeed)) : std::min(dz, 0.0);
            }

            // 5. Corner weights for P3, P2, P4, P1.
            std::array<double, 4> wt = {0.25, 0.25, 0.25, 0.25};
            int tested = c;
            if (p.SurfCornerMode == 1 || p.SurfCornerMode == 2) {
                // With corner modes the edge tests in step 6 look at the bottom cell's neighbours
                // instead of the top cell's.
                tested = bottom;
                double H = 0.0, U = 0.0, V = 0.0;
                // Depth-weighted mean velocity of the column, summed from the top cell down
                // through Ccellb.
                for (int x = c, guard = 0; x > 0 && x <= g.NoCells && guard < g.NoCells; x = g.Ccellb[x], ++guard) {
                    H += g.Ckdist[x];
                    U += f.Cu[x] * g.Ckdist[x];
                    V += f.Cv[x] * g.Ckdist[x];
                }
                U /= H;
                V /= H;
                const double q = U * U + V * V;
                const double Fr = std::sqrt(q / (19.62 * H));
                const int bed0 = g.Cbedcell[bottom];
                // This stored value is what frictionCeiling later reads to tell a supercritical
                // column (1 or more).
                if (f.Bfroude.contains(bed0)) f.Bfroude[bed0] = Fr;
                double gw = 0.0;
                // gw is a base weight added to every corner; laws 1, 3 and 4 make it larger as Fr
                // falls, and any other law adds none.
                switch (p.SurfCornerWeightLaw) {
                    case 1: gw = 1.0 / (Fr + 0.0001); break;
                    case 2: gw = 1.0; break;
                    case 3: gw = 1.0 / ((Fr + 0.0001) * (Fr + 0.0001)); break;
                    case 4: gw = 1.0 / std::sqrt(Fr + 0.0001); break;
                    default: break;
                }
                dz = std::max(dz, q / 981.0 - 2.0 * H);
                // Mode 2 takes the direction from the sum of the bottom cell's velocity and its
                // four neighbours'. A missing neighbour maps to index 0, whose velocity
                // surface_tfs sets to 0, so it adds nothing.
                if (p.SurfCornerMode == 2) {
                    U = f.Cu[bottom];
                    V = f.Cv[bottom];
                    for (const Array1<int>* nb : {&g.Ccells, &g.Ccelle, &g.Ccelln, &g.Ccellw}) {
                        const int x = via(*nb, bottom);
                        U += f.Cu[x];
                        V += f.Cv[x];
                    }
                }
                auto px = [&](const Array1<int>& corner) { return g.Px[corner[bottom]]; };
                auto py = [&](const Array1<int>& corner) { return g.Py[corner[bottom]]; };
                // a projects the velocity on the diagonal P1 to P3, d on the diagonal P4 to P2.
                const double a = U * (px(g.Cpoint3) - px(g.Cpoint1)) + V * (py(g.Cpoint3) - py(g.Cpoint1));
                const double d = U * (px(g.Cpoint2) - px(g.Cpoint4)) + V * (py(g.Cpoint2) - py(g.Cpoint4));
                const double sg = Fr >= 1.0 ? 1.0 : -1.0;  // below Fr 1 the level change goes upstream
                // For example, U 1, V 0, an x difference of 2 along P1 to P3 and 0 along P4 to P2
                // give a 2 and d 0. With Fr below 1, s is {0, 0, 0, 2}; with gw 1, S is 6, so P1
                // gets 3/6 and each other corner 1/6.
                const std::array<double, 4> s = {std::max(sg * a, 0.0), std::max(sg * d, 0.0), std::max(-sg * d, 0.0),
                                                 std::max(-sg * a, 0.0)};
                // The tiny start avoids 0/0. With no velocity and no base weight, every weight is
                // then 0 and the column moves no point.
                double S = 1e-30;
                for (double x : s) S += x + gw;
                for (int k = 0; k < 4; ++k) wt[static_cast<std::size_t>(k)] = (s[static_cast<std::size_t>(k)] + gw) / S;
            }

            // 6. The edges of the grid take the shares of the missing sides.
            enum { P3 = 0, P2 = 1, P4 = 2, P1 = 3 };
            // A side with no neighbour cell gets no shares from the column across it, so its two
            // points take more. They are doubled for a missing south or north side, or take the
            // opposite corner's weight for a missing west or east side.
            if (via(g.Ccells, tested) == 0) wt[P2] *= 2.0, wt[P1] *= 2.0;
            if (via(g.Ccelln, tested) == 0) wt[P3] *= 2.0, wt[P4] *= 2.0;
            if (via(g.Ccellw, tested) == 0) wt[P4] += wt[P3], wt[P1] += wt[P2];
            if (via(g.Ccelle, tested) == 0) wt[P3] += wt[P4], wt[P2] += wt[P1];

            // 7. Each share limited to a tenth of the point's depth, never below the least depth.
            const std::array<std::array<long, 2>, 4> pt = {{{i, j}, {i, j - 1}, {i - 1, j}, {i - 1, j - 1}}};
            std::array<double, 4> share{};
            for (int k = 0; k < 4; ++k) {
                const long pi = pt[static_cast<std::size_t>(k)][0], pj = pt[static_cast<std::size_t>(k)][1];
                // Points are shared by up to four columns and updated in sequence, so h already
                // includes the shares of columns handled earlier in the loop.
                const double h = z(pi, pj) - zb(pi, pj);
                double d = wt[static_cast<std::size_t>(k)] * dz;
                if (h == 0.0) {
                    d = 0.0;  // a tenth of no depth
                } else if (d / h > 0.1) {
                    d = 0.1 * h;
                } else if (d / h < -0.1) {
                    d = -0.1 * h;
                }
                // The floor comes after the tenth limit and can override it. For example, h 0.01
                // raises d to 0.01, and h 0 gives d 0.02.
                if (h + d < kLeastDepth) d = kLeastDepth - h;
                z(pi, pj) += d;
                share[static_cast<std::size_t>(k)] = d;
            }

            // 8-9. The slide fields and, with F 347, the levels of the preceding block.
            for (int k = 0; k < 4; ++k) {
                const long pi = pt[static_cast<std::size_t>(k)][0], pj = pt[static_cast<std::size_t>(k)][1];
                const double d = share[static_cast<std::size_t>(k)];
                long js = 0;
                const bool under = shifted(pi, pj, js);
                // Slot 3 of GridPointFields sums each point's level changes; a point over the
                // preceding block adds the same change there too.
                if (p.SlideSwitch > 0 && g.GridPointFields.contains(3, pi, pj)) {
                    g.GridPointFields(3, pi, pj) += d;
                    if (under) g.GridPointFields(3, pi, js) += d;
                }
                // With SlideMirrorSurface 1, the preceding block's surface under the point moves
                // with it.
                if (p.SlideMirrorSurface == 1 && under) z(pi, js) += d;
            }

            // 10. The groundwater follows the surface.
            if (p.GroundwaterMode > 0 && p.SlideSwitch > 0 && p.SlideGroundwaterMode > 0 && bc > 0 &&
                bed.Bgroundwater.contains(bc) && bed.BslideLevel.contains(bc)) {
                const double gl = bed.Bgroundwater[bc], s = bed.BslideLevel[bc];
                if (gl > s) {
                    const double zm = 0.25 * (z(i, j) + z(i, j - 1) + z(i - 1, j) + z(i - 1, j - 1));
                    // r is the groundwater height above the slide level divided by the mean
                    // surface height above it, capped at 1, or fixed at 0.7 in mode 3. For
                    // example, gl 3, s 1, zm 5 and shares summing to 0.08 give r 0.5 and a new
                    // level of 3.04.
                    double r = std::max((gl - s) / (zm - s + 1e-20), 0.0);
                    r = p.SlideGroundwaterMode == 3 ? 0.7 : std::min(r, 1.0);
                    bed.Bgroundwater[bc] = gl + r * (share[0] + share[1] + share[2] + share[3]);
                    // Mode 2 keeps the groundwater no lower than that of bed cell bc + 1.
                    if (p.SlideGroundwaterMode == 2 && bed.Bgroundwater.contains(bc + 1))
                        bed.Bgroundwater[bc] = std::max(bed.Bgroundwater[bc], bed.Bgroundwater[bc + 1]);
                }
            }
        }
}

// A discharge-group face of this block: its cell, the cell's side code and the column (I, J).
struct GroupFace {
    int cell = 0, side = 0;
    long I = 0, J = 0;
};

bool groupFace(const Tfs& w, int s, GroupFace& out) {
    const Grid& g = w.g;
    if (s <= 0 || s > g.NoSurfaces) return false;
    // The face's own cell is Fcell1 when it is set and Fcell2 otherwise, and the side code comes
    // from the same end.
    const bool first = g.Fcell1[s] > 0;
    out.cell = first ? g.Fcell1[s] : g.Fcell2[s];
    out.side = first ? g.Ftype1[s] : g.Ftype2[s];
    // Rejects a face whose cell is outside 1..NoCells or whose side code is not one of the four
    // sides.
    if (out.cell <= 0 || out.cell > g.NoCells || out.side < SideSouth || out.side > SideWest) return false;
    const int bed = g.Cbedcell[out.cell];
    if (!g.Bi.contains(bed)) return false;
    out.I = g.Bi[bed];
    out.J = g.Bj[bed];
    // The update is block-wise: faces of other blocks' columns are left to their blocks.
    return w.range.column(out.I, out.J);
}

// The two grid points of a side of column (I, J).
std::array<std::array<long, 2>, 2> sidePoints(int side, long I, long J) {
    // Each side's two corner points in the order listed; any code other than south, east or north
    // is treated as west.
    switch (side) {
        case SideSouth: return {{{I - 1, J - 1}, {I, J - 1}}};
        case SideEast: return {{{I, J - 1}, {I, J}}};
        case SideNorth: return {{{I, J}, {I - 1, J}}};
        default: return {{{I - 1, J}, {I - 1, J - 1}}};
    }
}

// Calls visit(face) for every face of group gr of this block whose cell passes `take`.
template <class Take, class Visit>
void forGroupFaces(const Tfs& w, const DischargeGroup& d, Take&& take, Visit&& visit) {
    // Reads no more faces than DgFaces holds, even if DgNoFaces is larger.
    const int faces = std::min<int>(d.DgNoFaces, static_cast<int>(d.DgFaces.size()));
    for (int k = 0; k < faces; ++k) {
        GroupFace gf;
        if (groupFace(w, d.DgFaces[static_cast<std::size_t>(k)], gf) && take(gf.cell)) visit(gf);
    }
}

void Tfs::timeSeriesLevels(double& L1) {
    // -1 tells frictionLevels that no time-series level was set.
    L1 = -1.0;
    const BoundaryState& bc = m.bc;
    if (bc.NoTimei <= 0 || rec.BlockSpecial != 0 || !bc.TimeiLevel.allocated()) return;
    L1 = TimeTableLevel(m, bc.TimeiLevel, m.run.SimTime);
    const double L2 = bc.TimeiLevel2.allocated() ? TimeTableLevel(m, bc.TimeiLevel2, m.run.SimTime) : 0.0;
    // Taking only faces of bottom cells visits each boundary column's side once, however many
    // cells the column has.
    auto bottomOnly = [this](int c) { return g.Ccellb[c] <= 0; };
    for (int gr = 1; gr <= 9; ++gr) {
        const DischargeGroup& d = bc.DischargeGroups[static_cast<std::size_t>(gr)];
        if (d.DgNoFaces <= 0) continue;
        // Outflow groups (DgInflow 0) take the first series and inflow groups (1) the second. Any
        // other group, or a level of 0 or below, is skipped.
        const double L = d.DgInflow == 0 ? L1 : (d.DgInflow == 1 ? L2 : 0.0);
        if (L <= 0.0) continue;
        forGroupFaces(*this, d, bottomOnly, [&](const GroupFace& gf) {
            for (const auto& q : sidePoints(gf.side, gf.I, gf.J)) z(q[0], q[1]) = L;
        });
    }
}

void Tfs::frictionLevels(double L1) {
    const int mode = p.BoundaryLevelMode;
    if (rec.BlockSpecial != 0 || mode < 1 || mode > 3) return;
    const double k = m.par.W1Values[2];  // the Strickler coefficient, first value of W 1
    // Only faces of top cells are used, so each column's side is visited once.
    auto topOnly = [this](int c) { return g.Ccellt[c] <= 0; };
    for (int gr = 1; gr <= 9; ++gr) {
        const DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(gr)];
        if (d.DgNoFaces <= 0) continue;
        const bool outflow = d.DgInflow == 0, inflow = d.DgInflow == 1;
        forGroupFaces(*this, d, topOnly, [&](const GroupFace& gf) {
            const int c = gf.cell;
            const long I = gf.I, J = gf.J;
            const bool east = gf.side == SideEast;
            // In mode 1, east faces are left at the time-series level when one was set.
            if (east && mode == 1 && L1 >= 0.0) return;
            // 1. The friction slope of the column's flow over the half cell to the face.
            double h = 0.0;
            for (int x = c, guard = 0; x > 0 && x <= g.NoCells && guard < g.NoCells; x = g.Ccellb[x], ++guard)
                h += g.Ckdist[x];
            // h is the column depth summed from the top cell down, doubled.
            h *= 2.0;
            const double S = (f.Cu[c] * f.Cu[c] + f.Cv[c] * f.Cv[c]) / (std::pow(h, 1.333) * k * k);
            // For inflow the slope is negated, so the points of an inflow face rise outward
            // instead of dropping.
            const double slope = inflow ? -S : S;
            const bool acrossJ = gf.side == SideSouth || gf.side == SideNorth;
            const double ds = 2.0 * (acrossJ ? g.Cjdist[c] : g.Cidist[c]) * slope;

            if (outflow) {
                // Modes 2 and 3 leave the east outlet points themselves unchanged.
                if (east && mode >= 2) {
                    // The nine lines inward relax towards the outlet instead, inside the block.
                    for (long n = 1; n <= 9; ++n) {
                        const long li = I - n;
                        // Stops at the block's first point line; mode 3 also reads the line
                        // before, so it stops one line earlier.
                        if (li < range.i0 || (mode == 3 && li - 1 < range.i0)) break;
                        for (long jj : {J - 1, J}) {
                            const double r = static_cast<double>(n) / 10.0;
                            // Mode 2 relaxes line I - n by r = n / 10 towards the next outward
                            // line plus ds, so line I - 1 keeps only a tenth of its own level.
                            // Mode 3 averages each line with its two neighbours.
                            z(li, jj) = mode == 2 ? r * z(li, jj) + (1.0 - r) * (z(li + 1, jj) + ds)
                                                  : 0.5 * z(li, jj) + 0.25 * (z(li + 1, jj) + z(li - 1, jj));
                        }
                    }
                    return;
                }
                // 2. The points of the side take the level across the column less the drop.
                switch (gf.side) {
                    case SideSouth: z(I, J - 1) = z(I, J) - ds, z(I - 1, J - 1) = z(I - 1, J) - ds; break;
                    case SideNorth: z(I, J) = z(I, J - 1) - ds, z(I - 1, J) = z(I - 1, J - 1) - ds; break;
                    case SideEast: z(I, J - 1) = z(I - 1, J - 1) - ds, z(I, J) = z(I - 1, J) - ds; break;
                    default: z(I - 1, J) = z(I, J) - ds, z(I - 1, J - 1) = z(I, J - 1) - ds; break;
                }
                return;
            }
            // 3. The points of the side follow the four points inward on their line, each less
            // its drop. In a block narrower than four lines the block's last line stands for the
            // lines beyond it.
            for (const auto& q : sidePoints(gf.side, I, J)) {
                std::array<double, 4> zi{};
                for (long n = 0; n < 4; ++n) {
                    long qi = q[0], qj = q[1];
                    switch (gf.side) {
                        case SideSouth: qj = range.clampJ(J + n); break;
                        case SideNorth: qj = range.clampJ(J - 1 - n); break;
                        case SideEast: qi = range.clampI(I - 1 - n); break;
                        default: qi = range.clampI(I + n); break;
                    }
                    zi[static_cast<std::size_t>(n)] = z(qi, qj);
                }
                // The weights sum to 1, and the drop grows with distance. For example, all inward
                // levels at 10 with ds 0.01 give 10 - 0.0175 = 9.9825.
                z(q[0], q[1]) = 0.5 * (zi[0] - ds) + 0.3 * (zi[1] - 2.0 * ds) + 0.15 * (zi[2] - 3.0 * ds) +
                                0.05 * (zi[3] - 4.0 * ds);
            }
            // Modes 2 and 3 smooth the first inner line behind an inflow west face.
            if (mode >= 2 && inflow && gf.side == SideWest && I + 1 <= range.i1)
                for (long jj : {J, J - 1}) z(I, jj) = 0.5 * z(I, jj) + 0.25 * (z(I - 1, jj) + z(I + 1, jj));
        });
    }
}

void Tfs::leastDepthAtOutlet() {
    // Special blocks are skipped, as in the other boundary steps.
    if (rec.BlockSpecial != 0) return;
    for (int gr = 1; gr <= 9; ++gr) {
        const DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(gr)];
        if (d.DgInflow != 0 || d.DgNoFaces <= 0) continue;
        forGroupFaces(*this, d, [this](int c) { return g.Ccellb[c] <= 0; }, [&](const GroupFace& gf) {
            for (const auto& q : sidePoints(gf.side, gf.I, gf.J))
                z(q[0], q[1]) = std::max(z(q[0], q[1]), zb(q[0], q[1]) + kLeastDepth);
        });
        return;  // only the lowest-numbered outflow group
    }
}

void Tfs::slideCoupling() {
    // Runs only for a special block after the first, in a slide run (SlideSwitch above 1).
    if (rec.BlockSpecial <= 0 || p.SlideSwitch <= 1 || b < 2) return;
    BedState& bed = m.bed;
    auto under = [this](long i, long j) {
        long js = 0;
        return shifted(i, j, js);
    };
    if (p.GroundwaterMode > 0 && bed.Bgroundwater.allocated() && bed.BslideLevel.allocated())
        for (long i = rec.BlockIFirst; i <= rec.BlockILast; ++i)
            for (long j = rec.BlockJFirst; j <= rec.BlockJLast; ++j) {
                const int bc = g.pointbed.contains(i, j) ? g.pointbed(i, j) : 0;
                if (bc <= 0 || !bed.Bgroundwater.contains(bc) || !bed.BslideLevel.contains(bc)) continue;
                // Only columns whose opposite corners both lie over the preceding block are
                // coupled.
                if (!under(i, j) || !under(i - 1, j - 1)) continue;
                const double zs = 0.25 * (z(i, j) + z(i, j - 1) + z(i - 1, j) + z(i - 1, j - 1));
                const long s = joff;
                const double zt = 0.25 * (z(i, j - s) + z(i, j - 1 - s) + z(i - 1, j - s) + z(i - 1, j - 1 - s));
                const double zbs = 0.25 * (zb(i, j - s) + zb(i, j - 1 - s) + zb(i - 1, j - s) + zb(i - 1, j - 1 - s));
                double gl = bed.Bgroundwater[bc];
                // zs is the slide block's mean surface, and zt and zbs are the preceding block's
                // mean surface and bed under it. Groundwater above the slide level is raised by
                // half the depth zs - zbs; it is then set to zt when zt is above zs, and otherwise
                // capped at zs.
                if (gl > bed.BslideLevel[bc]) gl += 0.5 * (zs - zbs);
                bed.Bgroundwater[bc] = zt > zs ? zt : std::min(gl, zs);
            }
    // The bed under the slide block takes the slide block's level.
    for (long i = range.i0; i <= range.i1; ++i)
        for (long j = range.j0; j <= range.j1; ++j) {
            long js = 0;
            if (shifted(i, j, js)) zb(i, js) = z(i, j);
        }
}

void writeResults(Model& m, const char* caption) {
    // Writes only when ResultFromIter is nonzero and below the current iteration.
    if (m.par.ResultFromIter == 0 || m.par.ResultFromIter >= m.run.Iter) return;
    m.run.ResultCaption.set(caption);
    m.it.hooks.WriteResultFiles(m);
}

void Tfs::regenerate() {
    // A transient sediment run without SurfSaveOldFlag 1 only flags the surface change and leaves
    // the grid as it is.
    if (p.TransientSediment != 0 && p.SurfSaveOldFlag != 1) {
        m.it.SurfaceChanged = 1;
        return;
    }
    RegenerateGridUnderSurface(m, 1, g.NoCells);
    writeResults(m, "Written from surface, after grid update");
    // Multigrid levels are rebuilt only in a steady run, and only when the last block's record
    // exists and has BlockExtra 0.
    if (p.MultigridOn > 0 && p.TransientSediment == 0 && g.NoBlocks >= 1 && g.NoBlocks < static_cast<int>(g.Blocks.size()) &&
        g.Blocks[static_cast<std::size_t>(g.NoBlocks)].BlockExtra == 0)
        BuildMultigridLevels(m);
    m.it.SurfaceChanged = 1;
}

// The tests of SurfaceLineProfile at point (i, j): along i the columns on either side of the
// segment to (i + 1, j), along j those of the segment to (i, j + 1).
bool iTest(const Grid& g, long i, long j) {
    return (hasCells(g, i, j) && hasCells(g, i + 1, j)) || (hasCells(g, i, j + 1) && hasCells(g, i + 1, j + 1));
}
bool jTest(const Grid& g, long i, long j) {
    return (hasCells(g, i, j) && hasCells(g, i, j + 1)) || (hasCells(g, i + 1, j) && hasCells(g, i + 1, j + 1));
}
// Distance in plan only; the levels are ignored.
double planDistance(const Grid& g, long i1, long j1, long i2, long j2) {
    return std::hypot(g.GridX(i1, j1) - g.GridX(i2, j2), g.GridY(i1, j1) - g.GridY(i2, j2));
}

// Friction ceiling of F 178 = 1 from column (i, j): supercritical (-1), no cells (0) or the value.
int frictionCeiling(const Model& m, long i, long j, double& value) {
    const Grid& g = m.grid;
    const int bottom = bottomCell(g, i, j);
    if (bottom == 0) return 0;
    const int bed = g.Cbedcell[bottom];
    // Bfroude is written in this file only by the corner-weight step of columnLoop.
    if (m.flow.Bfroude.contains(bed) && m.flow.Bfroude[bed] >= 1.0) return -1;
    const int t = TopCellOf(m, bottom);
    double H = 0.0;
    for (int x = t, guard = 0; x > 0 && x <= g.NoCells && guard < g.NoCells; x = g.Ccellb[x], ++guard) H += g.Ckdist[x];
    const double u = m.flow.Cu[t], v = m.flow.Cv[t];
    // The ceiling is the top of the top cell plus a friction rise over the cell's plan diagonal,
    // growing with speed squared and roughness and falling with depth.
    value = g.Czcenter[t] + g.Ckdist[t] +
            std::sqrt(g.Cidist[t] * g.Cidist[t] + g.Cjdist[t] * g.Cjdist[t]) * std::pow(g.Croughness[bottom], 0.333333) *
                (u * u + v * v) / (676.0 * std::pow(2.0 * H, 1.333333));
    return 1;
}

// F 178 = 2: the depth, the velocity across the grid line and the roughness of one column, from
// the surface n of its bottom cell.
bool lineColumn(const Model& m, long i, long j, bool north, double& H, double& U, double& ks) {
    const Grid& g = m.grid;
    const int bottom = bottomCell(g, i, j);
    if (bottom == 0) return false;
    const int n = via(north ? g.Csurfn : g.Csurfs, bottom);
    H = U = 0.0;
    // Sums from the bottom cell up through Ccellt; the velocity is taken across the line through
    // the face's bed vector, with its components crossed.
    for (int x = bottom, guard = 0; x > 0 && x <= g.NoCells && guard < g.NoCells; x = g.Ccellt[x], ++guard) {
        H += g.Ckdist[x];
        U += (m.flow.Cu[x] * g.FbedVecY[n] + m.flow.Cv[x] * g.FbedVecX[n]) * g.Ckdist[x];
    }
    // The depth-weighted mean across the line.
    U /= H;
    ks = g.Croughness[bottom];
    return true;
}

}  // namespace

// Clamps the surface points of one block by the rule that SurfProfileOption chooses, then applies
// the optional slope limit of SurfProfileFlag. Every rule writes in place, so later points read
// the levels of points already clamped.
void SurfaceLineProfile(Model& m, int blockNo) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    if (blockNo < 1 || blockNo > lastBlock(g)) return;
    const BlockRecord& r = block(g, blockNo);
    const int K = p.NoGridLinesK;
    // Zeroes the value at index 0.
    if (m.flow.Bfroude.allocated()) m.flow.Bfroude[0] = 0.0;
    auto z = [&](long i, long j) -> double& { return g.GridZ(i, j, K); };
    auto zb = [&](long i, long j) { return g.GridZ(i, j, 1); };
    // The points a rule reads: (i, j) with its neighbours along i or along j.
    auto okI = [&](long i, long j) { return g.GridZ.contains(i - 1, j, K + 1) && g.GridZ.contains(i + 1, j, K + 1); };
    auto okJ = [&](long i, long j) { return g.GridZ.contains(i, j - 1, K + 1) && g.GridZ.contains(i, j + 1, K + 1); };
    auto clamp = [&](long i, long j, double lo, double hi) { z(i, j) = std::min(std::max(z(i, j), lo), hi); };
    const long IF = r.BlockIFirst, IL = r.BlockILast, JF = r.BlockJFirst, JL = r.BlockJLast;

    // One clamp pass along i (over i = i0.., j = JF-1..JL) or along j, by the bounds that `band`
    // gives from the neighbours and the line length.
    auto iPass = [&](long i, long j, auto&& band) {
        if (!okI(i, j) || !iTest(g, i, j)) return;
        const auto [lo, hi] = band(z(i - 1, j), z(i + 1, j), planDistance(g, i - 1, j, i + 1, j));
        clamp(i, j, lo, hi);
    };
    auto jPass = [&](long i, long j, auto&& band) {
        if (!okJ(i, j) || !jTest(g, i, j)) return;
        const auto [lo, hi] = band(z(i, j - 1), z(i, j + 1), planDistance(g, i, j - 1, i, j + 1));
        clamp(i, j, lo, hi);
    };
    auto mean = [](double a, double b, double L) {
        const double zm = 0.5 * (a + b), tol = 0.1 * L;
        return std::array<double, 2>{zm - tol, zm + tol};
    };
    auto span = [](double a, double b, double L) {
        const double tol = 0.01 * L;
        return std::array<double, 2>{std::min(a, b) - 3.0 * tol, std::max(a, b) + tol};
    };
    auto wide = [](double a, double b, double L) {
        const double tol = 0.1 * L;
        return std::array<double, 2>{std::min(a, b) - tol, std::max(a, b) + tol};
    };

    switch (p.SurfProfileOption) {
        case 1:
            // The friction ceiling: no higher than the surface the subcritical columns around the
            // point support over half a cell diagonal.
            for (long i = IF - 1; i <= IL; ++i)
                for (long j = JF - 1; j <= JL; ++j) {
                    if (!g.GridZ.contains(i, j, K + 1)) continue;
                    bool super = false, any = false;
                    double mx = 0.0, v = 0.0;
                    const int own = frictionCeiling(m, i, j, v);
                    if (own == 1) mx = v;
                    // Point (i, j) is a corner of the columns (i..i+1, j..j+1).
                    for (const auto& q : {std::array<long, 2>{i, j}, {i + 1, j}, {i, j + 1}, {i + 1, j + 1}}) {
                        const int k = frictionCeiling(m, q[0], q[1], v);
                        if (k == 0) continue;
                        any = true;
                        if (k < 0) super = true;
                        else mx = std::max(mx, v);
                    }
                    // A single supercritical column leaves the point as it is. Otherwise the point
                    // is lowered by how far level K + 1 lies above the highest ceiling, and never
                    // raised.
                    if (!super && any) z(i, j) = std::min(z(i, j), z(i, j) - g.GridZ(i, j, K + 1) + mx);
                }
            break;
        case 2:
            // The drop along i is no larger than the friction drop where both ends are subcritical.
            for (long i = IF; i <= IL; ++i)
                for (long j = JF - 1; j <= JL; ++j) {
                    if (!okI(i, j)) continue;
                    double Ha = 0, Ua = 0, ka = 0, Hb = 0, Ub = 0, kb = 0;
                    // The columns on either side of line j: the north face of column (i, j) and
                    // the south face of column (i, j + 1).
                    const bool A = lineColumn(m, i, j, true, Ha, Ua, ka);
                    const bool B = lineColumn(m, i, j + 1, false, Hb, Ub, kb);
                    if (!A && !B) continue;
                    const double H = A && B ? 0.5 * (Ha + Hb) : (A ? Ha : Hb);
                    const double U = A && B ? 0.5 * (Ua + Ub) : (A ? Ua : Ub);
                    const double ks = A && B ? 0.5 * (ka + kb) : (A ? ka : kb);
                    const double L = planDistance(g, i, j, i - 1, j);
                    const double dzf = L * std::pow(ks, 0.333333) * U * std::fabs(U) / (676.0 * std::pow(2.0 * H, 1.333333));
                    const double q = 2.0 * H * U;
                    const double ua = q / (z(i - 1, j) + 1e-20 - zb(i - 1, j));
                    const double ub = q / (z(i, j) + 1e-20 - zb(i, j));
                    const double fa = ua * ua * ua / (9.81 * q + 1e-20), fb = ub * ub * ub / (9.81 * q + 1e-20);
                    const double drop = z(i - 1, j) - z(i, j);
                    // For example, levels 10.5 and 10 with a friction drop of 0.2 lower the
                    // upstream point to 10.2. Both ends must pass the subcritical test fa, fb in
                    // [0, 1).
                    if (drop > 0.0 && drop > dzf && fa >= 0.0 && fa < 1.0 && fb >= 0.0 && fb < 1.0)
                        z(i - 1, j) -= drop - dzf;
                }
            break;
        case 3:
        case 4:
        case 5: {
            // Option 3 keeps a point within 0.1 of the line length of its neighbours' mean.
            // Options 4 and 5 allow from 0.03 below the lower neighbour to 0.01 above the higher.
            // For example, neighbours 10 and 10.2 with length 5 give [9.6, 10.6] under mean and
            // [9.85, 10.25] under span.
            const auto band = p.SurfProfileOption == 3 ? mean : span;
            for (long i = IF; i <= IL; ++i)
                for (long j = JF - 1; j <= JL; ++j) iPass(i, j, band);
            for (long i = IF - 1; i <= IL; ++i)
                for (long j = JF; j <= JL; ++j) jPass(i, j, band);
            break;
        }
        case 6:
            // Two sweeps over alternate lines along i, so within a sweep no clamped point feeds
            // its neighbour.
            for (long start : {IF, IF + 1})
                for (long i = start; i < IL; i += 2)
                    for (long j = JF - 1; j <= JL; ++j) iPass(i, j, wide);
            break;
        default: break;
    }
    // Each point stays no higher than the point before it along i plus SurfProfileSlope times the
    // line length.
    if (p.SurfProfileFlag == 1)
        for (long i = IF; i <= IL - 1; ++i)
            for (long j = JF - 1; j <= JL; ++j)
                if (okI(i, j) && iTest(g, i, j))
                    z(i, j) = std::min(z(i, j), z(i - 1, j) + p.SurfProfileSlope * planDistance(g, i - 1, j, i + 1, j));
}

// Smooths the surface of every block with BlockLevel 0 and BlockSurfaceFlag 1, not only the block
// that surface_tfs is updating. Each new value enters the work slot at once, so later points use
// it.
void SmoothSurfaceLevels(Model& m) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    const int mode = p.SmoothOption;
    if (mode < 1 || mode > 4) return;
    const int K = p.NoGridLinesK;
    const double c = p.SmoothFactor;
    for (int b = 1; b <= lastBlock(g); ++b) {
        const BlockRecord& r = block(g, b);
        if (r.BlockLevel != 0 || p.BlockSurfaceFlag[static_cast<std::size_t>(b)] != 1) continue;
        const long IF = r.BlockIFirst, IL = r.BlockILast, JF = r.BlockJFirst, JL = r.BlockJLast;
        // A block is skipped unless its first and last points exist at level K + 1.
        if (!g.GridZ.contains(IF - 1, JF - 1, K + 1) || !g.GridZ.contains(IL, JL, K + 1)) continue;
        auto zp = [&](long i, long j) -> double& { return g.GridZ(i, j, K + 1); };
        // The smoothing works on the work slots and copies each new value into the level at once.
        auto set = [&](long i, long j, double v) { zp(i, j) = g.GridZ(i, j, K) = v; };
        for (long i = IF - 1; i <= IL; ++i)
            for (long j = JF - 1; j <= JL; ++j) zp(i, j) = g.GridZ(i, j, K);
        // Modes 3 and 4 smooth only points whose neighbouring columns have cells. Modes 1, 2 and 4
        // also smooth the row edges JF - 1 and JL, and modes 2 and 4 the line edges IF - 1 and IL;
        // the four corner points never change.
        const bool wetOnly = mode >= 3;
        auto wet = [&](long i, long j) { return !wetOnly || hasCells(g, i, j); };
        const bool rowEdges = mode != 3, lineEdges = mode == 2 || mode == 4;
        for (long i = IF; i <= IL - 1; ++i) {
            for (long j = JF; j <= JL - 1; ++j)
                if (wet(i, j) && wet(i + 1, j) && wet(i, j + 1) && wet(i + 1, j + 1))
                    set(i, j, (1 - c) * zp(i, j) + c * 0.25 * (zp(i - 1, j) + zp(i, j - 1) + zp(i + 1, j) + zp(i, j + 1)));
            if (!rowEdges) continue;
            if (wet(i, JF) && wet(i + 1, JF)) set(i, JF - 1, (1 - c) * zp(i, JF - 1) + c * 0.5 * (zp(i - 1, JF - 1) + zp(i + 1, JF - 1)));
            if (wet(i, JL) && wet(i + 1, JL)) set(i, JL, (1 - c) * zp(i, JL) + c * 0.5 * (zp(i - 1, JL) + zp(i + 1, JL)));
        }
        if (!lineEdges) continue;
        for (long j = JF; j <= JL - 1; ++j)
            if (wet(IF, j) && wet(IF, j + 1))
                set(IF - 1, j, (1 - c) * zp(IF - 1, j) + c * 0.5 * (zp(IF - 1, j - 1) + zp(IF - 1, j + 1)));
        for (long j = JF; j <= JL - 1; ++j)
            if (wet(IL, j) && wet(IL, j + 1)) set(IL, j, (1 - c) * zp(IL, j) + c * 0.5 * (zp(IL, j - 1) + zp(IL, j + 1)));
    }
}

void surface_tfs(Model& m, int /*mode: every caller passes 0*/, int block) {
    Grid& g = m.grid;
    m.run.RoutineText.set(" Surface_tfs ");
    if (block < 1 || block > lastBlock(g)) return;
    Tfs w(m, block);
    FlowState& f = m.flow;
    // Index 0 stands for a missing neighbour, so zeroing its velocity keeps such neighbours out of
    // the corner-direction sums.
    f.Cu[0] = 0.0;
    f.Cv[0] = 0.0;
    // In slide-region mode, level K + 1 starts each call as a copy of the block's surface.
    if (m.par.SlideRegionMode > 0)
        for (long i = w.range.i0; i <= w.range.i1; ++i)
            for (long j = w.range.j0; j <= w.range.j1; ++j)
                if (g.GridZ.contains(i, j, w.K + 1)) g.GridZ(i, j, w.K + 1) = g.GridZ(i, j, w.K);
    // The block's corner points must exist at level K + 1, since the profile and smoothing steps
    // read that level.
    if (!g.GridZ.contains(w.range.i0, w.range.j0, w.K + 1) || !g.GridZ.contains(w.range.i1, w.range.j1, w.K + 1)) return;

    w.columnLoop();
    double L1 = -1.0;
    // The time-series level L1 goes on to frictionLevels, which then skips east faces in mode 1.
    w.timeSeriesLevels(L1);
    w.frictionLevels(L1);
    if (m.par.SurfProfileOption > 0 || m.par.SurfProfileFlag > 0) SurfaceLineProfile(m, block);
    if (m.par.SmoothOption > 0) SmoothSurfaceLevels(m);
    writeResults(m, "Written from surface_tfs, before grid update");
    // The outlet floor comes after the profile and smoothing steps, so they cannot undo it.
    w.leastDepthAtOutlet();
    w.slideCoupling();
    w.regenerate();
}

}  // namespace vemto
