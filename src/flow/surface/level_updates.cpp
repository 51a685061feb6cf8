#include "flow/surface/level_updates.h"

#include <algorithm>
#include <cmath>

#include "flow/surface/free_surface.h"
#include "flow/surface/level_correction.h"
#include "grid/surface_columns.h"
#include "model/model.h"
#include "runcontrol/run_log.h"
#include "runcontrol/run_state.h"
#include "solvers/solver.h"
#include "solvers/surface_solver.h"

namespace vemto {

using namespace columns;

namespace {

constexpr double kFixed = 1e20;          // central coefficient of a fixed value
constexpr double kPressureHead = 0.0001019;  // m per Pa of the fixed-level algorithm

// Sets the water level of grid point (i, j) and its work slot; points outside the grid are left.
void setLevel(Grid& g, int K, long i, long j, double z) {
    if (!g.GridZ.contains(i, j, K + 1)) return;
    g.GridZ(i, j, K) = z;
    g.GridZ(i, j, K + 1) = z;
}

// Raises the water level of grid point (i, j) (with its work slot) to at least z.
void raiseLevel(Grid& g, int K, long i, long j, double z) {
    if (g.GridZ.contains(i, j, K + 1) && g.GridZ(i, j, K) < z) setLevel(g, K, i, j, z);
}

// Copies the level of grid point (fi, fj) to (ti, tj), when both exist.
void copyLevel(Grid& g, int K, long ti, long tj, long fi, long fj) {
    if (g.GridZ.contains(fi, fj, K)) setLevel(g, K, ti, tj, g.GridZ(fi, fj, K));
}

// The weight of a falling level by the corner Froude number Fm (F 346).
double froudeWeight(int damping, double Fm) {
    if (damping == 1) return std::max(1.0 - Fm, 0.0001);
    if (damping == 2) return std::max(0.5 - Fm, 0.001);
    return 1.0;
}

// A new level out of range at pause point 40. A batch run has nobody to release the pause: it
// ends with -1 after the message instead of waiting.
void levelBug(Model& m, long i, long j, double zb, double z) {
    logf(m, "surfaceUpdate: Bug found for z values in grid: (%d,%d), Iter = %d\n", static_cast<int>(i),
         static_cast<int>(j), m.run.Iter);
    logf(m, "Z levels: %lf %lf\n", zb, z);
    if (!m.run.interactive) {
        setStatus(m, "Bug in grid found");
        endProcess(m, -1);
    }
    m.run.PauseFlag = 40;
    pausePoint(m, 40, "Bug in grid found");
}

// The F 36 = 9 test of surfaceUpdate: true when the solved levels sum to the depths below the top
// cells within 0.1 %, so that nothing moves.
bool levelsBalanced(const Model& m) {
    const Grid& g = m.grid;
    const CellField& Cf = m.eq.Cf;
    double A = 0.0, B = 0.0;
    forFlaggedColumns(m, g, [&](long i, long j) {
        const int c = bottomCell(g, i, j);
        if (c == 0) return;
        A += Cf[c];
        for (int x = c, guard = 0; x > 0 && g.Ccellt[x] > 0 && guard < g.NoCells; x = g.Ccellt[x], ++guard)
            B += 2.0 * g.Ckdist[x];
    });
    return std::fabs(A - B) / (A + B) < 0.001;
}

// The F 381 clamp of the levels of block 1; the work slots keep the unclamped levels.
void clampBlock1(Model& m) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    const int K = p.NoGridLinesK;
    if (p.SurfLevelRangeSet != 1 || g.NoBlocks < 1) return;
    forEachGridPoint(block(g, 1), [&](long i, long j) {
        if (g.GridZ.contains(i, j, K)) g.GridZ(i, j, K) = std::max(p.SurfLevelMin, std::min(p.SurfLevelMax, g.GridZ(i, j, K)));
    });
}

// Fixes the solved value of cell c to v.
void fix(Model& m, int c, double v) {
    if (c <= 0) return;
    m.eq.Cap[c] = kFixed;
    m.eq.Csource[c] = v * kFixed;
}

// The value that fixes the reference column with bottom cell b to the reference level z: the
// level itself for F 36 = 9, else the change from the column's current level.
double referenceValue(const Model& m, int b, double z) {
    if (m.par.FreeSurfaceOption == 9) return z;
    return z - topLevel(m.grid, TopCellOf(m, b));
}

// The bottom cells of a reference group's faces, fixed to the reference level z.
void fixGroup(Model& m, int grp, double z) {
    if (grp <= 0 || grp > 9) return;
    const Grid& g = m.grid;
    const DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(grp)];
    for (int k = 0; k < faceCount(d); ++k) {
        const int c = faceCell(g, d.DgFaces[static_cast<std::size_t>(k)]);
        if (c > 0 && g.Ccellb[c] <= 0) fix(m, c, referenceValue(m, c, z));
    }
}

// F 36 = 9: the side discharges of the groups as rates of level change of their columns, the
// inflow groups first.
void dischargeSources(Model& m) {
    const Grid& g = m.grid;
    for (int inflow : {1, 0})
        for (int grp = 1; grp <= 9; ++grp) {
            const DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(grp)];
            if (faceCount(d) == 0 || (d.DgInflow == 1) != (inflow == 1)) continue;
            const double q = 0.001 * m.bc.DischargeNow[static_cast<std::size_t>(grp)] / (1e-30 + d.GroupArea);
            for (int k = 0; k < faceCount(d); ++k) {
                const int s = d.DgFaces[static_cast<std::size_t>(k)];
                const int b = bottomCellOf(g, faceCell(g, s));
                if (b == 0) continue;
                const double rate = g.Farea[s] * q / g.FareaZ[g.Csurfb[b]];
                m.eq.Csource[b] += inflow == 1 ? rate : -rate;
            }
        }
}

}  // namespace

std::array<int, 4> CornerColumns(const Grid& g, long i, long j) {
    return {bottomCell(g, i, j), bottomCell(g, i, j + 1), bottomCell(g, i + 1, j + 1), bottomCell(g, i + 1, j)};
}

int CompleteCornerColumns(const Grid& g, std::array<int, 4>& c) {
    if (c[0] == 0) {
        c[0] = via(g.Ccells, c[1]);
        if (c[0] == 0) c[0] = via(g.Ccellw, c[3]);
    }
    if (c[1] == 0) {
        c[1] = via(g.Ccelln, c[0]);
        if (c[1] == 0) c[1] = via(g.Ccellw, c[2]);
    }
    if (c[2] == 0) {
        c[2] = via(g.Ccelle, c[1]);
        if (c[2] == 0) c[2] = via(g.Ccelln, c[3]);
    }
    if (c[3] == 0) {
        c[3] = via(g.Ccelle, c[0]);
        if (c[3] == 0) c[3] = via(g.Ccells, c[2]);
    }
    return (c[0] != 0) + (c[1] != 0) + (c[2] != 0) + (c[3] != 0);
}

void surfaceUpdate(Model& m) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    const CellField& Cf = m.eq.Cf;
    Array1<double>& Bfroude = m.flow.Bfroude;
    const int K = p.NoGridLinesK;
    const int D = p.SurfFroudeDamping;
    const bool levels = p.FreeSurfaceOption == 9;
    Cf[0] = 0.0;
    if (Bfroude.allocated() && g.Cbedcell.contains(0)) Bfroude[g.Cbedcell[0]] = 0.0;
    if (levels && levelsBalanced(m)) return;
    // Field 4 of the grid-point fields holds the change of each point; it exists only when the
    // grid-point fields were made for the run.
    Array3<double>& fields = g.GridPointFields;

    forFlaggedPoints(m, m.grid, [&](long i, long j) {
        std::array<int, 4> c = CornerColumns(g, i, j);
        if (c[0] + c[1] + c[2] + c[3] == 0 || !g.GridZ.contains(i, j, K + 1)) return;
        const int n = CompleteCornerColumns(g, c);
        double sum = 0.0, froude = 0.0;
        for (int x : c)
            if (x != 0) {
                sum += Cf[x];
                if (Bfroude.allocated()) froude += Bfroude[g.Cbedcell[x]];
            }
        const double mean = sum / n;
        const double z = g.GridZ(i, j, K);
        double level;
        if (!levels) {
            double dz = p.SurfRelax * mean;
            if (D > 0 && dz < 0.0) dz *= froudeWeight(D, froude / n);
            level = z + dz;
        } else if (D > 0 && z > mean) {
            level = z - (z - mean) * froudeWeight(D, froude / n);
        } else {
            level = mean;
        }
        if (fields.contains(4, i, j)) fields(4, i, j) = level - g.GridZ(i, j, K + 1);
        g.GridZ(i, j, K) = level;
        g.GridZ(i, j, K + 1) = level;
        if (p.BugfindOption == 1 && !(level >= -1000.0 && level <= 10000.0))
            levelBug(m, i, j, g.GridZ(i, j, 1), level);
    });
    clampBlock1(m);
}

void SurfaceLevelsByOption(Model& m) {
    Grid& g = m.grid;
    const FlowState& f = m.flow;
    const CellField& Cf = m.eq.Cf;
    const int K = m.par.NoGridLinesK;
    Cf[0] = 0.0;
    forFlaggedPoints(m, m.grid, [&](long i, long j) {
        std::array<int, 4> c = CornerColumns(g, i, j);
        if (c[0] + c[1] + c[2] + c[3] == 0 || !g.GridZ.contains(i, j, K + 1)) return;
        CompleteCornerColumns(g, c);
        double sw = 0.0, swf = 0.0;
        for (int x : c) {
            if (x == 0) continue;
            // Positive when the point lies downstream of the corner's bottom cell.
            const double w = std::max((g.GridX(i, j) - g.Cxcenter[x]) * f.Cu[x] + (g.GridY(i, j) - g.Cycenter[x]) * f.Cv[x],
                                      0.0) +
                             1e-10;
            sw += w;
            swf += w * Cf[x];
        }
        setLevel(g, K, i, j, g.GridZ(i, j, K) + m.par.SurfRelax * swf / (sw + 1e-20));
    });
}

namespace {

// F 229 = 1: the points on an open side of an interior column move towards the column's level
// less the friction drop over one cell, never downwards.
void openBoundaries(Model& m) {
    Grid& g = m.grid;
    const FlowState& f = m.flow;
    const int K = m.par.NoGridLinesK;
    const double M = m.par.W1Values[2];  // Strickler coefficient
    const double dt = m.par.TimeStep;
    for (int b = 1; b <= lastBlock(g); ++b) {
        if (!flagged(m, b)) continue;
        const BlockRecord& r = block(g, b);
        for (long i = r.BlockIFirst + 1; i <= r.BlockILast - 1; ++i)
            for (long j = r.BlockJFirst + 1; j <= r.BlockJLast - 1; ++j) {
                const int c = bottomCell(g, i, j);
                if (c == 0) continue;
                const int t = TopCellOf(m, c);
                const double u = f.Cu[t], v = f.Cv[t];
                const double U = std::sqrt(u * u + v * v);
                const double rU = 1.0 / (1e-20 + U);
                const double zs = topLevel(g, t);
                const double h = 2.0 * g.Ckdist[t];
                auto drop = [&](double d) {
                    const double k = M * rU * std::pow(h, 0.666667) + 1e-20;
                    return d / (k * k);
                };
                auto side = [&](int tn, int s, double d, bool outward, long i1, long j1, long i2, long j2) {
                    if (tn != 0 || s <= 0) return;
                    const double sn = (u * g.FbedVecX[s] + v * g.FbedVecY[s]) * rU;
                    if (outward ? sn <= 0.5 : sn >= -0.5) return;
                    const double L = drop(d);
                    const double adv = std::min(1.0, dt * U / d);
                    for (auto [pi, pj] : {std::pair{i1, j1}, std::pair{i2, j2}}) {
                        if (!g.GridZ.contains(pi, pj, K + 1)) continue;
                        const double z = g.GridZ(pi, pj, K);
                        setLevel(g, K, pi, pj, z + std::fabs(sn) * std::max(0.0, zs - z - L) * adv);
                    }
                };
                const int tW = TopCellOf(m, bottomCell(g, i - 1, j)), tS = TopCellOf(m, bottomCell(g, i, j - 1));
                const int tE = TopCellOf(m, bottomCell(g, i + 1, j)), tN = TopCellOf(m, bottomCell(g, i, j + 1));
                side(tW, g.Csurfw[t], g.Cidist[t], false, i - 1, j, i - 1, j - 1);
                side(tS, g.Csurfs[t], g.Cjdist[t], false, i, j - 1, i - 1, j - 1);
                side(tE, g.Csurfe[t], g.Cidist[t], true, i, j, i, j - 1);
                side(tN, g.Csurfn[t], g.Cjdist[t], true, i, j, i - 1, j);
            }
    }
}

// F 229 = 2: an interior column that flows along a channel one column wide, with all its corners
// drier than the least depth F 94, has its four corner points raised to that depth.
void dryEdges(Model& m) {
    Grid& g = m.grid;
    const FlowState& f = m.flow;
    const int K = m.par.NoGridLinesK;
    const double hmin = m.par.MinDepths[0];
    for (int b = 1; b <= lastBlock(g); ++b) {
        if (!flagged(m, b)) continue;
        const BlockRecord& r = block(g, b);
        for (long i = r.BlockIFirst + 1; i <= r.BlockILast - 1; ++i)
            for (long j = r.BlockJFirst + 1; j <= r.BlockJLast - 1; ++j) {
                const int c = bottomCell(g, i, j);
                if (c == 0 || !(f.Bfroude[g.Cbedcell[c]] > 0.1)) continue;
                const long pi[4] = {i, i - 1, i, i - 1}, pj[4] = {j, j, j - 1, j - 1};
                auto largestDepth = [&] {
                    double B = -1e20;
                    for (int k = 0; k < 4; ++k) B = std::max(B, g.GridZ(pi[k], pj[k], K) - g.GridZ(pi[k], pj[k], 1));
                    return B;
                };
                auto raise = [&](int s1, int s2) {
                    // The raise is taken from the depth the points have now, so that a column
                    // raised across one direction is not raised again across the other.
                    const double B = largestDepth();
                    if (!(hmin > B)) return;
                    const double nx = g.FbedVecX[s1] + g.FbedVecX[s2], ny = g.FbedVecY[s1] + g.FbedVecY[s2];
                    const double s = (f.Cu[c] * nx + f.Cv[c] * ny) / std::sqrt(f.Cu[c] * f.Cu[c] + 1e-20 + f.Cv[c] * f.Cv[c]);
                    if (!(s > 0.5)) return;
                    const double d = hmin + 1e-5 - B;
                    for (int k = 0; k < 4; ++k) setLevel(g, K, pi[k], pj[k], g.GridZ(pi[k], pj[k], K) + d);
                };
                if (bottomCell(g, i, j + 1) == 0 && bottomCell(g, i, j - 1) == 0) raise(g.Csurfn[c], g.Csurfs[c]);
                if (bottomCell(g, i + 1, j) == 0 && bottomCell(g, i - 1, j) == 0) raise(g.Csurfe[c], g.Csurfw[c]);
            }
    }
}

}  // namespace

void SurfaceBlockUpdate(Model& m) {
    if (m.par.SurfBlockOption == 1) openBoundaries(m);
    if (m.par.SurfBlockOption == 2) dryEdges(m);
}

namespace {

// F 187 = 1: a point at a dry edge takes the level of the point across its wet column.
void levelDryEdges(Model& m) {
    Grid& g = m.grid;
    const int K = m.par.NoGridLinesK;
    auto bed = [&](long i, long j) { return g.Cbedcell[bottomCell(g, i, j)]; };
    forFlaggedPoints(m, m.grid, [&](long i, long j) {
        if (bottomCell(g, i, j) == 0) return;
        const int bN = bed(i, j + 1), bS = bed(i, j - 1), bE = bed(i + 1, j), bW = bed(i - 1, j);
        if (bN == 0 && bS > 0) {
            copyLevel(g, K, i, j, i, j - 1);
            copyLevel(g, K, i - 1, j, i - 1, j - 1);
        } else if (bN > 0 && bS == 0) {
            copyLevel(g, K, i, j - 1, i, j);
            copyLevel(g, K, i - 1, j - 1, i - 1, j);
        } else if (bE == 0 && bW > 0) {
            copyLevel(g, K, i, j, i - 1, j);
            copyLevel(g, K, i, j - 1, i - 1, j - 1);
        } else if (bE > 0 && bW == 0) {
            copyLevel(g, K, i - 1, j, i, j);
            copyLevel(g, K, i - 1, j - 1, i, j - 1);
        }
    });
}

// Calls f(b, I, J) for every face of discharge group grp whose cell is a top cell, with b the
// bottom cell of that column and (I, J) its grid indexes.
template <class F>
void forGroupTopColumns(Model& m, int grp, F&& f) {
    const Grid& g = m.grid;
    if (grp <= 0 || grp > 9 || !g.Bi.allocated()) return;
    const DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(grp)];
    for (int k = 0; k < faceCount(d); ++k) {
        const int c = faceCell(g, d.DgFaces[static_cast<std::size_t>(k)]);
        if (c == 0 || g.Ccellt[c] > 0) continue;
        const int b = bottomCellOf(g, c);
        const int bed = g.Cbedcell[b];
        if (!g.Bi.contains(bed)) continue;
        f(b, static_cast<long>(g.Bi[bed]), static_cast<long>(g.Bj[bed]));
    }
}

// F 187 above 1: the open side of the reference group's columns takes the level x, and the next r
// grid lines inward are raised to at least x.
void levelReferenceEdge(Model& m, double x, int r) {
    Grid& g = m.grid;
    const int K = m.par.NoGridLinesK;
    forGroupTopColumns(m, m.par.RefGroup, [&](int b, long I, long J) {
        if (g.Ccelle[b] <= 0) {
            setLevel(g, K, I, J, x), setLevel(g, K, I, J - 1, x);
            for (int k = 1; k <= r; ++k) raiseLevel(g, K, I - k, J - 1, x), raiseLevel(g, K, I - k, J, x);
        }
        if (g.Ccellw[b] <= 0) {
            setLevel(g, K, I - 1, J, x), setLevel(g, K, I - 1, J - 1, x);
            for (int k = 0; k < r; ++k) raiseLevel(g, K, I + k, J - 1, x), raiseLevel(g, K, I + k, J, x);
        }
        if (g.Ccelln[b] <= 0) {
            setLevel(g, K, I, J, x), setLevel(g, K, I - 1, J, x);
            for (int k = 1; k <= r; ++k) raiseLevel(g, K, I - 1, J - k, x), raiseLevel(g, K, I, J - k, x);
        }
        if (g.Ccells[b] <= 0) {
            setLevel(g, K, I - 1, J - 1, x), setLevel(g, K, I, J - 1, x);
            for (int k = 0; k < r; ++k) raiseLevel(g, K, I - 1, J + k, x), raiseLevel(g, K, I, J + k, x);
        }
    });
}

// F 187 = -1: the open inflow edge of discharge group 1 is kept wet, its points at least a little
// above the least depth F 94.
void wetInflowEdge(Model& m) {
    Grid& g = m.grid;
    const int K = m.par.NoGridLinesK;
    if (m.bc.DischargeGroups[1].DgInflow != 1) return;
    const double h = 1.0001 * m.par.MinDepths[0];
    auto wet = [&](long i, long j) {
        if (g.GridZ.contains(i, j, K + 1)) raiseLevel(g, K, i, j, g.GridZ(i, j, 1) + h);
    };
    forGroupTopColumns(m, 1, [&](int b, long I, long J) {
        const bool ns = g.Ccelln[b] > 0 && g.Ccells[b] > 0, ew = g.Ccelle[b] > 0 && g.Ccellw[b] > 0;
        if (g.Ccelle[b] <= 0 && ns) wet(I, J), wet(I, J - 1);
        if (g.Ccellw[b] <= 0 && ns) wet(I - 1, J), wet(I - 1, J - 1);
        if (g.Ccelln[b] <= 0 && ew) wet(I, J), wet(I - 1, J);
        if (g.Ccells[b] <= 0 && ew) wet(I, J - 1), wet(I - 1, J - 1);
    });
}

}  // namespace

void SetSurfaceLevels(Model& m, double level) {
    const int r = m.par.SurfResetOption;
    if (r == 1)
        levelDryEdges(m);
    else if (r > 1)
        levelReferenceEdge(m, level, r);
    else if (r == -1)
        wetInflowEdge(m);
}

void SurfaceLevelsRelax(Model& m) {
    const Parameters& p = m.par;
    if (p.SurfRelaxOption != 1) return;
    Grid& g = m.grid;
    const int K = p.NoGridLinesK;
    const double hmin = p.MinDepths[0];
    forFlaggedColumns(m, g, [&](long i, long j) {
        if (!g.GridZ.contains(i, j, K)) return;
        double k = -1e20;
        for (int c : CornerColumns(g, i, j))
            if (c != 0) k = std::max(k, 300.0 * m.flow.Ckinen[c]);
        const double zb = g.GridZ(i, j, 1), z = g.GridZ(i, j, K);
        if (k > 0.0 && k < p.SurfRelaxParam2 && z - zb < p.SurfRelaxParam1 * hmin)
            g.GridZ(i, j, K) = std::min(z, zb + 0.5 * hmin);
    });
}

void FixReferenceValue(Model& m) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const FlowState& f = m.flow;
    const int ref = bottomCell(g, p.iPres, p.jPres);
    if (ref > 0) fix(m, ref, referenceValue(m, ref, f.ZRef));
    if (p.RefCell2 > 0) {
        const int ref2 = bottomCell(g, m.bc.iPres2, m.bc.jPres2);
        if (ref2 > 0) fix(m, ref2, referenceValue(m, ref2, f.ZRef2));
    }
    if (p.RefGroup > 0) fixGroup(m, p.RefGroup, f.ZRef);
    if (p.RefGroup > 0 && p.RefGroup2 > 0) fixGroup(m, p.RefGroup2, f.ZRef2);
    if (p.FreeSurfaceOption != 9) return;
    dischargeSources(m);
    if (ref == 0 || p.RefCell2 != 0) return;
    // The start of the level iteration is not below the reference level.
    forFlaggedColumns(m, g, [&](long i, long j) {
        const int c = bottomCell(g, i, j);
        if (c > 0) m.eq.Cf[c] = std::max(m.eq.Cf[c], f.ZRef);
    });
}

void FixSurfaceCells(Model& m, int refCell, double level) {
    Grid& g = m.grid;
    FlowState& f = m.flow;
    EquationSystem& e = m.eq;
    const Parameters& p = m.par;
    const int K = p.NoGridLinesK;
    const CellField& Cf = e.Cf;
    f.Cpres[0] = 0.0;
    Cf[0] = 0.0;
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
        if (g.Ccellb[c] > 0) continue;
        e.Caw[c] = e.Cas[c] = e.Can[c] = e.Cae[c] = e.Csource[c] = 0.0;
        e.Cap[c] = 1e-4;
        Cf[c] = level;
    }

    // Each column is linked to its neighbours downstream of its surface velocity; a supercritical
    // column is held at least at its critical level.
    forFlaggedPoints(m, g, [&](long i, long j) {
        const int c = bottomCell(g, i, j);
        if (c == 0) return;
        const int t = TopCellOf(m, c);
        auto link = [&](int nb) {
            if (nb <= 0) return 0.0;
            return std::max(1e-20, (g.Cxcenter[nb] - g.Cxcenter[c]) * f.Cu[t] + (g.Cycenter[nb] - g.Cycenter[c]) * f.Cv[t]);
        };
        e.Caw[c] = link(g.Ccellw[c]);
        e.Can[c] = link(g.Ccelln[c]);
        e.Cae[c] = link(g.Ccelle[c]);
        e.Cas[c] = link(g.Ccells[c]);
        const double links = e.Caw[c] + e.Cae[c] + e.Cas[c] + e.Can[c];
        // A column without side neighbours keeps the level it started from.
        if (links > 0.0)
            e.Cap[c] = links;
        else
            e.Csource[c] = e.Cap[c] * level;
        const double F = f.Bfroude.allocated() ? f.Bfroude[g.Cbedcell[c]] : 0.0;
        if (F > 1.0) {
            double h = 0.0;
            for (int x = c, guard = 0; x > 0 && guard < g.NoCells; x = g.Ccellt[x], ++guard) h += g.Ckdist[x];
            h *= 2.0;
            const double U = F * std::sqrt(9.81 * h);
            const double hc = std::pow((U * h) * (U * h) / 9.81, 0.3333333);
            const double critical = bedLevel(g, c) - kPressureHead * f.Cpres[t] + hc;
            fix(m, c, std::max(critical, level));
        }
    });
    fix(m, bottomCellOf(g, refCell), level);
    SolveSurfaceEquation(m, 42);

    forFlaggedPoints(m, g, [&](long i, long j) {
        std::array<int, 4> c = CornerColumns(g, i, j);
        if (c[0] + c[1] + c[2] + c[3] == 0 || !g.GridZ.contains(i, j, K + 1)) return;
        if (g.NoBlocks > 1) CompleteCornerColumns(g, c);
        if (p.WetDryGridFlag == 1)
            for (int& x : c) x = TopCellOf(m, x);
        double sum = 0.0, pres = 0.0;
        int n = 0;
        for (int x : c)
            if (x != 0) {
                sum += Cf[x];
                pres += f.Cpres[x];
                ++n;
            }
        const double z = g.GridZ(i, j, K);
        setLevel(g, K, i, j, z + p.SurfRelax * ((sum + kPressureHead * pres) / n - z));
    });
}

void Surface2DCoefficients(Model& m) {
    Grid& g = m.grid;
    const FlowState& f = m.flow;
    EquationSystem& e = m.eq;
    const int K = m.par.NoGridLinesK;
    auto flux = [&](int s) { return s > 0 ? f.Fflux[s] : 0.0; };
    for (int c = 1; c <= g.NoCells; ++c) {
        e.Csource[c] = e.Cas[c] = e.Can[c] = e.Cae[c] = e.Caw[c] = 0.0;
        if (g.Ccellb[c] > 0) {
            e.Cap[c] = kFixed;
            continue;
        }
        e.Cap[c] = m.par.TimeStep * g.Farea[g.Csurfb[c]];
        double FS = 0.0, FW = 0.0, FN = 0.0, FE = 0.0;
        int t = c;
        for (int x = c, guard = 0; x > 0 && guard < g.NoCells; x = g.Ccellt[x], ++guard) {
            FS += flux(g.Csurfs[x]);
            FW += flux(g.Csurfw[x]);
            FN += flux(g.Csurfn[x]);
            FE += flux(g.Csurfe[x]);
            t = x;
        }
        // The net inflow of the top cell.
        e.Csource[c] += 0.001 * (flux(g.Csurfs[t]) + flux(g.Csurfw[t]) - flux(g.Csurfn[t]) - flux(g.Csurfe[t]));
        auto height = [&](const Array1<int>& u1, const Array1<int>& u2, const Array1<int>& l1, const Array1<int>& l2) {
            return g.Pz[u1[t]] + g.Pz[u2[t]] - g.Pz[l1[c]] - g.Pz[l2[c]] + 1e-20;
        };
        const double S = FS / height(g.Cpoint5, g.Cpoint6, g.Cpoint1, g.Cpoint2);
        const double N = FN / height(g.Cpoint7, g.Cpoint8, g.Cpoint3, g.Cpoint4);
        const double W = FW / height(g.Cpoint5, g.Cpoint8, g.Cpoint1, g.Cpoint4);
        const double E = FE / height(g.Cpoint7, g.Cpoint6, g.Cpoint3, g.Cpoint2);
        // Inflows link to the neighbour, outflows add their size to the central coefficient.
        if (S > 0.0) e.Cas[c] = S; else e.Cap[c] -= S;
        if (W > 0.0) e.Caw[c] = W; else e.Cap[c] -= W;
        if (N < 0.0) e.Can[c] = -N; else e.Cap[c] += N;
        if (E < 0.0) e.Cae[c] = -E; else e.Cap[c] += E;
    }
    for (int c = 1; c <= g.NoCells; ++c) e.Cf[c] = 0.0;
    solver(m);

    for (long i = 1; i <= m.par.NoGridLinesI; ++i)
        for (long j = 1; j <= m.par.NoGridLinesJ; ++j) {
            std::array<int, 4> c = CornerColumns(g, i, j);
            if (c[0] + c[1] + c[2] + c[3] == 0 || !g.GridZ.contains(i, j, K + 1)) continue;
            const int n = CompleteCornerColumns(g, c);
            double sum = 0.0;
            for (int x : c)
                if (x != 0) sum += e.Cf[x];
            setLevel(g, K, i, j, g.GridZ(i, j, K) + sum / (n + 1e-20));
        }
}

void BlockMeanPressure(Model& m) {
    const Grid& g = m.grid;
    Array1<double>& P = m.flow.Cpres;
    if (!g.CnestPartner.allocated()) return;
    for (int b = 1; b <= lastBlock(g); ++b) {
        const BlockRecord& r = block(g, b);
        if (r.BlockNestLevel <= 0) continue;
        const int first = std::max(r.BlockFirstCell, 1), last = std::min(r.BlockLastCell, g.NoCells);
        int n = 0;
        double Po = 0.0, Pp = 0.0;
        for (int c = first; c <= last; ++c) {
            const int partner = g.CnestPartner[c];
            if (partner <= 0 || partner > g.NoCells) continue;
            ++n;
            Po += P[c];
            Pp += P[partner];
        }
        if (n == 0) n = 1;
        const double shift = Pp / n - Po / n;
        for (int c = first; c <= last; ++c) P[c] += shift;
    }
}

}  // namespace vemto
