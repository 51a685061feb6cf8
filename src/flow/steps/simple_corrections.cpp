#include "flow/steps/simple_corrections.h"

#include <algorithm>
#include <cmath>

#include "flow/steps/pressure_coefficients.h"
#include "flow/steps/step_partitions.h"
#include "solvers/partitions.h"
#include "model/model.h"
#include "runcontrol/run_log.h"

namespace vemto {

namespace {

// A neighbour number; negative numbers stand for no neighbour.
int nbr(int x) { return x > 0 ? x : 0; }

int horizontalCount(const Grid& g, int c) {
    return (g.Ccelle[c] > 0) + (g.Ccellw[c] > 0) + (g.Ccelln[c] > 0) + (g.Ccells[c] > 0);
}
bool stacked(const Grid& g, int c) { return nbr(g.Ccellt[c]) > 0 || nbr(g.Ccellb[c]) > 0; }

// Active cell: deep enough (strictly deeper in the velocity members), stacked, or surrounded.
bool active(const Model& m, int c, bool strict) {
    const Grid& g = m.grid;
    const double h = 0.5 * m.par.MinDepth;
    const bool deep = strict ? g.Ckdist[c] > h : g.Ckdist[c] >= h;
    return deep || stacked(g, c) || horizontalCount(g, c) == 4;
}

int columnBottom(const Grid& g, int c) { return g.Bcellb[g.Cbedcell[c]]; }

double columnDepthSum(const Grid& g, int c) {
    double s = 0.0;
    for (int x = columnBottom(g, c); x >= 1; x = g.Ccellt[x]) s += g.Ckdist[x];
    return s;
}

// The gradient of p' along one grid direction with neighbours M (minus side) and P (plus side).
double gradient(const double* pc, int c, int M, int P) {
    if (M > 0 && P > 0) return 0.5 * (pc[P] - pc[M]);
    if (M <= 0 && P > 0) return pc[P] - pc[c];
    if (P <= 0 && M > 0) return pc[c] - pc[M];
    return 0.0;
}

// Face selection of the velocity correction: the factor of a(s), 0 for a face that is not corrected.
double faceFactor(const Model& m, int s, int c1, int c2) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const int type = p.CorrectionVariant;
    const bool noBottom = p.CorrectionSwitch == 1;
    switch (type) {
        case 0: case 4: case 5: case 7: case 8: case 9: case 11: case 50:
            return noBottom && g.Ftype1[s] == SideBottom ? 0.0 : 1.0;
        default: break;
    }
    if (noBottom && (g.Ftype1[s] == SideBottom || g.Ftype2[s] == SideBottom)) return 0.0;
    if (p.FreeSurfaceOption == 11) return nbr(g.Ccellt[c1]) > 0 || nbr(g.Ccellt[c2]) > 0 ? 1.0 : 0.0;
    switch (type) {
        case 1: return active(m, c1, false) && active(m, c2, false) ? 1.0 : 0.0;
        case 2:
            return active(m, c1, false) && active(m, c2, false) && horizontalCount(g, columnBottom(g, c1)) >= 2 &&
                           horizontalCount(g, columnBottom(g, c2)) >= 2
                       ? 1.0
                       : 0.0;
        case 3: return 1.0;
        case 6: {
            const double r = std::min(1.0, (columnDepthSum(g, c1) + columnDepthSum(g, c2)) / p.MinDepth);
            return r * r;
        }
        default: return 0.0;
    }
}

void correctFluxes(Model& m, int first, int last) {
    const Grid& g = m.grid;
    const double* pc = m.eq.Cf.cells();
    double* flux = m.flow.Fflux.data();
    for (int s = first; s <= last; ++s) {
        const int c1 = g.Fcell1[s], c2 = g.Fcell2[s];
        if (c1 <= 0 || c2 <= 0) continue;
        const double k = faceFactor(m, s, c1, c2);
        if (k != 0.0) flux[s] += k * PressureFaceCoefficient(m, s) * (pc[c1] - pc[c2]);
    }
}

// A cell from which every flux points out gets the flux of its first side with a
// neighbour reversed to a hundredth.
void reverseAllOutflow(Model& m, int inner, int first, int last) {
    const Grid& g = m.grid;
    double* F = m.flow.Fflux.data();
    for (int c = first; c <= last; ++c) {
        if (m.bc.Cgroup[c] != 0) continue;
        if (!(F[g.Csurfb[c]] <= 0 && F[g.Csurft[c]] >= 0 && F[g.Csurfs[c]] <= 0 && F[g.Csurfn[c]] >= 0 &&
              F[g.Csurfe[c]] >= 0 && F[g.Csurfw[c]] <= 0))
            continue;
        struct Side {
            int neighbour, surface;
            char letter;
        };
        const Side sides[] = {{g.Ccells[c], g.Csurfs[c], 's'}, {g.Ccellw[c], g.Csurfw[c], 'w'},
                              {g.Ccelln[c], g.Csurfn[c], 'n'}, {g.Ccelle[c], g.Csurfe[c], 'e'},
                              {g.Ccellb[c], g.Csurfb[c], 'b'}, {g.Ccellt[c], g.Csurft[c], 't'}};
        for (const Side& side : sides) {
            if (side.neighbour < 1) continue;
            F[side.surface] *= -0.01;
            if (inner == m.par.InnerIterMax) {
                const int b = g.Cbedcell[c];
                logf(m, "WarningSC, Iter %d, [%d,%d], corrected direction of flow%c(%d)\n", m.run.Iter, g.Bi[b],
                     g.Bj[b], side.letter, c);
            }
            break;
        }
    }
}

// The gradients of p' at a cell along i, j and k.
struct Gradients {
    double di = 0.0, dj = 0.0, dk = 0.0;
};

Gradients gradients(const Grid& g, const double* pc, int c) {
    return {gradient(pc, c, nbr(g.Ccellw[c]), nbr(g.Ccelle[c])), gradient(pc, c, nbr(g.Ccells[c]), nbr(g.Ccelln[c])),
            gradient(pc, c, nbr(g.Ccellb[c]), nbr(g.Ccellt[c]))};
}

// The standard correction of cell c with factor r; the W line only when withW.
void standard(Model& m, int c, double r, const Gradients& d, bool withW) {
    const Grid& g = m.grid;
    FlowState& f = m.flow;
    const double cI = m.eq.CinvAp[c];
    const double fx = g.Careax[c] * g.Careax[c] * cI, fy = g.Careay[c] * g.Careay[c] * cI,
                 fz = g.Careaz[c] * g.Careaz[c] * cI;
    f.Cu[c] -= r * (g.Cdxdi[c] * d.di * fx + g.Cdxdj[c] * d.dj * fy);
    f.Cv[c] -= r * (g.Cdydi[c] * d.di * fx + g.Cdydj[c] * d.dj * fy);
    if (withW) f.Cw[c] -= r * (g.Cdzdi[c] * d.di * fx + g.Cdzdj[c] * d.dj * fy + g.Cdzdk[c] * d.dk * fz);
}

// Type 3: the velocity bound of a shallow column, or a negative value for a deep one.
double shallowBound(const Model& m, int c) {
    const Grid& g = m.grid;
    const int b = columnBottom(g, c);
    double h = 0.0;
    for (int x = b; x >= 1 && nbr(g.Ccellt[x]) > 0; x = g.Ccellt[x]) h += g.Ckdist[x];
    if (!(2.0 * h / std::sqrt(g.Farea[g.Csurfb[b]]) <= 0.1)) return -1.0;
    return 4.54 * std::sqrt(m.flow.Ckinen[b]) * std::pow(2.0 * h / (g.Croughness[b] + 1e-20), 0.166667);
}

// Types 4 and 5: no vertical neighbour and two adjacent horizontal neighbours missing (any
// non-zero number counts as present).
bool cornerCell(const Grid& g, int c) {
    if (nbr(g.Ccellt[c]) > 0 || nbr(g.Ccellb[c]) > 0) return false;
    const bool n = g.Ccelln[c] == 0, w = g.Ccellw[c] == 0, s = g.Ccells[c] == 0, e = g.Ccelle[c] == 0;
    return (n && w) || (w && s) || (s && e) || (e && n);
}

// Types 8 and 9: a one-sided horizontal gradient is halved when the face on the missing side is
// closed (area below 1e-10).
Gradients halvedAtClosedFaces(const Grid& g, const double* pc, int c) {
    Gradients d = gradients(g, pc, c);
    auto halve = [&](double& v, int M, int P, int sM, int sP) {
        if (M > 0 && P > 0) return;
        if ((M <= 0 && P > 0 && g.Farea[sM] < 1e-10) || (P <= 0 && M > 0 && g.Farea[sP] < 1e-10)) v *= 0.5;
    };
    halve(d.di, nbr(g.Ccellw[c]), nbr(g.Ccelle[c]), g.Csurfw[c], g.Csurfe[c]);
    halve(d.dj, nbr(g.Ccells[c]), nbr(g.Ccelln[c]), g.Csurfs[c], g.Csurfn[c]);
    return d;
}

// Types 10 and 20: a face whose half-height is below 0.2 Ckdist and 0.1 MinDepth counts as
// missing; type 20 replaces a missing neighbour by the bed-level neighbour.
Gradients thinFaceGradients(const Model& m, const double* pc, int c, bool bedNeighbours) {
    const Grid& g = m.grid;
    auto thin = [&](int s, double len) {
        const double half = 0.5 * g.Farea[s] / len;
        return half < 0.2 * g.Ckdist[c] && half < 0.1 * m.par.MinDepth;
    };
    auto pick = [&](int n, const Array1<int>& bed) {
        n = nbr(n);
        if (n == 0 && bedNeighbours && bed.allocated()) n = nbr(bed[c]);
        return n;
    };
    int w = pick(g.Ccellw[c], g.CcellwBed), e = pick(g.Ccelle[c], g.CcelleBed);
    int s = pick(g.Ccells[c], g.CcellsBed), n = pick(g.Ccelln[c], g.CcellnBed);
    if (w > 0 && thin(g.Csurfw[c], g.Cjdist[c])) w = 0;
    if (e > 0 && thin(g.Csurfe[c], g.Cjdist[c])) e = 0;
    if (s > 0 && thin(g.Csurfs[c], g.Cidist[c])) s = 0;
    if (n > 0 && thin(g.Csurfn[c], g.Cidist[c])) n = 0;
    Gradients d{gradient(pc, c, w, e), gradient(pc, c, s, n), gradient(pc, c, nbr(g.Ccellb[c]), nbr(g.Ccellt[c]))};
    if ((w == 0 || e == 0) && (s == 0 || n == 0)) d.di = d.dj = 0.0;
    return d;
}

// F 157 3: the standard correction, bounded by the shallow bound where there is one.
void shallowMember(Model& m, int c, double r, const double* pc) {
    const Grid& g = m.grid;
    FlowState& f = m.flow;
    const double L = shallowBound(m, c);
    const Gradients d = gradients(g, pc, c);
    if (L < 0.0) {
        standard(m, c, r, d, true);
        return;
    }
    const double cI = m.eq.CinvAp[c];
    const double fx = g.Careax[c] * g.Careax[c] * cI, fy = g.Careay[c] * g.Careay[c] * cI;
    f.Cu[c] -= std::clamp(r * (g.Cdxdi[c] * d.di * fx + g.Cdxdj[c] * d.dj * fy), -L, L);
    f.Cv[c] -= std::clamp(r * (g.Cdydi[c] * d.di * fx + g.Cdydj[c] * d.dj * fy), -L, L);
}

// F 157 4 and 5: the standard correction, with one area product at corner cells (5 also bounds
// the change of u by a fifth of u).
void cornerMember(Model& m, int c, double r, const double* pc, bool w0) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    FlowState& f = m.flow;
    const Gradients d = gradients(g, pc, c);
    if (!cornerCell(g, c)) {
        standard(m, c, r, d, w0);
        return;
    }
    const double cI = m.eq.CinvAp[c];
    const double k = p.CorrectionVariant == 4 ? g.Careax[c] * g.Careay[c] * cI : g.Careax[c] * g.Careax[c] * cI;
    double du = r * (g.Cdxdi[c] * d.di + g.Cdxdj[c] * d.dj) * k;
    if (p.CorrectionVariant == 5) du = std::clamp(du, -0.2 * std::fabs(f.Cu[c]), 0.2 * std::fabs(f.Cu[c]));
    f.Cu[c] -= du;
    f.Cv[c] -= r * (g.Cdydi[c] * d.di + g.Cdydj[c] * d.dj) * k;
}

// The member of the correction table for F 157 1 to 20 (and 30 with F 36 = 11).
void tableMember(Model& m, int c, const double* pc) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    FlowState& f = m.flow;
    const double r = 1.0 / g.Cvolume[c];
    const bool w0 = p.CorrectionSwitch == 0;
    switch (p.CorrectionVariant) {
        case 1:
            if (active(m, c, true)) standard(m, c, r, gradients(g, pc, c), w0);
            return;
        case 2:
            if (active(m, c, true) && horizontalCount(g, columnBottom(g, c)) >= 2)
                standard(m, c, r, gradients(g, pc, c), w0);
            return;
        case 3: shallowMember(m, c, r, pc); return;
        case 4:
        case 5: cornerMember(m, c, r, pc, w0); return;
        case 6: {
            const double q = std::min(1.0, columnDepthSum(g, c) / (0.5 * p.MinDepth));
            standard(m, c, q * q * r, gradients(g, pc, c), true);
            return;
        }
        case 7:
            if (stacked(g, c) || g.Ckdist[c] > 0.5 * p.MinDepths[0] ||
                (g.Farea[g.Csurfw[c]] > 1e-10 && g.Farea[g.Csurfe[c]] > 1e-10 && g.Farea[g.Csurfs[c]] > 1e-10 &&
                 g.Farea[g.Csurfn[c]] > 1e-10))
                standard(m, c, r, gradients(g, pc, c), true);
            return;
        case 8: standard(m, c, r, halvedAtClosedFaces(g, pc, c), true); return;
        case 9: {
            const double s = std::min(1.0, m.bed.CslideRatio[c]);
            standard(m, c, s * s * s * r, halvedAtClosedFaces(g, pc, c), true);
            return;
        }
        case 10:
        case 20: standard(m, c, r, thinFaceGradients(m, pc, c, p.CorrectionVariant == 20), w0); return;
        case 11: {
            const Gradients d = gradients(g, pc, c);
            standard(m, c, r, {d.di, d.dj, 0.0}, false);
            f.Cw[c] -= r * g.Cdzdk[c] * d.dk * g.Careaz[c] * g.Careaz[c] * m.eq.CinvAp[c];
            return;
        }
        default:
            if (p.FreeSurfaceOption == 11 && p.CorrectionVariant == 30 && nbr(g.Ccellt[c]) > 0)
                standard(m, c, r, gradients(g, pc, c), w0);
            return;
    }
}

void correctVelocities(Model& m, int first, int last) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const double* pc = m.eq.Cf.cells();
    const int type = p.CorrectionVariant, vc = p.CorrectionSwitch;
    for (int c = first; c <= last; ++c) {
        const double r = 1.0 / g.Cvolume[c];
        if (type == 0 && vc == 0) {
            standard(m, c, p.ParamF388 * r, gradients(g, pc, c), true);
        } else if (type == 50) {
            const bool half = !stacked(g, c) && horizontalCount(g, c) < 4;
            standard(m, c, half ? 0.5 * r : r, gradients(g, pc, c), true);
        } else if (p.OptionF291c < 1) {
            if (vc == 2 || type != 0)
                tableMember(m, c, pc);
            else
                standard(m, c, r, gradients(g, pc, c), false);
        } else {
            const double ratio = g.Barea[g.Cbedcell[c]] / g.FareaZ[g.Csurfb[c]];
            standard(m, c, ratio > 1.1 ? r * 0.5 / p.OptionF291c : r, gradients(g, pc, c), true);
        }
    }
}

double columnMean(const Grid& g, const double* pc, int c) {
    double s = 0.0;
    for (int x = c; x >= 1; x = g.Ccellt[x]) s += pc[x];
    return s / g.Bnocells[g.Cbedcell[c]];
}

// F 271 = 1 or 2: the column levels from the differences of the columns' mean p'.
void columnLevels(Model& m, int first, int last) {
    const Grid& g = m.grid;
    const double* pc = m.eq.Cf.cells();
    for (int c = first; c <= last; ++c) {
        if (nbr(g.Ccellb[c]) > 0) continue;
        const int b = g.Cbedcell[c];
        const double m0 = columnMean(g, pc, c);
        double acc = 0.0;
        int n = 0;
        for (int x : {g.Ccellw[c], g.Ccelle[c], g.Ccells[c], g.Ccelln[c]}) {
            if (x <= 0) continue;
            acc += m0 - columnMean(g, pc, x);
            ++n;
        }
        if (n > 0)
            m.flow.Bsurflevel[b] += acc * 0.0001019 / n * m.par.EqRelax[4];
        else
            m.flow.Bsurflevel[b] = 0.0;
    }
}

// Velocities, column levels and pressure of the cells first..last.
void correctCells(Model& m, int first, int last) {
    correctVelocities(m, first, last);
    const int storage = m.par.SurfaceStorageOff;
    if (storage == 1 || storage == 2) columnLevels(m, first, last);
    if (m.par.MomentumPath < 2) {
        const double* pc = m.eq.Cf.cells();
        const double relax = m.flow.RelaxPres;
        for (int c = first; c <= last; ++c) m.flow.Cpres[c] += relax * pc[c];
    }
}

// F 36 = 11: the pressure of a top cell on the line through the cell below and zero at
// the water surface.
void topCellPressures(Model& m, int first, int last) {
    if (m.par.FreeSurfaceOption != 11) return;
    const Grid& g = m.grid;
    double* P = m.flow.Cpres.data();
    for (int c = first; c <= last; ++c) {
        const int b = nbr(g.Ccellb[c]);
        if (nbr(g.Ccellt[c]) > 0 || b == 0) continue;
        P[c] = P[b] * g.Ckdist[c] / (2.0 * g.Ckdist[c] + g.Ckdist[b]);
    }
}

// F 258: 100 sets and 101 adds 0.2 Csource to the pressure; any non-zero value ends the
// corrections. True when they end here.
bool relaxationShortcut(Model& m, int first, int last) {
    const int option = m.par.CorrectionRelax;
    if (option == 0) return false;
    if (option == 100 || option == 101)
        for (int c = first; c <= last; ++c)
            m.flow.Cpres[c] = (option == 101 ? m.flow.Cpres[c] : 0.0) + 0.2 * m.eq.Csource[c];
    return true;
}

}  // namespace

void ClipDryEdgeValues(Model& m) {
    const Grid& g = m.grid;
    double* pc = m.eq.Cf.cells();
    if (g.NoBlocks < 1 || !g.GridZ.allocated()) return;
    const BlockRecord& bl = g.Blocks[1];
    for (int i = bl.BlockIFirst; i <= bl.BlockILast; ++i)
        for (int j = bl.BlockJFirst; j <= bl.BlockJLast; ++j) {
            if (!g.GridZ.contains(i, j, 0)) continue;
            const int bottom = static_cast<int>(g.GridZ(i, j, 0));
            if (bottom <= 0) continue;
            for (int c = bottom; c >= 1; c = g.Ccellt[c]) {
                int n = 0;
                double lo = 0.0, hi = 0.0;
                for (int x : {g.Ccelln[c], g.Ccelle[c], g.Ccells[c], g.Ccellw[c]}) {
                    if (x <= 0) continue;
                    lo = n == 0 ? pc[x] : std::min(lo, pc[x]);
                    hi = n == 0 ? pc[x] : std::max(hi, pc[x]);
                    ++n;
                }
                if (n < 1 || n > 3) continue;
                const double h = 981.0 * std::sqrt(g.Barea[g.Cbedcell[c]]);
                pc[c] = std::max(std::min(pc[c], hi + h), lo - h);
            }
        }
}

void SimpleCorrections(Model& m, int inner, int firstSurface, int lastSurface, int firstCell, int lastCell) {
    if (m.par.OptionF372 > 0) ClipDryEdgeValues(m);
    if (relaxationShortcut(m, firstCell, lastCell)) return;
    correctFluxes(m, firstSurface, lastSurface);
    if (m.par.AllOutflowCellCorr == 1) reverseAllOutflow(m, inner, firstCell, lastCell);
    correctCells(m, firstCell, lastCell);
    topCellPressures(m, firstCell, lastCell);
}

bool SimpleCorrectionsPartitioned(Model& m, int inner, int parts, const std::function<void()>& beside) {
    const Grid& g = m.grid;
    const int fc = g.CellRangeFirst, lc = g.CellRangeLast;
    if (m.par.OptionF372 > 0) ClipDryEdgeValues(m);
    if (m.par.CorrectionRelax != 0) {
        forEachPartition(fc, lc, parts, [&m](int a, int b) { relaxationShortcut(m, a, b); });
        return false;
    }
    const int fs = g.SurfRangeFirst, ls = g.SurfRangeLast;
    bool besideCalled = false;
    if (m.par.AllOutflowCellCorr == 1) {
        forEachPartition(fs, ls, parts, [&m](int a, int b) { correctFluxes(m, a, b); });
        reverseAllOutflow(m, inner, fc, lc);
        forEachPartition(fc, lc, parts, [&m](int a, int b) { correctCells(m, a, b); });
    } else {
        // The face fluxes and the cells' velocities, levels and pressures read p' and write
        // nothing the other reads: one parallel region, each partition taking its surfaces and
        // its cells (and partition 1 the work beside the corrections, if any).
        besideCalled = static_cast<bool>(beside) && parts > 1;
        const int shares = besideCalled ? parts - 1 : parts;
        partitionPhases(parts, [&](int q) {
            if (besideCalled && q == 1) {
                beside();
                return;
            }
            const int share = besideCalled ? q - 1 : q;
            const CellSpan s = partitionOf(fs, ls, shares, share);
            correctFluxes(m, s.first, s.last);
            const CellSpan c = partitionOf(fc, lc, shares, share);
            correctCells(m, c.first, c.last);
        });
    }
    topCellPressures(m, fc, lc);
    return besideCalled;
}

}  // namespace vemto
