#include "flow/steps/column_corrections.h"

#include <algorithm>

#include "grid/blocks.h"
#include "model/model.h"

namespace vemto {

namespace {

// F[x] = r * v + (1 - r) * F[x]: one relaxation step of a face flux towards v.
struct FluxRelax {
    Array1<double>& F;
    double r;
    void operator()(int s, double v) const { F[s] = r * v + (1.0 - r) * F[s]; }
    // Two faces towards m = (F[p] + sq F[q]) / 2: p to m, q to sq m; then the faces x and y of the
    // neighbours to sx m and sy m (none when 0).
    void pair(int p, int q, double sq, int x = 0, double sx = 0.0, int y = 0, double sy = 0.0) const {
        const double m = (F[p] + sq * F[q]) * 0.5;
        (*this)(p, m);
        (*this)(q, sq * m);
        if (x > 0) (*this)(x, sx * m);
        if (y > 0) (*this)(y, sy * m);
    }
    // Three faces towards t = (F[p] + sq F[q] - F[x]) * 0.3333: p to t, q to sq t, x to -t.
    void triple(int p, int q, double sq, int x) const {
        const double t = (F[p] + sq * F[q] - F[x]) * 0.3333;
        (*this)(p, t);
        (*this)(q, sq * t);
        (*this)(x, -t);
    }
};

// The first pass: cells cut along one diagonal, whose two cut sides meet at a corner. Each code
// drives the net flux through its pair of faces to zero while keeping the through-flow (a cell
// is Fcell1 of its east and north faces and Fcell2 of its west and south faces).
void relaxCorner(const Grid& g, const FluxRelax& to, int c) {
    const int e = g.Csurfe[c], w = g.Csurfw[c], s = g.Csurfs[c], n = g.Csurfn[c];
    switch (g.Ctrekant[c]) {
        case 1: to.pair(n, e, -1.0); break;
        case 2: to.pair(n, w, 1.0); break;
        case 3: to.pair(s, w, -1.0); break;
        case 4: to.pair(s, e, 1.0); break;
        default: break;
    }
}

// The second pass: cells whose cut reaches into a neighbour, three faces (codes 5 to 11) or four
// faces around a corner shared with two neighbours (codes 13 to 22).
void relaxAcross(const Grid& g, const FluxRelax& to, int c) {
    const int e = g.Csurfe[c], w = g.Csurfw[c], s = g.Csurfs[c], n = g.Csurfn[c];
    const int E = g.Ccelle[c], W = g.Ccellw[c], S = g.Ccells[c], N = g.Ccelln[c];
    switch (g.Ctrekant[c]) {
        case 5: to.triple(n, e, -1.0, g.Csurfn[E]); break;
        case 7: to.triple(n, w, 1.0, g.Csurfw[N]); break;
        case 9: to.triple(s, w, -1.0, g.Csurfs[W]); break;
        case 11: to.triple(s, e, 1.0, g.Csurfe[S]); break;
        case 13: to.pair(g.Csurfe[N], g.Csurfn[E], -1.0, n, 1.0, e, -1.0); break;
        case 16: to.pair(g.Csurfw[N], g.Csurfn[W], 1.0, n, -1.0, w, -1.0); break;
        case 19: to.pair(g.Csurfw[S], g.Csurfs[W], -1.0, s, 1.0, w, -1.0); break;
        case 22: to.pair(g.Csurfe[S], g.Csurfs[E], 1.0, e, -1.0, s, -1.0); break;
        default: break;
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
    const int blocks = lastBlock(g);
    auto forCells = [&](auto wanted, auto fn) {
        for (int b = 1; b <= blocks; ++b) {
            const BlockRecord& r = block(g, b);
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

}  // namespace vemto
