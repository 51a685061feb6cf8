/*
 * Sums the resisting and driving forces of one sand-slide zone over the columns of the groundwater
 * block and returns their ratio. For each column carrying the zone's label, it takes the lowest
 * cell from GridZ at level 0, the level in Cf there, and the bed normal at the column top. From
 * these it adds weight along the slope, friction and cohesion, plus a seepage term from the
 * Bgroundwater gradient when GroundwaterMode > 0. The ratio is also stored for the zone's slot.
 */
#include "sediment/groundwater_sums.h"

#include <algorithm>
#include <cmath>

#include "grid/blocks.h"
#include "model/model.h"

namespace vemto {

namespace {

// The block of the groundwater and sand-slide computations: the first one flagged, else block 1.
const BlockRecord& groundwaterBlock(const Grid& g) {
    const int blocks = lastBlock(g);
    for (int b = 1; b <= blocks; ++b)
        if (g.Blocks[static_cast<std::size_t>(b)].BlockSpecial == 1) return g.Blocks[static_cast<std::size_t>(b)];
    return g.Blocks[1];
}

}  // namespace

double GroundwaterBlockSums(Model& m, int z) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    BedState& bed = m.bed;
    const CellField& level = m.eq.Cf;
    const BlockRecord& blk = groundwaterBlock(g);
    const bool groundwater = p.GroundwaterMode > 0;
    const int label = bed.SlideIndexList[static_cast<std::size_t>(z)];
    double cohesion = 0.0, friction = 0.0, weight = 0.0, seepage = 0.0;
    for (int i = blk.BlockIFirst; i <= blk.BlockILast; ++i)
        for (int j = blk.BlockJFirst; j <= blk.BlockJLast; ++j) {
            const int c = g.pointbed(i, j);
            if (bed.BslideLabel[c] != label) continue;
            // GridZ at level 0 is used as the column's lowest cell number; below 1 the column is
            // skipped.
            const int F = static_cast<int>(g.GridZ(i, j, 0));
            if (F < 1) continue;
            const double G = g.FareaZ[g.Csurft[F]];
            const double H = level[F];
            int T = F;
            while (g.Ccellt[T] > 0) T = g.Ccellt[T];
            const int top = g.Csurft[T];
            const double nx = g.FbedVecX[top], ny = g.FbedVecY[top], nz = g.FdistZ[top];
            // v is 1/|(nx, ny)|, and 1e-20 keeps it finite on a flat bed. The slope is (nx² +
            // ny²)·v / nz; for example, normal (0.6, 0, 0.8) gives v = 1/0.6 and slope 0.6/0.8 =
            // 0.75.
            const double v = 1.0 / std::sqrt(nx * nx + 1e-20 + ny * ny);
            const double slope = (nx * nx * v + ny * ny * v) / nz;
            const double O = groundwater ? bed.Bgroundwater[c] : H;
            // W is the groundwater depth above the failure level H. It is 0 without groundwater
            // mode, because O equals H then.
            const double W = std::max(O - H, 0.0);
            const double K = 0.825 * W + 1.36 * std::max(g.Czcenter[T] + g.Ckdist[T] - H - W, 0.0);
            weight += G * 9810.0 * slope * K;
            friction += p.SlideFriction * 9810.0 * G * K;
            double c0 = p.SlideCohesion;
            // Cohesion is scaled by SlideFactor only where the slide level is more than 0.01 above
            // Bslidework and slot 0 holds a slide.
            if (bed.BslideLevel.allocated() && bed.BslideLevel[c] > 0.01 + bed.Bslidework[c] && bed.SlideIndexList[0] > 0) c0 *= p.SlideFactor;
            cohesion += c0 * g.Farea[g.Csurfb[F]];
            if (groundwater) {
                // Central differences across the neighbouring columns; the gradient is 0 on the
                // block's edge rows.
                const double X = i > blk.BlockIFirst && i < blk.BlockILast
                                     ? (bed.Bgroundwater[g.pointbed(i + 1, j)] - bed.Bgroundwater[g.pointbed(i - 1, j)]) *
                                           0.25 / g.Cidist[F]
                                     : 0.0;
                const double Y = j > blk.BlockJFirst && j < blk.BlockJLast
                                     ? (bed.Bgroundwater[g.pointbed(i, j + 1)] - bed.Bgroundwater[g.pointbed(i, j - 1)]) *
                                           0.25 / g.Cjdist[F]
                                     : 0.0;
                seepage -= g.FareaZ[top] * 9810.0 * W * (nx * v * X + ny * v * Y);
            }
        }
    // When no column carries the label, all sums are 0 and the 1e-20 makes the ratio 0 instead of
    // a division by zero.
    const double ratio = (cohesion + friction) / (seepage + 1e-20 + weight);
    bed.GroundwaterMean[static_cast<std::size_t>(z)] = ratio;
    return ratio;
}

}  // namespace vemto
