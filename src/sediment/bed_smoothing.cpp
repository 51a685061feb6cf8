/*
 * Changes grid-point bed levels GridZ(i, j, 1) in place with a smoothing rule chosen by
 * BedSmoothMode, and adjusts levels at outflow edges by OutflowBedOption. Each rule walks only
 * blocks with BlockExtra 0, BlockLevel 0 and the bed active. Levels and Bmove are updated during
 * the sweep, so later points see earlier changes and the sweep order affects the result. Modes 6,
 * 9 and 10 also add their level changes to GridPointFields layer 1 where it exists. The
 * fixed-boundary options reset levels to layer 0.
 */
#include "sediment/bed_smoothing.h"

#include <algorithm>
#include <cmath>

#include "grid/blocks.h"
#include "model/model.h"
#include "sediment/bed_formulas.h"

namespace vemto {

namespace {

bool activeBlock(const BlockRecord& r) { return r.BlockExtra == 0 && r.BlockLevel == 0 && r.BlockBedActive == 1; }

template <class F>
void forActiveBlocks(const Grid& g, F&& f) {
    for (int blk = 1; blk <= g.NoBlocks; ++blk) {
        const BlockRecord& r = g.Blocks[static_cast<std::size_t>(blk)];
        if (activeBlock(r)) f(r);
    }
}

// Bed level of grid point (i, j).
double& level(Grid& g, int i, int j) { return g.GridZ(i, j, 1); }

void addToField1(Grid& g, int i, int j, double dz) {
    if (g.GridPointFields.contains(1, i, j)) g.GridPointFields(1, i, j) += dz;
}

double speed(const Model& m, int c) {
    const FlowState& f = m.flow;
    // The vertical velocity counts only when Cw is allocated.
    const double w = f.Cw.allocated() ? f.Cw[c] : 0.0;
    return std::sqrt(f.Cu[c] * f.Cu[c] + f.Cv[c] * f.Cv[c] + w * w);
}

// Half the depth of the column of bottom cell c: the sum of the half heights of its cells.
double halfDepth(const Grid& g, int c) {
    double h = 0.0;
    for (int k = c; k > 0; k = g.Ccellt[k]) h += g.Ckdist[k];
    return h;
}

double conc0(const Model& m, int c) { return m.sed.Cconc.contains(0, c) ? m.sed.Cconc(0, c) : 0.0; }

// Plan area of the bottom cells of the four columns around grid point (i, j).
double areaAround(const Grid& g, int i, int j) {
    double a = 0.0;
    for (int di = 0; di <= 1; ++di)
        for (int dj = 0; dj <= 1; ++dj) {
            const int c = bottomCell(g, i + di, j + dj);
            if (c > 0) a += g.Careaz[c];
        }
    return a;
}

// The exchange time of mode 1 for the column of bottom cell c.
double exchangeTime(const Model& m, int c) {
    const Grid& g = m.grid;
    const int b = g.Cbedcell[c];
    const double H = halfDepth(g, c);
    // The 1e-10 keeps the time finite when there is no flow or concentration; such a column gets a
    // very long time and hardly exchanges.
    return m.bed.BbedFormHeight[b] * 3.65 * 2.0 * H /
           (2.0 * g.Ckdist[c] * speed(m, c) * m.par.BedSolidFraction * conc0(m, c) + 1e-10);
}

// The transport term of mode 3 for the column of bottom cell c.
double formTransport(const Model& m, int c) {
    const Grid& g = m.grid;
    const int b = g.Cbedcell[c];
    const double H = halfDepth(g, c);
    return m.bed.BbedFormHeight[b] * 4.0 * g.Ckdist[c] * speed(m, c) * m.par.TimeStep * conc0(m, c) /
           (g.Farea[g.Csurfb[c]] * 7.3 * m.par.BedSolidFraction * 2.0 * H + 1e-20);
}

// Modes 1 and 3: the exchange between the points a and b of the edge shared by the columns of
// bottom cells c1 and c2, shared by the areas around the points so that the volume stays.
void exchange(Model& m, int mode, int c1, int c2, int ia, int ja, int ib, int jb) {
    Grid& g = m.grid;
    const double F = m.par.SlideRheologyCoef, dt = m.par.TimeStep;
    const double za = level(g, ia, ja), zb = level(g, ib, jb);
    double flux;
    if (mode == 1) {
        // Mode 1 uses the mean exchange time of both columns, at least 20 time steps, so one step
        // moves at most F / 20 of the level difference.
        const double T = std::max(0.5 * (exchangeTime(m, c1) + exchangeTime(m, c2)), 20.0 * dt);
        flux = (za - zb) * F * dt / T;
    } else {
        flux = F * 0.5 * (za - zb) * (formTransport(m, c1) + formTransport(m, c2));
    }
    const double aHi = areaAround(g, ia, ja), aLo = areaAround(g, ib, jb);
    // Point a falls by flux·(1 − w) and point b rises by flux·w, so both volumes equal
    // flux·aHi·aLo / (aLo + aHi). Example: aHi = 2, aLo = 1 gives a falling flux/3 and b rising 2
    // flux/3. The flux takes the sign of za - zb, so material moves from the higher point to the
    // lower.
    const double w = aHi / (aLo + aHi);
    level(g, ia, ja) -= flux * (1.0 - w);
    level(g, ib, jb) += flux * w;
}

void bedForms(Model& m, int mode) {
    Grid& g = m.grid;
    forActiveBlocks(g, [&](const BlockRecord& r) {
        // The edge between columns (i, j) and (i + 1, j) has end points (i, j) and (i, j - 1); the
        // edge between (i, j) and (i, j + 1) ends at (i, j) and (i - 1, j).
        for (int i = r.BlockIFirst; i <= r.BlockILast - 1; ++i)
            for (int j = r.BlockJFirst; j <= r.BlockJLast; ++j) {
                const int c1 = bottomCell(g, i, j), c2 = bottomCell(g, i + 1, j);
                if (c1 > 0 && c2 > 0) exchange(m, mode, c1, c2, i, j, i, j - 1);
            }
        for (int i = r.BlockIFirst; i <= r.BlockILast; ++i)
            for (int j = r.BlockJFirst; j <= r.BlockJLast - 1; ++j) {
                const int c1 = bottomCell(g, i, j), c2 = bottomCell(g, i, j + 1);
                if (c1 > 0 && c2 > 0) exchange(m, mode, c1, c2, i, j, i - 1, j);
            }
    });
}

double columnMove(const Model& m, int i, int j) {
    const int c = bottomCell(m.grid, i, j);
    // Bmove of the column's bed cell, or 0 where there is no bottom cell.
    return c > 0 ? m.bed.Bmove[m.grid.Cbedcell[c]] : 0.0;
}

void smoothColumnChange(Model& m, int i, int j) {
    const Grid& g = m.grid;
    const int c = bottomCell(g, i, j);
    if (c <= 0) return;
    const int b = g.Cbedcell[c];
    // A column with no cell on its bed cell, or with a change of 1e-12 or less, is skipped, so
    // smoothing never makes a change where there was none.
    if (g.Bcellb[b] <= 0 || std::fabs(m.bed.Bmove[b]) <= 1e-12) return;
    // Example: F = 1 and four neighbours each moving 0.01 add 0.125 · 0.04 = 0.005.
    m.bed.Bmove[b] += m.par.SlideRheologyCoef * 0.125 *
                      (columnMove(m, i + 1, j) + columnMove(m, i - 1, j) + columnMove(m, i, j + 1) +
                       columnMove(m, i, j - 1));
}

void columnChanges(Model& m) {
    forActiveBlocks(m.grid, [&](const BlockRecord& r) {
        for (int i = r.BlockIFirst; i <= r.BlockILast; ++i)
            for (int j = r.BlockJFirst; j <= r.BlockJLast; ++j) smoothColumnChange(m, i, j);
        // Each update reads neighbours already updated in the same sweep, so the reversed second
        // sweep lets changes spread the other way too.
        for (int i = r.BlockILast; i >= r.BlockIFirst; --i)
            for (int j = r.BlockJLast; j >= r.BlockJFirst; --j) smoothColumnChange(m, i, j);
    });
}

void downSlope(Model& m) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    forActiveBlocks(g, [&](const BlockRecord& r) {
        for (int i = r.BlockIFirst; i <= r.BlockILast; ++i)
            for (int j = r.BlockJFirst; j <= r.BlockJLast; ++j) {
                const int c = bottomCell(g, i, j);
                if (c <= 0) continue;
                const double k = m.flow.Ckinen[c];
                if (k <= 0.0) continue;  // no transport where the bottom cell has no turbulence
                const int sb = g.Csurfb[c];
                const double tilt = std::sqrt(std::max(0.0, 1.0 - g.FdistZ[sb] * g.FdistZ[sb]));
                double S = 0.0;
                for (int s = 1; s <= p.NoSizes; ++s)
                    S += 0.6 /
                         std::sqrt(300.0 * k /
                                   (p.SedDiameter[s] * std::fabs(p.ShieldsCrit) * 9810.0 * (p.SedDensity - 1.0))) *
                         tilt * m.sed.Cconc(s, c);
                const int b = g.Cbedcell[c];
                // The move is limited to the thickness of the active layer of the column's bed
                // cell.
                const double q = std::min(p.TimeStep * 2.0 * speed(m, c) * g.Ckdist[c] * S / p.BedSolidFraction,
                                          m.bed.BSedDistrib(1, 0, b));
                // Each corner changes by q times the cosine between the bed vector and the
                // direction from the column centre to that corner. Corners on the side the bed
                // vector points to rise, and those opposite fall.
                for (auto [pi, pj] : {std::pair{i, j}, {i, j - 1}, {i - 1, j - 1}, {i - 1, j}}) {
                    const double dz = q * CosAngle2D(g.FbedVecX[sb], g.FbedVecY[sb], g.GridX(pi, pj) - g.Cxcenter[c],
                                                     g.GridY(pi, pj) - g.Cycenter[c]);
                    level(g, pi, pj) += dz;
                    addToField1(g, pi, pj, dz);
                }
            }
    });
}

// Modes 9 and 10: a point above its four neighbours is lowered toward their mean; mode 9 only
// where each neighbour is below the point beyond it (a point beyond the block sets no condition).
void peaks(Model& m, bool spikesOnly) {
    Grid& g = m.grid;
    const double F = m.par.SlideRheologyCoef;
    forActiveBlocks(g, [&](const BlockRecord& r) {
        // A block's grid points run from BlockIFirst - 1 to BlockILast. A point beyond the
        // neighbour that lies outside this range counts as higher.
        const int iLo = r.BlockIFirst - 1, iHi = r.BlockILast, jLo = r.BlockJFirst - 1, jHi = r.BlockJLast;
        auto below = [&](int i, int j, int bi, int bj) {
            if (bi < iLo || bi > iHi || bj < jLo || bj > jHi) return true;
            return level(g, i, j) < level(g, bi, bj);
        };
        // Only interior points are treated, and only where all four surrounding columns exist.
        for (int i = r.BlockIFirst + 1; i <= r.BlockILast - 1; ++i)
            for (int j = r.BlockJFirst + 1; j <= r.BlockJLast - 1; ++j) {
                if (bottomCell(g, i, j) <= 0 || bottomCell(g, i + 1, j) <= 0 || bottomCell(g, i, j + 1) <= 0 ||
                    bottomCell(g, i + 1, j + 1) <= 0)
                    continue;
                const double z = level(g, i, j);
                const std::pair<int, int> nb[4] = {{i + 1, j}, {i - 1, j}, {i, j + 1}, {i, j - 1}};
                const std::pair<int, int> beyond[4] = {{i + 2, j}, {i - 2, j}, {i, j + 2}, {i, j - 2}};
                bool peak = true;
                double mean = 0.0;
                for (int q = 0; q < 4; ++q) {
                    const auto [ni, nj] = nb[q];
                    mean += 0.25 * level(g, ni, nj);
                    if (!(z > level(g, ni, nj))) peak = false;
                    if (spikesOnly && !below(ni, nj, beyond[q].first, beyond[q].second)) peak = false;
                }
                if (!peak) continue;
                // The point drops by d and each neighbour rises by d/4, so the sum of the levels
                // stays the same. Example: z = 1, neighbours 0.6, F = 0.5 give d = 0.2, z = 0.8
                // and neighbours 0.65.
                const double d = F * (z - mean);
                level(g, i, j) -= d;
                addToField1(g, i, j, -d);
                for (const auto& [ni, nj] : nb) {
                    level(g, ni, nj) += 0.25 * d;
                    addToField1(g, ni, nj, 0.25 * d);
                }
            }
    });
}

// The corners (i, j) pairs of the open side of column (i, j): 0 east, 1 west, 2 south, 3 north.
std::array<std::pair<int, int>, 2> sideCorners(int side, int i, int j) {
    switch (side) {
        case 0: return {{{i, j}, {i, j - 1}}};
        case 1: return {{{i - 1, j}, {i - 1, j - 1}}};
        case 2: return {{{i - 1, j - 1}, {i, j - 1}}};
        default: return {{{i, j}, {i - 1, j}}};
    }
}

// Layer 0 of GridPointFields where present; otherwise the current level, so pinning changes
// nothing.
double field0(const Grid& g, int i, int j) {
    return g.GridPointFields.contains(0, i, j) ? g.GridPointFields(0, i, j) : g.GridZ(i, j, 1);
}

void outflowDepth(Model& m, const BlockRecord& r) {
    Grid& g = m.grid;
    const int K = m.par.NoGridLinesK;
    for (int i = r.BlockIFirst; i <= r.BlockILast; ++i)
        for (int j = r.BlockJFirst; j <= r.BlockJLast; ++j) {
            // Only block-edge columns with outflow (discharge below -1e-10) and exactly one
            // missing neighbour are treated; the missing side is taken as the open one.
            if (i != r.BlockIFirst && i != r.BlockILast && j != r.BlockJFirst && j != r.BlockJLast) continue;
            const int c = bottomCell(g, i, j);
            if (c <= 0) continue;
            const int b = g.Cbedcell[c];
            if (!(m.bed.BInflowDischarge[b] < -1e-10)) continue;
            const double H = 2.0 * halfDepth(g, c);
            const int nb[4] = {g.Ccelle[c], g.Ccellw[c], g.Ccells[c], g.Ccelln[c]};
            int open = -1, count = 0;
            for (int q = 0; q < 4; ++q)
                if (nb[q] == 0) {
                    open = q;
                    ++count;
                }
            if (count != 1) continue;
            for (auto [pi, pj] : sideCorners(open, i, j)) {
                // d is the vertical extent at the corner (top grid level minus bed) less the full
                // column depth. A negative d lowers the bed by |d| and adds that as mass to
                // BedOutflowMoveDefect.
                const double d = (g.GridZ(pi, pj, K) - g.GridZ(pi, pj, 1)) - H;
                if (d >= 0.0) continue;
                g.GridZ(pi, pj, 1) -= std::fabs(d);
                m.bed.BedOutflowMoveDefect +=
                    m.par.SedDensity * 250.0 * m.par.BedSolidFraction * g.Barea[b] * std::fabs(d);
            }
        }
}

void fixedBoundary(Model& m, const BlockRecord& r, bool outflowOnly) {
    Grid& g = m.grid;
    for (int i = r.BlockIFirst; i <= r.BlockILast; ++i)
        for (int j = r.BlockJFirst; j <= r.BlockJLast; ++j) {
            const int c = bottomCell(g, i, j);
            if (c <= 0) continue;
            const double q = m.bed.BInflowDischarge[g.Cbedcell[c]];
            auto pin = [&](int side) {
                for (auto [pi, pj] : sideCorners(side, i, j)) g.GridZ(pi, pj, 1) = field0(g, pi, pj);
            };
            if (outflowOnly) {
                // Option 3 pins the east and west sides of every outflow column, wherever it lies
                // in the block.
                if (q < -1e-10)
                    for (int side : {0, 1}) pin(side);
                continue;
            }
            if (std::fabs(q) <= 1e-10) continue;
            // Option 2 pins a side of a column with nonzero discharge when that side is on the
            // block edge, has no neighbour outside and has one inside.
            if (i == r.BlockILast && g.Ccelle[c] == 0 && g.Ccellw[c] > 0) pin(0);
            if (i == r.BlockIFirst && g.Ccellw[c] == 0 && g.Ccelle[c] > 0) pin(1);
            if (j == r.BlockJFirst && g.Ccells[c] == 0 && g.Ccelln[c] > 0) pin(2);
            if (j == r.BlockJLast && g.Ccelln[c] == 0 && g.Ccells[c] > 0) pin(3);
        }
}

}  // namespace

void SmoothBedLevels(Model& m) {
    const int mode = m.par.BedSmoothMode;
    // In mode 5, columnMove reads Bmove[Cbedcell[c]], so clearing Bmove[0] makes a column with
    // bed-cell index 0 add nothing.
    if (mode == 5 || mode == 6 || mode >= 9) m.bed.Bmove[0] = 0.0;
    switch (mode) {
        case 1:
        case 3: bedForms(m, mode); break;
        case 5: columnChanges(m); break;
        case 6: downSlope(m); break;
        case 9: peaks(m, true); break;
        case 10: peaks(m, false); break;
        // Any other mode leaves the levels unchanged.
        default: break;
    }
}

// Option 1 deepens outflow edges, option 2 pins the boundary sides of columns with discharge, and
// option 3 pins outflow columns; any other value does nothing.
void AdjustOutflowBedLevels(Model& m) {
    const int mode = m.par.OutflowBedOption;
    forActiveBlocks(m.grid, [&](const BlockRecord& r) {
        if (mode == 1) outflowDepth(m, r);
        else if (mode == 2) fixedBoundary(m, r, false);
        else if (mode == 3) fixedBoundary(m, r, true);
    });
}

}  // namespace vemto
