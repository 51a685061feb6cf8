/*
 * Builds the pressure-correction equation: face neighbour coefficients from the face areas and the
 * cells' 1/ap values in CinvAp, then a source per cell. The source starts as the cell's continuity
 * defect, which cellDefects assigns, so every later term (storage, discharge-group inflow and
 * outflow, column sums, hydrostatic outflow, clamping) must run after it and adds to or overwrites
 * that value. splitFaces must follow the face loop, because the face loop writes the side
 * coefficients that splitFaces replaces. With one thread the whole work runs as one stage; with
 * more, the face loop and the defect loop run partitioned and the rest runs once, in the same
 * order.
 */
#include "flow/steps/pressure_coefficients.h"

#include <algorithm>
#include <cmath>

#include "flow/terms/group_discharges.h"
#include "grid/blocks.h"
#include "grid/cell_index.h"
#include "model/model.h"
#include "runcontrol/group_faces.h"
#include "runcontrol/run_kind.h"
#include "flow/steps/step_partitions.h"
#include "solvers/partitions.h"

namespace vemto {

namespace {

// The neighbour coefficient of a cell on the side of side code `code` (none for other codes).
Array1<double>* sideCoefficient(EquationSystem& e, int code) {
    switch (code) {
        case SideSouth: return &e.Cas;
        case SideEast: return &e.Cae;
        case SideNorth: return &e.Can;
        case SideWest: return &e.Caw;
        case SideBottom: return &e.Cab;
        case SideTop: return &e.Cat;
        // Codes other than the six sides give no slot, so store writes nothing for them.
        default: return nullptr;
    }
}

// Faces without a cell on one side have a cell number below 1 there, and that side is skipped; the
// existing cell still gets its side slot written.
void store(EquationSystem& e, int cell, int code, double a) {
    if (cell < 1) return;
    if (Array1<double>* slot = sideCoefficient(e, code)) (*slot)[cell] = a;
}

// F 184 = 1: 0.2 x the mean area of the interior east and north faces of the range; 0 (no floor)
// when the range has none.
double areaFloor(const Model& m) {
    // Only interior faces (both cells positive) whose first side is east or north count. For
    // example, areas 2, 4 and 6 give a mean of 4 and a floor of 0.8.
    const Grid& g = m.grid;
    double sum = 0.0;
    long n = 0;
    for (int s = g.SurfRangeFirst; s <= g.SurfRangeLast; ++s)
        if (g.Fcell1[s] > 0 && g.Fcell2[s] > 0 && (g.Ftype1[s] == SideEast || g.Ftype1[s] == SideNorth)) {
            sum += g.Farea[s];
            ++n;
        }
    return n > 0 ? 0.2 * sum / static_cast<double>(n) : 0.0;
}

// Interior faces get a coefficient and boundary faces get 0. Both cells of the face receive the
// same value, so the neighbour coefficients stay symmetric. Runs on one partition of the surface
// range.
void faceLoop(Model& m, int first, int last, double Amin) {
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    const Parameters& p = m.par;
    for (int s = first; s <= last; ++s) {
        const int c1 = g.Fcell1[s], c2 = g.Fcell2[s];
        double a = 0.0;
        if (c1 >= 1 && c2 >= 1) {
            if (p.SurfaceStorageOff == 1) {
                a = PressureFaceCoefficient(m, s);
                // Only for cell pairs whose numbers are not consecutive, an extra term from the
                // top-surface areas of both cells is added. It is divided by 9.81 x the time step
                // and by the cell count of c1's column.
                if (c1 != c2 - 1)
                    a += 0.125 * (g.Farea[g.Csurft[c1]] + g.Farea[g.Csurft[c2]]) / (9.81 * p.TimeStep) /
                         g.Bnocells[g.Cbedcell[c1]];
            } else {
                double A = g.Farea[s];
                // A face smaller than the floor counts at the floor; with no floor (0) the area
                // stands.
                if (p.PcoeffAverage == 1) A = std::max(A, Amin);
                const double w1 = g.Fweight1[s], w2 = g.Fweight2[s];
                // Option 3 takes the larger 1/ap. Otherwise the weights are crossed, with w2 on
                // c1. For example, w1 = 1, w2 = 3 and 1/ap of 2 and 4 give (3 x 2 + 1 x 4) / 4 =
                // 2.5.
                const double d = p.PcoeffAverage == 3 ? std::max(e.CinvAp[c1], e.CinvAp[c2])
                                                      : (w2 * e.CinvAp[c1] + w1 * e.CinvAp[c2]) / (w1 + w2);
                a = 1000.0 * A * A * d;
            }
        }
        store(e, c1, g.Ftype1[s], a);
        store(e, c2, g.Ftype2[s], a);
    }
}

// F 137: each split side of a cell hands its coefficient to the finer neighbours behind it.
void splitFaces(Model& m) {
    // Each cell with split sides has its coefficient on that side set to 0 after its finer
    // neighbours take theirs. This must run after the face loop, which would otherwise restore the
    // cell's own coefficient. The coefficient is also kept in the split array, one entry per
    // neighbour.
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    struct Side {
        const Array1<int>& count;
        const Array2<int>& list;
        const Array1<int>& theirSurface;  // the neighbour's surface towards the cell
        Array1<double>& theirCoefficient;
        Array1<double>& own;
        Array2<double>& split;
        bool ownWeightFirst;  // d = (CinvAp[c] w1 + CinvAp[n] w2) instead of (CinvAp[n] w1 + CinvAp[c] w2)
    };
    // Per side, the neighbours' opposite surface and opposite coefficient are used: east pairs
    // with their west, west with east, north with south, south with north.
    Side sides[] = {{g.CsplitCountE, g.CsplitFirstE, g.Csurfw, e.Caw, e.Cae, e.CsplitCaE, false},
                    {g.CsplitCountW, g.CsplitFirstW, g.Csurfe, e.Cae, e.Caw, e.CsplitCaW, true},
                    {g.CsplitCountN, g.CsplitFirstN, g.Csurfs, e.Cas, e.Can, e.CsplitCaN, false},
                    {g.CsplitCountS, g.CsplitFirstS, g.Csurfn, e.Can, e.Cas, e.CsplitCaS, true}};
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c)
        for (Side& side : sides) {
            const int count = side.count[c];
            if (count <= 0) continue;
            const int firstNb = side.list(c, 0);
            for (int i = 0; i < count; ++i) {
                // The neighbours are taken as count consecutive cell numbers starting at the first
                // one listed.
                const int n = firstNb + i, s = side.theirSurface[n];
                const double w1 = g.Fweight1[s], w2 = g.Fweight2[s];
                const double d = side.ownWeightFirst ? (e.CinvAp[c] * w1 + e.CinvAp[n] * w2) / (w1 + w2)
                                                     : (e.CinvAp[n] * w1 + e.CinvAp[c] * w2) / (w1 + w2);
                const double a = 1000.0 * g.Farea[s] * g.Farea[s] * d;
                side.theirCoefficient[n] = a;
                side.split(c, i) = a;
            }
            side.own[c] = 0.0;
        }
}

// Sum of the group's face areas; 0 for a group without faces, which is why the callers add a tiny
// term before dividing.
double groupFaceArea(const Model& m, const DischargeGroup& d) {
    double A = 0.0;
    for (int n = 0; n < faceCount(d); ++n) A += m.grid.Farea[faceAt(d, n)];
    return A;
}

// Calls f(cell) for the cell c and every cell above it in its column.
template <class F>
void upColumn(const Grid& g, int c, F&& f) {
    // Follows the upward links until a number below 1 ends the column.
    for (; c >= 1; c = g.Ccellt[c]) f(c);
}

// For example, a column of three cells gives 3, the divisor that spreads a column term evenly over
// its cells.
int columnCells(const Grid& g, int bottom) {
    int n = 0;
    upColumn(g, bottom, [&](int) { ++n; });
    return n;
}

// The storage of the moving column surface (F 271).
void columnStorage(Model& m) {
    const Grid& g = m.grid;
    const FlowState& f = m.flow;
    // The longer of the time step and the last surface interval, so a short interval cannot
    // inflate the term.
    const double dt = std::max(m.par.TimeStep, f.SurfTimeLast - f.SurfTimePrev);
    for (int b = 1; b <= g.NoBedCells; ++b) {
        if (g.Bcellb[b] < 1) continue;
        // Spread evenly, so the column's total is 1000 x level x area / dt. For example, a level
        // of 0.01, an area of 100, 4 cells and dt = 1 give 250 per cell and 1000 per column.
        const double s = 1000.0 * f.Bsurflevel[b] * g.Barea[b] / (g.Bnocells[b] * dt);
        upColumn(g, g.Bcellb[b], [&](int c) { m.eq.Csource[c] -= s; });
    }
}

// The storage of the last level change of the grid points (F 36 > 0 with F 287 = 7).
void gridPointStorage(Model& m) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const double period = p.SurfUpdatePeriod * p.TimeStep;
    // A zero period would divide by zero, and without the field there is nothing to read.
    if (period == 0.0 || !g.GridPointFields.allocated()) return;
    // Corners outside the field read as 0.
    auto G = [&](int i, int j) { return g.GridPointFields.contains(4, i, j) ? g.GridPointFields(4, i, j) : 0.0; };
    for (int bl = 1; bl <= g.NoBlocks; ++bl) {
        const BlockRecord& b = block(g, bl);
        if (b.BlockLevel != 0 || p.BlockSurfaceFlag[static_cast<std::size_t>(bl)] != 1) continue;
        // Loops start one below the block's first index, so the corners on the low side are
        // included.
        for (int i = b.BlockIFirst - 1; i <= b.BlockILast; ++i)
            for (int j = b.BlockJFirst - 1; j <= b.BlockJLast; ++j) {
                if (!g.GridZ.contains(i, j, 0)) continue;
                const int c0 = static_cast<int>(g.GridZ(i, j, 0));
                if (c0 <= 0) continue;
                // 250 x the sum of the four corner values is 1000 x their mean, spread over the
                // cells of the column.
                const double s = 250.0 * g.Barea[g.Cbedcell[c0]] *
                                 (G(i, j) + G(i - 1, j) + G(i, j - 1) + G(i - 1, j - 1)) / period /
                                 columnCells(g, c0);
                upColumn(g, c0, [&](int c) { m.eq.Csource[c] -= s; });
            }
    }
}

// The storage in the central coefficient (F 284).
void centralStorage(Model& m) {
    // Option 1 adds one constant to every cell of a column; option 3 adds each cell's own 1000 A^2
    // / ap; option 2 adds that term only at the top cell. For example, with option 1, 5 inner
    // iterations, relaxation 0.2, area 10, dt = 1 and 2 cells, 10 / 19.62, about 0.51, goes to
    // each cell.
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    EquationSystem& e = m.eq;
    for (int b = 1; b <= g.NoBedCells; ++b) {
        const int bottom = g.Bcellb[b];
        if (bottom < 1) continue;
        const double Ab = g.Barea[b];
        switch (p.OptionF284) {
            case 1: {
                const double add = p.InnerIterMax * m.flow.RelaxPres * Ab / (9.81 * p.TimeStep * g.Bnocells[b]);
                upColumn(g, bottom, [&](int c) { e.Cap[c] += add; });
                break;
            }
            case 3: upColumn(g, bottom, [&](int c) { e.Cap[c] += 1000.0 * Ab * Ab * e.CinvAp[c]; }); break;
            case 2: {
                // The column's term goes to its top cell, the cell whose 1/ap it is formed from.
                int top = bottom;
                upColumn(g, bottom, [&](int c) { top = c; });
                e.Cap[top] += 1000.0 * Ab * Ab * e.CinvAp[top];
                break;
            }
            // Any other option leaves the function at the first column with a bottom cell, adding
            // nothing.
            default: return;
        }
    }
}

// ContinuitySourceSum: the discharges of the groups with faces, inflow added and outflow
// subtracted; 0 in an MPI run.
void continuitySourceSum(Model& m) {
    // Only groups with faces and a discharge above 1e-8 count. For example, an inflow of 5 and an
    // outflow of 3 give 2.
    double sum = 0.0;
    forEachGroup(m.bc, [&](int g, const DischargeGroup& d) {
        const double Q = m.bc.DischargeNow[static_cast<std::size_t>(g)];
        if (d.DgNoFaces <= 0 || !(Q > 1e-8)) return;
        sum += d.DgInflow != 0 ? Q : -Q;
    });
    m.flow.ContinuitySourceSum = m.par.MpiNumber != 0 ? 0.0 : sum;
}

// Blocks that are neither nested nor marked extra take part in the column gathering of
// sourceTerms.
bool ownBlock(const Grid& g, int bl) {
    const BlockRecord& b = block(g, bl);
    return b.BlockNestLevel == 0 && b.BlockExtra == 0;
}

// The outflow velocity of face s at the velocities of cell c, along the unit normal.
double outflowNormal(const Model& m, int s, int c) {
    const Grid& g = m.grid;
    // Clipped at 0, so only flow leaving through the face counts; Fsign makes outward flow
    // positive.
    return std::max(0.0, -g.Fsign[s] * (g.FbedVecX[s] * m.flow.Cu[c] + g.FbedVecY[s] * m.flow.Cv[c]));
}
// The outward volume rate of face s at the velocities of cell c, from the area vector.
double outwardRate(const Model& m, int s, int c) {
    const Grid& g = m.grid;
    // Not clipped: inflow gives a negative value, and callers clip it where needed.
    return -g.Fsign[s] * (g.FareaX[s] * m.flow.Cu[c] + 1e-20 + g.FareaY[s] * m.flow.Cv[c]);
}

// Multi-level form of the group terms: the faces' terms go to the cells of the current level that hold the
// faces' cells. A zero-gradient outflow group shares its discharge by the outflow rates of those
// cells, the same velocities in the sum and in each share, so that the shares add up to the
// discharge; while no face has an outflow velocity (a level at rest) it shares it by area. Any
// other sum would leave the level a net defect that no pressure correction can remove.
void coarseLevelGroup(Model& m, const DischargeGroup& d, double Q, double A) {
    const Grid& g = m.grid;
    auto parent = [&](int c) {
        // Climbs CurrentLevel - 1 links to the coarse cell, stopping early at a number below 1.
        for (int k = 1; k < m.run.CurrentLevel && c >= 1; ++k) c = g.CmgCell(c, 0);
        return c;
    };
    // Inflow adds and outflow subtracts; any other flag gives 0 and adds nothing.
    const double sign = d.DgInflow == 1 ? 1.0 : d.DgInflow == 0 ? -1.0 : 0.0;
    auto byArea = [&] {
        for (int n = 0; n < faceCount(d); ++n) {
            const int s = faceAt(d, n);
            m.eq.Csource[parent(faceCellUnchecked(g, s))] += sign * g.Farea[s] * Q / (1e-30 + A);
        }
    };
    if (d.DgZeroGradient == 1 && d.DgInflow == 0) {
        double T = 0.0;
        for (int n = 0; n < faceCount(d); ++n) {
            const int s = faceAt(d, n);
            T += outflowNormal(m, s, parent(faceCellUnchecked(g, s))) * g.Farea[s];
        }
        // For example, two faces of area 1 with outflow velocities 2 and 0 and Q = 6 give T = 2,
        // and shares of 6 and 0.
        if (!(T > 0.0)) {
            byArea();
            return;
        }
        for (int n = 0; n < faceCount(d); ++n) {
            const int s = faceAt(d, n), c = parent(faceCellUnchecked(g, s));
            m.eq.Csource[c] -= g.Farea[s] * Q / T * outflowNormal(m, s, c);
        }
    } else if (d.DgZeroGradient == 0 || d.DgInflow == 1) {
        byArea();
    }
}

// Outflow rules 3 and 4 (F 234): per face the larger or the smaller of the uniform outflow and
// the outflow the current velocities carry.
void criticalOutflow(Model& m, const DischargeGroup& d, double Q, double L) {
    const Grid& g = m.grid;
    // 0.001 x Q per unit area is the uniform velocity; a group without area gets 0.
    const double u0 = d.GroupArea > 0.0 ? 0.001 * Q / d.GroupArea : 0.0;
    bool deep = false;
    // Rule 3 compares the mean depth, the summed top surfaces minus the summed beds over the
    // bed-cell count, with u0^2 / 9.81; rule 4 compares the mean top level with L.
    if (m.par.OptionF234 == 3) {
        double top = 0.0, bed = 0.0;
        int nBed = 0;
        for (int n = 0; n < faceCount(d); ++n) {
            const int c = faceCellUnchecked(g, faceAt(d, n));
            if (g.Ccellt[c] == 0) top += g.Czcenter[c] + g.Ckdist[c];
            if (g.Ccellb[c] == 0) {
                bed += g.Czcenter[c] - g.Ckdist[c];
                ++nBed;
            }
        }
        // Without a bottom cell among the faces the depth is unknown: the smaller outflow.
        deep = nBed > 0 && (top - bed) / nBed > u0 * u0 / 9.81;
    } else {
        double level = 0.0;
        int nTop = 0;
        for (int n = 0; n < faceCount(d); ++n) {
            const int c = faceCellUnchecked(g, faceAt(d, n));
            if (g.Ccellt[c] != 0) continue;
            level += g.Czcenter[c] + g.Ckdist[c];
            ++nTop;
        }
        deep = nTop > 0 && level / nTop > L;
    }
    for (int n = 0; n < faceCount(d); ++n) {
        const int s = faceAt(d, n), c = faceCellUnchecked(g, s);
        const double uniform = g.Farea[s] * u0, q = outwardRate(m, s, c);
        // For example, a uniform rate of 2 and a current rate of 3 remove 3000 when deep and 2000
        // otherwise.
        m.eq.Csource[c] -= 1000.0 * (deep ? std::max(uniform, q) : std::min(uniform, q));
    }
}

// Outflow rule 2: the discharge of the stage formula of the section.
void stageOutflow(Model& m, const DischargeGroup& d, double A) {
    const Grid& g = m.grid;
    // Uses the group's own discharge, not the current held discharge; Q = 0 leaves v at 0 and
    // removes nothing.
    const double Q = d.GroupQ;
    double v = 0.0;
    if (Q != 0.0) {
        const double Ap = A + 1e-20;
        const int cf = faceCellUnchecked(g, faceAt(d, 0)), cl = faceCellUnchecked(g, faceAt(d, faceCount(d) - 1));
        // The width is the half widths of the first and last face cells plus the distance between
        // their centres.
        const double W = g.Cjdist[cl] + g.Cjdist[cf] + 1e-20 + std::hypot(g.Cxcenter[cl] - g.Cxcenter[cf], g.Cycenter[cl] - g.Cycenter[cf]);
        const double x = std::sqrt(9.81 * Ap / W) * 1000.0 / Q;
        // The factor is x^0.25, held at 0.74 below x = 0.3 and 1.316 above 3. For example, x = 1
        // gives v = Q / A.
        const double k = x > 3.0 ? 1.316 : x < 0.3 ? 0.74 : std::pow(x, 0.25);
        v = Q * k / Ap;
    }
    for (int n = 0; n < faceCount(d); ++n) {
        const int s = faceAt(d, n);
        m.eq.Csource[faceCellUnchecked(g, s)] -= v * g.Farea[s];
    }
}

// Rules in priority order: the surface rules (free surface option 1 or 15 to 18) with F 180 = 3 or
// 1, then F 234 = 3 or 4, then the zero-gradient flag 1 or 0. A zero-gradient flag outside 0 and 1
// under the later rules gets no term.
void outflowGroup(Model& m, const DischargeGroup& d, double Q, double A, double L) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const int fs = p.FreeSurfaceOption;
    const bool surfaceRules = fs == 1 || (fs >= 15 && fs <= 18);
    if (surfaceRules && p.OptionF180 == 3) {
        for (int n = 0; n < faceCount(d); ++n) {
            const int s = faceAt(d, n), c = faceCellUnchecked(g, s);
            m.eq.Csource[c] -= std::max(0.0, -g.Fsign[s] * 1000.0 * g.Farea[s] *
                                                 (g.FbedVecX[s] * m.flow.Cu[c] + g.FbedVecY[s] * m.flow.Cv[c]));
        }
    } else if (surfaceRules && p.OptionF180 == 1) {
        stageOutflow(m, d, A);
    } else if (p.OptionF234 == 3 || p.OptionF234 == 4) {
        criticalOutflow(m, d, Q, L);
    } else if (d.DgZeroGradient == 1) {
        double T = 0.0;
        for (int n = 0; n < faceCount(d); ++n) {
            const int s = faceAt(d, n);
            T += std::max(0.0, outwardRate(m, s, faceCellUnchecked(g, s)));
        }
        // w blends a share by outward rate with a share by area. For example, Q = 10 and rates 3
        // and 1 give r = 2.5, so with w = 1 the shares are 7.5 and 2.5.
        const double r = Q / (T + 1e-40), vA = Q / (1e-30 + d.GroupArea), w = p.StorageWeight;
        for (int n = 0; n < faceCount(d); ++n) {
            const int s = faceAt(d, n), c = faceCellUnchecked(g, s);
            m.eq.Csource[c] -= w * r * std::max(0.0, outwardRate(m, s, c)) + (1.0 - w) * vA * g.Farea[s];
        }
    } else if (d.DgZeroGradient == 0) {
        for (int n = 0; n < faceCount(d); ++n) {
            const int s = faceAt(d, n);
            m.eq.Csource[faceCellUnchecked(g, s)] -= g.Farea[s] * Q / (1e-30 + A);
        }
    }
}

// Inflow rules 1 to 3 share this form: a weight per face, then Q / (sum + 1e-30) x weight.
template <class W>
void weightedInflow(Model& m, double Q, W&& weight) {
    // weight is called twice, first to sum and then to apply, so it must visit the same cells with
    // the same weights both times. For example, weights 1 and 3 with Q = 8 give 2 and 6.
    double T = 0.0;
    weight([&](int, double w) { T += w; });
    weight([&](int c, double w) { m.eq.Csource[c] += Q / (T + 1e-30) * w; });
}

// Priority: the log profile when its option is set and Q > 0; the cyclic profile; the tabulated
// profile, only for group 1; otherwise a share by area.
void inflowGroup(Model& m, int gr, const DischargeGroup& d, double Q, double A) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const BoundaryState& bc = m.bc;
    const int nf = faceCount(d);
    if (p.LogInflowOption > 0 && Q > 0.0) {
        // The lowest bed among the bottom cells of the faces is the profile's base; with option 2
        // each bottom cell met resets it.
        double B = 1e20;
        for (int n = 0; n < nf; ++n) {
            const int c = faceCellUnchecked(g, faceAt(d, n));
            if (g.Ccellb[c] == 0) B = std::min(B, g.Czcenter[c] - g.Ckdist[c]);
        }
        double z0 = B;
        const double ks = p.LogInflowRoughness;
        weightedInflow(m, Q, [&](auto&& use) {
            for (int n = nf - 1; n >= 0; --n) {
                const int s = faceAt(d, n), c = faceCellUnchecked(g, s);
                if (p.LogInflowOption == 2 && g.Ccellb[c] == 0) z0 = g.Czcenter[c] - g.Ckdist[c];
                // The weight is floored at 1e-7, so a cell too close to the base (log at or below
                // 0) still gets a small positive share.
                use(c, std::max(1e-7, std::log(30.0 * (g.Czcenter[c] - z0) / ks)) * g.Farea[s]);
            }
        });
    } else if (p.MetricOption174 > 1 && (m.run.Iter > 1 || m.run.BedresInflowFlag == 1 || bc.CyclicInflow == 1)) {
        weightedInflow(m, d.GroupQ, [&](auto&& use) {
            for (int n = 0; n < nf; ++n) {
                // The cyclic and tabulated rules share the group's own discharge, not the held
                // discharge.
                const int s = faceAt(d, n), L = levelAt(d, n);
                // A level outside the profile carries no inflow.
                const double u = L >= 0 && static_cast<std::size_t>(L) < bc.CyclicU.size() ? bc.CyclicU[static_cast<std::size_t>(L)] : 0.0;
                use(faceCellUnchecked(g, s), u * g.Farea[s]);
            }
        });
    } else if (gr == 1 && bc.InflowMaxI > 0) {
        weightedInflow(m, d.GroupQ, [&](auto&& use) {
            int i = 1;
            for (int n = 0; n < nf; ++n) {
                const int s = faceAt(d, n), c = faceCellUnchecked(g, s);
                // The column index starts at 1 and steps up at each top cell. The walk ends once
                // the index passes the table's last column or its size.
                if (g.Ccellt[c] == 0) ++i;
                if (i > bc.InflowMaxI || i >= kInflowIndexes) break;
                // The table level is the face's level plus one; a level outside the table is
                // skipped, not ending the walk.
                const int k = levelAt(d, n) + 1;
                if (k < 0 || k > bc.InflowMaxK || k >= kInflowLevels) continue;
                const std::size_t I = static_cast<std::size_t>(i), K = static_cast<std::size_t>(k);
                use(c, g.FareaX[s] * bc.InflowU[I][K] + g.FareaY[s] * bc.InflowV[I][K]);
            }
        });
    } else {
        for (int n = 0; n < nf; ++n) {
            const int s = faceAt(d, n);
            m.eq.Csource[faceCellUnchecked(g, s)] += g.Farea[s] * Q / (1e-30 + A);
        }
    }
}

// Outflow cells held at the hydrostatic pressure (F 234 = 1) or without defect (2).
void hydrostaticOutflow(Model& m) {
    const Grid& g = m.grid;
    const int option = m.par.OptionF234;
    if (option != 1 && option != 2) return;
    // Only groups 1 to 9 that are outflow groups with faces.
    for (int gr = 1; gr <= 9; ++gr) {
        const DischargeGroup& d = groupOf(m.bc, gr);
        if (d.DgInflow != 0 || d.DgNoFaces <= 0) continue;
        for (int n = 0; n < faceCount(d); ++n) {
            const int c = faceCellUnchecked(g, faceAt(d, n));
            // The outflow cells' defect is dropped; option 1 also fixes their pressure.
            m.eq.Csource[c] = 0.0;
            if (option != 1) continue;
            double above = 0.0;
            for (int k = g.Ccellt[c]; k >= 1; k = g.Ccellt[k]) above += g.Ckdist[k];
            // For example, a half height of 0.5 with two cells above it, each of 0.5, gives 9810 x
            // (0.5 + 2) = 24525.
            m.flow.Cpres[c] = 9810.0 * (g.Ckdist[c] + 2.0 * above);
        }
    }
}

}  // namespace

// The crossed weighting of the face loop without the area floor; both cells must be valid numbers.
double PressureFaceCoefficient(const Model& m, int s) {
    const Grid& g = m.grid;
    const int c1 = g.Fcell1[s], c2 = g.Fcell2[s];
    const double w1 = g.Fweight1[s], w2 = g.Fweight2[s];
    return 1000.0 * g.Farea[s] * g.Farea[s] * (w2 * m.eq.CinvAp[c1] + w1 * m.eq.CinvAp[c2]) / (w1 + w2);
}

// The partitioned face loop finishes before splitFaces overwrites the sides it set.
void pressure_coeff(Model& m) {
    const Grid& g = m.grid;
    const double Amin = m.par.PcoeffAverage == 1 ? areaFloor(m) : 0.0;
    forEachPartition(g.SurfRangeFirst, g.SurfRangeLast, m.par.NoThreads,
                     [&m, Amin](int a, int b) { faceLoop(m, a, b, Amin); });
    if (m.par.SplitFaceFlag > 0) splitFaces(m);
}

namespace {

// Csource of the cells first..last: the continuity defect of their face fluxes.
void cellDefects(Model& m, int first, int last) {
    // Assigns rather than adds, which resets the source for the terms that follow. For example, an
    // east flux of 3 and a west flux of 1 with the rest 0 give -2.
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    const double* flux = m.flow.Fflux.data();
    for (int c = first; c <= last; ++c)
        e.Csource[c] = -(flux[g.Csurfe[c]] - flux[g.Csurfw[c]] + flux[g.Csurfn[c]] - flux[g.Csurfs[c]] +
                         flux[g.Csurft[c]] - flux[g.Csurfb[c]]);
}

// The terms of pressure_fluxes after the cells' defects, over the whole range in their order.
void sourceTerms(Model& m);

}  // namespace

void pressure_fluxes(Model& m) {
    cellDefects(m, m.grid.CellRangeFirst, m.grid.CellRangeLast);
    sourceTerms(m);
}

void appendPressureCoefficientStages(Model& m, StageList& s) {
    const int parts = m.par.NoThreads;
    if (parts <= 1) {
        // One thread: coefficients, then defects and terms in a single stage.
        s.push_back(onceStage("pressure coefficients and sources", true, [&m] {
            pressure_coeff(m);
            pressure_fluxes(m);
        }));
        return;
    }
    // The floor is computed once when the stages are built, from the whole face range.
    const double Amin = m.par.PcoeffAverage == 1 ? areaFloor(m) : 0.0;
    // The coefficients read every partition's face fluxes; the face loop and the cell loop of the
    // defects read nothing the other writes.
    Stage faces = rangeStage("pressure coefficients", StageRange::Surfaces, parts, true, true,
                             [&m, Amin](int a, int b) { faceLoop(m, a, b, Amin); });
    // The face stage waits on the stages before it, so the face fluxes and 1/ap it reads are
    // complete.
    faces.meetBefore = true;
    s.push_back(std::move(faces));
    s.push_back(rangeStage("continuity defects", StageRange::Cells, parts, true, true,
                           [&m](int a, int b) { cellDefects(m, a, b); }));
    // Present in every list, but run only when split faces are on.
    s.push_back(onceStage("split faces", m.par.SplitFaceFlag > 0, [&m] { splitFaces(m); }));
    s.push_back(onceStage("pressure sources", true, [&m] { sourceTerms(m); }));
}

void PressureCoefficientsAndSources(Model& m) {
    StageList s = stageList();
    appendPressureCoefficientStages(m, s);
    runStages(m, s);
}

namespace {

// The storage terms subtract from the defects, then the group terms adjust the face cells, then
// the column gathering, the hydrostatic outflow and the clamp follow, in that order.
void sourceTerms(Model& m) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    EquationSystem& e = m.eq;
    const int first = g.CellRangeFirst, last = g.CellRangeLast;

    if (p.SurfaceStorageOff > 0) columnStorage(m);
    if (p.FreeSurfaceOption > 0 && p.VolumeBalanceType == 7) gridPointStorage(m);
    if (p.FreeSurfaceOption > 0 && transientRun(p)) centralStorage(m);

    const double L = DischargesNowHeldWithLevel(m);
    continuitySourceSum(m);

    // The range is a column level when its first cell has kind 1; the own blocks' cells are then
    // cleared before the group terms, the last block excepted.
    const bool columnLevel = first >= 1 && first <= last && g.Ckind[first] == 1;
    if (columnLevel)
        for (int bl = 1; bl <= g.NoBlocks - 1; ++bl)
            if (ownBlock(g, bl))
                for (int c = g.Blocks[static_cast<std::size_t>(bl)].BlockFirstCell;
                     c <= g.Blocks[static_cast<std::size_t>(bl)].BlockLastCell; ++c)
                    e.Csource[c] = 0.0;

    forEachGroup(m.bc, [&](int gr, const DischargeGroup& d) {
        if (faceCount(d) <= 0) return;
        const double Q = m.bc.DischargeNow[static_cast<std::size_t>(gr)], A = groupFaceArea(m, d);
        if (m.run.CurrentLevel > 1)
            coarseLevelGroup(m, d, Q, A);
        else if (d.DgInflow == 0)
            outflowGroup(m, d, Q, A, L);
        else if (d.DgInflow == 1)
            inflowGroup(m, gr, d, Q, A);
    });

    // Each top cell's column sum goes to the next cell from the start of the range on. For
    // example, sources of 1, 2 and 3 down a column add 6 there.
    if (columnLevel) {
        int k = first;
        for (int bl = 1; bl <= g.NoBlocks - 1; ++bl) {
            if (!ownBlock(g, bl)) continue;
            const BlockRecord& b = block(g, bl);
            for (int c = b.BlockFirstCell; c <= b.BlockLastCell; ++c) {
                if (g.Ccellt[c] != 0) continue;
                double sum = 0.0;
                for (int x = c; x >= 1; x = g.Ccellb[x]) sum += e.Csource[x];
                e.Csource[k++] += sum;
            }
        }
    }

    if (p.SlopeForceOption > 0) hydrostaticOutflow(m);

    if (p.PressureOptionF373 > 1) {
        // For example, F 373 = 5 bounds every source to between -0.05 and 0.05.
        const double bound = 0.01 * p.PressureOptionF373;
        for (int c = first; c <= last; ++c) e.Csource[c] = std::clamp(e.Csource[c], -bound, bound);
    }
}

}  // namespace

// Adds the finest-level group terms to whatever Csource holds, with no defects, storage, column
// gathering or clamping.
void DischargeGroupFlows(Model& m) {
    const double L = DischargesNowHeldWithLevel(m);
    forEachGroup(m.bc, [&](int gr, const DischargeGroup& d) {
        if (faceCount(d) <= 0) return;
        const double Q = m.bc.DischargeNow[static_cast<std::size_t>(gr)], A = groupFaceArea(m, d);
        if (d.DgInflow == 0)
            outflowGroup(m, d, Q, A, L);
        else if (d.DgInflow == 1)
            inflowGroup(m, gr, d, Q, A);
    });
}

}  // namespace vemto
