#include "solvers/surface_boundary.h"

#include "model/model.h"

namespace vemto {

namespace {

constexpr double kPinned = 1e20;  // central coefficient that pins a top cell to its interpolation

}  // namespace

void SurfaceBoundaryCoefficients(Model& m, int first, int last) {
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    const int option = m.par.TopBoundaryOption;
    const double q = m.par.TopBoundaryCoefficient;
    if (option == -1 || option < -3) return;
    // The cells of a column are numbered from the bottom up, so every cell below a top cell lies
    // in the same column; the walks follow Ccellb all the same.
    auto below = [&g](int c) { return (c > 0 && c <= g.NoCells) ? g.Ccellb[c] : 0; };
    for (int a = first; a <= last; ++a) {
        if (g.Ccellt[a] > 0) continue;  // not a top cell
        const int b = below(a);
        if (b <= 0) continue;           // a column of one cell
        switch (option) {
            case 0:
            case -3:
                // The top value on the line between 0 at the surface (Ckdist[a] above the top
                // cell's centre) and the value of the cell below (2 Ckdist[a] + Ckdist[b] below it).
                e.Cap[a] = kPinned;
                e.Cab[a] = kPinned * g.Ckdist[a] / (2.0 * g.Ckdist[a] + g.Ckdist[b]);
                if (option == -3) e.Csource[b] += e.Csource[a];
                break;
            case -2: {
                // A penalty by the top cell's pressure relative to the hydrostatic one, to the
                // fourth power, pulling it towards a third of the value below.
                const double r = m.flow.Cpres[a] / (9810.0 * g.Ckdist[a]);
                const double w = r * r * r * r;
                e.Cap[a] = e.Cap[a] + q * e.Cap[a] * w;
                e.Cab[a] += 0.3333333333 * q * e.Cap[a] * w;
                break;
            }
            default: {
                // The top `option` cells, never the two lowest of the column: cell k from the top
                // gets q on Cap and q (2k - 1) / (2k + 1) on Cab.
                int t = a;
                for (int k = 1; k <= option && t > 0; ++k, t = below(t)) {
                    const int under = below(t);
                    if (under <= 0 || below(under) <= 0) break;
                    const double w = 2.0 * k - 1.0;
                    e.Cap[t] += q;
                    e.Cab[t] += q * w / (w + 2.0);
                }
                break;
            }
        }
    }
}

}  // namespace vemto
