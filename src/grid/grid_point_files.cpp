/*
 * Writes the grid points of the last block record to four text files, in the six-value line layout
 * that the koosurf reader takes: i, j, x, y, bed level (GridZ level 1) and water level (GridZ
 * level nk). Points checks bounds and reads a point, line prints one record, and mean averages
 * point values for the midpoints. The three files of the first pass are all opened before any is
 * written, so a failed open returns 0 before any of them is written. koosurf.2 is opened only
 * after koosurf.fin has closed.
 */
#include "grid/grid_point_files.h"

#include <initializer_list>

#include "model/model.h"
#include "runcontrol/text_file.h"

namespace vemto {

namespace {

// x, y, bed level and water level of a grid point.
struct Values {
    double x = 0, y = 0, bed = 0, water = 0;
};

class Points {
public:
    explicit Points(const Model& m) : g_(m.grid), nk_(m.par.NoGridLinesK) {}
    // True only when the three coordinate maps are allocated, (i, j) lies in GridX's bounds and
    // within GridZ's upper bounds, and level nk exists in GridZ.
    bool has(long i, long j) const {
        const Array3<double>& z = g_.GridZ;
        return g_.GridX.allocated() && g_.GridY.allocated() && z.allocated() && i >= g_.GridX.lo1() &&
               i <= g_.GridX.hi1() && j >= g_.GridX.lo2() && j <= g_.GridX.hi2() && i <= z.hi1() &&
               j <= z.hi2() && nk_ >= 1 && nk_ <= z.hi3();
    }
    Values at(long i, long j) const {
        // A point outside the maps reads as all zeros.
        if (!has(i, j)) return {};
        return {g_.GridX(i, j), g_.GridY(i, j), g_.GridZ(i, j, 1), g_.GridZ(i, j, nk_)};
    }

private:
    const Grid& g_;
    int nk_;
};

void line(TextFile& f, long a, long b, const Values& v) {
    f.printf("%d %d %lf %lf %lf %lf\n", static_cast<int>(a), static_cast<int>(b), v.x, v.y, v.bed, v.water);
}

Values mean(std::initializer_list<Values> vs) {
    Values r;
    for (const Values& v : vs) {
        r.x += v.x;
        r.y += v.y;
        r.bed += v.bed;
        r.water += v.water;
    }
    // Callers pass two or four points, so n is never zero.
    const double n = static_cast<double>(vs.size());
    return {r.x / n, r.y / n, r.bed / n, r.water / n};
}

}  // namespace

int WriteKoosurf(Model& m) {
    const Grid& g = m.grid;
    const BlockRecord blk =
        (g.NoBlocks >= 0 && g.NoBlocks < static_cast<int>(g.Blocks.size())) ? g.Blocks[static_cast<std::size_t>(g.NoBlocks)] : BlockRecord{};
    const Points pts(m);
    // The block's grid points that lie in the structured maps.
    const long IF = blk.BlockIFirst, IL = blk.BlockILast, JF = blk.BlockJFirst, JL = blk.BlockJLast;

    // Each file takes its name only when it was written in full: a file that cannot be written
    // leaves the earlier one whole.
    TextFile one(m.run.file("koosurf.1"), "wb");
    if (!one) return 0;
    TextFile fin(m.run.file("koosurf.fin"), "wb");
    if (!fin) return 0;
    TextFile cor(m.run.file("koosurf.cor"), "wb");
    if (!cor) return 0;

    for (long i = IF - 1; i <= IL; ++i)
        for (long j = JF - 1; j <= JL; ++j)
            if (pts.has(i, j)) line(one, i, j, pts.at(i, j));
    if (!one.close()) return 0;

    long ci = 0;
    for (long i = IF - 1; i <= IL; i += 2) {
        ++ci;
        long cj = 0;
        for (long j = JF - 1; j <= JL; j += 2) {
            ++cj;
            if (pts.has(i, j)) line(cor, ci, cj, pts.at(i, j));
        }
    }
    if (!cor.close()) return 0;

    for (long i = IF - 1; i <= IL; ++i)
        for (long j = JF - 1; j <= JL; ++j) {
            if (!pts.has(i, j)) continue;
            const Values p = pts.at(i, j);
            // Point (i, j) goes to (2i - 1, 2j - 1) on the doubled grid, so (3, 4) goes to (5, 7);
            // its midpoint toward i + 1 takes (6, 7) and the four-point centre takes (6, 8).
            line(fin, 2 * i - 1, 2 * j - 1, p);
            if (i < IL) line(fin, 2 * i, 2 * j - 1, mean({p, pts.at(i + 1, j)}));
            if (j < JL) line(fin, 2 * i - 1, 2 * j, mean({p, pts.at(i, j + 1)}));
            if (i < IL && j < JL)
                line(fin, 2 * i, 2 * j, mean({p, pts.at(i, j + 1), pts.at(i + 1, j), pts.at(i + 1, j + 1)}));
        }
    if (!fin.close()) return 0;

    TextFile two(m.run.file("koosurf.2"), "wb");
    if (!two) return 0;
    for (long j = JF - 1; j <= JL; ++j)
        for (long i = IF - 1; i <= IL; ++i)
            if (pts.has(i, j)) line(two, i, j, pts.at(i, j));
    return two.close() ? 1 : 0;
}

}  // namespace vemto
