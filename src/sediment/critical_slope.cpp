#include "sediment/critical_slope.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "grid/blocks.h"
#include "model/model.h"
#include "sediment/bed_formulas.h"
#include "sediment/bed_layers.h"
#include "sediment/groundwater.h"

namespace vemto {

namespace {

// The blocks whose bed moves, in order.
template <class F>
void forEachBedBlock(const Grid& g, F&& f) {
    for (int b = 1; b <= lastBlock(g); ++b) {
        const BlockRecord& r = block(g, b);
        if (r.BlockExtra == 0 && r.BlockLevel == 0 && r.BlockBedActive == 1) f(r);
    }
}

// The columns around column (i, j) with bottom cell c, found through the neighbour maps: the side
// columns e, w, n, s and the diagonal ones, as bed cells (0 = none).
struct Around {
    int e = 0, w = 0, n = 0, s = 0, ne = 0, nw = 0, se = 0, sw = 0;
};

Around around(const Grid& g, int c) {
    const auto bed = [&](int x) { return x > 0 ? g.Cbedcell[x] : 0; };
    const auto step = [&](int x, const Array1<int>& to) { return x > 0 ? to[x] : 0; };
    const auto diag = [&](const Array1<int>& a, const Array1<int>& b) {
        const int d = step(step(c, a), b);
        return bed(d > 0 ? d : step(step(c, b), a));
    };
    Around r;
    r.e = bed(g.Ccelle[c]);
    r.w = bed(g.Ccellw[c]);
    r.n = bed(g.Ccelln[c]);
    r.s = bed(g.Ccells[c]);
    r.ne = diag(g.Ccelle, g.Ccelln);
    r.nw = diag(g.Ccellw, g.Ccelln);
    r.se = diag(g.Ccelle, g.Ccells);
    r.sw = diag(g.Ccellw, g.Ccells);
    return r;
}

double& level(Grid& g, long i, long j) { return g.GridZ(i, j, 1); }

// Moves grid point (i, j) by dz, with field 1 keeping the sum of the moves.
void movePoint(Grid& g, long i, long j, double dz) {
    g.GridZ(i, j, 1) += dz;
    g.GridPointFields(1, i, j) += dz;
}

// Mode 200 and 201: the cell's plane turned about its centre to the critical inclination.
void turnPlane(Model& m, const BlockRecord& r, double cosStart) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    forEachColumn(r, [&](long i, long j) {
        const int c = bottomCell(g, i, j);
        if (c <= 0) return;
        double cosc = cosStart;
        if (p.CriticalSlopeMode == 201) {
            const int sb = g.Csurfb[c];
            const double w = (1.0 + CosAngle2D(g.FbedVecX[sb], g.FbedVecY[sb], m.flow.Cu[c], m.flow.Cv[c])) / 2.0;
            cosc = std::cos(std::atan(p.CriticalSlope * w + p.CriticalSlope2 * (1.0 - w)));
        } else if (p.BedParamPerCell > 1 && m.bed.BsandslideSlope.allocated()) {
            cosc = std::cos(std::atan(m.bed.BsandslideSlope[g.Cbedcell[c]]));
        }
        // Corners in the order NE, NW, SW, SE.
        const std::array<std::array<long, 2>, 4> P{{{i, j}, {i - 1, j}, {i - 1, j - 1}, {i, j - 1}}};
        std::array<double, 4> x{}, y{}, z{};
        for (int k = 0; k < 4; ++k) {
            x[k] = g.GridX(P[k][0], P[k][1]);
            y[k] = g.GridY(P[k][0], P[k][1]);
            z[k] = level(g, P[k][0], P[k][1]);
        }
        // d1 = NE - SW, d2 = SE - NW.
        const double d1x = x[0] - x[2], d1y = y[0] - y[2], d1z = z[0] - z[2];
        const double d2x = x[3] - x[1], d2y = y[3] - y[1], d2z = z[3] - z[1];
        const double nx = d2y * d1z - d1y * d2z, ny = d2z * d1x - d1z * d2x, nz = d1y * d2x - d2y * d1x;
        const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
        const double cs = nz / (len + 1e-20);
        if (!(cosc > cs)) return;
        const double h = std::tan(std::acos(cs) - std::acos(cosc)) * std::sqrt(len);
        for (int k = 0; k < 4; ++k)
            if (!(z[k] > g.GridPointFields(3, P[k][0], P[k][1]) + 2.0 * h)) return;
        const double rr = std::sqrt((1.0 - cosc * cosc) / (1.0 - cs * cs));
        const double nxp = nx * rr / (len + 1e-20), nyp = ny * rr / (len + 1e-20);
        const double zmean = 0.25 * (z[0] + z[1] + z[2] + z[3]);
        const double K = 0.25 * ((x[0] + x[1] + x[2] + x[3]) * nxp + (y[0] + y[1] + y[2] + y[3]) * nyp) + cosc * zmean;
        double newMean = 0.0;
        for (int k = 0; k < 4; ++k) {
            const double to = std::max((K - nxp * x[k] - nyp * y[k]) / cosc, g.GridPointFields(3, P[k][0], P[k][1]));
            movePoint(g, P[k][0], P[k][1], to - z[k]);
            newMean += 0.25 * to;
        }
        for (int k = 0; k < 4; ++k) movePoint(g, P[k][0], P[k][1], zmean - newMean);
    });
}

// The plan area that grid point (a, b) of column (i, j) stands for: the four grid cells around
// it, and on the block's outer lines the columns across them.
double pointArea(const Grid& g, const BlockRecord& r, long i, long j, long a, long b, const Around& n) {
    double A = g.GridCellArea(a, b) + g.GridCellArea(a + 1, b) + g.GridCellArea(a, b + 1) + g.GridCellArea(a + 1, b + 1);
    const bool east = a == i, north = b == j;
    const bool iLine = east ? i == r.BlockILast : i == r.BlockIFirst;
    const bool jLine = north ? j == r.BlockJLast : j == r.BlockJFirst;
    const int side = east ? n.e : n.w, across = north ? n.n : n.s;
    const int diag = east ? (north ? n.ne : n.se) : (north ? n.nw : n.sw);
    if (iLine && side > 0) A += g.Barea[side];
    if (jLine && across > 0) A += g.Barea[across];
    if (iLine && jLine && diag > 0) A += g.Barea[diag];
    return A;
}

// One pass of the edge mode over the columns of a block.
void edgePass(Model& m, const BlockRecord& r) {
    Grid& g = m.grid;
    const double S = m.par.CriticalSlope;
    const bool oneSize = m.par.NoSizes <= 1;
    forEachColumn(r, [&](long i, long j) {
        const int c = bottomCell(g, i, j);
        if (c <= 0) return;
        const Around n = around(g, c);
        const int self = g.Cbedcell[c];
        struct Edge {
            long pi, pj, qi, qj;
            double d;
            // Columns: the two on either side of the edge, then the two further ones around P and
            // the two further ones around Q.
            int s1, s2, p3, p4, q3, q4;
        };
        const Edge edges[4] = {
            {i, j, i - 1, j, g.Cidist[c], self, n.n, n.e, n.ne, n.w, n.nw},
            {i, j - 1, i - 1, j - 1, g.Cidist[c], self, n.s, n.e, n.se, n.w, n.sw},
            {i - 1, j, i - 1, j - 1, g.Cjdist[c], self, n.w, n.n, n.nw, n.s, n.sw},
            {i, j, i, j - 1, g.Cjdist[c], self, n.e, n.n, n.ne, n.s, n.se},
        };
        for (const Edge& e : edges) {
            const double zp = level(g, e.pi, e.pj), zq = level(g, e.qi, e.qj);
            const double E = std::fabs(zp - zq) - 2.0 * e.d * S;
            if (E <= 0.0) continue;
            const bool pHigh = zp > zq;
            if (oneSize) {
                const double Ap = pointArea(g, r, i, j, e.pi, e.pj, n), Aq = pointArea(g, r, i, j, e.qi, e.qj, n);
                const double ap = E / (Ap / Aq + 1.0), aq = E - ap;
                movePoint(g, e.pi, e.pj, pHigh ? -ap : ap);
                movePoint(g, e.qi, e.qj, pHigh ? aq : -aq);
                continue;
            }
            const long hi = pHigh ? e.pi : e.qi, hj = pHigh ? e.pj : e.qj;
            const long li = pHigh ? e.qi : e.pi, lj = pHigh ? e.qj : e.pj;
            const double dz = std::min(E / 2.0, level(g, hi, hj) - g.GridPointFields(3, hi, hj));
            if (dz <= 1e-12) continue;
            if (pHigh)
                ChangeLayersColumn(m, dz, e.s1, e.s2, e.p3, e.p4, e.q3, e.q4, static_cast<int>(hi), static_cast<int>(hj),
                                   static_cast<int>(li), static_cast<int>(lj));
            else
                ChangeLayersColumn(m, dz, e.s1, e.s2, e.q3, e.q4, e.p3, e.p4, static_cast<int>(hi), static_cast<int>(hj),
                                   static_cast<int>(li), static_cast<int>(lj));
        }
    });
}

}  // namespace

void CriticalSlopeSlide(Model& m) {
    const int mode = m.par.CriticalSlopeMode;
    if (mode <= 0) return;
    if (mode == 200 || mode == 201) {
        const double cosc = std::cos(std::atan(m.par.CriticalSlope));
        forEachBedBlock(m.grid, [&](const BlockRecord& r) { turnPlane(m, r, cosc); });
        return;
    }
    for (int pass = 0; pass < mode; ++pass) forEachBedBlock(m.grid, [&](const BlockRecord& r) { edgePass(m, r); });
}

void BankFailure(Model& m) {
    const Parameters& p = m.par;
    if (p.GroundwaterMode > 0) Groundwater(m);
    if (p.BankFailureMode != 1) return;
    Grid& g = m.grid;
    m.bed.Bmove[0] = 0.0;
    const bool groundwater = p.GroundwaterMode > 0;
    forEachBedBlock(g, [&](const BlockRecord& r) {
        forEachColumn(r, [&](long i, long j) {
            const int c = bottomCell(g, i, j);
            if (c <= 0) return;
            if (bottomCell(g, i, j + 1) > 0 && bottomCell(g, i, j - 1) > 0 && bottomCell(g, i + 1, j) > 0 &&
                bottomCell(g, i - 1, j) > 0)
                return;
            const int b = g.Cbedcell[c];
            const double A = g.Barea[b];
            const double z1 = g.Pz[g.Cpoint1[c]], z2 = g.Pz[g.Cpoint2[c]], z3 = g.Pz[g.Cpoint3[c]], z4 = g.Pz[g.Cpoint4[c]];
            const double gx = (z2 - z1 + z3 - z4) / 2.0, gy = (z3 + z4 - z1 - z2) / 2.0;
            const double V = 0.4 * A * std::sqrt(gx * gx + gy * gy);
            const double W = 9810.0 * p.SedDensity * p.BedSolidFraction * V;
            double F = 0.0;
            if (!groundwater) {
                F = W * std::tan(std::acos(g.FdistZ[g.Csurfb[c]]));
            } else {
                const Array1<double>& G = m.bed.Bgroundwater;
                const auto gw = [&](long a, long bb) {
                    const int q = bottomCell(g, a, bb);
                    return q > 0 ? G[g.Cbedcell[q]] : G[b];
                };
                const double Fx = 19620.0 * gx * (gw(i - 1, j) - gw(i + 1, j)) * 0.5 * g.Cjdist[c] +
                                  3924.0 * gx * gx * A * p.SedDensity / (2.0 * g.Cidist[c] + 1e-20);
                const double Fy = 3924.0 * gy * gy * A * p.SedDensity / (2.0 * g.Cjdist[c] + 1e-20) +
                                  19620.0 * gy * (gw(i, j + 1) - gw(i, j - 1)) * 0.5 * g.Cidist[c];
                F = std::sqrt(Fx * Fx + Fy * Fy);
            }
            const double R = W * p.BankFailureParam1, Co = A * p.BankFailureParam2;
            if (!(F - Co > R)) return;
            const double dh = V * (Co / (std::max(R, Co) + 1e-30) + 0.02) / A;
            const std::array<double, 4> z{z1, z2, z3, z4};
            const double mean = 0.25 * (z1 + z2 + z3 + z4);
            double sum = 0.0;
            for (double zk : z) sum += std::fabs(mean - zk);
            // SW, SE, NE, NW.
            const std::array<std::array<long, 2>, 4> P{{{i - 1, j - 1}, {i, j - 1}, {i, j}, {i - 1, j}}};
            for (int k = 0; k < 4; ++k) {
                const double move = (mean - z[static_cast<std::size_t>(k)]) * dh / (sum + 1e-20);
                const long a = P[static_cast<std::size_t>(k)][0], bb = P[static_cast<std::size_t>(k)][1];
                g.GridZ(a, bb, 1) = std::max(g.GridZ(a, bb, 1) + move, g.GridPointFields(3, a, bb));
                g.GridPointFields(1, a, bb) += move;
            }
        });
    });
}

}  // namespace vemto
