#include "sediment/bed_change.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "flow/surface/free_surface.h"
#include "flow/terms/face_fluxes.h"
#include "grid/appended_levels.h"
#include "grid/blocks.h"
#include "grid/geometry.h"
#include "grid/grid_build.h"
#include "grid/grid_checks.h"
#include "grid/water_columns.h"
#include "model/model.h"
#include "runcontrol/run_log.h"
#include "sediment/bed_formulas.h"
#include "sediment/bed_smoothing.h"
#include "sediment/critical_slope.h"

namespace vemto {

namespace {

// Corners of column (i, j) in the order of the distribution: NE (i, j), SE (i, j - 1),
// SW (i - 1, j - 1), NW (i - 1, j).
constexpr int kNE = 0, kSE = 1, kSW = 2, kNW = 3;
constexpr std::array<int, 4> kDi{0, 0, -1, -1};
constexpr std::array<int, 4> kDj{0, -1, -1, 0};

// The bottom cell of the column of cell c (0 stays 0).
int bottomOf(const Grid& g, int c) {
    while (c > 0 && g.Ccellb[c] > 0) c = g.Ccellb[c];
    return c;
}

bool inGrid(const Grid& g, int i, int j) { return g.GridZ.contains(i, j, 0); }

// True when plan column (i, j) has cells.
bool hasCells(const Grid& g, int i, int j) { return inGrid(g, i, j) && g.GridZ(i, j, 0) > 0.0; }

double field(const Grid& g, int f, int i, int j) {
    return g.GridPointFields.contains(f, i, j) ? g.GridPointFields(f, i, j) : 0.0;
}

// Moves grid point (i, j) and its accumulated change (field 1) by dz.
void movePoint(Grid& g, int i, int j, double dz) {
    if (!inGrid(g, i, j)) return;
    g.GridZ(i, j, 1) += dz;
    if (g.GridPointFields.contains(1, i, j)) g.GridPointFields(1, i, j) += dz;
}

bool inside(const BlockRecord& r, long i, long j) {
    return i >= r.BlockIFirst && i <= r.BlockILast && j >= r.BlockJFirst && j <= r.BlockJLast;
}

// Calls f(r) for every block record of the three-dimensional grid whose bed moves.
template <class F>
void forEachActiveBlock(const Grid& g, F&& f) {
    for (int blk = 1; blk <= lastBlock(g); ++blk) {
        const BlockRecord& r = block(g, blk);
        if (r.BlockExtra == 0 && r.BlockLevel == 0 && r.BlockBedActive == 1) f(r);
    }
}

struct Column {
    int i, j, b, c;
    const BlockRecord* blk;
    double A;
    std::array<double, 4> a{}, w{1.0, 1.0, 1.0, 1.0}, L{}, mv{}, z{};
    std::array<double, 4> px{}, py{};
    int e = 0, w_ = 0, s = 0, n = 0, se = 0, sw = 0, nw = 0, ne = 0;
};

class ColumnPass {
public:
    // single: the one-column form of the per-column variant (four-column areas, F 205 modes 1 to 6,
    // stop by the reference cell's parity, no NaN check, no joined corners, the F 132/F 105 rule).
    explicit ColumnPass(Model& m, bool single = false) : m_(m), g_(m.grid), p_(m.par), single_(single) {
        const int f = p_.CornerMoveFactor;
        factor_ = f == 1 ? 1.5 : f == 2 ? 2.0 : f == 3 ? 5.0 : f == 4 ? 10.0 : 0.0;
    }

    // Bed cell given (given >= 0): the caller has chosen the column; else the column's own,
    // skipped without a change.
    void run(int i, int j, const BlockRecord& blk, int given = -1) {
        const int c0 = static_cast<int>(g_.GridZ(i, j, 0));
        if (c0 <= 0) return;
        const int b = given >= 0 ? given : g_.Cbedcell[c0];
        if (given < 0 && (g_.Bcellb[b] <= 0 || std::fabs(m_.bed.Bmove[b]) <= 1e-12)) return;
        Column k{i, j, b, c0, &blk, 0.0};
        if (p_.WetDryGridFlag == 1)
            while (g_.Ccellt[k.c] > 0) k.c = g_.Ccellt[k.c];
        neighbours(k);
        areas(k);
        for (int q = 0; q < 4; ++q) {
            const int pi = i + kDi[q], pj = j + kDj[q];
            k.z[q] = g_.GridZ(pi, pj, 1);
            k.px[q] = g_.GridX(pi, pj);
            k.py[q] = g_.GridY(pi, pj);
        }
        const bool erosion = m_.bed.Bmove[b] < 0.0;
        const bool weighted = weighting(k, erosion);
        limits(k, erosion);
        int iterations = 0;
        const double rem = distribute(k, iterations);
        const double dz = m_.bed.Bmove[b];
        const double sign = dz / std::fabs(dz + 1e-20);
        const double mass = 1000.0 * k.A * rem * p_.SedDensity * p_.BedSolidFraction;
        m_.bed.BedMoveDefect += sign * mass;
        m_.bed.BedMoveDefectAbs += mass;
        if (rem > 1e-6 && p_.OptionLetterF1 == 'S') diagnostics(k, weighted ? 5 : 3, iterations, rem);
        if (erosion)
            for (double& x : k.mv) x = -x;
        if (!single_ && p_.BugfindOption == 1) checkMoves(k);
        for (int q = 0; q < 4; ++q) movePoint(g_, i + kDi[q], j + kDj[q], k.mv[q]);
        if (single_) waterLevels(k);
        else joinedCorners(k);
    }

private:
    void neighbours(Column& k) const {
        const int c = k.c;
        k.e = g_.Ccelle[c];
        k.w_ = g_.Ccellw[c];
        k.s = g_.Ccells[c];
        k.n = g_.Ccelln[c];
        k.se = k.s > 0 && g_.Ccelle[k.s] > 0 ? g_.Ccelle[k.s] : (k.e > 0 ? g_.Ccells[k.e] : 0);
        k.sw = k.s > 0 && g_.Ccellw[k.s] > 0 ? g_.Ccellw[k.s] : (k.w_ > 0 ? g_.Ccells[k.w_] : 0);
        k.nw = k.n > 0 && g_.Ccellw[k.n] > 0 ? g_.Ccellw[k.n] : (k.w_ > 0 ? g_.Ccelln[k.w_] : 0);
        k.ne = k.n > 0 && g_.Ccelle[k.n] > 0 ? g_.Ccelle[k.n] : (k.e > 0 ? g_.Ccelln[k.e] : 0);
        for (int* x : {&k.e, &k.w_, &k.s, &k.n, &k.se, &k.sw, &k.nw, &k.ne}) *x = bottomOf(g_, *x);
    }

    // Area of the neighbouring column at (i + di, j + dj): the grid cell's inside the block,
    // else the water column of the neighbour cell found (0 without one).
    double area(const Column& k, int di, int dj, int cell) const {
        const int i = k.i + di, j = k.j + dj;
        if (inside(*k.blk, i, j)) return g_.GridCellArea(i, j);
        return cell > 0 ? g_.Barea[g_.Cbedcell[cell]] : 0.0;
    }

    void areas(Column& k) const {
        k.A = g_.GridCellArea(k.i, k.j) + 1e-20;
        if (!single_ && p_.OptionF396 != 0) {
            k.a.fill(4.0 * k.A);
            return;
        }
        const double E = area(k, 1, 0, k.e), W = area(k, -1, 0, k.w_), N = area(k, 0, 1, k.n),
                     S = area(k, 0, -1, k.s), NE = area(k, 1, 1, k.ne), SE = area(k, 1, -1, k.se),
                     SW = area(k, -1, -1, k.sw), NW = area(k, -1, 1, k.nw);
        k.a[kNE] = k.A + E + N + NE;
        k.a[kSE] = k.A + S + E + SE;
        k.a[kSW] = k.A + W + S + SW;
        k.a[kNW] = k.A + N + W + NW;
    }

    void rescale(Column& k, double before) const {
        double after = 0.0;
        for (double x : k.a) after += x;
        for (double& x : k.a) x *= before / after;
    }

    void normaliseWeights(Column& k) const {
        double sum = 0.0;
        for (double x : k.w) sum += x;
        for (double& x : k.w) x *= 4.0 / (sum + 1e-20);
    }

    double cosTo(const Column& k, int q, double ax, double ay) const {
        return CosAngle2D(ax, ay, k.px[q] - g_.Cxcenter[k.c], k.py[q] - g_.Cycenter[k.c]);
    }

    // Slope weights of the bed vector of the reference cell's bottom surface.
    void slopeWeights(Column& k, bool erosion) const {
        const int sb = g_.Csurfb[k.c];
        const double vx = sb > 0 ? g_.FbedVecX[sb] : 0.0, vy = sb > 0 ? g_.FbedVecY[sb] : 0.0;
        const double s = erosion ? -1.0 : std::min(1.0, vx / p_.SlopeCorrParam[1]);
        for (int q = 0; q < 4; ++q) k.w[q] = 1.0 + s * cosTo(k, q, vx, vy);
        normaliseWeights(k);
    }

    // The corner weighting of F 205; true when the mode set corner weights.
    bool weighting(Column& k, bool erosion) const {
        const int mode = p_.CornerMoveFactor;
        double before = 0.0;
        for (double x : k.a) before += x;
        if (mode >= 1 && mode <= 4) {
            const double zmax = *std::max_element(k.z.begin(), k.z.end());
            const double zmin = *std::min_element(k.z.begin(), k.z.end());
            const double r = 1.0 / (zmax + 1e-20 - zmin);
            for (int q = 0; q < 4; ++q)
                k.a[q] *= (erosion ? (zmax - k.z[q]) * r : (k.z[q] - zmin) * r) + factor_;
            rescale(k, before);
        } else if (mode == 5 || (mode == 6 && erosion)) {
            for (int q = 0; q < 4; ++q) {
                const double cs = cosTo(k, q, m_.flow.Cu[k.c], m_.flow.Cv[k.c]);
                if (cs > 0.0) k.a[q] *= 1.0 + cs;
            }
            rescale(k, before);
        } else if (single_) {
            return false;
        } else if (mode == 7 && erosion) {
            // The corners beside a wet side column give half their area to the opposite corners,
            // a corner beside two wet sides a quarter to each: all from the areas before the
            // shifts, so the result does not depend on the order of the sides, and a column wet
            // on all four sides keeps its areas.
            const bool wet[4] = {hasCells(g_, k.i + 1, k.j), hasCells(g_, k.i - 1, k.j), hasCells(g_, k.i, k.j + 1),
                                 hasCells(g_, k.i, k.j - 1)};
            // Per wet side: the two corners beside it and the corner opposite each.
            const int beside[4][2] = {{kNE, kSE}, {kNW, kSW}, {kNE, kNW}, {kSE, kSW}};
            const int opposite[4][2] = {{kNW, kSW}, {kNE, kSE}, {kSE, kSW}, {kNE, kNW}};
            std::array<int, 4> sides{};
            for (int d = 0; d < 4; ++d)
                if (wet[d])
                    for (int q : beside[d]) ++sides[static_cast<std::size_t>(q)];
            const std::array<double, 4> a = k.a;
            for (int d = 0; d < 4; ++d) {
                if (!wet[d]) continue;
                for (int n = 0; n < 2; ++n) {
                    const auto from = static_cast<std::size_t>(beside[d][n]);
                    const double share = 0.5 * a[from] / sides[from];
                    k.a[from] -= share;
                    k.a[static_cast<std::size_t>(opposite[d][n])] += share;
                }
            }
        } else if (mode == 8 && erosion) {
            if (!hasCells(g_, k.i + 1, k.j)) k.w = {2.0, 2.0, 0.0, 0.0};
            if (!hasCells(g_, k.i - 1, k.j)) k.w = {0.0, 0.0, 2.0, 2.0};
            if (!hasCells(g_, k.i, k.j + 1)) k.w = {2.0, 0.0, 0.0, 2.0};
            if (!hasCells(g_, k.i, k.j - 1)) k.w = {0.0, 2.0, 2.0, 0.0};
            normaliseWeights(k);
            return true;
        } else if (mode == 9) {
            slopeWeights(k, erosion);
            return true;
        } else if (mode == 10) {
            if (!hasCells(g_, k.i + 1, k.j) || !hasCells(g_, k.i - 1, k.j) || !hasCells(g_, k.i, k.j + 1) ||
                !hasCells(g_, k.i, k.j - 1)) {
                slopeWeights(k, erosion);
                return true;
            }
        }
        return false;
    }

    void limits(Column& k, bool erosion) const {
        const int K = p_.NoGridLinesK;
        for (int q = 0; q < 4; ++q) {
            const int pi = k.i + kDi[q], pj = k.j + kDj[q];
            if (erosion && p_.CornerMoveMode != 2) k.L[q] = std::max(0.0, k.z[q] - field(g_, 3, pi, pj));
            else if (!erosion && p_.CornerMoveMode == 1) k.L[q] = std::max(0.0, g_.GridZ(pi, pj, K) - k.z[q]);
            else k.L[q] = 1000.0;
        }
    }

    // Places |Bmove| on the corners within their limits; returns the change left unplaced.
    double distribute(Column& k, int& iterations) const {
        double rem = std::fabs(m_.bed.Bmove[k.b]);
        k.mv.fill(0.0);
        const double stop = single_ && k.c % 2 == 1 ? 1e-10 : 1e-9;
        for (iterations = 0; iterations < p_.CornerMoveIterations;) {
            ++iterations;
            const double V = rem * k.A;
            for (int q = 0; q < 4; ++q) k.mv[q] += k.w[q] * V / k.a[q];
            rem = 0.0;
            for (int q = 0; q < 4; ++q)
                if (k.mv[q] > k.L[q]) {
                    rem += k.a[q] * 0.25 * (k.mv[q] - k.L[q]) / k.A;
                    k.mv[q] = k.L[q];
                }
            if (rem < stop) break;
        }
        return rem;
    }

    // After the moves: a corner depth below the one of Froude number F 132 is raised to it; else,
    // with F 105 above 10000, the corner water levels relax toward the level above the surface.
    void waterLevels(const Column& k) {
        if (p_.SurfFroudeLimit <= 0.5) return;
        const int K = p_.NoGridLinesK;
        const double u = m_.flow.Cu[k.c], v = m_.flow.Cv[k.c];
        const double fr = p_.SurfFroudeLimit;
        const double hmin = (u * u + v * v) / (9.81 * fr * fr);
        double levels = 0.0;
        for (int q = 0; q < 4; ++q) levels += g_.GridZ(k.i + kDi[q], k.j + kDj[q], K);
        double bottom = 0.0;
        for (const Array1<int>* pt : {&g_.Cpoint1, &g_.Cpoint2, &g_.Cpoint3, &g_.Cpoint4}) bottom += g_.Pz[(*pt)[k.c]];
        const double depth = 0.25 * (levels - bottom);
        if (depth > 0.0 && depth < hmin) {
            for (int q = 0; q < 4; ++q) g_.GridZ(k.i + kDi[q], k.j + kDj[q], K) += hmin - depth;
        } else if (p_.SurfUpdatePeriod > 10000 && depth > 0.0) {
            for (int q = 0; q < 4; ++q) {
                const int pi = k.i + kDi[q], pj = k.j + kDj[q];
                if (!g_.GridZ.contains(pi, pj, K + 1)) continue;
                const double above = g_.GridZ(pi, pj, K + 1), level = g_.GridZ(pi, pj, K);
                if (level > above) g_.GridZ(pi, pj, K) = above + 0.97 * (level - above);
            }
        }
    }

    void checkMoves(const Column& k) const {
        for (int q = 0; q < 4; ++q) {
            if (!std::isnan(k.mv[q])) continue;
            logf(m_, "Bug in bedchange: i,j=(%d,%d), move(%d) = %lf\n", k.i, k.j, q + 1, k.mv[q]);
            logf(m_, "factor = %lf, minmove = %lf, arp = %lf\n", k.a[q], k.L[q], k.A);
            if (p_.CornerMoveFactor > 0) logText(m_, "This could be due to the F 205 data set\n");
        }
    }

    // The points of the column's corners that another block's grid holds too get the same move.
    void joinedCorners(const Column& k) {
        const BlockRecord& r = *k.blk;
        const bool lastI = k.i == r.BlockILast, firstI = k.i == r.BlockIFirst;
        const bool lastJ = k.j == r.BlockJLast, firstJ = k.j == r.BlockJFirst;
        auto at = [&](int cell, int di, int dj, double dz) {
            const int b = g_.Cbedcell[cell];
            movePoint(g_, g_.Bi[b] + di, g_.Bj[b] + dj, dz);
        };
        const auto& mv = k.mv;
        if (lastI && k.e > 0) {
            at(k.e, -1, 0, mv[kNE]);
            at(k.e, -1, -1, mv[kSE]);
        }
        if (firstJ && k.s > 0) {
            at(k.s, -1, 0, mv[kSW]);
            at(k.s, 0, 0, mv[kSE]);
        }
        if (firstI && k.w_ > 0) {
            at(k.w_, 0, 0, mv[kNW]);
            at(k.w_, 0, -1, mv[kSW]);
        }
        if (lastJ && k.n > 0) {
            at(k.n, 0, -1, mv[kNE]);
            at(k.n, -1, -1, mv[kNW]);
        }
        // Diagonal neighbours: only where the column lies on exactly one of the two block lines
        // that meet at the corner and has no side neighbour across that line.
        if (k.se > 0 && firstJ != lastI && ((firstJ && k.s == 0) || (lastI && k.e == 0))) at(k.se, -1, 0, mv[kSE]);
        if (k.sw > 0 && firstJ != firstI && ((firstJ && k.s == 0) || (firstI && k.w_ == 0))) at(k.sw, 0, 0, mv[kSW]);
        if (k.nw > 0 && lastJ != firstI && ((lastJ && k.n == 0) || (firstI && k.w_ == 0))) at(k.nw, 0, -1, mv[kNW]);
        if (k.ne > 0 && lastJ != lastI && ((lastJ && k.n == 0) || (lastI && k.e == 0))) at(k.ne, -1, -1, mv[kNE]);
    }

    void diagnostics(const Column& k, int form, int iterations, double rem) const {
        const auto& L = m_.bed.BSedDistrib;
        const double top = L(1, 0, k.b), bed = L(0, 0, k.b), dz = m_.bed.Bmove[k.b];
        double available = 0.0, eroded = 0.0, sumL = 0.0, sumM = 0.0;
        for (int q = 0; q < 4; ++q) {
            available += 0.25 * k.a[q] * k.L[q];
            eroded += 0.25 * k.a[q] * k.mv[q];
            sumL += k.L[q];
            sumM += k.mv[q];
        }
        const int c = k.c;
        logf(m_, "Warning in bed change, i,j,ii,l,rest,dz,area = %d %d %d %d %lg %lg %lg\n", k.i, k.j, form, iterations,
             rem, dz, k.A);
        logf(m_, "Iter: %d, Thickness top: %lg bottom: %lg\n", m_.run.Iter, top, bed);
        logf(m_, "Volume available: %lg, eroded: %lg, supp_eroded: %lg, avl_box_2: %lg, avl_box_1: %lg\n", available,
             eroded, k.A * dz, 0.25 * k.A * sumL, k.A * top);
        const auto flux = [&](const Array1<int>& side) { return side[c] > 0 ? m_.flow.Fflux[side[c]] : 0.0; };
        logf(m_, "Fluxes through cell (tenws): %e %e %e %e %e\n", flux(g_.Csurft), flux(g_.Csurfe), flux(g_.Csurfn),
             flux(g_.Csurfw), flux(g_.Csurfs));
        logf(m_, "Neighbour cell indexes (tenws): %d %d %d %d %d\n", g_.Ccellt[c], g_.Ccelle[c], g_.Ccelln[c],
             g_.Ccellw[c], g_.Ccells[c]);
        logf(m_, "Distances: i: %lf j: %lf k: %lf\n", g_.Cidist[c], g_.Cjdist[c], g_.Ckdist[c]);
        logf(m_, "Barea: %lf, m_armap: %lf, Careaz: %lf\n", g_.Barea[k.b], g_.GridCellArea(k.i, k.j), g_.Careaz[c]);
        logf(m_,
             "Distances: av_minmove: %lg, av_move: %lg, vaval/area: %lg, BSedDistrib[TOP]: %lg, BSedDistrib[BED]: "
             "%lg, dz: %lg\n",
             0.25 * sumL, 0.25 * sumM, available / k.A, top, bed, dz);
        for (int q = 0; q < 4; ++q)
            logf(m_, "Corner %d, move, factor, minmove = %lg %lg %lg\n", q + 1, k.mv[q], k.a[q], k.L[q]);
        for (int s = 1; s <= p_.NoSizes; ++s)
            logf(m_, "Cell P: Size %d, Conc: %lg, Fraction: %lg\n", s, m_.sed.Cconc(s, c), L(1, s, k.b));
    }

    Model& m_;
    Grid& g_;
    const Parameters& p_;
    bool single_ = false;
    double factor_ = 0.0;
};

// The bottom cell of column (i, j) of block r: directly inside the block; beyond its outer lines
// through the neighbour maps of the columns inside (east, west, north and south links, the
// corner columns in two steps), so that a joined block's columns count.
int columnCell(const Grid& g, const BlockRecord& r, long i, long j) {
    if (inside(r, i, j)) return bottomCell(g, i, j);
    const auto step = [&](int c, const Array1<int>& to) { return c > 0 ? std::max(to[c], 0) : 0; };
    const long ci = std::clamp<long>(i, r.BlockIFirst, r.BlockILast);
    const long cj = std::clamp<long>(j, r.BlockJFirst, r.BlockJLast);
    int c = bottomCell(g, ci, cj);
    if (i < ci) c = step(c, g.Ccellw);
    if (i > ci) c = step(c, g.Ccelle);
    if (j < cj) c = step(c, g.Ccells);
    if (j > cj) c = step(c, g.Ccelln);
    return c;
}

// Every wet column of the active blocks moves its corner points by its Bmove (F 255 = 0).
void moveEachColumn(Model& m) {
    ColumnPass pass(m);
    forEachActiveBlock(m.grid, [&](const BlockRecord& r) {
        for (int i = r.BlockIFirst; i <= r.BlockILast; ++i)
            for (int j = r.BlockJFirst; j <= r.BlockJLast; ++j) pass.run(i, j, r);
    });
}

// Before the points move: no area for "no bed cell", and the F 144 = 5 smoothing of the changes.
void beforePointMoves(Model& m) {
    m.grid.Barea[0] = 0.0;
    if (m.par.BedSmoothMode == 5) SmoothBedLevels(m);
}

void interimResults(Model& m, const char* caption) {
    if (m.par.ResultFromIter == 0 || m.par.ResultFromIter >= m.run.Iter) return;
    m.run.ResultCaption.set(caption);
    m.it.hooks.WriteResultFiles(m);
}

double suspendedVolume(const Model& m) {
    const Grid& g = m.grid;
    double sum = 0.0;
    for (int s = 1; s <= m.par.NoSizes; ++s)
        for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) sum += g.Cvolume[c] * m.sed.Cconc(s, c);
    return sum;
}

// The nested blocks' grid points take their parents' levels (F 255 = 0), the inner blocks last.
void nestedFromParent(Model& m) {
    Grid& g = m.grid;
    if (!g.GridParentIJ.allocated() || g.NoNestItems <= 1) return;
    for (int blk = lastBlock(g); blk >= 1; --blk) {
        const BlockRecord& r = block(g, blk);
        if (r.BlockNestLevel >= 2) continue;
        for (int i = r.BlockIFirst - 1; i <= r.BlockILast; ++i)
            for (int j = r.BlockJFirst - 1; j <= r.BlockJLast; ++j) {
                if (!g.GridParentIJ.contains(i, j, 1)) continue;
                const int pi = g.GridParentIJ(i, j, 0), pj = g.GridParentIJ(i, j, 1);
                if (pi <= 0 || !inGrid(g, pi, pj)) continue;
                g.GridZ(i, j, 1) = g.GridZ(pi, pj, 1);
                if (g.GridPointFields.contains(1, i, j)) g.GridPointFields(1, i, j) = field(g, 1, pi, pj);
            }
    }
}

// The parent's grid point follows the nested block's (F 255 = 1 and 3).
void parentFromNested(Model& m) {
    Grid& g = m.grid;
    if (!g.Bparent.allocated() || g.NoNestItems <= 1 || g.NoBedCells <= 0) return;
    for (int b = 1; b <= g.NoBedCells; ++b) {
        const int p = g.Bparent[b];
        if (p <= 0) continue;
        g.GridZ(g.Bi[p], g.Bj[p], 1) = g.GridZ(g.Bi[b], g.Bj[b], 1);
        g.GridPointFields(1, g.Bi[p], g.Bj[p]) = g.GridPointFields(1, g.Bi[b], g.Bj[b]);
    }
}

// The wet levels of the first block's columns follow their bed change; with none wet, the wet
// area is found again. Then the point levels follow the cells.
void wetAreaFollowsBed(Model& m) {
    Grid& g = m.grid;
    const BlockRecord& r = g.Blocks[1];
    int raised = 0;
    for (int i = r.BlockIFirst; i <= r.BlockILast; ++i)
        for (int j = r.BlockJFirst; j <= r.BlockJLast; ++j) {
            const int b = g.pointbed(i, j);
            if (b > 0 && m.flow.Bwetlevel[b] > -10.0) {
                m.flow.Bwetlevel[b] += m.bed.Bmove[b];
                ++raised;
            }
        }
    if (raised == 0) FindWetArea(m);
    PointLevelsFromCells(m);
}

// The grid rebuilt on the new bed; withWetArea: first the wet area of F 371 follows the bed, and
// the grid links are checked in the first step.
void rebuildGrid(Model& m, bool withWetArea) {
    Grid& g = m.grid;
    if (withWetArea && m.par.WetAreaOption > 0 && m.par.WetAreaParam3 > 0) wetAreaFollowsBed(m);
    if (Unstructure(m) < 0) endProcess(m, -1);
    if (m.par.NoLevels > 0) BuildColumnLevels(m, m.par.NoLevels);
    metric(m);
    if (withWetArea && m.run.Iter == 1) CheckGridLinks(m);
    RebuildColumnsAndInterpolate(m);
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) m.eq.CinvAp[c] = 0.0;
    ComputeFaceFluxes(m, g.SurfRangeFirst, g.SurfRangeLast);
    interimResults(m, "Written from bedchange, after grid update");
}

// What a variant of F 255 does in its own way; the rest of the bed change is shared.
struct BedChangeVariant {
    // The grid points moved by the columns' Bmove.
    void (*movePoints)(Model&);
    // Whether the F 144 modes 6 and above 8 smooth the moved bed (modes 1 and 3 always do).
    bool smoothsModes6AndAbove8;
    // Whether the bank failure of F 266 follows the smoothing.
    bool bankFailure;
    // How the nested blocks and their parents share the moved points.
    void (*nestedCopy)(Model&);
    // Whether the grid rebuild lets the wet area follow the bed and checks the grid links.
    bool rebuildWithWetArea;
};

// The bed change of a variant: the point moves and the smoothing, the nested copy, the outflow
// bed levels, the critical-slope slide, the results before the update, and every F 99 steps the
// grid rebuilt, with the suspended volume it changes booked as defect.
void changeBed(Model& m, const BedChangeVariant& v) {
    const Parameters& p = m.par;
    beforePointMoves(m);
    v.movePoints(m);
    const int smooth = p.BedSmoothMode;
    if (smooth == 1 || smooth == 3 || (v.smoothsModes6AndAbove8 && (smooth == 6 || smooth > 8))) SmoothBedLevels(m);
    if (v.bankFailure && p.BankFailureMode > 0) BankFailure(m);
    v.nestedCopy(m);
    if (p.OutflowBedOption != 0) AdjustOutflowBedLevels(m);
    if (p.CriticalSlopeMode > 0 || p.CriticalSlopeOption > 0) CriticalSlopeSlide(m);
    interimResults(m, "Written from bedchange, before grid update");
    const bool sizes = p.NoSizes > 0;
    const double before = sizes ? suspendedVolume(m) : 0.0;
    if (GridUpdateDue(m.run.Iter, p.GridUpdateInterval)) rebuildGrid(m, v.rebuildWithWetArea);
    if (sizes) m.bed.SuspVolumeChangeDefect += p.SedDensity * 1000.0 * (before - suspendedVolume(m));
}

}  // namespace

bool GridUpdateDue(int iter, int interval) {
    return interval > 0 && std::fabs(std::fmod(static_cast<double>(iter - 1), static_cast<double>(interval))) < 0.001;
}

void MoveBedPoints(Model& m) {
    beforePointMoves(m);
    moveEachColumn(m);
}

void bedchangeCell(Model& m, int i, int j, int b, int iFirst, int iLast, int jFirst, int jLast) {
    BlockRecord r;
    r.BlockIFirst = iFirst;
    r.BlockILast = iLast;
    r.BlockJFirst = jFirst;
    r.BlockJLast = jLast;
    ColumnPass pass(m, true);
    pass.run(i, j, r, b);
}

void MoveBedPointsByColumn(Model& m) {
    Grid& g = m.grid;
    const Array1<double>& move = m.bed.Bmove;
    forEachActiveBlock(g, [&](const BlockRecord& r) {
        // Deposition, then erosion of more than 0.9 of the top two layers, then the other erosion.
        for (int pass = 1; pass <= 3; ++pass)
            for (int i = r.BlockIFirst; i <= r.BlockILast; ++i)
                for (int j = r.BlockJFirst; j <= r.BlockJLast; ++j) {
                    const int c = static_cast<int>(g.GridZ(i, j, 0));
                    if (c <= 0) continue;
                    const int b = g.Cbedcell[c];
                    const double dz = move[b];
                    bool chosen = false;
                    if (pass == 1) chosen = dz > 1e-12;
                    else if (dz < -1e-12) {
                        const auto& L = m.bed.BSedDistrib;
                        const bool strong = -dz / (L(1, 0, b) + L(0, 0, b) + 1e-20) > 0.9;
                        chosen = pass == 2 ? strong : !strong;
                    }
                    if (chosen) bedchangeCell(m, i, j, b, r.BlockIFirst, r.BlockILast, r.BlockJFirst, r.BlockJLast);
                }
    });
}

void MoveBedPointsByColumnMean(Model& m) {
    Grid& g = m.grid;
    const Array1<double>& move = m.bed.Bmove;
    forEachActiveBlock(g, [&](const BlockRecord& r) {
        forEachGridPoint(r, [&](long i, long j) {
            std::array<int, 4> cols{columnCell(g, r, i, j), columnCell(g, r, i + 1, j), columnCell(g, r, i, j + 1),
                                    columnCell(g, r, i + 1, j + 1)};
            int n = 0;
            double sum = 0.0;
            for (std::size_t k = 0; k < cols.size(); ++k) {
                const int c = cols[k];
                if (c <= 0 || std::find(cols.begin(), cols.begin() + static_cast<long>(k), c) != cols.begin() + static_cast<long>(k))
                    continue;
                ++n;
                sum += move[g.Cbedcell[c]];
            }
            if (n == 0) return;
            const double old = g.GridZ(i, j, 1);
            const double now = std::max(g.GridPointFields(3, i, j), old + sum / n);
            g.GridZ(i, j, 1) = now;
            g.GridPointFields(1, i, j) += now - old;
        });
    });
}

void bedchange(Model& m) {
    static constexpr BedChangeVariant variant{
        .movePoints = moveEachColumn,
        .smoothsModes6AndAbove8 = true,
        .bankFailure = true,
        .nestedCopy = nestedFromParent,
        .rebuildWithWetArea = true,
    };
    changeBed(m, variant);
}

void bedchangeGridUpdate(Model& m) {
    static constexpr BedChangeVariant variant{
        .movePoints = MoveBedPointsByColumn,
        .smoothsModes6AndAbove8 = true,
        .bankFailure = false,
        .nestedCopy = parentFromNested,
        .rebuildWithWetArea = false,
    };
    changeBed(m, variant);
}

void bedchangeGridUpdateNoCells(Model& m) {
    static constexpr BedChangeVariant variant{
        .movePoints = MoveBedPointsByColumnMean,
        .smoothsModes6AndAbove8 = false,
        .bankFailure = false,
        .nestedCopy = parentFromNested,
        .rebuildWithWetArea = false,
    };
    changeBed(m, variant);
}

}  // namespace vemto
