/*
 * Adds the body and surface forces of the momentum equations, and the wind-fixed surface values of
 * k and epsilon, to the Csource and Cap arrays of the equation being assembled. The equation
 * number picks the terms. U (1) and V (2) get Coriolis, surface slope and wind shear. W (3) gets
 * the weight of the water or slide material and of the suspended sediment. k (5) and epsilon (6)
 * get fixed values at the top cells. Every term is added to the existing arrays, so the functions
 * do not reset each other's contributions.
 */
#include "flow/terms/momentum_sources.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "runcontrol/timei.h"

namespace vemto {

void CoriolisSource(Model& m) {
    const Grid& g = m.grid;
    const FlowState& f = m.flow;
    EquationSystem& e = m.eq;
    const int eq = e.iEquation;
    // Only U and V get the Coriolis term; every other equation returns untouched.
    if (eq != 1 && eq != 2) return;
    const double fc = m.par.CoriolisParam, D = m.par.CoriolisParam2;
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
        const double V = g.Cvolume[c];
        // Drag factor D times sqrt(2 V kdist); for example V = 2 and kdist = 0.25 give sqrt(1) =
        // 1, so a = D.
        const double a = D * std::sqrt(2.0 * V * g.Ckdist[c]);
        if (eq == 1) {
            e.Csource[c] += 1000.0 * fc * f.Cv[c] * V;
            e.Cap[c] += a * std::fabs(1000.0 * fc * f.Cv[c] - 1000.0 * f.Cu[c]);
        } else {
            e.Csource[c] -= 1000.0 * fc * f.Cu[c] * V;
            e.Cap[c] += a * std::fabs(1000.0 * fc * f.Cu[c] - 1000.0 * f.Cu[c]);
        }
    }
}

namespace {

// The weight of a column's water on W by F 181 (1, 2 or 3): half weights of the neighbour cells at
// the ends of a column, a quarter-weight blend in the middle with option 3.
void waterWeight(Model& m, int first, int last) {
    const Grid& g = m.grid;
    Array1<double>& src = m.eq.Csource;
    const Array1<double>& V = g.Cvolume;
    const int option = m.par.SlopeForceOption;
    // Options outside 1..3 add no weight at all.
    if (option < 1 || option > 3) return;
    for (int q = first; q <= last; ++q) {
        const int t = g.Ccellt[q], b = g.Ccellb[q];
        if (option == 2) {
            src[q] -= 9810.0 * V[q];
        } else if (t >= 1 && b >= 1) {
            // 2452.5 is a quarter of 9810, so the cell counts twice and each neighbour once; with
            // all volumes 1 this gives 9810, the same as option 1.
            src[q] -= option == 3 ? 2452.5 * (2.0 * V[q] + V[t] + V[b]) : 9810.0 * V[q];
        } else if (b == 0 && t >= 1) {
            src[q] -= 4905.0 * (V[q] + V[t]);
        } else if (t == 0 && b >= 1) {
            src[q] -= 4905.0 * (V[q] + V[b]);
        } else {
            src[q] -= 9810.0 * V[q];
        }
    }
}

// The weight of the slide material on W: block 1 (F 236 = 1) or the groundwater block (2 and
// above), where a top neighbour counts only inside the block.
void slideWeight(Model& m) {
    const Grid& g = m.grid;
    Array1<double>& src = m.eq.Csource;
    const Array1<double>& V = g.Cvolume;
    const int sw = m.par.SlideSwitch;
    if (sw == 1) {
        const int F1 = g.Blocks[1].BlockFirstCell;
        for (int q = F1; q <= g.Blocks[1].BlockLastCell; ++q) {
            const int t = g.Ccellt[q], b = g.Ccellb[q];
            // A top neighbour counts only when its index lies above the block's first cell.
            if (t > F1 && b == 0) {
                src[q] -= 4905.0 * (V[q] + V[t]);
            } else if (t < F1 && b >= 1) {
                src[q] -= 4905.0 * (V[q] + V[b]);
            } else {
                src[q] -= 9810.0 * V[q];
            }
        }
    } else if (sw >= 2 && g.GwGridOn > 0) {
        const int F1 = g.GwFirstCell;
        for (int q = F1; q <= g.GwLastCell; ++q) {
            // Cells with an index up to Bcellb of their bed cell get no weight.
            if (q <= g.Bcellb[g.Cbedcell[q]]) continue;
            const int t = g.Ccellt[q], b = g.Ccellb[q];
            if (t > F1 && b == 0) {
                src[q] -= 4905.0 * (V[q] + V[t]);
            } else if (b >= 1 && t < F1) {
                src[q] -= 4905.0 * (V[q] + V[b]);
            } else if (t >= 1 && b >= 1) {
                // Unlike waterWeight, a cell matching none of these cases gets nothing.
                src[q] -= 9810.0 * V[q];
            }
        }
    }
}

}  // namespace

void SurfaceSlopeSource(Model& m, int eq, int first, int last) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    Array1<double>& src = m.eq.Csource;
    if (p.OptionF135 > 0 && (eq == 1 || eq == 2)) {
        for (int t = first; t <= last; ++t) {
            // Only top cells (no top neighbour) start a column.
            if (g.Ccellt[t] != 0) continue;
            const int s = g.Csurft[t];
            const double nx = g.FbedVecX[s], ny = g.FbedVecY[s], nz = g.FdistZ[s];
            // The slope force is split by nx/(nx+ny); the 1e-20 keeps the denominator nonzero when
            // nx + ny is 0.
            const double gf = 9810.0 * nz * (eq == 1 ? nx : ny) / (1e-20 + nx + ny);
            // Walks down the Ccellb links until 0, adding the force to each cell in proportion to
            // its volume.
            for (int q = t; q >= 1; q = g.Ccellb[q]) src[q] += gf * g.Cvolume[q];
        }
    }
    // With a slide on, the water weight is never added; slideWeight tests m.eq.iEquation, not eq,
    // and covers its whole block whatever first..last is.
    if (p.SlideSwitch != 0) {
        if (m.eq.iEquation == 3) slideWeight(m);
    } else if (eq == 3) {
        waterWeight(m, first, last);
    }
}

void BuoyancySource(Model& m) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const double factor = p.SedDensity * 9810.0 * p.BuoyancyCoeff;
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c)
        m.eq.Csource[c] -= factor * g.Cvolume[c] * m.sed.Cconc(0, c);
}

double WindDrag(int formula, double c) {
    switch (formula) {
        case 0: {
            // Above 5.6 the drag grows; for example c = 11.2 gives r = 0.5 and 125.44 × 1.475 =
            // 185.02.
            if (c <= 5.6) return c * c;
            const double r = 1.0 - 5.6 / c;
            return c * c * (1.0 + 1.9 * r * r);
        }
        case 1: return 1.1 * c * c;
        case 2:
            // For example c = 4 falls in the middle range: 0.5 × 32 = 16.
            if (c < 1.0) return 1.25 * std::pow(c, 1.5);
            if (c < 15.0) return 0.5 * std::pow(c, 2.5);
            return 2.6 * c * c;
        // An unknown formula number returns the speed itself.
        default: return c;
    }
}

void WindSource(Model& m, int eq) {
    if (eq == 3) return;
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const BoundaryState& bc = m.bc;
    EquationSystem& e = m.eq;
    double c = p.WindSpeed, dx = p.WindDirX, dy = p.WindDirY;
    if (bc.NoTimei == 1) {
        // One row has no interval to interpolate in: its own wind holds.
        c = bc.TimeiWind(0, 0), dx = bc.TimeiWind(0, 1), dy = bc.TimeiWind(0, 2);
    } else if (bc.NoTimei > 1) {
        // The wind is blended between rows r-1 and r: weight w for row r-1 and 1 - w for row r,
        // applied to the speed and both direction components.
        const TimeiWeight tw = timeiWeight(bc, m.run.SimTime);
        const int r = tw.row;
        const double w = tw.weight;
        auto at = [&](int k) { return w * bc.TimeiWind(r - 1, k) + (1.0 - w) * bc.TimeiWind(r, k); };
        c = at(0), dx = at(1), dy = at(2);
    }
    const double cd = WindDrag(p.WindDragFormula, c);
    const double ks = 1.99998e-6 * cd;
    for (int q = g.CellRangeFirst; q <= g.CellRangeLast; ++q) {
        // Only surface cells feel the wind, over the area of their top surface.
        if (g.Ccellt[q] != 0) continue;
        const double A = g.Farea[g.Csurft[q]];
        switch (eq) {
            case 1: e.Csource[q] += dx * 0.0012 * cd * A; break;
            case 2: e.Csource[q] += dy * 0.0012 * cd * A; break;
            case 5:
                // The 1e30 in Cap outweighs every other term, fixing k at the Csource/Cap ratio:
                // 1.99998e24 cd / 1e30 = ks.
                e.Cap[q] += 1e30;
                e.Csource[q] += 1.99998e24 * cd;
                break;
            case 6:
                e.Cap[q] += 1e30;
                e.Csource[q] += 1e30 * 0.4107925 * std::pow(ks, 1.5) / (1e-20 + g.Ckdist[q]);
                break;
            default: break;
        }
    }
}

}  // namespace vemto
