#include "flow/steps/added_resistances.h"

#include <algorithm>
#include <cmath>

#include "grid/blocks.h"
#include "model/model.h"

namespace vemto {

void DampDeadEndCells(Model& m, int first, int last) {
    const Grid& g = m.grid;
    for (int c = first; c <= last; ++c)
        if (g.CdampFlag[c] == 1) m.eq.Cap[c] += 1000.0 * g.Cvolume[c];
}

namespace {

// Cap doubled; the source gains the old Cap times the current value, so the current value
// still satisfies the equation.
void doubleCell(EquationSystem& e, int c) {
    e.Cap[c] *= 2.0;
    e.Csource[c] += 0.5 * e.Cf[c] * e.Cap[c];
}

bool thinColumnCell(const Grid& g, int c) {
    return g.Barea[g.Cbedcell[c]] / g.FareaZ[g.Csurfb[c]] > 1.1;
}

}  // namespace

void DoubleDegenerateCells(Model& m, int first, int last) {
    for (int c = first; c <= last; ++c)
        if (m.grid.Ctrekant[c] > 0) doubleCell(m.eq, c);
}

bool DoubleColumnCellsWork(const Model& m) { return m.par.OptionF291b >= 1 && m.par.OptionF291b <= 3; }

void DoubleColumnCells(Model& m) {
    const Grid& g = m.grid;
    const int mode = m.par.OptionF291b;
    if (!DoubleColumnCellsWork(m)) return;
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
        if (!thinColumnCell(g, c)) continue;
        if (mode == 1 && (g.Ccellt[c] != 0 || g.Ccellb[c] != 0)) continue;
        doubleCell(m.eq, c);
        if (mode == 3)
            for (int nb : {g.Ccellw[c], g.Ccells[c], g.Ccelle[c], g.Ccelln[c]})
                if (nb > 0) doubleCell(m.eq, nb);
    }
}

namespace {

// Water depth (top minus bed level) at grid point (i, j); 0 outside the structured grid.
double pointDepth(const Grid& g, int i, int j, int K) {
    if (!g.GridZ.contains(i, j, K) || !g.GridZ.contains(i, j, 1)) return 0.0;
    return g.GridZ(i, j, K) - g.GridZ(i, j, 1);
}

// The loss of the vertical face s between the columns of the bottom cells c and nb, whose two
// corner points together hold the depth h: both columns, walked up side by side to the top of
// the shorter one, get Cap raised in proportion to their velocity normal to the face.
void faceLoss(Model& m, int c, int nb, int s, double h) {
    const Grid& g = m.grid;
    if (c <= 0 || nb <= 0 || s <= 0 || g.Fflagflow[s] != 1) return;
    const double r = 0.5 * std::max(0.0, h) / (g.Ckdist[c] + g.Ckdist[nb]);
    if (!(r < 0.5)) return;
    const double f = 1000.0 * (1.0 - r * r);
    const double nx = g.FbedVecX[s], ny = g.FbedVecY[s];
    const FlowState& v = m.flow;
    double* ap = m.eq.Cap.data();
    for (int a = c, b = nb; a > 0 && b > 0; a = g.Ccellt[a], b = g.Ccellt[b]) {
        ap[a] += f * std::fabs(nx * v.Cu[a] + ny * v.Cv[a]);
        ap[b] += f * std::fabs(nx * v.Cu[b] + ny * v.Cv[b]);
    }
}

}  // namespace

void AddFaceLossAp(Model& m) {
    const Grid& g = m.grid;
    if (g.NoBlocks < 1 || !g.GridZ.allocated()) return;
    const BlockRecord& b = g.Blocks[1];
    const int K = m.par.NoGridLinesK;
    for (int i = b.BlockIFirst; i <= b.BlockILast - 1; ++i)
        for (int j = b.BlockJFirst; j <= b.BlockJLast; ++j) {
            const int c = bottomCell(g, i, j);
            faceLoss(m, c, g.Ccelle[c], g.Csurfe[c], pointDepth(g, i, j, K) + pointDepth(g, i, j - 1, K));
        }
    for (int i = b.BlockIFirst; i <= b.BlockILast; ++i)
        for (int j = b.BlockJFirst; j <= b.BlockJLast - 1; ++j) {
            const int c = bottomCell(g, i, j);
            faceLoss(m, c, g.Ccelln[c], g.Csurfn[c], pointDepth(g, i, j, K) + pointDepth(g, i - 1, j, K));
        }
}

void AddZoneResistance(Model& m) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const FlowState& v = m.flow;
    double* ap = m.eq.Cap.data();
    const int zones = std::min(p.NoResistanceZones, static_cast<int>(p.ResistanceZones.size()) - 1);
    for (int z = 1; z <= zones; ++z) {
        const ResistanceZone& r = p.ResistanceZones[static_cast<std::size_t>(z)];
        for (int i = r.iFirst; i <= r.iLast; ++i)
            for (int j = r.jFirst; j <= r.jLast; ++j) {
                const int bottom = bottomCell(g, i, j);
                if (bottom == 0) continue;
                const double rootArea = std::sqrt(g.Barea[g.Cbedcell[bottom]]);
                for (int c = bottom; c > 0; c = g.Ccellt[c]) {
                    double overlap = std::max(0.0, std::min(g.Czcenter[c] + g.Ckdist[c], r.zHigh) -
                                                       std::max(g.Czcenter[c] - g.Ckdist[c], r.zLow));
                    // Below 0.7 the drag grows with the speed (quadratic law), from 0.7 on it is linear.
                    if (r.coefficient < 0.7) overlap *= std::sqrt(v.Cu[c] * v.Cu[c] + v.Cv[c] * v.Cv[c]);
                    ap[c] += r.coefficient * 1000.0 * rootArea * overlap;
                }
            }
    }
}

void FixApFewNeighbours(Model& m, int first, int last) {
    const Grid& g = m.grid;
    double* ap = m.eq.Cap.data();
    // In cell order and in place: a raised neighbour of lower number is read raised.
    for (int c = first; c <= last; ++c) {
        const int nbs[4] = {g.Ccelle[c], g.Ccellw[c], g.Ccells[c], g.Ccelln[c]};
        const int count = (nbs[0] > 0) + (nbs[1] > 0) + (nbs[2] > 0) + (nbs[3] > 0);
        if (count >= 3) continue;
        double a = ap[c];
        for (int nb : nbs)
            if (nb > 0) a = std::max(a, g.Ckdist[c] * ap[nb] / g.Ckdist[nb]);
        ap[c] = a;
    }
}

void AddBedDiffusionAp(Model& m) {
    const Grid& g = m.grid;
    const BlockRecord* slide = nullptr;
    for (int b = 1; b <= g.NoBlocks && b < static_cast<int>(g.Blocks.size()); ++b)
        if (g.Blocks[static_cast<std::size_t>(b)].BlockSpecial == 1) slide = &g.Blocks[static_cast<std::size_t>(b)];
    if (!slide) return;
    double* ap = m.eq.Cap.data();
    for (int col = slide->BlockFirstBedCell; col <= slide->BlockLastBedCell; ++col) {
        const int c = g.Ccellt[g.Bcellb[col]];
        if (c > 0) ap[c] += g.Farea[g.Csurfb[c]] * m.flow.Cgamma[c] / g.Ckdist[c];
    }
}

}  // namespace vemto
