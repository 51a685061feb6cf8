#include "sediment/geodata_roughness.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "grid/blocks.h"
#include "model/model.h"
#include "runcontrol/geodata.h"
#include "runcontrol/text_file.h"
#include "solvers/point_in_cell.h"
#include "solvers/surface_solver.h"

namespace vemto {

namespace {

// Buckets of a uniform plan grid over the measured points, each holding its points in index
// order: the points that may lie in a cell are those of the buckets its outline overlaps.
class PointBuckets {
public:
    PointBuckets(const std::vector<double>& x, const std::vector<double>& y, int count) {
        if (count <= 0) return;
        x0_ = *std::min_element(x.begin(), x.begin() + count);
        y0_ = *std::min_element(y.begin(), y.begin() + count);
        const double x1 = *std::max_element(x.begin(), x.begin() + count);
        const double y1 = *std::max_element(y.begin(), y.begin() + count);
        // About four points a bucket. Where the points share one x (or one y), as the points of one
        // measured cross-section do, every bucket goes to the other direction.
        const int side = std::max(1, static_cast<int>(std::sqrt(count / 4.0)));
        const bool lineX = !(x1 > x0_), lineY = !(y1 > y0_);
        nx_ = lineX ? 1 : lineY ? side * side : side;
        ny_ = lineY ? 1 : lineX ? side * side : side;
        wx_ = std::max((x1 - x0_) / nx_, 1e-12);
        wy_ = std::max((y1 - y0_) / ny_, 1e-12);
        start_.assign(static_cast<std::size_t>(nx_ * ny_ + 1), 0);
        for (int k = 0; k < count; ++k) ++start_[static_cast<std::size_t>(bucket(x[k], y[k]) + 1)];
        for (std::size_t b = 1; b < start_.size(); ++b) start_[b] += start_[b - 1];
        ids_.resize(static_cast<std::size_t>(count));
        std::vector<int> fill(start_.begin(), start_.end() - 1);
        for (int k = 0; k < count; ++k) ids_[static_cast<std::size_t>(fill[static_cast<std::size_t>(bucket(x[k], y[k]))]++)] = k;
    }

    // The points of the buckets that the box overlaps, in index order.
    void candidates(double xa, double xb, double ya, double yb, std::vector<int>& out) const {
        out.clear();
        if (ids_.empty()) return;
        const int ia = column(xa), ib = column(xb), ja = row(ya), jb = row(yb);
        for (int i = ia; i <= ib; ++i)
            for (int j = ja; j <= jb; ++j) {
                const int b = i * ny_ + j;
                out.insert(out.end(), ids_.begin() + start_[static_cast<std::size_t>(b)],
                           ids_.begin() + start_[static_cast<std::size_t>(b + 1)]);
            }
        std::sort(out.begin(), out.end());
    }

private:
    // The bucket of a coordinate, clamped to the grid while it is still a real number: a point far
    // from the measured ones (or buckets a millionth of a metre wide) gives a quotient no int holds.
    static int index(double t, int n) {
        const double v = std::floor(t);
        if (!(v > 0.0)) return 0;  // also not a number
        return v >= static_cast<double>(n - 1) ? n - 1 : static_cast<int>(v);
    }
    int column(double x) const { return index((x - x0_) / wx_, nx_); }
    int row(double y) const { return index((y - y0_) / wy_, ny_); }
    int bucket(double x, double y) const { return column(x) * ny_ + row(y); }

    double x0_ = 0.0, y0_ = 0.0, wx_ = 1.0, wy_ = 1.0;
    int nx_ = 0, ny_ = 0;
    std::vector<int> start_, ids_;
};

}  // namespace

int BedRoughnessFromGeodata(Model& m) {
    if (m.input.NoGeodataPoints == 0) ReadGeodataOrEnd(m);
    const int count = m.input.NoGeodataPoints;
    if (count == 0) return 0;
    Grid& g = m.grid;
    EquationSystem& e = m.eq;
    const InputState& in = m.input;
    const CellField kept = e.Cf;
    e.Cf = g.Croughness;
    const BlockRecord& r = block(g, 1);
    const auto inBlock1 = [&](long i, long j) {
        return i >= r.BlockIFirst && i <= r.BlockILast && j >= r.BlockJFirst && j <= r.BlockJLast;
    };
    // The bottom cells of the other blocks keep their roughness through the solve.
    for (int b = 1; b <= g.NoBedCells; ++b) {
        const int c = g.Bcellb[b];
        if (c <= 0 || inBlock1(g.Bi[b], g.Bj[b])) continue;
        e.Cap[c] = 1e20;
        e.Csource[c] = g.Croughness[c] * 1e20;
    }
    // Weights: the side-face area between the columns times the cell's extent across it.
    forEachColumn(r, [&](long i, long j) {
        const int c = bottomCell(g, i, j);
        if (c <= 0) return;
        e.Can[c] = g.Ccelln[c] > 0 ? g.Farea[g.Csurfn[c]] * g.Cjdist[c] : 0.0;
        e.Cas[c] = g.Ccells[c] > 0 ? g.Farea[g.Csurfs[c]] * g.Cjdist[c] : 0.0;
        e.Cae[c] = g.Ccelle[c] > 0 ? g.Farea[g.Csurfe[c]] * g.Cidist[c] : 0.0;
        e.Caw[c] = g.Ccellw[c] > 0 ? g.Farea[g.Csurfw[c]] * g.Cidist[c] : 0.0;
        e.Cap[c] = 1e-20 + e.Can[c] + e.Cas[c] + e.Cae[c] + e.Caw[c];
        e.Csource[c] = 0.0;
    });
    const PointBuckets buckets(in.GeodataX, in.GeodataY, count);
    std::vector<int> near;
    const double factor = m.par.GeodataRoughnessFactor;
    forEachColumn(r, [&](long i, long j) {
        const int c = bottomCell(g, i, j);
        if (c <= 0) return;
        const int s = g.Csurfb[c];
        const double nx = g.FbedVecX[s], ny = g.FbedVecY[s], nz = g.FdistZ[s];
        const double D = nx * g.Cxcenter[c] + ny * g.Cycenter[c] + nz * (g.Czcenter[c] - g.Ckdist[c]);
        const int corner[4] = {g.Cpoint1[c], g.Cpoint2[c], g.Cpoint3[c], g.Cpoint4[c]};
        double xa = 1e300, xb = -1e300, ya = 1e300, yb = -1e300;
        for (int p : corner) {
            xa = std::min(xa, g.Px[p]);
            xb = std::max(xb, g.Px[p]);
            ya = std::min(ya, g.Py[p]);
            yb = std::max(yb, g.Py[p]);
        }
        buckets.candidates(xa, xb, ya, yb, near);
        int n = 0;
        double S = 0.0;
        for (int k : near) {
            if (PointInCell(m, k, c) != 1) continue;
            ++n;
            const auto q = static_cast<std::size_t>(k);
            S += std::fabs(nx * in.GeodataX[q] + ny * in.GeodataY[q] + nz * in.GeodataZ[q] - D);
        }
        g.Croughness[c] = n > 0 ? S / (n + 1e-10) * factor : 0.0;
        if (n > 0) {
            e.Cap[c] = 1e20;
            e.Csource[c] = g.Croughness[c] * 1e20;
        }
    });
    SolveSurfaceEquation(m, 4);
    e.Cf = kept;
    TextFile out(m.run.file("bedrough.new"));
    if (!out) endOnUnopenedFile(m, out, "bedrough.new", "bedrough.new", -3);
    forEachColumn(r, [&](long i, long j) {
        const int c = bottomCell(g, i, j);
        if (c <= 0) return;
        out.printf("B %ld %ld %lf\n", i, j, g.Croughness[c]);
        if (g.GridRoughness.contains(i, j)) g.GridRoughness(i, j) = g.Croughness[c];
        if (g.Cbedcell.allocated() && m.bed.Broughness.allocated()) m.bed.Broughness[g.Cbedcell[c]] = g.Croughness[c];
    });
    closeOrEnd(m, out, "bedrough.new", -3);
    return 1;
}

}  // namespace vemto
