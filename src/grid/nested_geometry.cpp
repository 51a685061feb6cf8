#include "grid/nested_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "grid/blocks.h"
#include "grid/cell_index.h"
#include "hooks/finegrid_hook.h"
#include "model/model.h"

namespace vemto {

namespace {

struct Vec3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

// The lowest cell of water column n.
int columnBottom(const Grid& g, int n) {
    if (n <= 0 || n > g.Bi.hi() || n > g.Bj.hi()) return 0;
    return bottomCell(g, g.Bi[n], g.Bj[n]);
}

Vec3 surfaceCentre(const Grid& g, int s) {
    Vec3 f;
    for (int slot = 1; slot <= 4; ++slot) {
        const int p = surfacePointMap(const_cast<Grid&>(g), slot)[s];
        f.x += 0.25 * g.Px[p];
        f.y += 0.25 * g.Py[p];
        f.z += 0.25 * g.Pz[p];
    }
    return f;
}

double planDistance2(const Grid& g, int c, double x, double y) {
    const double dx = g.Cxcenter[c] - x, dy = g.Cycenter[c] - y;
    return dx * dx + dy * dy;
}

// The cell of the column through `from` (walked with `next`, `from` included) whose centre level
// is nearest to z; a cell replaces the best only when strictly nearer.
template <class Next>
int nearestInColumn(const Grid& g, int from, double z, Next&& next) {
    int best = from;
    double bestDist = std::fabs(g.Czcenter[from] - z);
    int c = next(from);
    for (int steps = 0; isMappedCell(g, c) && steps < g.NoCells; ++steps, c = next(c)) {
        const double d = std::fabs(g.Czcenter[c] - z);
        if (d < bestDist) {
            bestDist = d;
            best = c;
        }
    }
    return best;
}

// The entries of item k, computed here: the coarse cells of block 1 nearest to the item's surface
// on its outer side, each moved to the level of the surface's centre, and the unit directions
// from that centre to them.
void itemEntries(Model& m, int k) {
    Grid& g = m.grid;
    const int s = g.NestItemSurface[k];
    if (s <= 0 || s > g.NoSurfaces) return;
    const Vec3 f = surfaceCentre(g, s);
    const BlockRecord& b1 = block(g, 1);
    const int first = std::max(b1.BlockFirstCell, 1), last = std::min(b1.BlockLastCell, g.NoCells);

    if (m.par.GridOption241 >= 1 && g.Ftype1[s] == SideTop) {
        int best = 0;
        double bestDist = 1e30;
        for (int c = first; c <= last; ++c) {
            if (g.Czcenter[c] <= f.z) continue;
            const double dz = g.Czcenter[c] - f.z;
            const double d = planDistance2(g, c, f.x, f.y) + dz * dz;
            if (d < bestDist) {
                bestDist = d;
                best = c;
            }
        }
        g.NestEntryCell(k, 0) = best;
        for (int e = 1; e <= 3; ++e) g.NestEntryCell(k, e) = 0;
    } else {
        const double sign = g.Fcell1[s] != 0 ? 1.0 : -1.0;
        for (int e = 0; e <= 3; ++e) {
            int best = 0;
            double bestDist = 1e30;
            for (int c = first; c <= last; ++c) {
                if (g.Ccellt[c] != 0) continue;
                const double side = (g.Cxcenter[c] - f.x) * g.FbedVecX[s] + (g.Cycenter[c] - f.y) * g.FbedVecY[s];
                if (sign * side <= 0.0) continue;
                bool taken = false;
                for (int earlier = 0; earlier < e; ++earlier) taken = taken || g.NestEntryCell(k, earlier) == c;
                if (taken) continue;
                const double d = planDistance2(g, c, f.x, f.y);
                if (d < bestDist) {
                    bestDist = d;
                    best = c;
                }
            }
            // An entry without a cell on the outer side keeps what it held.
            if (best > 0) g.NestEntryCell(k, e) = best;
        }
        for (int e = 0; e <= 3; ++e) {
            const int top = g.NestEntryCell(k, e);
            if (isMappedCell(g, top))
                g.NestEntryCell(k, e) = nearestInColumn(g, top, f.z, [&](int c) { return g.Ccellb[c]; });
        }
    }

    for (int e = 0; e <= 3; ++e) {
        const int c = g.NestEntryCell(k, e);
        Vec3 u;
        if (c > 0 && isMappedCell(g, c)) {
            const double dx = g.Cxcenter[c] - f.x, dy = g.Cycenter[c] - f.y, dz = g.Czcenter[c] - f.z;
            const double len = std::sqrt(dx * dx + 1e-20 + dy * dy + dz * dz);
            u = {dx / len, dy / len, dz / len};
        }
        g.NestEntryXyz(k, e, 0) = u.x;
        g.NestEntryXyz(k, e, 1) = u.y;
        g.NestEntryXyz(k, e, 2) = u.z;
    }
}

// The item entries through the nested-grid library: the blocks of nesting level 1 are marked and
// the blocks' cell ranges listed, as many as there are blocks.
void libraryEntries(Model& m, NestedGridHook hook) {
    Grid& g = m.grid;
    const int nb = lastBlock(g);
    g.NestSourceBuffer.assign(static_cast<std::size_t>(nb) + 1, 0);
    std::vector<int> firstCells(static_cast<std::size_t>(nb) + 1, 0), lastCells(static_cast<std::size_t>(nb) + 1, 0);
    for (int b = 1; b <= nb; ++b) {
        const std::size_t u = static_cast<std::size_t>(b);
        g.NestSourceBuffer[u] = block(g, b).BlockNestLevel == 1 ? 1 : 0;
        firstCells[u] = block(g, b).BlockFirstCell;
        lastCells[u] = block(g, b).BlockLastCell;
    }
    hook(m.par.NestOption, g.NoNestItems, g.NoCells, nb, g.NestItemSurface.data(), g.NestEntryCell.data(),
         g.NestItemSideCell.data(), g.NestItemBlock.data(), g.CnestLink.data(), g.Ccellt.data(), g.Ccellb.data(),
         g.CnestPartner.data(), g.Cxcenter.data(), g.Cycenter.data(), g.Czcenter.data(), g.Ftype1.data(),
         g.Ftype2.data(), g.Fcell1.data(), g.Fcell2.data(), g.Px.data(), g.Py.data(), g.Pz.data(), g.Fpoint2.data(),
         g.Fpoint3.data(), g.Fpoint4.data(), g.Fpoint1.data(), g.FbedVecX.data(), g.FbedVecY.data(),
         g.NestEntryXyz.data(), g.NestSourceBuffer.data(), firstCells.data(), lastCells.data());
}

// Column form of the partner search: each nested column's cells take the nearest cells, by level,
// of the parent column nearest in plan among the parent column and its north, east and
// north-east neighbours.
void partnersByColumn(Model& m) {
    Grid& g = m.grid;
    int first = g.NoBedCells, last = 0;
    for (int b = 1; b <= lastBlock(g); ++b) {
        if (block(g, b).BlockNestLevel <= 0) continue;
        first = std::min(first, block(g, b).BlockFirstBedCell);
        last = std::max(last, block(g, b).BlockLastBedCell);
    }
    first = std::max(first, 1);
    last = std::min(last, g.NoBedCells);
    for (int n = first; n <= last; ++n) {
        const int p = g.Bparent.allocated() && n <= g.Bparent.hi() ? g.Bparent[n] : 0;
        const int pc = columnBottom(g, p), nc = columnBottom(g, n);
        if (nc <= 0) continue;
        const int cn = isMappedCell(g, pc) ? g.Ccelln[pc] : 0, ce = isMappedCell(g, pc) ? g.Ccelle[pc] : 0;
        int cne = isMappedCell(g, cn) ? g.Ccelle[cn] : 0;
        if (cne == 0 && isMappedCell(g, ce)) cne = g.Ccelln[ce];
        auto dist = [&](int c) {
            return isMappedCell(g, c) ? planDistance2(g, c, g.Cxcenter[nc], g.Cycenter[nc]) : 1e30;
        };
        int best = pc;
        double bestDist = dist(pc);
        for (int cand : {cn, ce, cne})
            if (bestDist > dist(cand)) {
                bestDist = dist(cand);
                best = cand;
            }
        if (!isMappedCell(g, best)) continue;
        for (int c = nc, steps = 0; isMappedCell(g, c) && steps < g.NoCells; c = g.Ccellt[c], ++steps)
            g.CnestPartner[c] = nearestInColumn(g, best, g.Czcenter[c], [&](int q) { return g.Ccellt[q]; });
    }
}

// Block form: the nearest cell of the blocks one nesting level coarser (the last block is never
// searched) within the cell's scaled diagonal.
void partnerOfCell(Grid& g, int b, int c, double verticalFactor) {
    const double di = 2.0 * g.Cidist[c], dj = 2.0 * g.Cjdist[c], dk = 2.0 * g.Ckdist[c];
    double r2 = di * di + dj * dj + verticalFactor * dk * dk;
    if (lastBlock(g) < 2) return;
    for (int mb = 1; mb <= lastBlock(g) - 1; ++mb) {
        if (block(g, mb).BlockNestLevel != block(g, b).BlockNestLevel - 1) continue;
        const int last = std::min(block(g, mb).BlockLastCell, g.NoCells);
        for (int q = std::max(block(g, mb).BlockFirstCell, 1); q <= last; ++q) {
            const double dx = g.Cxcenter[c] - g.Cxcenter[q], dy = g.Cycenter[c] - g.Cycenter[q];
            const double dz = g.Czcenter[c] - g.Czcenter[q];
            const double d2 = dx * dx + dy * dy + dz * dz;
            if (d2 < r2) {
                g.CnestPartner[c] = q;
                r2 = d2;
            }
        }
    }
}

void partnersByBlock(Model& m) {
    Grid& g = m.grid;
    const bool serial = m.par.NoThreads == 0 || m.par.SerialNestSearch == 1;
    for (int b = 1; b <= lastBlock(g); ++b) {
        if (block(g, b).BlockNestLevel <= 0) continue;
        const int first = std::max(block(g, b).BlockFirstCell, 1), last = std::min(block(g, b).BlockLastCell, g.NoCells);
        if (serial) {
            for (int c = first; c <= last; ++c) partnerOfCell(g, b, c, 10.0);
        } else {
            // Each thread writes the partners of its own cells only.
#pragma omp parallel for schedule(static)
            for (int c = first; c <= last; ++c) partnerOfCell(g, b, c, 1.0);
        }
    }
}

}  // namespace

void computeCinterpolnest(Model& m) {
    if (!m.grid.CnestPartner.allocated()) return;
    if (m.grid.NoBedCells > 0)
        partnersByColumn(m);
    else
        partnersByBlock(m);
}

void NestedGridCoupling(Model& m) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    if (g.CnestPartner.allocated())
        for (long c = 0; c <= std::min<long>(g.NoCells, g.CnestPartner.hi()); ++c) g.CnestPartner[c] = 0;
    if (g.NoNestItems > 1 && g.NestEntryCell.allocated()) {
        const int items = static_cast<int>(std::min<long>(g.NoNestItems, g.NestItemSurface.hi()));
        const NestedGridHook hook = fineGridHooks().computeMetricNestedgrid;
        if (p.NestOption >= 1 && hook && g.CnestPartner.allocated())
            libraryEntries(m, hook);
        else
            for (int k = 1; k <= items; ++k) itemEntries(m, k);
    }
    if (p.NestWeight > 1e-8 || (p.BlockCoupling > 0 && p.BlockCoupling != 10) || p.NestLevelOption == 4)
        computeCinterpolnest(m);
}

}  // namespace vemto
