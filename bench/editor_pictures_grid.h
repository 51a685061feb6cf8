// The large grid of the editor pictures' benchmarks: one block of 500 x 200 columns of 11 cells
// (1.1 M cells) with varying roughness and a set of geodata points over it.
#pragma once

#include <memory>

#include "model/model.h"

namespace vemto::bench {

inline constexpr int kNi = 500, kNj = 200, kNk = 11;

// One block of kNi x kNj columns on a 1 m lattice, each column kNk cells with its top cell's
// corner point 1 at the column's lower-left grid point; every column wet, roughness varying.
inline std::unique_ptr<vemto::Model> largeGrid(long geodata) {
    auto m = std::make_unique<vemto::Model>();
    auto& g = m->grid;
    m->par.NoGridLinesI = kNi;
    m->par.NoGridLinesJ = kNj;
    m->par.NoGridLinesK = kNk;
    const int columns = kNi * kNj;
    g.NoCells = columns * kNk;
    g.GridX.allocate(0, kNi + 1, 0, kNj + 1);
    g.GridY.allocate(0, kNi + 1, 0, kNj + 1);
    g.GridZ.allocate(0, kNi + 1, 0, kNj + 1, 0, 1);
    g.Ccellt.allocate(0, g.NoCells);
    g.Cpoint1.allocate(0, g.NoCells);
    g.Cbedcell.allocate(0, g.NoCells);
    g.Px.allocate(0, (kNi + 2) * (kNj + 2));
    g.Py.allocate(0, (kNi + 2) * (kNj + 2));
    m->bed.Broughness.allocate(0, columns);
    for (int i = 0; i <= kNi + 1; ++i)
        for (int j = 0; j <= kNj + 1; ++j) {
            g.GridX(i, j) = i;
            g.GridY(i, j) = j;
            const int p = i * (kNj + 2) + j + 1;
            g.Px[p] = i;
            g.Py[p] = j;
        }
    for (int i = 1; i <= kNi; ++i)
        for (int j = 1; j <= kNj; ++j) {
            const int column = (i - 1) * kNj + j;
            const int bottom = (column - 1) * kNk + 1;
            g.GridZ(i, j, 0) = bottom;
            for (int k = 0; k < kNk; ++k) {
                const int c = bottom + k;
                g.Ccellt[c] = k + 1 < kNk ? c + 1 : 0;
                g.Cpoint1[c] = (i - 1) * (kNj + 2) + (j - 1) + 1;
                g.Cbedcell[c] = column;
            }
            m->bed.Broughness[column] = 0.04 + 0.002 * (column % 10);
        }
    g.NoBlocks = 1;
    g.Blocks[1].BlockIFirst = g.Blocks[1].BlockJFirst = 1;
    g.Blocks[1].BlockILast = kNi;
    g.Blocks[1].BlockJLast = kNj;
    auto& in = m->input;
    in.NoGeodataPoints = static_cast<int>(geodata);
    in.GeodataX.resize(static_cast<std::size_t>(geodata));
    in.GeodataY.resize(static_cast<std::size_t>(geodata));
    in.GeodataZ.resize(static_cast<std::size_t>(geodata));
    in.GeodataRemoved.assign(static_cast<std::size_t>(geodata), 0);
    for (long k = 0; k < geodata; ++k) {
        const auto u = static_cast<std::size_t>(k);
        in.GeodataX[u] = 0.5 * static_cast<double>(k % 1000);
        in.GeodataY[u] = 0.2 * static_cast<double>(k / 1000);
        in.GeodataZ[u] = static_cast<double>(k % 97);
        in.GeodataRemoved[u] = k % 50 == 0;
    }
    return m;
}

}  // namespace vemto::bench
