/*
 * Adds an explicit lateral exchange of the concentration of one size between the lowest cell of
 * each water column and its horizontal neighbours. The exchange points across the flow and grows
 * with the bed inclination and with the inverse square root of a shear ratio. The two shorter
 * overloads pick the bed-cell range and the source array, then pass on to the full one. The full
 * overload only adds to that array.
 */
#include "sediment/bed_slope_transport.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"

namespace vemto {

void ComputeBedSlopeTransport(Model& m, int k) {
    // The equation of size k reads the single set with one size below F 37 = 3, else its own row.
    EquationSystem& e = m.eq;
    const bool single = m.par.NoSizes == 1 && m.par.TransientSediment < 3;
    // Csource is also used when Csources has no row k.
    double* source = single || !e.Csources.contains(k, 0) ? e.Csource.data() : e.Csources.row(k);
    ComputeBedSlopeTransport(m, k, source, m.sed.FirstBedCell, m.sed.LastBedCell);
}

void ComputeBedSlopeTransport(Model& m, int k, double* source) {
    ComputeBedSlopeTransport(m, k, source, 1, m.grid.NoBedCells);
}

void ComputeBedSlopeTransport(Model& m, int k, double* source, int firstBedCell, int lastBedCell) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const double d = p.SedDiameter[static_cast<std::size_t>(k)];
    // The 1e-30 keeps the ratio below finite when the diameter or the Shields value is zero.
    const double critical = std::fabs(p.ShieldsCrit) * 9810.0 * (p.SedDensity - 1.0) * d + 1e-30;
    const auto& D = m.bed.BSedDistrib;
    const auto& phiOf = m.sed.Cconc;
    for (int b = std::max(firstBedCell, 1); b <= lastBedCell; ++b) {
        // Only columns whose layer 0 holds more than one grain diameter of size k take part.
        if (!(D(0, k, b) * D(0, 0, b) > d)) continue;
        const int c = g.Bcellb[b];
        if (c <= 0) continue;
        const int fb = g.Csurfb[c];
        const double nx = g.FbedVecX[fb], ny = g.FbedVecY[fb], nz = g.FdistZ[fb];
        const double r = std::max(0.0, 300.0 * m.flow.Ckinen[c]) / critical;
        // Without bed shear the grains do not move.
        if (!(r > 0.0)) continue;
        double a = p.SlopeTransportFactor / std::sqrt(r) * std::sqrt(std::max(0.0, 1.0 - nz * nz));
        const double u = m.flow.Cu[c], v = m.flow.Cv[c];
        // The normalised cross product of the flow and the bed vector; its sign picks the side of
        // the flow that the exchange points to.
        const double side = (v * nx - u * ny) / (std::sqrt((u * u + v * v) * (nx * nx + ny * ny)) + 1e-30);
        if (side < 0.0) a = -a;
        // (K, L) is perpendicular to (u, v) and has length a |(u, v)|.
        const double K = a * v, L = -a * u;
        const double phi = phiOf(k, c);
        auto flux = [&](int f) { return 1000.0 * (g.FareaX[f] * K + g.FareaY[f] * L); };
        // East and north: an outward flux gives to the neighbour.
        for (auto [nb, sf] : {std::pair{g.Ccelle[c], g.Csurfe[c]}, std::pair{g.Ccelln[c], g.Csurfn[c]}}) {
            if (nb <= 0 || sf <= 0) continue;
            const double Q = flux(sf);
            // Only outflow counts here, using this cell's concentration. Inflow from a neighbour
            // is added when that neighbour is processed.
            if (Q > 0.0) {
                source[c] -= Q * phi;
                source[nb] += Q * phi;
            }
        }
        // West and south: a negative flux points out of the cell.
        for (auto [nb, sf] : {std::pair{g.Ccellw[c], g.Csurfw[c]}, std::pair{g.Ccells[c], g.Csurfs[c]}}) {
            if (nb <= 0 || sf <= 0) continue;
            const double Q = flux(sf);
            if (Q < 0.0) {
                source[c] += Q * phi;
                source[nb] -= Q * phi;
            }
        }
    }
}

}  // namespace vemto
