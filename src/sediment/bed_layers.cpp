/*
 * Moves bed material between the two layers of a bed cell (1 active, 0 below) and keeps the
 * fractions of each size. ErodeFromLayers takes material from the top and refills it from below,
 * DepositIntoLayers lays material on top and pushes the overflow down, and ChangeLayersColumn
 * joins them into one slide move. m.bed.LayerTransferFractions carries state between the calls:
 * erosion adds volumes per size, ChangeLayersColumn turns them into fractions, and deposit reads
 * those fractions.
 */
#include "sediment/bed_layers.h"

#include <algorithm>

#include "model/model.h"

namespace vemto {

namespace {

// Grows the shared buffer to NoSizes + 1 entries (at least one) and keeps the values already
// there.
std::vector<double>& transfer(Model& m) {
    auto& D = m.bed.LayerTransferFractions;
    const auto n = static_cast<std::size_t>(std::max(m.par.NoSizes, 0) + 1);
    if (D.size() < n) D.resize(n, 0.0);
    return D;
}

}  // namespace

void ErodeFromLayers(Model& m, int b, double x) {
    auto& L = m.bed.BSedDistrib;
    auto& D = transfer(m);
    const int ns = m.par.NoSizes;
    const double t1 = L(1, 0, b), t0 = L(0, 0, b);
    const double e = std::min(x, t1);
    for (int s = 1; s <= ns; ++s) D[static_cast<std::size_t>(s)] += m.grid.Barea[b] * e * L(1, s, b);
    const double e0 = std::min(e, t0);
    L(0, 0, b) = t0 - e0;
    // The 1e-30 keeps the division defined when the layer is emptied with nothing left to refill
    // it. Example: t1 = 0.1, t0 = 0.5, x = 0.03 gives e = e0 = 0.03, so the layer stays 0.1 thick
    // with fractions (0.07 f1 + 0.03 f0) / 0.1.
    for (int s = 1; s <= ns; ++s) L(1, s, b) = ((t1 - e) * L(1, s, b) + e0 * L(0, s, b)) / (t1 - e + e0 + 1e-30);
    L(1, 0, b) = t1 - e + e0;
}

void DepositIntoLayers(Model& m, int b, double x) {
    auto& L = m.bed.BSedDistrib;
    const auto& D = transfer(m);
    const int ns = m.par.NoSizes;
    const double t1 = L(1, 0, b), t0 = L(0, 0, b);
    const double a = std::min(x, m.bed.TopLayerCapacity - t1);
    const double r = x - a;
    const double d1 = t1 + a + 1e-20, d0 = t0 + r + 1e-20;
    // Example: capacity 0.1, t1 = 0.08, t0 = 0.5, x = 0.05 gives a = 0.02, r = 0.03, newPart =
    // 0.05 and oldPart = 0.05, so 0.03 of old active material goes into layer 0 with its own
    // fractions.
    const double newPart = std::min(x, d1);
    const double oldPart = std::min(t1, std::max(0.0, d1 - x));
    const double pushed = std::max(0.0, x - d1);
    for (int s = 1; s <= ns; ++s) {
        const double f1 = L(1, s, b), ds = D[static_cast<std::size_t>(s)];
        L(1, s, b) = (ds * newPart + oldPart * f1) / d1;
        L(0, s, b) = (f1 * (t1 - oldPart) + ds * pushed + L(0, s, b) * t0) / d0;
    }
    L(1, 0, b) = t1 + a;
    L(0, 0, b) = t0 + r;
}

void ChangeLayersColumn(Model& m, double dz, int b1, int b2, int b3, int b4, int d3, int d4, int ia, int ja,
                        int ib, int jb) {
    const int ns = m.par.NoSizes;
    const double q = 0.25 * dz;
    m.grid.GridZ(ia, ja, 1) -= dz;
    auto& D = transfer(m);
    std::fill(D.begin(), D.end(), 0.0);
    for (int b : {b1, b2, b3, b4})
        if (b > 0) ErodeFromLayers(m, b, q);
    double volume = 0.0;
    for (int s = 1; s <= ns; ++s) volume += D[static_cast<std::size_t>(s)];
    D[0] = volume;
    double area = m.grid.Barea[b1];
    for (int b : {b2, d3, d4})
        if (b > 0) area += m.grid.Barea[b];
    // If four cells of equal area A each give the full q, then volume = 4 A q = A dz and B rises
    // by dz.
    m.grid.GridZ(ib, jb, 1) += 4.0 * volume / area;
    for (int s = 1; s <= ns; ++s) D[static_cast<std::size_t>(s)] /= (volume + 1e-20);
    for (int b : {b1, b2, d3, d4})
        if (b > 0) DepositIntoLayers(m, b, q);
}

}  // namespace vemto
