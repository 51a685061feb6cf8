#include "flow/terms/turbulence_sources.h"

#include <cmath>
#include <type_traits>

#include "grid/surface_flags.h"
#include "flow/terms/cell_areas.h"
#include "hooks/eddy_hook.h"
#include "model/model.h"

namespace vemto {

namespace {

template <class T>
const T* indexBase(const Array1<T>& a) {
    return a.data() - a.lo();
}

// The velocity part of the production of a cell (a cell without a closed surface): the squared
// strain rate times the volume squared, or with F 272 = 1 the root of its product with the
// rotation rate's. The arrays are read through pointers taken once.
struct StrainArrays {
    const int *ce, *cw, *cn, *cs, *ct, *cb;
    const int *se, *sw, *sn, *ss, *st, *sb;
    const double *di, *dj, *dk, *ax, *ay, *az, *u, *v, *w;
    bool rotation;
    explicit StrainArrays(const Model& m)
        : ce(indexBase(m.grid.Ccelle)), cw(indexBase(m.grid.Ccellw)), cn(indexBase(m.grid.Ccelln)),
          cs(indexBase(m.grid.Ccells)), ct(indexBase(m.grid.Ccellt)), cb(indexBase(m.grid.Ccellb)),
          se(indexBase(m.grid.Csurfe)), sw(indexBase(m.grid.Csurfw)), sn(indexBase(m.grid.Csurfn)),
          ss(indexBase(m.grid.Csurfs)), st(indexBase(m.grid.Csurft)), sb(indexBase(m.grid.Csurfb)),
          di(indexBase(m.grid.Cidist)), dj(indexBase(m.grid.Cjdist)), dk(indexBase(m.grid.Ckdist)),
          ax(indexBase(m.grid.FareaX)), ay(indexBase(m.grid.FareaY)), az(indexBase(m.grid.FareaZ)),
          u(indexBase(m.flow.Cu)), v(indexBase(m.flow.Cv)), w(indexBase(m.flow.Cw)),
          rotation(m.par.ProductionVariant == 1) {}

    double strain(int c) const {
        // The difference of a cell variable between the two faces of one direction, each face value
        // interpolated linearly between the cell and its neighbour (the cell itself when missing).
        struct Direction {
            double plusWeight, minusWeight;
            int plus, minus;
        };
        auto direction = [c](const int* plusMap, const int* minusMap, const double* d) {
            const int p = plusMap[c] > 0 ? plusMap[c] : c;
            const int q = minusMap[c] > 0 ? minusMap[c] : c;
            return Direction{d[c] / (d[p] + d[c]), d[c] / (d[q] + d[c]), p, q};
        };
        const Direction Di = direction(ce, cw, di);
        const Direction Dj = direction(cn, cs, dj);
        const Direction Dk = direction(ct, cb, dk);
        auto diff = [c](const Direction& d, const double* x) {
            return d.plusWeight * x[d.plus] - d.minusWeight * x[d.minus] + (d.minusWeight - d.plusWeight) * x[c];
        };
        const CellAreaVectors A = cellAreaVectors(ax, ay, az, se[c], sw[c], sn[c], ss[c], st[c], sb[c]);
        struct Gradient {
            double x, y, z;
        };
        auto gradient = [&](const double* x) {
            const double i = diff(Di, x), j = diff(Dj, x), k = diff(Dk, x);
            return Gradient{i * A.ix + j * A.jx + k * A.kx, i * A.iy + j * A.jy + k * A.ky, k * A.kz};
        };
        const Gradient U = gradient(u), V = gradient(v), W = gradient(w);
        const double S2 = 2.0 * (U.x * U.x + V.y * V.y + W.z * W.z) + (U.y + V.x) * (U.y + V.x) +
                          (U.z + W.x) * (U.z + W.x) + (V.z + W.y) * (V.z + W.y);
        if (rotation) {
            const double R2 = (V.x - U.y) * (V.x - U.y) + (W.x - U.z) * (W.x - U.z) + (W.y - V.z) * (W.y - V.z);
            return std::sqrt(std::fabs(S2 * R2));
        }
        return S2;
    }
};

}  // namespace

double TurbulenceProduction(const Model& m, int c) {
    if (cellHasWall(m.grid, c)) return 0.0;
    return m.flow.Cgamma[c] * StrainArrays(m).strain(c) / m.grid.Cvolume[c];
}

// Flattened: the production of each cell (with its gradient and area helpers) is inlined into
// the loop over the cells, which reads the arrays through pointers taken once.
[[gnu::flatten]] void TurbulenceSources(Model& m, int first, int last) {
    if (last < first) return;
    const Parameters& p = m.par;
    const int model = p.TurbulenceModel;
    if (model >= 2 && model <= 7) return;
    const Grid& g = m.grid;
    const FlowState& f = m.flow;
    EquationSystem& e = m.eq;
    if (p.ProductionVariant == 0 || p.ProductionVariant == 1) {
        // The same operations as TurbulenceProduction, with the velocity part kept or taken from
        // the k equation's sources as m.flow.Strain says.
        double* kept = m.flow.Strain.values.data();
        const StrainArrays arrays(m);
        const double *gamma = indexBase(f.Cgamma), *volume = indexBase(g.Cvolume);
        double* source = e.Csource.data() - e.Csource.lo();
        const unsigned char* wallMark = g.CwallCell.data();
        const std::size_t marked = g.CwallCell.size();
        auto produce = [&](auto use) {
            for (int c = first; c <= last; ++c) {
                const auto i = static_cast<std::size_t>(c);
                if (i < marked ? wallMark[i] != 0 : searchWallSurfaces(g, c)) {
                    source[c] = 0.0;
                    continue;
                }
                double strain;
                if constexpr (decltype(use)::value == FlowState::StrainUse::Reuse) {
                    strain = kept[c];
                } else {
                    strain = arrays.strain(c);
                    if constexpr (decltype(use)::value == FlowState::StrainUse::Record) kept[c] = strain;
                }
                source[c] = gamma[c] * strain / volume[c];
            }
        };
        using U = FlowState::StrainUse;
        switch (f.Strain.use) {
            case U::Record: produce(std::integral_constant<U, U::Record>{}); break;
            case U::Reuse: produce(std::integral_constant<U, U::Reuse>{}); break;
            case U::None: produce(std::integral_constant<U, U::None>{}); break;
        }
    }
    const int eq = e.iEquation;
    if (eq != 5 && eq != 6) return;

    const EddyHooks& hooks = eddyHooks();
    const TurbulenceTermHook hook = eq == 5 ? hooks.computeTurbulenceK : hooks.computeTurbulenceEpsilon;
    if (p.EddyHookOption >= 1 && hook) {
        for (int c = first; c <= last; ++c) {
            double top = 0.0;
            int d = c;
            for (; d >= 1; d = g.Ccellb[d]) top += g.Ckdist[d];
            // The walk ends at index 0, whose position is that of no cell: the library gets the
            // cell's own horizontal position instead.
            double result[2] = {0.0, 0.0};
            hook(p.EddyHookOption, result, g.Cvolume[c], e.Csource[c], 0.0, f.Ckinen[c], f.Cepsilon[c], 2.0 * top,
                 g.Cxcenter[c], g.Cycenter[c]);
            e.Cap[c] = result[0];
            e.Csource[c] = result[1];
        }
        return;
    }

    for (int c = first; c <= last; ++c) {
        const double V = g.Cvolume[c], k = f.Ckinen[c], eps = f.Cepsilon[c], P = e.Csource[c];
        if (eq == 5) {
            e.Cap[c] = model == 16 ? 90.0 * eps * V : 1000.0 * eps * V / (k + 1e-20);
        } else if (model == 15 || model == 16) {
            e.Cap[c] = 72.0 * eps * V;
            e.Csource[c] = 0.52 * P * eps / (k + 1e-20);
        } else if (model == 1) {
            // No eddy viscosity: no strain rate to form eta from.
            const double nuV = f.Cgamma[c] * V;
            const double eta = nuV > 0.0 ? std::sqrt(P / nuV) * k / (eps + 1e-20) : 0.0;
            const double eta3 = eta * eta * eta;
            const double C2 = 1.68 + 0.0845 * eta3 * (1.0 - eta / 4.38) / (1.0 + 0.012 * eta3);
            e.Cap[c] = 1000.0 * C2 * eps * V / (k + 1e-20);
            e.Csource[c] = 1.42 * P * eps / (k + 1e-20);
        } else {
            const double r = eps / (k + 1e-20);
            e.Csource[c] = 1.3 * p.C1eps * r * P;
            e.Cap[c] = 1000.0 * p.C2eps * r * V;
        }
    }
}

}  // namespace vemto
