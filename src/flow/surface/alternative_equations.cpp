#include "flow/surface/alternative_equations.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "flow/surface/level_correction.h"
#include "flow/surface/level_equations.h"
#include "flow/surface/level_updates.h"
#include "flow/surface/surface_coefficients.h"
#include "grid/surface_columns.h"
#include "model/model.h"

namespace vemto {

namespace {

using columns::block;
using columns::bottomCell;
using columns::flagged;
using columns::topLevel;
using columns::via;

// Calls f(i, j, c) for every column of the flagged blocks with a bottom cell c: over the point range
// of each block (the row and line before the block included) when `pointRange`, else over its
// columns.
template <class F>
void forEachWetColumn(const Model& m, bool pointRange, F&& f) {
    const Grid& g = m.grid;
    auto visit = [&](long i, long j) {
        if (const int c = bottomCell(g, i, j)) f(i, j, c);
    };
    if (pointRange)
        forFlaggedPoints(m, g, visit);
    else
        forFlaggedColumns(m, g, visit);
}

// The reset of the level-change equations over the active cells; the nine-point forms also clear
// the diagonal coefficients, make Ckdist[0] 0 and set the work slot of the reference point to ZRef.
void resetChangeEquation(Model& m, bool ninePoint) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    ClearLevelEquationRows(m, ninePoint);
    const int K = p.NoGridLinesK;
    if (ninePoint && g.GridZ.contains(p.iPres, p.jPres, K + 1)) g.GridZ(p.iPres, p.jPres, K + 1) = m.flow.ZRef;
}

double speed(const FlowState& f, int x) { return std::sqrt(f.Cu[x] * f.Cu[x] + f.Cv[x] * f.Cv[x]); }

// The column of SurfaceLimitLevels at bottom cell c.
void limitLevelsColumn(Model& m, int c) {
    const Grid& g = m.grid;
    const FlowState& f = m.flow;
    EquationSystem& e = m.eq;
    const Parameters& p = m.par;
    const double L = p.SurfLevelLimit;
    const int bed = g.Cbedcell[c];
    double F = f.Bfroude[bed];
    const double depth0 = g.Bdepth[bed];
    const std::array<int, 8> b = NinePointNeighbours(g, c);
    const int t0 = TopCellOf(m, c);
    std::array<int, 8> top{};
    std::array<double, 8> dist{}, cosine{};
    double S = 0.0;
    for (std::size_t k = 0; k < 8; ++k) {
        const int bk = b[k];
        if (bk == 0) continue;
        const int tk = TopCellOf(m, bk);
        top[k] = tk;
        const double dx = g.Cxcenter[bk] - g.Cxcenter[c], dy = g.Cycenter[bk] - g.Cycenter[c];
        // The direction of the flow from the bottom and top cells of both columns.
        const double us = f.Cu[c] + f.Cu[t0] + f.Cu[tk] + f.Cu[bk], vs = f.Cv[c] + f.Cv[t0] + f.Cv[tk] + f.Cv[bk];
        dist[k] = std::sqrt(dx * dx + dy * dy);
        cosine[k] = (dx * us + dy * vs) / (dist[k] * std::sqrt(us * us + vs * vs) + 1e-20);
        S += std::fabs(cosine[k]);
        if (p.SurfLimitMethod == -5) F = std::max(F, f.Bfroude[g.Cbedcell[bk]]);
    }
    S *= 0.5;
    e.Cap[c] = 1e-20;
    e.Csource[c] = 0.0;
    const double dL = LevelLimitDepth(m, c, F, depth0);
    const std::array<Array1<double>*, 8> coefficient{&e.Can, &e.Cann, &e.Caw, &e.Caww,
                                                     &e.Cas, &e.Cass, &e.Cae, &e.Caee};
    for (std::size_t k = 0; k < 8; ++k) {
        const int tk = top[k];
        double a = 0.0;
        if (tk > 0) {
            const int bk = b[k];
            const double Fk = f.Bfroude[g.Cbedcell[bk]];
            double t = LevelLimitTarget(m, c, t0, bk, tk);
            t = dist[k] * std::max(-L, std::min(L, t / (1e-20 + dist[k])));
            if ((p.SurfCoeffMethod == 1 && cosine[k] < 0.0) || p.SurfCoeffMethod == 2) t = std::max(t, dL - depth0);
            a = ComputeCoeffSurf(m, cosine[k], p.OptionF352a == 0 ? F : Fk);
            // F 352 second value: no coupling across the change from sub- to supercritical flow
            // downstream (1), from super- to subcritical upstream (2), or either (3).
            const int cut = p.OptionF352b;
            if ((cut == 1 || cut == 3) && cosine[k] > 0.0 && F < 1.0 && Fk > 1.0) a = 0.0;
            if ((cut == 2 || cut == 3) && cosine[k] < 0.0 && F > 1.0 && Fk < 1.0) a = 0.0;
            e.Csource[c] += t * a;
            e.Cap[c] += a;
            if (p.SurfLimitFlag == 1 && F > 1.0 && cosine[k] > 0.0 && topLevel(g, t0) > topLevel(g, tk)) e.Cap[c] += F;
        }
        (*coefficient[k])[c] = a;
    }
    switch (p.SurfCoeffMethod2) {
    case 1: e.Cap[c] += S * (F > 1.0 ? std::max(0.0, 11.0 - 10.0 * F) : std::max(0.0, 10.0 * F - 9.0)); break;
    case 2: e.Cap[c] = std::max(e.Cap[c], 1.0); break;
    case 3: e.Cap[c] += S * (F > 1.0 ? std::max(0.0, 0.2 * (15.0 - 10.0 * F)) : std::max(0.0, 0.2 * (10.0 * F - 5.0))); break;
    case 4:
        if (e.Cap[c] < 0.01) {
            e.Cap[c] = 1.0;
            e.Csource[c] = std::pow(F * F, 0.3333333) * depth0 - depth0;
        }
        break;
    default: break;
    }
}

// One side of column (i, j) of SurfaceEquationCoefficients: the mean depth hw at the two corner
// points p and q of the side, the area A and mass flux Q of the column's faces on that side
// (`side` of each cell from c up) and the linearised Strickler conveyance towards neighbour w,
// over the cell lengths `length` of the two columns.
struct SideGeometry {
    long pi, pj, qi, qj;          // the two corner points of the side
    const Array1<int>* side;      // the face of each cell on this side
    const Array1<double>* length;  // the cell length across the side
};

double sideDepth(const Grid& g, int K, const SideGeometry& s) {
    if (!g.GridZ.contains(s.pi, s.pj, K) || !g.GridZ.contains(s.qi, s.qj, K)) return 0.0;
    return 0.5 * ((g.GridZ(s.pi, s.pj, K) - g.GridZ(s.pi, s.pj, 1)) + (g.GridZ(s.qi, s.qj, K) - g.GridZ(s.qi, s.qj, 1)));
}

// The face area (and optionally the mass flux) of the side faces of the column from c up.
double sideArea(const Model& m, int c, const Array1<int>& side, double* flux) {
    const Grid& g = m.grid;
    double A = 0.0;
    for (int x = c, guard = 0; x > 0 && x <= g.NoCells && guard < g.NoCells; x = g.Ccellt[x], ++guard) {
        const int s = side[x];
        if (s <= 0 || s > g.NoSurfaces) continue;
        A += g.Farea[s];
        if (flux) *flux += m.flow.Fflux[s];
    }
    return A;
}

double conveyance(const Model& m, int c, int a, int w, const SideGeometry& s) {
    const Grid& g = m.grid;
    const FlowState& f = m.flow;
    const double M = m.par.W1Values[2];  // the Strickler coefficient, first value of W 1
    double hw = std::max({sideDepth(g, m.par.NoGridLinesK, s), g.Ckdist[a], g.Ckdist[w]});
    double Q = 0.0;
    double A = sideArea(m, c, *s.side, &Q);
    A = std::max(A, 0.1 * hw * (std::sqrt(std::fabs(g.FareaZ[g.Csurfb[w]])) + std::sqrt(std::fabs(g.FareaZ[g.Csurfb[a]]))));
    const double V = std::max({0.001 * Q / (A + 1e-20), 1e-4, 0.01 * (speed(f, a) + speed(f, w))});
    return M * M * A * std::pow(hw, 1.33333) / (((*s.length)[w] + (*s.length)[a]) * V);
}

// The normal velocity of cell x across a face with plan normal (nx, ny).
double normalVelocity(const FlowState& f, int x, double nx, double ny) { return x > 0 ? nx * f.Cu[x] + ny * f.Cv[x] : 0.0; }

// One side of SurfaceColumnSums: the columns of c and of its neighbour cw walked up level by level.
void columnSumSide(Model& m, int c, int a, int w, int cw, int face, const SideGeometry& s) {
    Grid& g = m.grid;
    const FlowState& f = m.flow;
    EquationSystem& e = m.eq;
    const double hw = sideDepth(g, m.par.NoGridLinesK, s);
    const double A = sideArea(m, c, *s.side, nullptr);
    const double nx = face > 0 ? g.FbedVecX[face] : 0.0, ny = face > 0 ? g.FbedVecY[face] : 0.0;
    double Uw = 0.0, Uo = 0.0;
    int nw = 0, no = 0;
    for (int x = c, y = cw, guard = 0; (x > 0 || y > 0) && guard < g.NoCells; ++guard) {
        if (x > 0) Uw += normalVelocity(f, y, nx, ny), ++nw;
        if (y > 0) Uo += normalVelocity(f, x, nx, ny), ++no;
        x = via(g.Ccellt, x);
        y = via(g.Ccellt, y);
    }
    if (nw == 0 || no == 0) return;  // a side without a neighbour column has no velocity difference
    const double X = hw * A * (Uo / no - Uw / nw) / ((*s.length)[a] + (*s.length)[w]);
    e.Csource[a] -= X / g.FareaZ[g.Csurfb[a]];
    e.Csource[w] += X / g.FareaZ[g.Csurfb[w]];
}

// The cell that carries the level equation of the column with bottom cell c.
int equationCell(const Model& m, int c) { return m.par.WetDryGridFlag == 1 ? TopCellOf(m, c) : c; }

}  // namespace

void SurfacePressureEquation(Model& m) {
    resetChangeEquation(m, false);
    forEachWetColumn(m, true, [&](long, long, int c) { FivePointLevelColumn(m, c); });
    FixReferenceValue(m);
}

void SurfaceCoefficientPass(Model& m) {
    resetChangeEquation(m, true);
    forEachWetColumn(m, true, [&](long, long, int c) { NinePointLevelColumn(m, c); });
    FixReferenceValue(m);
}

void SurfaceLimitLevels(Model& m) {
    resetChangeEquation(m, true);
    forEachWetColumn(m, true, [&](long, long, int c) { limitLevelsColumn(m, c); });
}

void SurfaceEquationCoefficients(Model& m) {
    Grid& g = m.grid;
    EquationSystem& e = m.eq;
    const Parameters& p = m.par;
    const int K = p.NoGridLinesK;
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c)
        e.Caw[c] = e.Cas[c] = e.Can[c] = e.Cae[c] = e.Cat[c] = e.Cab[c] = e.Csource[c] = e.Cap[c] = e.Cf[c] = 0.0;

    // The conveyances of the west and south sides, stored in both columns of each side.
    forEachWetColumn(m, false, [&](long i, long j, int c) {
        const int a = equationCell(m, c);
        const int w = via(g.Ccellw, a), s = via(g.Ccells, a);
        if (w > 0) {
            const double k = conveyance(m, c, a, w, {i - 1, j - 1, i - 1, j, &g.Csurfw, &g.Cidist});
            e.Caw[a] = k / g.GridCellArea(i, j);
            e.Cae[w] = k / g.GridCellArea(i - 1, j);
        } else {
            e.Caw[a] = 0.0;
        }
        if (via(g.Ccelle, a) == 0) e.Cae[a] = 0.0;
        if (s > 0) {
            const double k = conveyance(m, c, a, s, {i - 1, j - 1, i, j - 1, &g.Csurfs, &g.Cjdist});
            e.Cas[a] = k / g.GridCellArea(i, j);
            e.Can[s] = k / g.GridCellArea(i, j - 1);
        } else {
            e.Cas[a] = 0.0;
        }
        if (via(g.Ccelln, a) == 0) e.Can[a] = 0.0;
    });

    // The time term: the real time step, a pseudo time step, or none.
    double dt = 0.0;
    if (p.OptionF322a == 1 || p.PseudoTimeOption == 0)
        dt = p.TimeStep;
    else if (p.OptionF322a == 2)
        dt = p.PseudoTimeStep;
    const double gt = dt > 0.0 ? 1.0 / dt : 0.0;

    forEachWetColumn(m, false, [&](long i, long j, int c) {
        const int x = equationCell(m, c);
        e.Cap[x] = e.Cae[x] + e.Caw[x] + e.Can[x] + e.Cas[x];
        e.Cf[x] = 0.25 * (g.GridZ(i - 1, j - 1, K) + g.GridZ(i - 1, j, K) + g.GridZ(i, j - 1, K) + g.GridZ(i, j, K));
        if (p.OptionF322a > 0) {
            e.Csource[x] += e.Cf[x] * gt;
            e.Cap[x] += gt;
        }
        // A column joined to no other and without a time term keeps its start level.
        if (!(e.Cap[x] > 0.0)) {
            e.Cap[x] = 1.0;
            e.Csource[x] = e.Cf[x];
        }
    });
}

void SurfaceColumnSums(Model& m) {
    Grid& g = m.grid;
    g.Farea[0] = 0.0;
    forEachWetColumn(m, false, [&](long i, long j, int c) {
        const int a = equationCell(m, c);
        if (const int w = via(g.Ccellw, a); w > 0)
            columnSumSide(m, c, a, w, via(g.Ccellw, c), g.Csurfw[a], {i - 1, j - 1, i - 1, j, &g.Csurfw, &g.Cidist});
        if (const int s = via(g.Ccells, a); s > 0)
            columnSumSide(m, c, a, s, via(g.Ccells, c), g.Csurfs[a], {i - 1, j - 1, i, j - 1, &g.Csurfs, &g.Cjdist});
    });
}

}  // namespace vemto
