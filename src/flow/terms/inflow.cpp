#include "flow/terms/inflow.h"

#include <algorithm>
#include <cmath>

#include "flow/terms/group_discharges.h"
#include "grid/cell_index.h"
#include "model/model.h"
#include "runcontrol/group_faces.h"
#include "runcontrol/run_log.h"
#include "runcontrol/timei.h"

namespace vemto {

namespace {

// Cgroup[cell] = value, the cell recorded for the clearing of the next call.
void markCell(BoundaryState& bc, int cell, int value) {
    bc.Cgroup[cell] = value;
    bc.CgroupMarked.push_back(cell);
}

void markOutflow(Model& m, int g) {
    const DischargeGroup& d = groupOf(m.bc, g);
    for (int n = 0; n < faceCount(d); ++n) markCell(m.bc, faceCellUnchecked(m.grid, faceAt(d, n)), -g);
}

// Cgroup = 0 in cells 1..NoCells. Only the cells of the groups' faces (marked by the group search
// after a grid change and by the fast boundary marks) and the cells the last call marked (on
// coarse levels the faces' parents) can hold a mark, so those alone are cleared once the last
// call was on the same cell count; otherwise, as on the first call, every cell.
void clearMarks(Model& m) {
    const Grid& g = m.grid;
    BoundaryState& bc = m.bc;
    const int cells = g.NoCells;
    if (bc.CgroupMarkedCells != cells || cells <= 0) {
        for (int c = 1; c <= cells; ++c) bc.Cgroup[c] = 0;
    } else {
        for (int c : bc.CgroupMarked)
            if (c >= 1 && c <= cells) bc.Cgroup[c] = 0;
        for (int gr = 1; gr <= 9; ++gr) {
            const DischargeGroup& d = groupOf(bc, gr);
            for (int n = 0; n < faceCount(d); ++n) {
                const int c = faceCellUnchecked(g, faceAt(d, n));
                if (c >= 1 && c <= cells) bc.Cgroup[c] = 0;
            }
        }
    }
    bc.CgroupMarked.clear();
    bc.CgroupMarkedCells = cells;
}

// Outflow groups take their discharge from the water balance by F 287.
void waterBalance(Model& m) {
    const Parameters& p = m.par;
    const int type = p.VolumeBalanceType;
    if (type < 2 || type > 7) return;
    for (int g = 1; g <= 9; ++g) {
        const DischargeGroup& d = groupOf(m.bc, g);
        if (d.DgNoFaces <= 0 || d.DgInflow != 0) continue;
        double& Q = m.bc.DischargeNow[static_cast<std::size_t>(g)];
        const double B = BalanceDischarge(m, g);
        switch (type) {
            case 2: Q = B; break;
            case 3:
            case 7: Q = std::max(Q, B); break;
            case 4: Q = std::min(Q, B); break;
            default:
                // The balance value bounded by the given discharge times the two factors.
                Q = std::clamp(B, p.VolumeBalanceParam1 * Q, std::max(p.VolumeBalanceParam1 * Q, p.VolumeBalanceParam2 * Q));
                break;
        }
    }
}

// True when an inflow group with a positive discharge has no area to spread it over: it is left out of
// the inflow for this step, with a log line.
bool withoutArea(Model& m, int g, double Q) {
    const DischargeGroup& d = groupOf(m.bc, g);
    if (d.DgInflow != 1 || !(Q > 0.0) || (d.DgNoFaces > 0 && d.GroupArea > 0.0)) return false;
    logf(m, "Discharge group %d has a discharge of %lf l/s but no inflow area: left out of the inflow\n", g, Q);
    return true;
}

// Cap += m A at the cell of a face and Cgroup = g; the source term is added by the caller.
void inflowTerm(Model& m, int cell, int g, double flux) {
    m.eq.Cap[cell] += flux;
    markCell(m.bc, cell, g);
}

// The source of the uniform and logarithmic profiles at a face: m u n A for U and V, m k A and
// m epsilon A for k and epsilon.
double profileSource(const Model& m, const DischargeGroup& d, int s, double mflux, double u) {
    const Grid& g = m.grid;
    const double A = g.Farea[s];
    switch (m.eq.iEquation) {
        case 1: return mflux * u * g.FbedVecX[s] * g.Fsign[s] * A;
        case 2: return mflux * u * g.FbedVecY[s] * g.Fsign[s] * A;
        case 5: return mflux * d.GroupKinen * A;
        case 6: return mflux * d.GroupEpsilon * A;
        default: return 0.0;
    }
}

// The cyclic profile averaged over the outflow end (the last i line) of block 1, by
// level counted upward from the bed cell (1 = bed cell), the level of the inflow faces.
void averageOutflowProfile(Model& m) {
    Grid& g = m.grid;
    BoundaryState& bc = m.bc;
    const FlowState& f = m.flow;
    const std::size_t levels = static_cast<std::size_t>(std::max(m.par.NoGridLinesK, 0)) + 2;
    for (auto* t : {&bc.CyclicU, &bc.CyclicK, &bc.CyclicEps}) {
        if (t->size() < levels) t->resize(levels);
        std::fill(t->begin(), t->begin() + static_cast<long>(levels), 0.0);
    }
    const BlockRecord& b = g.Blocks[1];
    const int i = b.BlockILast;
    for (int j = b.BlockJFirst; j <= b.BlockJLast; ++j) {
        if (!g.GridZ.contains(i, j, 0)) continue;
        const int bed = static_cast<int>(g.GridZ(i, j, 0));
        if (bed < 1 || bed > g.NoCells) continue;
        std::size_t level = 1;
        for (int c = bed; c >= 1 && level < levels; c = g.Ccellt[c], ++level) {
            bc.CyclicU[level] += f.Cu[c];
            bc.CyclicK[level] += f.Ckinen[c];
            bc.CyclicEps[level] += f.Cepsilon[c];
        }
    }
    const double w = 1.0 / (b.BlockJLast - b.BlockJFirst + 1);
    for (std::size_t n = 1; n < levels; ++n) {
        bc.CyclicU[n] *= w;
        bc.CyclicK[n] *= w;
        bc.CyclicEps[n] *= w;
    }
    logf(m, "Cyclic values, stime = %lf\n", m.run.SimTime);
    for (std::size_t n = 1; n < levels; ++n)
        logf(m, "U, K, E (%d) = %lf %lf %lf\n", static_cast<int>(n), bc.CyclicU[n], bc.CyclicK[n], bc.CyclicEps[n]);
}

// The cyclic profile at the inflow groups. A group with a negative discharge is
// treated as outflow: its flux would make a negative coefficient.
void imposeCyclic(Model& m) {
    const Grid& g = m.grid;
    BoundaryState& bc = m.bc;
    for (int gr = 1; gr <= 9; ++gr) {
        const DischargeGroup& d = groupOf(m.bc, gr);
        if (d.DgNoFaces <= 0) continue;
        if (d.DgInflow == 0 || (d.DgInflow == 1 && d.GroupQ < 0.0)) {
            markOutflow(m, gr);
            continue;
        }
        if (d.DgInflow != 1 || withoutArea(m, gr, d.GroupQ)) continue;
        const double mflux = d.GroupQ / (d.GroupArea + 1e-30);
        for (int n = 0; n < faceCount(d); ++n) {
            const int s = faceAt(d, n), cell = faceCellUnchecked(g, s);
            const double A = g.Farea[s];
            const std::size_t L = static_cast<std::size_t>(std::max(levelAt(d, n), 0));
            auto value = [&](const std::vector<double>& t) { return L < t.size() ? t[L] : 0.0; };
            inflowTerm(m, cell, gr, mflux * A);
            switch (m.eq.iEquation) {
                case 1: m.eq.Csource[cell] += mflux * g.FbedVecX[s] * g.Fsign[s] * A * value(bc.CyclicU); break;
                case 5: m.eq.Csource[cell] += mflux * A * value(bc.CyclicK); break;
                case 6: m.eq.Csource[cell] += mflux * A * value(bc.CyclicEps); break;
                default: break;
            }
        }
    }
}

// The "inflow" table profile: group 1 takes its values per column and level from the table.
void imposeTable(Model& m) {
    const Grid& g = m.grid;
    BoundaryState& bc = m.bc;
    forEachGroup(m.bc, [&](int gr, const DischargeGroup& d) {
        if (d.DgNoFaces > 0 && (d.DgInflow == 0 || bc.DischargeNow[static_cast<std::size_t>(gr)] < 0.0))
            markOutflow(m, gr);
    });
    const DischargeGroup& d = groupOf(m.bc, 1);
    if (d.DgNoFaces <= 0 || d.DgInflow != 1 || !(bc.DischargeNow[1] > 0.0) || withoutArea(m, 1, bc.DischargeNow[1]))
        return;
    const double mflux = d.GroupQ / (d.GroupArea + 1e-30);
    const int maxI = std::min(bc.InflowMaxI, kInflowIndexes - 1);
    const int maxK = std::min(bc.InflowMaxK, kInflowLevels - 1);
    int i = 1;
    for (int n = 0; n < faceCount(d); ++n) {
        const int s = faceAt(d, n), cell = faceCellUnchecked(g, s);
        if (g.Ccellt[cell] == 0) ++i;
        if (i > maxI) break;
        inflowTerm(m, cell, 1, mflux * g.Farea[s]);
        const int k = levelAt(d, n) + 1;
        if (k < 0 || k > maxK) continue;
        const std::size_t I = static_cast<std::size_t>(i), K = static_cast<std::size_t>(k);
        switch (m.eq.iEquation) {
            case 1: m.eq.Csource[cell] += mflux * g.FareaX[s] * g.Fsign[s] * bc.InflowU[I][K]; break;
            case 2: m.eq.Csource[cell] += mflux * g.FareaY[s] * g.Fsign[s] * bc.InflowV[I][K]; break;
            case 5: m.eq.Csource[cell] += mflux * g.Farea[s] * bc.InflowK[I][K]; break;
            case 6: m.eq.Csource[cell] += mflux * g.Farea[s] * bc.InflowEps[I][K]; break;
            default: break;
        }
    }
}

// The cell that receives the terms of a face: the face's cell, on a coarse level its parent
// `up` levels coarser.
int receivingCell(const Model& m, int s, int up) {
    const Grid& g = m.grid;
    int c = faceCellUnchecked(g, s);
    if (!g.CmgCell.allocated()) return c;
    for (int l = 0; l < up && c >= 1; ++l) c = g.CmgCell(c, 0);
    return c;
}

// The uniform profile, on the grid or on a coarse level `up` levels above the grid's.
void imposeUniform(Model& m, int up, bool noMomentum) {
    BoundaryState& bc = m.bc;
    const Grid& g = m.grid;
    for (int gr = 1; gr <= 9; ++gr) {
        const DischargeGroup& d = groupOf(m.bc, gr);
        if (d.DgNoFaces <= 0) {
            withoutArea(m, gr, bc.DischargeNow[static_cast<std::size_t>(gr)]);
            continue;
        }
        const double Q = bc.DischargeNow[static_cast<std::size_t>(gr)];
        if (d.DgInflow == 0 || Q < 0.0) {
            for (int n = 0; n < faceCount(d); ++n) markCell(bc, receivingCell(m, faceAt(d, n), up), -gr);
            continue;
        }
        if (d.DgInflow != 1 || !(Q > 0.0) || withoutArea(m, gr, Q)) continue;
        const double mflux = Q / (d.GroupArea + 1e-30);
        const double u = noMomentum ? 0.0 : 0.001 * mflux;
        for (int n = 0; n < faceCount(d); ++n) {
            const int s = faceAt(d, n), cell = receivingCell(m, s, up);
            if (cell < 1) continue;
            inflowTerm(m, cell, gr, mflux * g.Farea[s]);
            m.eq.Csource[cell] += profileSource(m, d, s, mflux, u);
        }
    }
}

// The mass flux of the uniform profile of inflow group gr and its velocity, or false when the
// group adds no terms (an outflow group, no discharge, no faces or no area).
bool uniformFlux(const Model& m, int gr, double& mflux, double& u) {
    const DischargeGroup& d = groupOf(m.bc, gr);
    const double Q = m.bc.DischargeNow[static_cast<std::size_t>(gr)];
    if (d.DgNoFaces <= 0 || d.DgInflow != 1 || !(Q > 0.0) || !(d.GroupArea > 0.0)) return false;
    mflux = Q / (d.GroupArea + 1e-30);
    u = m.par.OptionF366 == 1 ? 0.0 : 0.001 * mflux;
    return true;
}

// The logarithmic profile of F 202 over the depth; a group none of whose faces lies at a bed
// cell has no bed level and takes the uniform profile.
void imposeLogarithmic(Model& m) {
    BoundaryState& bc = m.bc;
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const double ks = p.LogInflowRoughness;
    for (int gr = 1; gr <= 9; ++gr) {
        const DischargeGroup& d = groupOf(m.bc, gr);
        if (d.DgNoFaces <= 0) continue;
        const double Q = bc.DischargeNow[static_cast<std::size_t>(gr)];
        if (d.DgInflow == 0 || Q < 0.0) {
            markOutflow(m, gr);
            continue;
        }
        if (d.DgInflow != 1 || !(Q > 0.0) || withoutArea(m, gr, Q)) continue;
        const int faces = faceCount(d);
        double zb0 = 100000.0;
        bool bed = false;
        for (int n = 0; n < faces; ++n) {
            const int c = faceCellUnchecked(g, faceAt(d, n));
            if (g.Ccellb[c] != 0) continue;
            bed = true;
            zb0 = std::min(zb0, g.Czcenter[c] - g.Ckdist[c]);
        }
        if (!bed) {
            const double mflux = Q / (d.GroupArea + 1e-30), u = 0.001 * mflux;
            for (int n = 0; n < faces; ++n) {
                const int s = faceAt(d, n), cell = faceCellUnchecked(g, s);
                inflowTerm(m, cell, gr, mflux * g.Farea[s]);
                m.eq.Csource[cell] += profileSource(m, d, s, mflux, u);
            }
            continue;
        }
        double zb = zb0;
        auto logOf = [&](int n) {
            const int c = faceCellUnchecked(g, faceAt(d, n));
            if (p.LogInflowOption == 2 && g.Ccellb[c] == 0) zb = g.Czcenter[c] - g.Ckdist[c];
            return std::max(1e-7, std::log(30.0 * (g.Czcenter[c] - zb) / ks));
        };
        double S = 0.0;
        for (int n = faces - 1; n >= 0; --n) S += g.Farea[faceAt(d, n)] * logOf(n);
        const double cf = Q / (S + 1e-30);
        double mflux = 0.0, u = 0.0, A = 0.0;
        int cell = 0, n = faces - 1;
        for (; n >= 0; --n) {
            const int s = faceAt(d, n);
            mflux = cf * logOf(n);
            u = 0.001 * mflux;
            A = g.Farea[s];
            cell = faceCellUnchecked(g, s);
            inflowTerm(m, cell, gr, mflux * A);
            m.eq.Csource[cell] += profileSource(m, d, s, mflux, u);
        }
        if (m.run.Iter == 1 && p.OptionLetterF1 == 'R') {
            logf(m, "Boundary condition, logarithmic inflow. uplus = %lf\n", mflux);
            logf(m, "levbed = %lf, k = %d, Vel = %lf, Area = %lf\n", zb, n, u, A);
            logf(m, "source = %lf, Equation = %d\n", m.eq.Csource[cell], m.eq.iEquation);
        }
    }
}

}  // namespace

double TimeiGroupFlow(const Model& m, int g) {
    const BoundaryState& bc = m.bc;
    // A single row has no interval (row 0, weight 0): its discharges hold. The sum is formed
    // for that row too (0 * 0 + 1 * q), which turns a discharge of -0 into 0.
    const TimeiWeight w = timeiWeight(bc, m.run.SimTime);
    const double before = w.row >= 1 ? bc.TimeiFlow(w.row - 1, g) : 0.0;
    return w.weight * before + (1.0 - w.weight) * bc.TimeiFlow(w.row, g);
}

double BalanceDischarge(const Model& m, int a) {
    double S = 0.0;
    for (int h = 1; h <= 9; ++h) {
        if (h == a) continue;
        const double q = m.bc.DischargeNow[static_cast<std::size_t>(h)];
        const std::size_t rec = static_cast<std::size_t>(h);
        const int sign = rec < m.par.G7Records.size() ? m.par.G7Records[rec].Ints[0] : 0;
        S += sign == 0 ? q : -q;
    }
    const FlowState& f = m.flow;
    const double dt = std::max(m.par.TimeStep, f.SurfTimeLast - f.SurfTimePrev);
    return std::max(0.0, S + 1000.0 * f.SurfVolumeChange / dt);
}

bool InflowTermsPartitionable(const Model& m) {
    const Parameters& p = m.par;
    if (!(p.MetricOption174 == 0 && m.bc.InflowMaxI <= 0 && m.run.CurrentLevel <= 1 && p.LogInflowOption == 0 &&
          !(p.ParamF367 > 0.0 && m.eq.iEquation == 3)))
        return false;
    // Every face's cell within the current cell range, which the partitions cover.
    const Grid& g = m.grid;
    for (int gr = 1; gr <= 9; ++gr) {
        const DischargeGroup& d = groupOf(m.bc, gr);
        for (int n = 0; n < faceCount(d); ++n) {
            const int cell = faceCellUnchecked(g, faceAt(d, n));
            if (cell < g.CellRangeFirst || cell > g.CellRangeLast) return false;
        }
    }
    return true;
}

void InflowMarks(Model& m) {
    BoundaryState& bc = m.bc;
    const Grid& g = m.grid;
    DischargesNowExtrapolated(m);
    waterBalance(m);
    clearMarks(m);
    // The marks and log lines of imposeUniform on the grid's level, in its order.
    for (int gr = 1; gr <= 9; ++gr) {
        const DischargeGroup& d = groupOf(m.bc, gr);
        const double Q = bc.DischargeNow[static_cast<std::size_t>(gr)];
        if (d.DgNoFaces <= 0) {
            withoutArea(m, gr, Q);
            continue;
        }
        if (d.DgInflow == 0 || Q < 0.0) {
            markOutflow(m, gr);
            continue;
        }
        if (d.DgInflow != 1 || !(Q > 0.0) || withoutArea(m, gr, Q)) continue;
        for (int n = 0; n < faceCount(d); ++n) {
            const int cell = faceCellUnchecked(g, faceAt(d, n));
            if (cell >= 1) markCell(bc, cell, gr);
        }
    }
}

void InflowTermsPart(Model& m, int first, int last) {
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    for (int gr = 1; gr <= 9; ++gr) {
        double mflux = 0.0, u = 0.0;
        if (!uniformFlux(m, gr, mflux, u)) continue;
        const DischargeGroup& d = groupOf(m.bc, gr);
        for (int n = 0; n < faceCount(d); ++n) {
            const int s = faceAt(d, n), cell = faceCellUnchecked(g, s);
            if (cell < first || cell > last) continue;
            e.Cap[cell] += mflux * g.Farea[s];
            e.Csource[cell] += profileSource(m, d, s, mflux, u);
        }
    }
}

void InflowBoundaryConditions(Model& m) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    BoundaryState& bc = m.bc;
    const RunState& run = m.run;
    DischargesNowExtrapolated(m);
    waterBalance(m);
    clearMarks(m);

    const int period = p.MetricOption174;
    bool cyclic = false;
    if (period > 0) {
        if (bc.CyclicInflow == 0 && m.eq.iEquation == 1 && (run.Iter < 2 || run.Iter % period == 0))
            averageOutflowProfile(m);
        cyclic = run.CurrentLevel <= 1 && (run.Iter > 1 || run.BedresInflowFlag == 1 || bc.CyclicInflow == 1);
        if (cyclic) imposeCyclic(m);
    }
    if (!cyclic) {
        if (bc.InflowMaxI > 0) {
            imposeTable(m);
        } else if (run.CurrentLevel <= 1 && p.LogInflowOption == 0 &&
                   (period == 0 || (run.Iter < 2 && run.BedresInflowFlag == 0))) {
            imposeUniform(m, 0, p.OptionF366 == 1);
        }
    }

    // The bottom cells of the columns i = 2 .. 29 of row j = 2, as far as the grid has them.
    if (p.ParamF367 > 0.0 && m.eq.iEquation == 3) {
        for (int i = 2; i <= 29; ++i) {
            if (!g.GridZ.contains(i, 2, 0)) break;
            const int c = static_cast<int>(g.GridZ(i, 2, 0));
            if (c >= 1 && c <= g.NoCells) m.eq.Csource[c] += p.ParamF367;
        }
    }
    if (run.CurrentLevel <= 1) {
        if (p.LogInflowOption > 0 && period == 0) imposeLogarithmic(m);
        return;
    }
    imposeUniform(m, run.CurrentLevel - 1, false);
}

}  // namespace vemto
