/*
 * Moves the free-surface level of each grid point of the flagged blocks towards the level at which
 * the mean pressure of its corner top cells matches a reference pressure. DirectLevelCorrection
 * walks the points, collects up to four corner columns with PointCornerCells and averages their
 * pressures from the trend values, the column pressures or the top-cell pressures. It relaxes the
 * resulting change, raises it with FroudeFloor, clips it with SlopeBand and writes it into GridZ
 * at K and K + 1. trendPressures runs before the walk because it turns the sums in SurfTrendSumP
 * into the pressures the walk reads.
 */
#include "flow/surface/level_correction.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "grid/surface_blocks.h"
#include "grid/blocks.h"
#include "grid/column_walk.h"
#include "model/model.h"

namespace vemto {

namespace {

// Multiplies a pressure difference to give the water-level difference it stands for.
constexpr double kPressureHead = 1.01937e-4;  // m per Pa

// The trend pressure of every water column of the flagged blocks, kept in SurfTrendSumP: the mean
// (F 143 = 2) or the least-squares line over the sample number at the current sample (F 143 = 1).
void trendPressures(Model& m) {
    Grid& g = m.grid;
    if (!g.SurfTrendN.allocated()) return;
    forFlaggedColumns(m, g, [&](long i, long j) {
        if (!g.SurfTrendN.contains(i, j)) return;
        const double N = g.SurfTrendN(i, j);
        // A single sample would make the N - 1 divisors below zero, so such columns keep their
        // sums untouched.
        if (N <= 1.0) return;
        const double Sp = g.SurfTrendSumP(i, j), Sn = g.SurfTrendSumN(i, j);
        const double Snn = g.SurfTrendSumN2(i, j), Snp = g.SurfTrendSumNP(i, j);
        if (m.par.SurfTrendOn == 2) {
            // The sum is overwritten in place, so from here the array holds a pressure, not a sum.
            g.SurfTrendSumP(i, j) = Sp / N;
        } else {
            // Samples that all carry one number have no slope: their mean holds.
            const double varN = (Snn - Sn * Sn / N) / (N - 1.0);
            const double slope = varN != 0.0 ? ((Snp - Sp * Sn / N) / (N - 1.0)) / varN : 0.0;
            // Least-squares line evaluated at the current count; e.g. numbers 1, 2, 3 with
            // pressures 10, 20, 30 give N = 3, varN = 1 and slope 10, so at count 4 the value is
            // 20 + (4 - 2) * 10 = 40.
            g.SurfTrendSumP(i, j) = Sp / N + (m.it.SurfTrendCount - Sn / N) * slope;
        }
    });
}

// Completes the missing corners of a grid point across block joins: two passes, SW, NW, NE, SE.
void completeCorners(const Grid& g, std::array<int, 4>& c) {
    int& sw = c[0];
    int& nw = c[1];
    int& ne = c[2];
    int& se = c[3];
    // Two passes, because a corner filled late in one pass can feed an earlier one; with only NE
    // present, pass one fills NW (west of NE) and SE (south of NE), and pass two fills SW from NW.
    for (int pass = 0; pass < 2; ++pass) {
        if (sw == 0) {
            sw = via(g.Ccells, nw);
            if (sw == 0) sw = via(g.Ccellw, se);
        }
        if (nw == 0) {
            nw = via(g.Ccelln, sw);
            if (nw == 0) nw = via(g.Ccellw, ne);
        }
        if (ne == 0) {
            ne = via(g.Ccelle, nw);
            if (ne == 0) ne = via(g.Ccelln, se);
        }
        if (se == 0) {
            se = via(g.Ccelle, sw);
            if (se == 0) se = via(g.Ccells, ne);
        }
    }
}

}  // namespace

int TopCellOf(const Model& m, int c) {
    return topCellOf(m.grid, c);
}

int PointCornerCells(const Model& m, long i, long j, std::array<int, 4>& c) {
    const Grid& g = m.grid;
    const int wetDry = m.par.WetDryGridFlag;
    // Point (i, j) is the shared corner of these four cells, giving SW, NW, NE, SE in that order.
    c = {bottomCell(g, i, j), bottomCell(g, i, j + 1), bottomCell(g, i + 1, j + 1), bottomCell(g, i + 1, j)};
    if (c[0] == 0 && c[1] == 0 && c[2] == 0 && c[3] == 0) return 0;
    // With WetDryGridFlag 1 the block-join links are followed from the top cells; otherwise they
    // are followed from the bottom cells, which are converted after counting.
    if (wetDry == 1)
        for (int& x : c) x = TopCellOf(m, x);
    if (g.NoBlocks > 1) completeCorners(g, c);
    int n = 0;
    for (int x : c) n += x != 0 ? 1 : 0;
    if (wetDry != 1)
        for (int& x : c) x = TopCellOf(m, x);
    return n;
}

double FroudeFloor(const Model& m, const std::array<int, 4>& c, int n, double z, double zb, double dz) {
    const double Fr = m.par.SurfFroudeLimit;
    // No floor when the limit is 0.5 or less, the point is at or below the bed, or no corner is
    // present.
    if (Fr <= 0.5 || z <= zb || n <= 0) return dz;
    double u = 0.0, v = 0.0;
    for (int x : c)
        if (x != 0) {
            u += m.flow.Cu[x];
            v += m.flow.Cv[x];
        }
    u /= n;
    v /= n;
    // The new depth z + dz - zb must be at least U²/(9.81 Fr²); e.g. u = 2, v = 0 and Fr = 1 need
    // 0.41 m, so at depth 0.3 the change is at least about 0.11.
    return std::max(dz, (u * u + v * v) / (9.81 * Fr * Fr) - z + zb);
}

double SlopeBand(const Model& m, const BlockRecord& r, long i, long j, double z, double dz) {
    const Grid& g = m.grid;
    const double limit = m.par.SurfSlopeLimit;
    if (limit <= 0.0) return dz;
    const int K = m.par.NoGridLinesK;
    // Without any neighbour the band stays wide enough that dz passes unchanged.
    double lo = -100000.0, hi = 100000.0;
    auto band = [&](long qi, long qj) {
        const double d = limit * std::hypot(g.GridX(qi, qj) - g.GridX(i, j), g.GridY(qi, qj) - g.GridY(i, j));
        lo = std::max(lo, g.GridZ(qi, qj, K) - d);
        hi = std::min(hi, g.GridZ(qi, qj, K) + d);
    };
    if (i >= r.BlockIFirst) band(i - 1, j);
    if (i < r.BlockILast) band(i + 1, j);
    if (j < r.BlockJLast) band(i, j + 1);
    if (j >= r.BlockJFirst) band(i, j - 1);
    // The lower bound wins over dz; e.g. a neighbour at 10.0 m, 5 m away with limit 0.01, gives
    // the band 9.95 .. 10.05, so z = 10.2 with dz = -0.1 becomes -0.15.
    return lo > hi ? 0.0 : std::max(lo - z, std::min(dz, hi - z));
}

void DirectLevelCorrection(Model& m, SurfaceReference& ref) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    FlowState& f = m.flow;
    const int K = p.NoGridLinesK;
    // Slot 0 stands for no cell; its pressure is kept at zero.
    f.Cpres[0] = 0.0;

    enum class Variant { OnePoint, TwoPoint, Trend };
    const bool trend = (p.SurfTrendOn == 1 || p.SurfTrendOn == 2) && g.SurfTrendN.allocated();
    const Variant variant = trend ? Variant::Trend : (ref.iSurfLocal2 == 0 ? Variant::OnePoint : Variant::TwoPoint);
    if (trend) {
        trendPressures(m);
        // In the trend variant the reference pressure becomes the trend value at (iPres, jPres),
        // when that point lies in the array.
        if (g.SurfTrendSumP.contains(p.iPres, p.jPres)) ref.pRef = g.SurfTrendSumP(p.iPres, p.jPres);
    }
    // The trend variant also takes the two-point formula when a second reference column exists.
    const bool twoPoints = variant == Variant::TwoPoint || (trend && ref.iSurfLocal2 > 0);
    const bool columnPressure = (p.SurfPressureOption == 6 || p.SurfPressureOption == 7) && f.Bpressure.allocated();

    for (int b = 1; b <= lastBlock(g); ++b) {
        if (!flagged(m, b)) continue;
        const BlockRecord& r = block(g, b);
        // The trend variant starts at the block's first row and line; the others also take the one
        // before.
        const int first = trend ? 1 : 0;
        for (long i = r.BlockIFirst - 1 + first; i <= r.BlockILast; ++i)
            for (long j = r.BlockJFirst - 1 + first; j <= r.BlockJLast; ++j) {
                if (!g.GridZ.contains(i, j, K + 1)) continue;
                // 1-5. The corner cells: SW, NW, NE, SE.
                std::array<int, 4> c{};
                const int n = PointCornerCells(m, i, j, c);
                if (n == 0) continue;

                // 6. The corner pressures.
                double P = 0.0;
                for (int x : c) {
                    if (x == 0) continue;
                    if (variant == Variant::Trend) {
                        const int bed = g.Cbedcell[x];
                        if (g.SurfTrendSumP.contains(g.Bi[bed], g.Bj[bed])) P += g.SurfTrendSumP(g.Bi[bed], g.Bj[bed]);
                    } else if (variant == Variant::OnePoint && columnPressure) {
                        P += f.Bpressure[g.Cbedcell[x]];
                    } else {
                        P += f.Cpres[x];
                    }
                }

                // 7. The level change.
                const double z = g.GridZ(i, j, K), zb = g.GridZ(i, j, 1);
                double dz;
                if (twoPoints) {
                    const double x = g.GridX(i, j), y = g.GridY(i, j);
                    const double d1 = std::hypot(x - g.Cxcenter[ref.iSurfLocal], y - g.Cycenter[ref.iSurfLocal]);
                    const double d2 = std::hypot(x - g.Cxcenter[ref.iSurfLocal2], y - g.Cycenter[ref.iSurfLocal2]);
                    // Weight of the second reference: 0 at the first reference column and close to
                    // 1 at the second; e.g. d1 = 30 and d2 = 10 give w = 0.75.
                    const double w = d1 / (d2 + 1e-20 + d1);
                    dz = ((P / n - ref.pRef * (1.0 - w) - ref.p2 * w) * kPressureHead - z + f.SurfRefLevel * (1.0 - w) +
                          ref.z2 * w) *
                         p.SurfRelax;
                } else {
                    // E.g. a mean corner pressure 981 Pa above pRef at z = SurfRefLevel gives dz =
                    // 0.1 * SurfRelax.
                    dz = (f.SurfRefLevel - z + (P / n - ref.pRef) * kPressureHead) * p.SurfRelax;
                }

                // 8. The Froude floor: the depth keeps the mean velocity at most at Froude number F 132.
                if (variant != Variant::TwoPoint) dz = FroudeFloor(m, c, n, z, zb, dz);

                // 9. The slope band around the neighbour points of the block.
                dz = SlopeBand(m, r, i, j, z, dz);

                // 10. In place: later points see this new level.
                g.GridZ(i, j, K) = z + dz;
                // The work slot K + 1 is kept equal to the new level.
                g.GridZ(i, j, K + 1) = z + dz;
            }
    }
}

}  // namespace vemto
