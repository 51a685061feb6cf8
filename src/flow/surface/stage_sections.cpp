#include "flow/surface/stage_sections.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "flow/surface/level_correction.h"
#include "grid/blocks.h"
#include "model/model.h"

namespace vemto {

namespace {

constexpr double kPressureHead = 1.01937e-4;  // m per Pa
constexpr double kFixed = 1e30;                // central coefficient of a fixed section level

double surfaceLevel(const Grid& g, int t) { return g.Czcenter[t] + g.Ckdist[t]; }

// The columns of a section: a row along i when j1 = j2 (one column counts as such), along j when
// i1 = i2; none for any other record.
template <class F>
void forSectionColumns(const StageSection& s, F&& visit) {
    if (s.JFirst == s.JLast) {
        for (int i = s.First; i <= s.Last; ++i) visit(i, s.JFirst);
    } else if (s.First == s.Last) {
        for (int j = s.JFirst; j <= s.JLast; ++j) visit(s.First, j);
    }
}

}  // namespace

void StageDischargeLevels(Model& m) {
    Grid& g = m.grid;
    const FlowState& f = m.flow;
    EquationSystem& e = m.eq;
    const Parameters& p = m.par;
    // The table has room for kMaxStageSections records (1-based); the reader refuses more.
    const int sections = std::min<int>(p.NoStageSections, static_cast<int>(p.StageSections.size()) - 1);
    for (int k = 1; k <= sections; ++k) {
        const StageSection& s = p.StageSections[static_cast<std::size_t>(k)];
        const bool alongI = s.JFirst == s.JLast;
        // The discharge: each cell's velocity dotted with the mean area vector of its two faces
        // across the section (east and west along i, south and north along j).
        double Q = 0.0;
        forSectionColumns(s, [&](int i, int j) {
            for (int c = bottomCell(g, i, j), guard = 0; c > 0 && c <= g.NoCells && guard < g.NoCells;
                 c = g.Ccellt[c], ++guard) {
                const int s1 = alongI ? g.Csurfe[c] : g.Csurfs[c];
                const int s2 = alongI ? g.Csurfw[c] : g.Csurfn[c];
                Q += 0.5 * ((g.FareaX[s1] + g.FareaX[s2]) * f.Cu[c] + (g.FareaY[s1] + g.FareaY[s2]) * f.Cv[c]);
            }
        });
        // A discharge against the section's direction has no level on the curve: it counts as none.
        const double level = std::pow(std::max(Q, 0.0) / s.a, 1.0 / s.b) + s.c;
        forSectionColumns(s, [&](int i, int j) {
            const int c0 = bottomCell(g, i, j);
            if (c0 == 0) return;
            e.Cap[c0] += kFixed;
            e.Csource[c0] = level * kFixed;
        });
    }
}

void SurfaceReferenceLevel(Model& m) {
    Grid& g = m.grid;
    FlowState& f = m.flow;
    const Parameters& p = m.par;
    const int K = p.NoGridLinesK;
    f.Cpres[0] = 0.0;
    const int r = bottomCell(g, p.iPres, p.jPres);
    const int r2 = p.RefCell2 != 0 ? bottomCell(g, m.bc.iPres2, m.bc.jPres2) : 0;
    const bool columnPressure = (p.SurfPressureOption == 6 || p.SurfPressureOption == 7) && f.Bpressure.allocated();
    const int blocks = lastBlock(g);

    for (int b = 1; b <= blocks; ++b) {
        const BlockRecord& rec = block(g, b);
        if (rec.BlockLevel != 0 || p.BlockSurfaceFlag[static_cast<std::size_t>(b)] != 1) continue;
        for (long i = rec.BlockIFirst - 1; i <= rec.BlockILast; ++i)
            for (long j = rec.BlockJFirst - 1; j <= rec.BlockJLast; ++j) {
                if (!g.GridZ.contains(i, j, K + 1)) continue;
                // 1. The corner columns SW, NW, NE, SE, completed across block joins, as top cells.
                std::array<int, 4> c{};
                const int n = PointCornerCells(m, i, j, c);
                if (n == 0) continue;

                // 2. The mean corner pressure.
                double P = 0.0;
                for (int x : c)
                    if (x != 0) P += columnPressure ? f.Bpressure[g.Cbedcell[x]] : f.Cpres[x];
                P /= n;

                // 3-4. Towards the reference level, blended by distance between two points.
                const double z = g.GridZ(i, j, K), zb = g.GridZ(i, j, 1);
                double dz;
                if (r2 == 0) {
                    dz = p.SurfRelax * ((f.ZRef - z) + (P - f.RefPressure) * kPressureHead);
                } else {
                    const double x = g.GridX(i, j), y = g.GridY(i, j);
                    const double d1 = std::hypot(x - g.Cxcenter[r], y - g.Cycenter[r]);
                    const double d2 = std::hypot(x - g.Cxcenter[r2], y - g.Cycenter[r2]);
                    const double w = d1 / (d1 + d2 + 1e-20);
                    dz = p.SurfRelax * ((1.0 - w) * f.ZRef + w * f.ZRef2 - z +
                                        (P - (1.0 - w) * f.RefPressure - w * f.RefPressure2) * kPressureHead);
                }

                // 5. The Froude floor: no shallower than the depth at which the mean corner speed
                // has the Froude number of F 132.
                dz = FroudeFloor(m, c, n, z, zb, dz);

                // 6. The slope band around the neighbour points of the block; earlier points of
                // the sweep have moved already.
                dz = SlopeBand(m, rec, i, j, z, dz);

                // 7. In place, with the work slot.
                g.GridZ(i, j, K) = z + dz;
                g.GridZ(i, j, K + 1) = z + dz;
            }
    }
}

double LevelFromPressure(const Model& m, int a, int b, double x) {
    const Grid& g = m.grid;
    const Array1<double>& P = m.flow.Cpres;
    const double L = m.par.SurfLevelLimit;
    return surfaceLevel(g, a) - surfaceLevel(g, b) + x * std::max(-L, std::min(L, (P[b] - P[a]) / (9810.0 * x + 1e-20)));
}

}  // namespace vemto
