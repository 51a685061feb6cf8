#include "flow/column_corrections.h"

#include <algorithm>

#include "flow/iteration/driver_services.h"
#include "runcontrol/model.h"

namespace vemto {

namespace {

// F[x] = r * v + (1 - r) * F[x]: one relaxation step of a face flux towards v.
struct FluxRelax {
    Array1<double>& F;
    double r;
    void operator()(int s, double v) const { F[s] = r * v + (1.0 - r) * F[s]; }
};

// The first pass: cells cut along one diagonal, whose two cut sides meet at a corner. Each code
// drives the net flux through its pair of faces to zero while keeping the through-flow.
void relaxCorner(const Grid& g, const FluxRelax& to, int c) {
    const Array1<double>& F = to.F;
    const int e = g.Csurfe[c], w = g.Csurfw[c], s = g.Csurfs[c], n = g.Csurfn[c];
    double mean = 0.0;
    switch (g.Ctrekant[c]) {
        case 1:
            mean = (F[n] - F[e]) * 0.5;
            to(n, mean);
            to(e, -mean);
            break;
        case 2:
            mean = (F[w] + F[n]) * 0.5;
            to(n, mean);
            to(w, mean);
            break;
        case 3:
            mean = (F[s] - F[w]) * 0.5;
            to(s, mean);
            to(w, -mean);
            break;
        case 4:
            mean = (F[e] + F[s]) * 0.5;
            to(s, mean);
            to(e, mean);
            break;
        default:
            break;
    }
}

// The second pass: cells whose cut reaches into a neighbour, three faces (codes 5 to 11) or four
// faces around a corner shared with two neighbours (codes 13 to 22). The factor is 0.3333.
void relaxAcross(const Grid& g, const FluxRelax& to, int c) {
    const Array1<double>& F = to.F;
    const int e = g.Csurfe[c], w = g.Csurfw[c], s = g.Csurfs[c], n = g.Csurfn[c];
    const int E = g.Ccelle[c], W = g.Ccellw[c], S = g.Ccells[c], N = g.Ccelln[c];
    double t = 0.0;
    switch (g.Ctrekant[c]) {
        case 5: {
            const int x = g.Csurfn[E];
            t = (F[n] - F[e] - F[x]) * 0.3333;
            to(n, t);
            to(e, -t);
            to(x, -t);
            break;
        }
        case 7: {
            const int x = g.Csurfw[N];
            t = (F[n] + F[w] - F[x]) * 0.3333;
            to(w, t);
            to(n, t);
            to(x, -t);
            break;
        }
        case 9: {
            const int x = g.Csurfs[W];
            t = (F[s] - F[w] - F[x]) * 0.3333;
            to(s, t);
            to(w, -t);
            to(x, -t);
            break;
        }
        case 11: {
            const int x = g.Csurfe[S];
            t = (F[s] + F[e] - F[x]) * 0.3333;
            to(e, t);
            to(s, t);
            to(x, -t);
            break;
        }
        case 13: {
            const int a = g.Csurfe[N], b = g.Csurfn[E];
            t = (F[a] - F[b]) * 0.5;
            to(a, t);
            to(b, -t);
            to(n, t);
            to(e, -t);
            break;
        }
        case 16: {
            const int a = g.Csurfw[N], b = g.Csurfn[W];
            t = (F[a] + F[b]) * 0.5;
            to(b, t);
            to(a, t);
            to(n, -t);
            to(w, -t);
            break;
        }
        case 19: {
            const int a = g.Csurfw[S], b = g.Csurfs[W];
            t = (F[a] - F[b]) * 0.5;
            to(a, t);
            to(b, -t);
            to(s, t);
            to(w, -t);
            break;
        }
        case 22: {
            const int a = g.Csurfe[S], b = g.Csurfs[E];
            t = (F[a] + F[b]) * 0.5;
            to(b, t);
            to(a, t);
            to(e, -t);
            to(s, -t);
            break;
        }
        default:
            break;
    }
}

// A grid block proper: not a record of the multigrid levels appended behind the grid's blocks.
bool gridBlock(const BlockRecord& b) { return b.BlockExtra != 2; }

}  // namespace

void RelaxTriangleFluxes(Model& m, int first, int last) {
    Grid& g = m.grid;
    g.Ctrekant[0] = 0;
    const FluxRelax to{m.flow.Fflux, m.par.TriangleFluxRelax};
    for (int c = first; c <= last; ++c) relaxCorner(g, to, c);
    if (m.par.OptionF235 > 8 && m.par.SolverNumber < 20)
        for (int c = first; c <= last; ++c) relaxAcross(g, to, c);
}

void BlockCouplingSource(Model& m) {
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    const CellField& f = e.Cf;
    const double gf = m.par.BlockCouplingFactor;
    if (!g.CnestPartner.allocated()) return;
    const int blocks = std::min<int>(g.NoBlocks, static_cast<int>(g.Blocks.size()) - 1);
    auto forCells = [&](auto wanted, auto fn) {
        for (int b = 1; b <= blocks; ++b) {
            const BlockRecord& r = g.Blocks[static_cast<std::size_t>(b)];
            if (!gridBlock(r) || !wanted(r)) continue;
            for (int c = std::max(r.BlockFirstCell, 1); c <= std::min(r.BlockLastCell, g.NoCells); ++c) fn(c);
        }
    };
    auto coarse = [&](const BlockRecord& r) { return r.BlockNestLevel < g.MaxNestLevel; };
    auto nested = [](const BlockRecord& r) { return r.BlockNestLevel > 0; };
    forCells(coarse, [&](int c) { e.Cap[c] = e.Csource[c] = 0.0; });
    forCells(nested, [&](int j) {
        const int p = g.CnestPartner[j];
        if (p < 1 || p > g.NoCells) return;
        e.Csource[p] += f[j] * g.Cvolume[j];
        e.Cap[p] += g.Cvolume[j];
    });
    forCells(coarse, [&](int j) {
        const double uncovered = std::max(g.Cvolume[j] - e.Cap[j], 0.0);
        e.Cap[j] += uncovered;
        e.Csource[j] += f[j] * uncovered;
        f[j] = gf * e.Csource[j] / e.Cap[j] + (1.0 - gf) * f[j];
    });
}

void ClampPressure(Model& m) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const int j = p.ClampOptions[1];
    if (j == 0) return;
    // The reference column must be a column of the structured grid with cells; a line outside the
    // grid or a dry column would make cell 0 (pressure 0) the reference and clamp every cell.
    const int i = g.Blocks[1].BlockIFirst;
    if (i < 0 || i > p.NoGridLinesI + 1 || j < 0 || j > p.NoGridLinesJ + 1) return;
    const int ref = static_cast<int>(g.GridZ(i, j, 0));
    if (ref < 1 || ref > g.NoCells) return;
    Array1<double>& P = m.flow.Cpres;
    const double pref = P[ref];
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c)
        if (P[c] > pref + 9810.0) P[c] = pref;
}

}  // namespace vemto
