#include "flow/terms/nested_source.h"

#include <algorithm>
#include <cmath>

#include "grid/blocks.h"
#include "hooks/nested_source_hook.h"
#include "model/model.h"

namespace vemto {

namespace {

// Volume flux (m3/s) of the velocity (u, v, w) through surface s, positive into the nested block:
// the area vector points from Fcell1 to Fcell2, so a nested cell on the Fcell1 side (no Fcell2)
// reverses it.
double inflow(const Grid& g, int s, double u, double v, double w) {
    const double q = u * g.FareaX[s] + v * g.FareaY[s] + w * g.FareaZ[s];
    return g.Fcell2[s] == 0 ? -q : q;
}

// Entry weights and the interpolated inflow of every item.
void itemInflows(Model& m) {
    Grid& g = m.grid;
    const FlowState& f = m.flow;
    for (int n = 1; n <= g.NoNestItems; ++n) {
        double w[4], sum = 0.0;
        for (int k = 0; k < 4; ++k) {
            const int c = g.NestEntryCell(n, k);
            w[k] = std::fabs(f.Cu[c] * g.NestEntryXyz(n, k, 0) + f.Cv[c] * g.NestEntryXyz(n, k, 1) +
                             f.Cw[c] * g.NestEntryXyz(n, k, 2));
            sum += w[k];
        }
        double u = 0.0, v = 0.0, ww = 0.0;
        for (int k = 0; k < 4; ++k) {
            const int c = g.NestEntryCell(n, k);
            w[k] /= sum + 1e-20;
            u += w[k] * f.Cu[c];
            v += w[k] * f.Cv[c];
            ww += w[k] * f.Cw[c];
        }
        const double E = inflow(g, g.NestItemSurface[n], u, v, ww);
        m.flow.NestGridArrays[static_cast<std::size_t>(n)] = E;
        for (int k = 0; k < 4; ++k) g.NestEntryWeight(n, k) = std::max(0.0, E) * 1000.0 * w[k];
    }
}

// The inflowing mass of every item carries the outer cells' values of phi into its side cell:
// add(P, mass, mass * phi) per entry.
template <class Phi, class Add>
void transported(const Grid& g, Phi phi, Add add) {
    for (int n = 1; n <= g.NoNestItems; ++n) {
        const int P = g.NestItemSideCell[n];
        for (int k = 0; k < 4; ++k) {
            const double mass = g.NestEntryWeight(n, k);
            add(P, mass, mass * phi(g.NestEntryCell(n, k)));
        }
    }
}

// The pressure correction: the coupling fluxes of each nested block, their outflow balanced to
// their inflow, as continuity sources of the side cells.
void continuity(Model& m) {
    const Grid& g = m.grid;
    const FlowState& f = m.flow;
    const int mode = m.par.NestSideMode;
    std::vector<double>& M = m.flow.NestGridArrays;
    for (int b = 1; b <= lastBlock(g); ++b) {
        const BlockRecord& r = block(g, b);
        if (r.BlockNestLevel <= 0 || r.BlockExtra == 2) continue;
        const bool plain = r.BlockNestLevel == 1 || mode == 0;
        double in = 0.0, out = 0.0;
        for (int n = 1; n <= g.NoNestItems; ++n) {
            if (g.NestItemBlock[n] != b) continue;
            const int P = g.NestItemSideCell[n];
            const double l = inflow(g, g.NestItemSurface[n], f.Cu[P], f.Cv[P], f.Cw[P]);
            double& q = M[static_cast<std::size_t>(n)];
            if (plain) {
                q = (q + l) * 0.5;
            } else if (mode == 1) {
                if (!(q > 0.0)) q = l < 0.0 ? l : (q + l) * 0.5;
            } else if (mode == 2) {
                if (l < 0.0) q = l;
                else if (!(q > 0.0)) q = (q + l) * 0.5;
            } else if (mode == 3) {
                if (l > 0.0) q = (q + l) * 0.5;
            } else {
                continue;  // no update, both totals 0
            }
            if (q > 0.0) in += q;
            else if (q < 0.0) out -= q;
        }
        if (!plain && mode == 3) out = 0.001 * m.bc.DischargeNow[1];
        for (int n = 1; n <= g.NoNestItems; ++n) {
            if (g.NestItemBlock[n] != b) continue;
            double& q = M[static_cast<std::size_t>(n)];
            if (q < 0.0) q = q * in / (out + 1e-30);
            m.eq.Csource[g.NestItemSideCell[n]] += 1000.0 * q;
        }
    }
}

}  // namespace

bool callNestedSourceHook(Model& m, int equation, const double* field) {
    const NestedSourceHook hook = nestedSourceHooks().computeSourceNestedgrid;
    if (m.par.NestOption <= 0 || !hook) return false;
    Grid& g = m.grid;
    FlowState& f = m.flow;
    hook(m.par.NestOption, equation, g.NoNestItems, g.NoCells, g.NoBlocks, g.NestItemSurface.data(),
         g.NestEntryCell.data(), g.NestItemSideCell.data(), g.NestItemBlock.data(), g.CnestLink.data(),
         g.Csurft.data(), g.Csurfs.data(), g.Csurfe.data(), f.Cu.data(), f.Cv.data(), f.Cw.data(), f.Ckinen.data(),
         f.Cepsilon.data(), field, m.eq.Cap.data(), m.eq.Csource.data(), g.Ftype1.data(), g.Ftype2.data(),
         g.Farea.data(), g.FareaX.data(), g.FareaY.data(), g.FareaZ.data(), g.Fcell2.data(), g.NestEntryXyz.data(),
         g.NestEntryWeight.data(), f.NestGridArrays.data(), f.NestSourceBuffer.data());
    return true;
}

void ComputeNestedSource(Model& m) {
    const Grid& g = m.grid;
    FlowState& f = m.flow;
    EquationSystem& e = m.eq;
    const int eq = e.iEquation;
    const auto items = static_cast<std::size_t>(std::max(g.NoNestItems, 0)) + 1;
    if (f.NestGridArrays.size() < items) f.NestGridArrays.resize(items, 0.0);
    const auto blocks = static_cast<std::size_t>(std::max(lastBlock(g), 0)) + 1;
    if (f.NestSourceBuffer.size() < blocks) f.NestSourceBuffer.resize(blocks, 0);
    for (std::size_t b = 1; b < blocks; ++b) f.NestSourceBuffer[b] = g.Blocks[b].BlockNestLevel > 0 ? 1 : 0;
    // Without the library installed, "F 126" runs the own coupling.
    if (callNestedSourceHook(m, eq, m.wq.Ccomponent.allocated() ? m.wq.Ccomponent.data() : nullptr)) return;

    if (eq == 1 || eq == 4 || eq == 5 || eq == 8) itemInflows(m);
    auto toEquation = [&e](int P, double cap, double source) {
        e.Cap[P] += cap;
        e.Csource[P] += source;
    };
    switch (eq) {
        case 1: transported(g, [&f](int c) { return f.Cu[c]; }, toEquation); return;
        case 2: transported(g, [&f](int c) { return f.Cv[c]; }, toEquation); return;
        case 3: transported(g, [&f](int c) { return f.Cw[c]; }, toEquation); return;
        case 4: continuity(m); return;
        case 5: transported(g, [&f](int c) { return f.Ckinen[c]; }, toEquation); return;
        case 6: transported(g, [&f](int c) { return f.Cepsilon[c]; }, toEquation); return;
        default: break;
    }
    if (eq < 7 || m.par.TransientSediment <= 0) return;
    // Sediment size eq - 6; an equation number beyond the sizes (a water-quality component) gets
    // no coupling term.
    const int size = eq - 6;
    const Array2<double>& C = m.sed.Cconc;
    if (size > m.par.NoSizes || !C.contains(size, g.NoCells)) return;
    auto phi = [&C, size](int c) { return C(size, c); };
    if (m.par.NoSizes == 1 || !e.CapSize.contains(size, g.NoCells) || !e.Csources.contains(size, g.NoCells)) {
        transported(g, phi, toEquation);
        return;
    }
    transported(g, phi, [&e, size](int P, double cap, double source) {
        e.CapSize(size, P) += cap;
        e.Csources(size, P) += source;
    });
}

}  // namespace vemto
