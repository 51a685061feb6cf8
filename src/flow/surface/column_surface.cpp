/*
 * Computes the hydraulics of each water column and drives the column surface of F 36 = 50.
 * ColumnHydraulics walks each bed cell's column upward through Ccellt to set its depth, Froude
 * number, optional critical level and mean pressure. SurfaceColumnCoefficients uses the side
 * fluxes of each column of block 1 to build Froude-upwinded coefficients and adds the flux into
 * the top cell to Bsurflevel. SurfaceFromCellLevels moves the grid points by the Bsurflevel of the
 * surrounding columns and, unless a transient sediment run defers it, regenerates the grid (and,
 * when enabled, the multigrid levels and results); both of its paths set SurfaceChanged.
 */
#include "flow/surface/column_surface.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "flow/terms/face_fluxes.h"
#include "flow/surface/free_surface.h"
#include "grid/surface_columns.h"
#include "grid/geometry.h"
#include "grid/grid_build.h"
#include "grid/multigrid_levels.h"
#include "grid/water_columns.h"
#include "model/model.h"
#include "runcontrol/run_log.h"

namespace vemto {

namespace {

using columns::bottomCell;
using columns::via;

// Sums over the surfaces s of a side of the cells; surface 0 (a side collapsed to a line) adds 0.
double surfaceValue(const Array1<double>& a, int s) { return s > 0 ? a[s] : 0.0; }

// The grid-point move of F 36 = 50 with its four corner columns: the mean level change, or in mode
// 2 the Froude-weighted one; nothing moves in modes above 2.
void moveGridPoints(Model& m) {
    Grid& g = m.grid;
    const FlowState& f = m.flow;
    const int K = m.par.NoGridLinesK;
    // F58Param[4] picks the mode: below 2 the plain mean, 2 the weighted mean, above 2 no point
    // moves although the corners are still gathered.
    const int mode = static_cast<int>(m.par.F58Param[4]);
    auto level = [&](int c) { return c > 0 ? f.Bsurflevel[g.Cbedcell[c]] : 0.0; };
    for (int b = 1; b <= columns::lastBlock(g); ++b) {
        const BlockRecord& r = columns::block(g, b);
        if (r.BlockLevel != 0) continue;
        // The mode-2 weights read Bfroude, so the hydraulics of this block's bed cells are
        // recomputed first.
        if (mode == 2) ColumnHydraulics(m, r.BlockFirstBedCell, r.BlockLastBedCell);
        // Points start one before the block's first index so the west and south edge points move
        // too; point (i, j) sits between columns (i, j), (i, j+1), (i+1, j+1) and (i+1, j).
        for (long i = r.BlockIFirst - 1; i <= r.BlockILast; ++i)
            for (long j = r.BlockJFirst - 1; j <= r.BlockJLast; ++j) {
                int sw = bottomCell(g, i, j), nw = bottomCell(g, i, j + 1);
                int ne = bottomCell(g, i + 1, j + 1), se = bottomCell(g, i + 1, j);
                if (sw == 0 && nw == 0 && ne == 0 && se == 0) continue;
                // A dry corner borrows a neighbour of an adjacent wet corner, e.g. a missing sw
                // takes the south neighbour of nw, or else the west neighbour of se; a corner
                // still 0 is left out of n.
                if (sw == 0) sw = via(g.Ccells, nw) ? via(g.Ccells, nw) : via(g.Ccellw, se);
                if (nw == 0) nw = via(g.Ccelln, sw) ? via(g.Ccelln, sw) : via(g.Ccellw, ne);
                if (ne == 0) ne = via(g.Ccelle, nw) ? via(g.Ccelle, nw) : via(g.Ccelln, se);
                if (se == 0) se = via(g.Ccelle, sw) ? via(g.Ccelle, sw) : via(g.Ccells, ne);
                const std::array<int, 4> corner{sw, nw, ne, se};
                const int n = static_cast<int>(std::count_if(corner.begin(), corner.end(), [](int c) { return c > 0; }));
                if (mode > 2 || !g.GridZ.contains(i, j, K + 1)) continue;
                double dz = 0.0;
                if (mode < 2) {
                    // Dry corners add 0 and are not counted in n, so levels 0.1, 0.3 and 0.2 with
                    // one dry corner give 0.6 / 3 = 0.2.
                    for (int c : corner) dz += level(c);
                    dz /= n;
                } else {
                    double sum = 0.0, weights = 0.0;
                    for (int c : corner)
                        if (c > 0) {
                            const double w = SurfacePointWeight(m, c, i, j);
                            sum += level(c) * w;
                            weights += w;
                        }
                    // Every column's flow points away from the point (or towards it in
                    // supercritical flow): no column speaks for the point, which stays.
                    if (weights == 0.0) continue;
                    dz = sum / (n * weights);
                }
                g.GridZ(i, j, K) += dz;
                // Level K+1 is kept equal to the moved surface level K.
                g.GridZ(i, j, K + 1) = g.GridZ(i, j, K);
            }
    }
}

}  // namespace

double FroudeUpwindWeight(double F, double Fr) {
    // With F = -10, Fr 0.2 gives 9.5 + 0.5 = 10 and Fr 0.75 gives 9.5 * 0.5 + 0.5 = 5.25, while Fr
    // 1.5 or more leaves only the 0.5 floor; an inflow F = +10 weighs in only above Fr 1.
    double w = Fr > 1.0 ? std::max(0.95 * F, 0.0) : std::max(-0.95 * F, 0.0);
    if (Fr > 0.5 && Fr < 1.0)
        w *= 2.0 - 2.0 * Fr;
    else if (Fr > 1.0 && Fr < 1.5)
        w *= 2.0 * Fr - 2.0;
    return w + 0.05 * std::fabs(F);
}

// Example: time step 2, F = 50 and Barea 10 give 0.001 * 2 * 50 / 10 = 0.01.
double SurfaceTimeSource(const Model& m, int k, double F) { return 0.001 * m.par.TimeStep * F / m.grid.Barea[k]; }

double SurfacePointWeight(const Model& m, int c, long i, long j) {
    const Grid& g = m.grid;
    const double Fr = m.flow.Bfroude[g.Cbedcell[c]];
    const double dx = g.GridX(i, j) - g.Cxcenter[c], dy = g.GridY(i, j) - g.Cycenter[c];
    const double u = m.flow.Cu[c], v = m.flow.Cv[c];
    // For a resting cell the numerator is 0, so cosA is 0 and both weights are 0.5.
    const double cosA = (u * dx + v * dy) / (std::sqrt(dx * dx + dy * dy) * std::sqrt(u * u + v * v + 1e-20));
    const double w0 = 0.5 * (1.0 - cosA), w1 = 0.5 * (1.0 + cosA);
    if (Fr > 1.5) return w1;
    if (Fr < 0.5) return w0;
    // The blend is linear between Fr 0.5 and 1.5; because w0 + w1 = 1, Fr 1 gives 0.5 for every
    // direction.
    return w0 + (Fr - 0.5) * (w1 - w0);
}

void ColumnHydraulics(Model& m, int first, int last) {
    Grid& g = m.grid;
    FlowState& f = m.flow;
    const Parameters& p = m.par;
    const int K = p.NoGridLinesK;
    const bool critical = p.CriticalLevelFlag == 1 && f.Bcritlevel.allocated();
    const bool pressure = (p.SurfPressureOption == 6 || p.SurfPressureOption == 7) && f.Bpressure.allocated();
    // Bed-cell indices are clipped to 1..NoBedCells, and the guard stops the upward walk after
    // NoCells steps.
    for (int k = std::max(first, 1); k <= std::min(last, g.NoBedCells); ++k) {
        const int bottom = g.Bcellb[k];
        double H = 0.0, Q2 = 0.0, P = 0.0;
        int n = 0;
        for (int x = bottom, guard = 0; x > 0 && x <= g.NoCells && guard < g.NoCells; x = g.Ccellt[x], ++guard) {
            H += g.Ckdist[x];
            Q2 += (f.Cu[x] * f.Cu[x] + f.Cv[x] * f.Cv[x]) * g.Ckdist[x];
            P += f.Cpres[x];
            ++n;
        }
        // A bed cell without cells holds no water: depth and Froude number 0.
        if (n == 0 || H <= 0.0) {
            g.Bdepth[k] = 0.0;
            f.Bfroude[k] = 0.0;
            if (pressure) f.Bpressure[k] = 0.0;
            continue;
        }
        // H sums Ckdist, so the depth is 2H and U is the depth-weighted rms speed; two cells with
        // Ckdist 0.5 and speeds 1 and 3 give H = 1, depth 2, U = sqrt(5) ≈ 2.24 and Froude 2.24 /
        // sqrt(19.62) ≈ 0.50.
        const double U = std::sqrt(Q2 / H);
        g.Bdepth[k] = 2.0 * H;
        f.Bfroude[k] = U / std::sqrt(9.81 * 2.0 * H);
        if (critical) {
            const double Uc = U * U / (9.81 * p.CriticalFroude * p.CriticalFroude);
            // zbc is the bottom face level of the column's lowest cell.
            const double zbc = g.Czcenter[bottom] - g.Ckdist[bottom];
            double& crit = f.Bcritlevel[k];
            // In the first iterations the critical level is set outright; later each call moves it
            // 10 % towards the new value.
            const bool early = m.run.Iter < 2;
            if (p.FreeSurfaceOption == 9) {
                crit = early ? zbc + Uc : 0.9 * crit + 0.1 * (zbc + Uc);
            } else if (p.FreeSurfaceOption == 7) {
                if (f.Bfroude[k] < 0.1) {
                    // -10 marks a slow column; the crit < -9 test below makes the next call with
                    // Froude 0.1 or more set the level outright again.
                    crit = -10.0;
                } else {
                    const long i = g.Bi[k], j = g.Bj[k];
                    double hmax = -1e30;
                    for (auto [a, b] : {std::pair{i - 1, j - 1}, {i, j - 1}, {i, j}, {i - 1, j}})
                        if (g.GridZ.contains(a, b, K)) hmax = std::max(hmax, g.GridZ(a, b, K) - g.GridZ(a, b, 1));
                    // hmax is the largest depth among the four corner points present in GridZ.
                    crit = (early || crit < -9.0) ? Uc - hmax : 0.9 * crit + 0.1 * (Uc - hmax);
                }
            }
        }
        // The pressure is the plain mean over the column's cells, not weighted by thickness.
        if (pressure) f.Bpressure[k] = P / n;
    }
}

void SurfaceColumnCoefficients(Model& m) {
    Grid& g = m.grid;
    FlowState& f = m.flow;
    EquationSystem& e = m.eq;
    // Only the cells of block 1 are handled, and among them only bottom cells (Ccellb 0), so there
    // is one row per column.
    if (g.NoBlocks < 1) return;
    const double dt = m.par.TimeStep;
    const bool levels = f.Bsurflevel.allocated();
    if (levels) f.Bsurflevel[0] = 0.0;
    const BlockRecord& r = g.Blocks[1];
    for (int c = std::max(r.BlockFirstCell, 1); c <= std::min(r.BlockLastCell, g.NoCells); ++c) {
        if (g.Ccellb[c] != 0) continue;
        const int k = g.Cbedcell[c];
        double Sw = 0, Se = 0, Ss = 0, Sn = 0, Aw = 0, Ae = 0, As = 0, An = 0, H = 0;
        int top = c;
        for (int x = c, guard = 0; x > 0 && x <= g.NoCells && guard < g.NoCells; x = g.Ccellt[x], ++guard) {
            Sw += surfaceValue(f.Fflux, g.Csurfw[x]), Aw += surfaceValue(g.Farea, g.Csurfw[x]);
            Se += surfaceValue(f.Fflux, g.Csurfe[x]), Ae += surfaceValue(g.Farea, g.Csurfe[x]);
            Ss += surfaceValue(f.Fflux, g.Csurfs[x]), As += surfaceValue(g.Farea, g.Csurfs[x]);
            Sn += surfaceValue(f.Fflux, g.Csurfn[x]), An += surfaceValue(g.Farea, g.Csurfn[x]);
            H += g.Ckdist[x];
            top = x;
        }
        // The flux into the top cell from the cell below it; a column of one cell has none.
        const double Fint = top != c ? surfaceValue(f.Fflux, g.Csurft[g.Ccellb[top]]) : 0.0;
        const double h = 2.0 * H;
        // The net side fluxes over the side areas, scaled by 0.001, give mean velocities along x
        // and y for the Froude number.
        const double ux = 0.001 * (Sw - Se) / (Aw + Ae + 1e-20), vy = 0.001 * (Ss - Sn) / (As + An + 1e-20);
        const double Fr = std::sqrt((ux * ux + vy * vy) / (9.81 * h + 1e-20));
        // West and south fluxes enter unchanged and east and north ones negated, so each weight
        // receives a flux that is positive into the column.
        e.Caw[c] = FroudeUpwindWeight(Sw, Fr);
        e.Cae[c] = FroudeUpwindWeight(-Se, Fr);
        e.Cas[c] = FroudeUpwindWeight(Ss, Fr);
        e.Can[c] = FroudeUpwindWeight(-Sn, Fr);
        // The 1e-80 keeps Cap above zero for a dry, still column; the last term is the storage of
        // the column's bed face over one time step.
        e.Cap[c] = 1e-80 + e.Caw[c] + e.Cae[c] + e.Cas[c] + e.Can[c] +
                   1000.0 * surfaceValue(g.FareaZ, g.Csurfb[c]) * h / (dt + 1e-30);
        // Bsurflevel is added to and not reset here, and only the flux into the top cell from
        // below feeds it.
        if (levels) f.Bsurflevel[k] += SurfaceTimeSource(m, k, Fint);
    }
}

void SurfaceFromCellLevels(Model& m) {
    Grid& g = m.grid;
    FlowState& f = m.flow;
    const Parameters& p = m.par;
    if (f.Bsurflevel.allocated()) moveGridPoints(m);
    if (p.SmoothOption == 1) SmoothSurfaceLevels(m);
    // A transient sediment run without saved old fields only flags the change; the grid is not
    // rebuilt here.
    if (p.TransientSediment != 0 && p.SurfSaveOldFlag != 1) {
        m.it.SurfaceChanged = 1;
        return;
    }
    RegenerateGridUnderSurface(m, g.CellRangeFirst, g.CellRangeLast);
    if (p.MultigridOn > 0 && g.NoBlocks >= 1 && g.NoBlocks < static_cast<int>(g.Blocks.size()) &&
        g.Blocks[static_cast<std::size_t>(g.NoBlocks)].BlockExtra == 0)
        BuildMultigridLevels(m);
    if (p.ResultFromIter != 0 && p.ResultFromIter < m.run.Iter) {
        m.run.ResultCaption.set("Written from surface, after grid update");
        m.it.hooks.WriteResultFiles(m);
    }
    m.it.SurfaceChanged = 1;
}

}  // namespace vemto
