#include "flow/surface/wet_area.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "flow/surface/free_surface.h"
#include "flow/surface/level_correction.h"
#include "grid/surface_columns.h"
#include "model/model.h"

namespace vemto {

using namespace columns;

namespace {

constexpr double kDry = -1000.0;     // Bwetlevel of a column that no rule reached
constexpr double kNoMark = -10.0;    // Bwetmark not set
constexpr int kPathEntries = 10000;  // length of the walk of family 5

// Block 1's column range; every rule reads and writes columns inside it only.
struct Block1 {
    long i0, i1, j0, j1;
    bool inside(long i, long j) const { return i >= i0 && i <= i1 && j >= j0 && j <= j1; }
};

class WetArea {
public:
    WetArea(Model& m, double l)
        : m_(m), g_(m.grid), f_(m.flow), l_(l), K_(m.par.NoGridLinesK), M_(std::max(m.par.WetAreaMargin, 0)) {
        const BlockRecord& r = block(g_, 1);
        b_ = Block1{r.BlockIFirst, r.BlockILast, r.BlockJFirst, r.BlockJLast};
    }

    void reset() {
        for (long i = b_.i0; i <= b_.i1; ++i)
            for (long j = b_.j0; j <= b_.j1; ++j) {
                const int bc = bed(i, j);
                if (bc == 0) continue;
                f_.Bwetlevel[bc] = kDry;
                f_.Bwetmark[bc] = kNoMark;
                if (f_.Bcritlevel.contains(bc)) f_.Bcritlevel[bc] = kDry;
            }
    }

    void crossSections(bool markNew);
    void thalwegBand();
    void faceVelocityHeads();
    void cellVelocityHead();
    void walk();

private:
    // The bed cell of column (i, j) inside block 1, 0 otherwise.
    int bed(long i, long j) const {
        if (!b_.inside(i, j) || !g_.pointbed.contains(i, j)) return 0;
        const int bc = g_.pointbed(i, j);
        return f_.Bwetlevel.contains(bc) && bc > 0 ? bc : 0;
    }
    // The bottom cell of column (i, j) inside block 1, 0 otherwise.
    int cell(long i, long j) const { return b_.inside(i, j) ? bottomCell(g_, i, j) : 0; }
    // The bottom cell of a column of a single cell, 0 otherwise.
    int singleCell(long i, long j) const {
        const int c = cell(i, j);
        return c > 0 && g_.Ccellt[c] <= 0 ? c : 0;
    }
    double speed(int c) const { return std::sqrt(f_.Cu[c] * f_.Cu[c] + f_.Cv[c] * f_.Cv[c]); }
    // The lowest bed level of the four corner points of column (i, j).
    double lowestCorner(long i, long j) const {
        return std::min({g_.GridZ(i - 1, j - 1, 1), g_.GridZ(i, j - 1, 1), g_.GridZ(i, j, 1), g_.GridZ(i - 1, j, 1)});
    }
    // The sum of speed times half height over the cells of column (i, j).
    double columnFlow(long i, long j) const {
        double q = 0.0;
        for (int x = cell(i, j), guard = 0; x > 0 && guard < g_.NoCells; x = g_.Ccellt[x], ++guard)
            q += speed(x) * g_.Ckdist[x];
        return q;
    }
    void raise(long i, long j, double v) {
        if (const int bc = bed(i, j)) f_.Bwetlevel[bc] = std::max(f_.Bwetlevel[bc], v);
    }
    void set(long i, long j, double v) {
        if (const int bc = bed(i, j)) f_.Bwetlevel[bc] = v;
    }

    Model& m_;
    Grid& g_;
    FlowState& f_;
    double l_;
    int K_;
    int M_;
    Block1 b_{};
};

// Family 1: per line i the three lowest bed levels of the flowing columns; every column of the
// line gets the third lowest (plus l) and a mark from the second lowest and its water level.
void WetArea::crossSections(bool markNew) {
    constexpr double unset = std::numeric_limits<double>::max();
    for (long i = b_.i0; i <= b_.i1; ++i) {
        double m1 = unset, m2 = unset, m3 = unset, z1 = 0.0, z2 = 0.0, previous = 0.0;
        for (long j = b_.j0; j <= b_.j1 - 1; ++j) {
            const int c = cell(i, j);
            const double s = c > 0 ? speed(c) : 0.0;
            const bool counts = std::max(s, previous) > 0.1;
            previous = s;
            if (!counts) continue;
            const double zb = g_.GridZ(i, j, 1), z = g_.GridZ(i, j, K_);
            if (zb < m1) {
                m3 = m2;
                m2 = m1, z2 = z1;
                m1 = zb, z1 = z;
            } else if (zb < m2) {
                m3 = m2;
                m2 = zb, z2 = z;
            } else if (zb < m3) {
                m3 = zb;
            }
        }
        if (m3 == unset) m2 = m3 = -10.0, z2 = 0.0;
        for (long j = b_.j0; j <= b_.j1; ++j) {
            const int bc = bed(i, j);
            if (bc == 0) continue;
            f_.Bwetlevel[bc] = l_ + m3;
            f_.Bwetmark[bc] = l_ + m2 - z2;
            const bool neverWet = g_.Bcellb.contains(bc) && g_.Bcellb[bc] == 0 &&
                                  (!g_.Bcellb_old.contains(bc) || g_.Bcellb_old[bc] == 0);
            if (markNew && neverWet) f_.Bwetmark[bc] -= 2.0 * l_;
        }
    }
}

// Family 2: a band around the line of the largest specific discharge, raised from its lowest bed
// level and tapered over four columns on each side and two lines downstream and upstream. Lines
// before the first one with flow have no band.
void WetArea::thalwegBand() {
    long jmax = 0, jprev = 0;
    for (long i = b_.i0; i <= b_.i1; ++i) {
        long best = 0;
        double qmax = 0.0;
        for (long j = b_.j0 + M_; j <= b_.j1 - M_; ++j) {
            const int c = cell(i, j);
            const int bc = bed(i, j);
            if (c == 0 || bc == 0) continue;
            const double q = std::sqrt(f_.Cu[c] * f_.Cu[c] + 1e-5 + f_.Cv[c] * f_.Cv[c]) * g_.Bdepth[bc];
            if (q > qmax) qmax = q, best = j;
        }
        jprev = jmax;
        if (best != 0) jmax = best;
        if (jmax == 0) continue;
        if (jprev == 0) jprev = jmax;
        const long jlo = std::min(jprev, jmax), jhi = std::max(jprev, jmax);
        const double zmin = lowestCorner(i, jmax);
        for (long j = std::max(jlo - 4, b_.j0); j <= std::min(jhi + 4, b_.j1); ++j) {
            double fj = l_;
            if (j < jlo) fj *= std::min(std::max(0.2 * static_cast<double>(j - jlo + 5), 0.0), 1.0);
            if (j > jhi) fj *= std::min(std::max(0.2 * static_cast<double>(jhi - j + 5), 0.0), 1.0);
            set(i, j, zmin + fj);
            set(i + 1, j, zmin + 0.8 * fj);
            set(i + 2, j, zmin + 0.4 * fj);
            // The lines already passed keep the higher of their own band and this one.
            raise(i - 1, j, zmin + 0.8 * fj);
            raise(i - 2, j, zmin + 0.4 * fj);
        }
    }
}

// Family 3: the velocity head of the west face of a single-cell column over its lower east edge,
// and of the north face of the east column over its lower north edge.
void WetArea::faceVelocityHeads() {
    auto head = [&](int s) {
        if (s <= 0) return 0.0;
        const double u = 0.001 * f_.Fflux[s] / (g_.Farea[s] + 1e-20);
        return std::min(u * u / 9.81, l_);
    };
    for (long i = b_.i0; i <= b_.i1 - 1; ++i)
        for (long j = b_.j0 + M_; j <= b_.j1 - M_ - 1; ++j) {
            const int b = singleCell(i, j);
            if (b == 0) continue;
            const double ve = std::min(g_.Pz[g_.Cpoint2[b]], g_.Pz[g_.Cpoint3[b]]) + head(g_.Csurfw[b]);
            raise(i, j, ve);
            if (singleCell(i + 1, j) != 0) raise(i + 1, j, ve);
            const int b1 = cell(i + 1, j);
            if (b1 == 0) continue;
            const double vn = std::min(g_.Pz[g_.Cpoint4[b1]], g_.Pz[g_.Cpoint3[b1]]) + head(g_.Csurfn[b1]);
            raise(i + 1, j, vn);
            if (singleCell(i, j + 1) != 0) raise(i, j + 1, vn);
        }
}

// Family 4: a tenth of the cell's velocity head over the lowest corner of a single-cell column.
void WetArea::cellVelocityHead() {
    for (long i = b_.i0; i <= b_.i1; ++i)
        for (long j = b_.j0 + M_; j <= b_.j1 - M_ - 1; ++j) {
            const int b = singleCell(i, j);
            if (b == 0) continue;
            const double u = f_.Cu[b], v = f_.Cv[b];
            const double low = std::min({g_.Pz[g_.Cpoint1[b]], g_.Pz[g_.Cpoint2[b]], g_.Pz[g_.Cpoint3[b]],
                                         g_.Pz[g_.Cpoint4[b]]});
            raise(i, j, std::min(0.1 * (u * u + v * v) / 9.81, l_) + low);
        }
}

// Family 5: a walk from the column of the largest flow on the first line, always to the
// unvisited neighbour that the flow leads to most, stepping back at dead ends; every visited
// column is marked wet at its lowest corner plus l. A first line without flow has no walk.
void WetArea::walk() {
    long si = b_.i0, sj = 0;
    double best = 0.0;
    for (long j = b_.j0; j <= b_.j1; ++j) {
        const double q = columnFlow(si, j);
        if (q > best && bed(si, j) != 0) best = q, sj = j;
    }
    if (sj == 0) return;
    const int limit = static_cast<int>(std::min<long>(5 * b_.i1, kPathEntries));
    if (limit < 1) return;
    std::vector<std::pair<long, long>> path(static_cast<std::size_t>(limit));
    long i = si, j = sj;
    int k = 0;
    for (;;) {
        path[static_cast<std::size_t>(k)] = {i, j};
        f_.Bwetlevel[bed(i, j)] = lowestCorner(i, j) + l_;
        const int c0 = cell(i, j);
        const int t = TopCellOf(m_, c0);
        const double u = f_.Cu[t], v = f_.Cv[t];
        double wbest = -1e8;
        long ni = 0, nj = 0;
        bool found = false;
        const long ci[4] = {i, i + 1, i, i - 1}, cj[4] = {j - 1, j, j + 1, j};
        for (int q = 0; q < 4; ++q) {
            const int cn = cell(ci[q], cj[q]);
            const int bc = bed(ci[q], cj[q]);
            if (cn == 0 || bc == 0 || !(f_.Bwetlevel[bc] < -10.0)) continue;
            const double w = columnFlow(ci[q], cj[q]) *
                             ((g_.Cxcenter[cn] - g_.Cxcenter[c0]) * u + (g_.Cycenter[cn] - g_.Cycenter[c0]) * v);
            if (w > wbest) wbest = w, ni = ci[q], nj = cj[q], found = true;
        }
        if (!found) {
            // A dead end: back to the entry before.
            if (k <= 1) return;
            --k;
            std::tie(i, j) = path[static_cast<std::size_t>(k)];
            continue;
        }
        if (ni == b_.i1 || k + 1 >= limit) return;
        i = ni, j = nj;
        ++k;
    }
}

}  // namespace

double WetAreaOffset(const Model& m) {
    const double h1 = m.par.MinDepths[0], h2 = m.par.MinDepths[1];
    switch (m.par.WetAreaOption) {
    case 1: case 11: case 12: case 62: return 1.5 * h1;
    case 2: case 13: case 61: return h1;
    case 3: case 14: return 0.5 * h1;
    case 5: case 15: case 25: return 3.0 * h1;
    case 26: return 2.0 * h1;
    case 4: case 17: case 28: case 38: case 58: return 2.0 * h2;
    case 6: case 16: case 29: case 39: case 59: return 3.0 * h2;
    case 18: case 27: case 37: case 57: return h2;
    case 63: return 10.0 * h2;
    case 60: return 0.0;
    default: return 0.05;
    }
}

void FindWetArea(Model& m) {
    Grid& g = m.grid;
    FlowState& f = m.flow;
    f.Cu[0] = f.Cv[0] = 0.0;
    if (g.NoBlocks < 1 || !f.Bwetlevel.allocated() || !f.Bwetmark.allocated()) return;
    WetArea area(m, WetAreaOffset(m));
    area.reset();
    const int option = m.par.WetAreaOption;
    if (option < 12)
        area.crossSections(option == 11);
    else if (option <= 23)
        area.thalwegBand();
    else if (option <= 35)
        area.faceVelocityHeads();
    else if (option <= 47)
        area.cellVelocityHead();
    else
        area.walk();
}

void PointLevelsFromCells(Model& m) {
    if (m.par.WetAreaOption <= 0 || !m.flow.Bwetlevel.allocated()) return;
    Grid& g = m.grid;
    const int K = m.par.NoGridLinesK;
    forFlaggedPoints(m, g, [&](long i, long j) {
        if (!g.GridZ.contains(i, j, K)) return;
        double level = -1e20;
        for (auto [ci, cj] : {std::pair{i, j}, {i + 1, j}, {i, j + 1}, {i + 1, j + 1}}) {
            if (bottomCell(g, ci, cj) == 0 || !g.pointbed.contains(ci, cj)) continue;
            const int bc = g.pointbed(ci, cj);
            if (m.flow.Bwetlevel.contains(bc) && bc > 0) level = std::max(level, m.flow.Bwetlevel[bc]);
        }
        if (level > -100.0) g.GridZ(i, j, K) = std::max(g.GridZ(i, j, K), level);
    });
}

}  // namespace vemto
