// The structured grid generators of the grid editor.
#include "grid/grid_generators.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "grid/blocks.h"
#include "grid/nomove_list.h"
#include "model/model.h"

namespace vemto {

namespace {

// The current block's lines: interior I lines i0..iL-1, J lines j0..jL-1; boundary lines i0-1,
// iL, j0-1, jL. Empty when there is no block or it does not lie inside the grid arrays.
struct BlockFrame {
    int i0 = 0, iL = -1, j0 = 0, jL = -1;
    bool valid = false;
};

// Returns the frame of block currentBlock and writes block 1 back through the reference when it is
// 0. The frame is valid only when both index starts are at least 1 and the corners (i0-1, j0-1)
// and (iL, jL) lie inside both coordinate arrays. The generators rely on that check to index the
// block rectangle directly.
BlockFrame currentBlockFrame(Model& m, int& currentBlock) {
    auto& g = m.grid;
    if (currentBlock == 0) currentBlock = 1;
    BlockFrame f;
    const int b = currentBlock;
    // Blocks is indexed from 1, so a block number must also stay below the vector size, not only
    // at or below NoBlocks.
    if (b < 1 || b > g.NoBlocks || b >= static_cast<int>(g.Blocks.size())) return f;
    const BlockRecord& r = g.Blocks[static_cast<std::size_t>(b)];
    // With partitions, line BlockIFirst is a boundary line too.
    f.i0 = m.par.MpiNumber > 1 ? r.BlockIFirst + 1 : r.BlockIFirst;
    f.iL = r.BlockILast;
    f.j0 = r.BlockJFirst;
    f.jL = r.BlockJLast;
    // iL >= i0 - 1 admits a block with no interior lines; the loops over i0..iL-1 then run zero
    // times.
    f.valid = f.i0 >= 1 && f.j0 >= 1 && f.iL >= f.i0 - 1 && f.jL >= f.j0 - 1 &&
              g.GridX.contains(f.i0 - 1, f.j0 - 1) && g.GridX.contains(f.iL, f.jL) &&
              g.GridY.contains(f.i0 - 1, f.j0 - 1) && g.GridY.contains(f.iL, f.jL);
    return f;
}

// Marks of the block's points, filled once per generator run instead of searching a list at every
// visited point.
class PointMarks {
public:
    // Covers the block with its boundary lines, i0-1..iL by j0-1..jL. For example, i0 = 2 and iL =
    // 5 give rows 1..5, i.e. iL - i0 + 2 = 5 rows. The max with 0 keeps an empty frame at zero
    // size.
    explicit PointMarks(const BlockFrame& f)
        : i1_(f.i0 - 1), j1_(f.j0 - 1), nj_(std::max(f.jL - f.j0 + 2, 0)),
          mark_(static_cast<std::size_t>(std::max(f.iL - f.i0 + 2, 0)) * static_cast<std::size_t>(nj_), 0) {}
    // Points outside the block rectangle are ignored, so no-move points or connection ends in
    // other blocks do not mark anything.
    void set(int i, int j) {
        if (inside(i, j)) mark_[index(i, j)] = 1;
    }
    bool operator()(int i, int j) const { return inside(i, j) && mark_[index(i, j)] != 0; }

private:
    bool inside(int i, int j) const {
        // The column bound is checked directly; the row bound follows from the flat index staying
        // below the vector size.
        return i >= i1_ && j >= j1_ && j - j1_ < nj_ && index(i, j) < mark_.size();
    }
    std::size_t index(int i, int j) const {
        return static_cast<std::size_t>(i - i1_) * static_cast<std::size_t>(nj_) + static_cast<std::size_t>(j - j1_);
    }
    int i1_, j1_, nj_;
    std::vector<unsigned char> mark_;
};

// The no-move lists are used from index 1. Their count is capped by the shorter list's size minus
// 1, so empty lists give n = -1 and no marks.
void markNoMovePoints(const Model& m, PointMarks& marks) {
    const auto& p = m.par;
    const int n = std::min<int>(p.NoNoMovePoints, static_cast<int>(std::min(p.NoMoveI.size(), p.NoMoveJ.size())) - 1);
    for (int k = 1; k <= n; ++k) marks.set(p.NoMoveI[static_cast<std::size_t>(k)], p.NoMoveJ[static_cast<std::size_t>(k)]);
}

// The plan coordinates and the bed level of one grid point.
struct PointValues {
    // z is the bed level of layer 1, or 0 when GridZ has no such layer at that point.
    double x, y, z;
};

// Holds a reference to the grid, so it must not outlive the Grid it was built from.
class GridPoints {
public:
    explicit GridPoints(Grid& g) : g_(g) {}
    PointValues get(int i, int j) const {
        return {g_.GridX(i, j), g_.GridY(i, j), g_.GridZ.contains(i, j, 1) ? g_.GridZ(i, j, 1) : 0.0};
    }
    // Sets point (i, j) to (1 - t) a + t b, the bed level included.
    void blend(int i, int j, const PointValues& a, const PointValues& b, double t) {
        g_.GridX(i, j) = (1.0 - t) * a.x + t * b.x;
        g_.GridY(i, j) = (1.0 - t) * a.y + t * b.y;
        if (g_.GridZ.contains(i, j, 1)) g_.GridZ(i, j, 1) = (1.0 - t) * a.z + t * b.z;
    }
    // The linear interpolation value(s) + (value(e) - value(s)) * (p - s) / (e - s).
    void between(int i, int j, const PointValues& s, const PointValues& e, double f) {
        g_.GridX(i, j) = s.x + (e.x - s.x) * f;
        g_.GridY(i, j) = s.y + (e.y - s.y) * f;
        if (g_.GridZ.contains(i, j, 1)) g_.GridZ(i, j, 1) = s.z + (e.z - s.z) * f;
    }
    // Only plan coordinates are required; a missing bed level is tolerated by get, blend and
    // between.
    bool contains(int i, int j) const { return g_.GridX.contains(i, j) && g_.GridY.contains(i, j); }

private:
    Grid& g_;
};

// One boundary line: point n (first..last) is grid point (fixed, n) or (n, fixed).
void straightenLine(GridPoints& pts, const PointMarks& anchor, bool alongJ, int fixed, int first, int last,
                    int maxSegments) {
    auto ij = [&](int n) { return alongJ ? std::pair<int, int>{fixed, n} : std::pair<int, int>{n, fixed}; };
    // Walks the line from first, ending each segment at the next anchored point or at last. Points
    // strictly inside a segment are spaced evenly on the straight chord between its ends. With
    // first = 0, last = 6 and an anchor at 3, points 1 and 2 go to 1/3 and 2/3 of chord 0-3, then
    // points 4 and 5 go onto chord 3-6.
    int s = first;
    for (int segment = 0; segment < maxSegments && s < last; ++segment) {
        int e = s + 1;
        // last always ends the final segment even if not anchored; first and anchored points are
        // never moved.
        while (e < last) {
            const auto [i, j] = ij(e);
            if (anchor(i, j)) break;
            ++e;
        }
        const auto [is, js] = ij(s);
        const auto [ie, je] = ij(e);
        const PointValues vs = pts.get(is, js), ve = pts.get(ie, je);
        for (int p = s + 1; p < e; ++p) {
            const auto [i, j] = ij(p);
            pts.between(i, j, vs, ve, static_cast<double>(p - s) / static_cast<double>(e - s));
        }
        s = e;
    }
}

}  // namespace

void InterpolateBlockGrid(Model& m, int& currentBlock) {
    const BlockFrame f = currentBlockFrame(m, currentBlock);
    if (!f.valid) return;
    PointMarks anchor(f);
    markNoMovePoints(m, anchor);
    const auto& g = m.grid;
    // A connection count larger than the vector is cut to its size.
    const int nc = std::min<int>(g.NoConnections, static_cast<int>(g.Connections.size()));
    for (int k = 0; k < nc; ++k) {
        const auto& c = g.Connections[static_cast<std::size_t>(k)];  // I of A, I of B, J of A, J of B
        anchor.set(c[0], c[2]);
        anchor.set(c[1], c[3]);
    }
    GridPoints pts(m.grid);
    straightenLine(pts, anchor, false, f.j0 - 1, f.i0 - 1, f.iL, f.iL - 1);
    straightenLine(pts, anchor, false, f.jL, f.i0 - 1, f.iL, f.iL - 1);
    if (m.par.MpiNumber <= 0) straightenLine(pts, anchor, true, f.i0 - 1, f.j0 - 1, f.jL, f.jL - 1);
    straightenLine(pts, anchor, true, f.iL, f.j0 - 1, f.jL, f.jL - 1);
}

void TransfiniteJ(Model& m, int& currentBlock) {
    const BlockFrame f = currentBlockFrame(m, currentBlock);
    if (!f.valid || f.j0 == f.jL || f.i0 == f.iL) return;
    GridPoints pts(m.grid);
    for (int j = f.j0; j <= f.jL - 1; ++j) {
        const PointValues a = pts.get(f.i0 - 1, j), b = pts.get(f.iL, j);
        for (int i = f.i0; i <= f.iL - 1; ++i) {
            // With i0 = 1 and iL = 4, points i = 1, 2, 3 get t = 1/4, 2/4, 3/4 between ends at i =
            // 0 and i = 4.
            const double t = static_cast<double>(i - f.i0 + 1) / static_cast<double>(f.iL - f.i0 + 1);
            pts.blend(i, j, a, b, t);
        }
    }
}

void TransfiniteI(Model& m, int& currentBlock) {
    const BlockFrame f = currentBlockFrame(m, currentBlock);
    if (!f.valid || f.i0 == f.iL) return;
    PointMarks fixed(f);
    markNoMovePoints(m, fixed);
    GridPoints pts(m.grid);
    for (int i = f.i0; i <= f.iL - 1; ++i) {
        int s = f.j0;
        for (int j = f.j0; j <= f.jL; ++j) {
            if (!fixed(i, j) && j != f.jL) continue;
            const PointValues a = pts.get(i, s - 1), b = pts.get(i, j);
            for (int k = s; k <= j - 1; ++k) {
                const double t = static_cast<double>(k - s + 1) / static_cast<double>(j - s + 1);
                pts.blend(i, k, a, b, t);
            }
            // The fixed point itself becomes the start end of the next run, so it keeps its
            // position.
            s = j + 1;
        }
    }
}

void SmoothBlockGrid(Model& m, int& currentBlock) {
    const BlockFrame f = currentBlockFrame(m, currentBlock);
    if (!f.valid) return;
    PointMarks fixed(f);
    markNoMovePoints(m, fixed);
    auto& X = m.grid.GridX;
    auto& Y = m.grid.GridY;
    // 501 in-place sweeps set each free interior point to the mean of its four diagonal
    // neighbours. New values are used at once, so the result depends on the i-outer, j-inner
    // order. Boundary lines and bed levels are not touched.
    for (int sweep = 0; sweep < 501; ++sweep)
        for (int i = f.i0; i <= f.iL - 1; ++i)
            for (int j = f.j0; j <= f.jL - 1; ++j) {
                if (fixed(i, j)) continue;
                X(i, j) = (X(i - 1, j - 1) + X(i - 1, j + 1) + X(i + 1, j + 1) + X(i + 1, j - 1)) / 4.0;
                Y(i, j) = (Y(i - 1, j - 1) + Y(i - 1, j + 1) + Y(i + 1, j + 1) + Y(i + 1, j - 1)) / 4.0;
            }
}

void GenerateElliptic(Model& m, int& currentBlock) {
    const BlockFrame f = currentBlockFrame(m, currentBlock);
    if (!f.valid) return;
    auto& g = m.grid;
    auto& X = g.GridX;
    auto& Y = g.GridY;
    // The control functions live in the work arrays of the model; they are made to the grid's size
    // when the model has none.
    if (!g.EllipticWork1.contains(f.i0 - 1, f.j0 - 1) || !g.EllipticWork1.contains(f.iL, f.jL))
        g.EllipticWork1.allocate(X.lo1(), X.hi1(), X.lo2(), X.hi2());
    if (!g.EllipticWork2.contains(f.i0 - 1, f.j0 - 1) || !g.EllipticWork2.contains(f.iL, f.jL))
        g.EllipticWork2.allocate(X.lo1(), X.hi1(), X.lo2(), X.hi2());
    // When the work arrays still cannot hold the block, the grid is left unchanged.
    if (!g.EllipticWork1.allocated() || !g.EllipticWork2.allocated()) return;
    auto& P = g.EllipticWork1;
    auto& Q = g.EllipticWork2;

    // lo is the smallest and hi the largest coordinate over X and Y together. Because every
    // coordinate is compared into both, lo <= hi always holds, as std::clamp below requires.
    double lo = 10000.0, hi = 0.0;
    for (int i = f.i0 - 1; i <= f.iL; ++i)
        for (int j = f.j0 - 1; j <= f.jL; ++j) {
            // P and Q are reset on every call, so attractions from earlier calls do not add up.
            P(i, j) = 0.0;
            Q(i, j) = 0.0;
            lo = std::min({lo, X(i, j), Y(i, j)});
            hi = std::max({hi, X(i, j), Y(i, j)});
        }
    const double range = hi - lo;
    // Scaling factor for the attraction terms. For example, iL = 10, jL = 20 and a coordinate
    // range of 100 give E = 200 / 10000 = 0.02. It is 0 when all coordinates are equal, so no
    // attraction acts.
    const double E = range > 0.0 ? static_cast<double>(f.iL) * static_cast<double>(f.jL) / (range * range) : 0.0;

    // A smooth sign: about ±1 away from zero and exactly 0 at zero; the 1e-20 avoids dividing by
    // zero.
    auto sgn = [](double d) { return d / (std::fabs(d) + 1e-20); };
    const auto& p = m.par;
    const int na = std::min<int>(p.NoAttractions, static_cast<int>(p.AttractionTable.size()) - 1);
    for (int k = 1; k <= na; ++k) {
        const Attraction& a = p.AttractionTable[static_cast<std::size_t>(k)];
        if (a.type < 0 || a.type > 3) continue;  // other types add nothing
        const double c1 = a.coefficient1, c2 = a.coefficient2;
        for (int i = f.i0 - 1; i <= f.iL; ++i)
            for (int j = f.j0 - 1; j <= f.jL; ++j) {
                const double di = i - a.I, dj = j - a.J;
                switch (a.type) {
                    // Types 0 and 1 attract towards point (I, J), decaying with distance, into P
                    // or Q. Types 2 and 3 attract towards a line, decaying only with |di| or |dj|,
                    // at one fifth weight. With c1 = 1, c2 = 0.5, E = 0.02 and di = 2, dj = 0,
                    // type 0 lowers P by 0.02·e^-1 ≈ 0.0074.
                    case 0: P(i, j) -= c1 * E * sgn(di) * std::exp(-c2 * std::sqrt(di * di + dj * dj)); break;
                    case 1: Q(i, j) -= c1 * E * sgn(dj) * std::exp(-c2 * std::sqrt(di * di + dj * dj)); break;
                    case 2: P(i, j) -= 0.2 * c1 * E * sgn(di) * std::exp(-c2 * std::fabs(di)); break;
                    default: Q(i, j) -= 0.2 * c1 * E * sgn(dj) * std::exp(-c2 * std::fabs(dj)); break;
                }
            }
    }

    PointMarks fixed(f);
    markNoMovePoints(m, fixed);
    // 21 sweeps, each updating free interior points in place with the smoothing equations and the
    // control terms P, Q.
    for (int sweep = 0; sweep < 21; ++sweep)
        for (int i = f.i0; i <= f.iL - 1; ++i)
            for (int j = f.j0; j <= f.jL - 1; ++j) {
                if (fixed(i, j)) continue;
                const double xi = (X(i + 1, j) - X(i - 1, j)) / 2.0, xj = (X(i, j + 1) - X(i, j - 1)) / 2.0;
                const double yi = (Y(i + 1, j) - Y(i - 1, j)) / 2.0, yj = (Y(i, j + 1) - Y(i, j - 1)) / 2.0;
                const double jac = xi * yj - yi * xj;
                if (jac == 0.0) continue;  // the equations have no value here: the point stays this sweep
                const double j2 = jac * jac;
                // Dividing by jac² cancels against den in the neighbour terms but not in the P and
                // Q terms, whose weight is thus effectively multiplied by jac².
                const double alpha = (xj * xj + yj * yj) / j2;
                const double beta = (xi * xj + yi * yj) / j2;
                const double gamma = (xi * xi + yi * yi) / j2;
                const double xij = (X(i + 1, j + 1) - X(i + 1, j - 1) - X(i - 1, j + 1) + X(i - 1, j - 1)) / 4.0;
                const double yij = (Y(i + 1, j + 1) - Y(i + 1, j - 1) - Y(i - 1, j + 1) + Y(i - 1, j - 1)) / 4.0;
                // den is positive: a nonzero jac needs a nonzero J derivative, so alpha > 0.
                const double den = 2.0 * (alpha + gamma);
                const double xs = (alpha * (X(i - 1, j) + X(i + 1, j)) - 2.0 * beta * xij +
                                   gamma * (X(i, j - 1) + X(i, j + 1)) + P(i, j) * xi + Q(i, j) * xj) / den;
                const double ys = (alpha * (Y(i - 1, j) + Y(i + 1, j)) - 2.0 * beta * yij +
                                   gamma * (Y(i, j - 1) + Y(i, j + 1)) + P(i, j) * yi + Q(i, j) * yj) / den;
                // The new position is clamped into the coordinate range and averaged with the old
                // one; old 10 and computed 14 give 12.
                const double nx = (std::clamp(xs, lo, hi) + X(i, j)) / 2.0;
                const double ny = (std::clamp(ys, lo, hi) + Y(i, j)) / 2.0;
                X(i, j) = nx;
                Y(i, j) = ny;
            }
}

void RotateBlockGrid(Model& m, int currentBlock, double angle) {
    auto& g = m.grid;
    // Block numbers up to 1 use block 1; the value is not written back to the caller.
    const int b = currentBlock <= 1 ? 1 : currentBlock;
    if (b > g.NoBlocks || b >= static_cast<int>(g.Blocks.size())) return;
    const BlockRecord& r = g.Blocks[static_cast<std::size_t>(b)];
    // The pivot index comes from BlockILast and BlockJLast only; BlockILast = 20 gives ic = 11
    // whatever BlockIFirst is.
    const int ic = r.BlockILast / 2 + 1, jc = r.BlockJLast / 2 + 1;
    const int i1 = r.BlockIFirst - 1, j1 = r.BlockJFirst - 1;
    GridPoints pts(g);
    if (!pts.contains(ic, jc) || !pts.contains(i1, j1) || !pts.contains(r.BlockILast, r.BlockJLast)) return;
    // The pivot is read before the loop, so rotating the pivot point itself does not shift the
    // later points. Points in the block's boundary lines rotate too, and bed levels stay.
    const double x0 = g.GridX(ic, jc), y0 = g.GridY(ic, jc);
    for (int i = i1; i <= r.BlockILast; ++i)
        for (int j = j1; j <= r.BlockJLast; ++j) {
            const double dx = g.GridX(i, j) - x0 + 1e-20, dy = g.GridY(i, j) - y0;
            const double rad = std::sqrt(dx * dx + dy * dy), phi = std::atan2(dy, dx);
            g.GridX(i, j) = x0 + rad * std::cos(phi + angle);
            g.GridY(i, j) = y0 + rad * std::sin(phi + angle);
        }
}

// Reads pts as a strip of triangles from each three consecutive points. Every block point inside a
// triangle in plan gets that triangle's plane height in layers nk and nk+1. When several triangles
// contain it, the last one wins; points in none keep their levels, and count < 3 changes nothing.
void GenerateSurfaceFromPoints(Model& m, const SurfacePointXYZ* pts, int count) {
    auto& g = m.grid;
    const int nk = m.par.NoGridLinesK;
    const int nb = lastBlock(g);
    for (int b = 1; b <= nb; ++b) {
        const BlockRecord& r = g.Blocks[static_cast<std::size_t>(b)];
        for (int i = r.BlockIFirst - 1; i <= r.BlockILast; ++i)
            for (int j = r.BlockJFirst - 1; j <= r.BlockJLast; ++j) {
                if (!g.GridX.contains(i, j) || !g.GridY.contains(i, j) || !g.GridZ.contains(i, j, nk + 1)) continue;
                const double px = g.GridX(i, j), py = g.GridY(i, j);
                for (int t = 0; t + 2 < count; ++t) {
                    const SurfacePointXYZ &A = pts[t], &B = pts[t + 1], &D = pts[t + 2];
                    const double s1 = (py - A.y) * (B.x - A.x) - (px - A.x) * (B.y - A.y);
                    const double s2 = (py - B.y) * (D.x - B.x) - (px - B.x) * (D.y - B.y);
                    const double s3 = (py - D.y) * (A.x - D.x) - (px - D.x) * (A.y - D.y);
                    // The three edge tests must share a strict sign, which accepts either winding
                    // and skips points on an edge.
                    if (!(s1 * s2 > 0.0 && s2 * s3 > 0.0)) continue;
                    const double ux = A.x - B.x, uy = A.y - B.y, uz = A.z - B.z;
                    const double vx = A.x - D.x, vy = A.y - D.y, vz = A.z - D.z;
                    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
                    // Solves the plane through A with normal n = u × v for z at (px, py); a
                    // horizontal triangle (nx = ny = 0) gives z = A.z.
                    const double z = (A.z * nz - (px - A.x) * nx - (py - A.y) * ny) / (nz + 1e-20);
                    g.GridZ(i, j, nk) = z;
                    g.GridZ(i, j, nk + 1) = z;
                }
            }
    }
}

int GenerateNoMovePLine(Model& m) {
    auto& p = m.par;
    const int n = p.NoNoMovePoints;
    if (n < 2 || n >= static_cast<int>(std::min(p.NoMoveI.size(), p.NoMoveJ.size()))) return 0;
    const int ia = p.NoMoveI[static_cast<std::size_t>(n - 1)], ja = p.NoMoveJ[static_cast<std::size_t>(n - 1)];
    const int ib = p.NoMoveI[static_cast<std::size_t>(n)], jb = p.NoMoveJ[static_cast<std::size_t>(n)];
    GridPoints pts(m.grid);
    int refused = 0;
    // Along one line from index lowN to highN, point n being grid point at(n).
    auto line = [&](int lowN, int highN, auto at) {
        const auto [il, jl] = at(lowN);
        const auto [ih, jh] = at(highN);
        if (!pts.contains(il, jl) || !pts.contains(ih, jh)) return;
        const PointValues a = pts.get(il, jl), b = pts.get(ih, jh);
        for (int k = lowN + 1; k < highN; ++k) {
            const auto [i, j] = at(k);
            // With ends 2 and 6 on one J line, points 3, 4, 5 get t = 1/4, 1/2, 3/4.
            pts.blend(i, j, a, b, static_cast<double>(k - lowN) / static_cast<double>(highN - lowN));
            if (!appendNoMovePoint(m, i, j)) ++refused;
        }
    };
    if (ja == jb) line(std::min(ia, ib), std::max(ia, ib), [&](int k) { return std::pair<int, int>{k, ja}; });
    if (ia == ib) line(std::min(ja, jb), std::max(ja, jb), [&](int k) { return std::pair<int, int>{ia, k}; });
    return refused;
}

void GenerateCircleSector(Model& m) {
    const auto& p = m.par;
    const int n = p.NoNoMovePoints;
    if (n < 3 || n >= static_cast<int>(std::min(p.NoMoveI.size(), p.NoMoveJ.size()))) return;
    const int i1 = p.NoMoveI[static_cast<std::size_t>(n - 2)], j1 = p.NoMoveJ[static_cast<std::size_t>(n - 2)];
    const int i2 = p.NoMoveI[static_cast<std::size_t>(n - 1)];
    const int i3 = p.NoMoveI[static_cast<std::size_t>(n)], j3 = p.NoMoveJ[static_cast<std::size_t>(n)];
    const int j2 = p.NoMoveJ[static_cast<std::size_t>(n - 1)];
    if (i1 != i2 || i2 != i3) return;  // three points on one J line, or on no common line: nothing changes
    GridPoints pts(m.grid);
    if (!pts.contains(i1, j1) || !pts.contains(i1, j2) || !pts.contains(i1, j3)) return;
    auto& X = m.grid.GridX;
    auto& Y = m.grid.GridY;
    const double x1 = X(i1, j1), y1 = Y(i1, j1), x2 = X(i1, j2), y2 = Y(i1, j2), x3 = X(i1, j3), y3 = Y(i1, j3);
    // The centre is equidistant from the three points: two linear equations
    // 2 (x2 - x1) xc + 2 (y2 - y1) yc = |P2|^2 - |P1|^2 and the same with P3, solved by Cramer's rule.
    const double a11 = 2.0 * (x2 - x1), a12 = 2.0 * (y2 - y1), r1 = x2 * x2 + y2 * y2 - x1 * x1 - y1 * y1;
    const double a21 = 2.0 * (x3 - x1), a22 = 2.0 * (y3 - y1), r2 = x3 * x3 + y3 * y3 - x1 * x1 - y1 * y1;
    const double det = a11 * a22 - a12 * a21;
    const double xc = (r1 * a22 - a12 * r2) / (det + 1e-20);
    const double yc = (a11 * r2 - r1 * a21) / (det + 1e-20);
    const double R = std::hypot(x3 - xc, y3 - yc);
    const double chord2 = (x1 - x3) * (x1 - x3) + (y1 - y3) * (y1 - y3);
    // Central angle from the chord between the first and third point, by chord² = 2R²(1 - cos θ);
    // the clamp guards acos against rounding.
    const double theta = std::acos(std::clamp((2.0 * R * R - chord2) / (2.0 * R * R), -1.0, 1.0));
    // At least one point must lie strictly between j1 and j3; j3 <= j1 + 1 leaves nothing to
    // place.
    if (j3 <= j1 + 1) return;
    const double d = theta / static_cast<double>(j3 - j1);
    const double phi1 = std::atan2(y1 - yc, x1 - xc + 1e-20);
    // Angles grow from phi1 in steps of d. With j1 = 0 and j3 = 4, points 1, 2, 3 sit at θ/4, θ/2
    // and 3θ/4 past the first point.
    for (int k = 1; j1 + k < j3; ++k) {
        const int j = j1 + k;
        if (!pts.contains(i1, j)) continue;
        X(i1, j) = xc + R * std::cos(phi1 + k * d);
        Y(i1, j) = yc + R * std::sin(phi1 + k * d);
    }
}

}  // namespace vemto
