/*
 * Writes debug text about the equation being solved to the log as one block per call. BugtrapDump
 * covers the single cell BugtrapCell and refuses numbers outside the grid. DebugDumpCells scans
 * the current cell range and writes only cells whose coefficients look out of bounds. Both build a
 * neighbour record with around() and share the line builders for the equation row, neighbour face
 * areas, face fluxes and inverse central coefficients, so the two dumps print those parts in the
 * same format.
 */
#include "flow/equation_dumps.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "grid/cell_index.h"
#include "model/model.h"
#include "runcontrol/run_log.h"

namespace vemto {

namespace {

// Index k of cell and surf is the same side of the cell, so cell[k] is the neighbour reached
// through face surf[k].
struct Around {
    int cell[6];  // west, south, east, north, top, bottom
    int surf[6];
};

Around around(const Grid& g, int c) {
    return {{g.Ccellw[c], g.Ccells[c], g.Ccelle[c], g.Ccelln[c], g.Ccellt[c], g.Ccellb[c]},
            {g.Csurfw[c], g.Csurfs[c], g.Csurfe[c], g.Csurfn[c], g.Csurft[c], g.Csurfb[c]}};
}

// The lines shared by both dumps: the equation row, the cell's flow values and its neighbours.
std::string equationLines(const Model& m, int c) {
    const EquationSystem& e = m.eq;
    const FlowState& f = m.flow;
    const Grid& g = m.grid;
    const Around a = around(g, c);
    std::string t = format("Cf = %lf, Cap = %lf, Csource = %lf\n", e.Cf[c], e.Cap[c], e.Csource[c]);
    t += format("Velocities: %lf %lf %lf, Diffusion, k, epsilon: %lf %le %le, Volume: %lf\n", f.Cu[c], f.Cv[c],
                f.Cw[c], f.Cgamma[c], f.Ckinen[c], f.Cepsilon[c], g.Cvolume[c]);
    t += format("Neigbours id: wsentb: %d %d %d %d %d %d\n", a.cell[0], a.cell[1], a.cell[2], a.cell[3], a.cell[4],
                a.cell[5]);
    t += format("Neigbours anb: wsentb: %le %le %le %le %le %le\n", e.Caw[c], e.Cas[c], e.Cae[c], e.Can[c],
                e.Cat[c], e.Cab[c]);
    return t;
}

// Only the four horizontal faces are written; top and bottom face areas are left out, unlike the
// fluxes line.
std::string areasLine(const Grid& g, const Around& a) {
    return format("Neigbours areas: wsen: %le %le %le %le\n", g.Farea[a.surf[0]], g.Farea[a.surf[1]],
                  g.Farea[a.surf[2]], g.Farea[a.surf[3]]);
}

std::string fluxesLine(const Model& m, const Around& a) {
    const Array1<double>& F = m.flow.Fflux;
    return format("Neigbours fluxes: wsentb: %le %le %le %le %le %le\n", F[a.surf[0]], F[a.surf[1]], F[a.surf[2]],
                  F[a.surf[3]], F[a.surf[4]], F[a.surf[5]]);
}

// The first value is the cell's own, followed by its six neighbours in west, south, east, north,
// top, bottom order, which the "lwsentb" label spells out.
std::string invApLine(const char* head, const Model& m, int c, const Around& a) {
    const Array1<double>& inv = m.eq.CinvAp;
    return format("%s: lwsentb: %lf %lf %lf %lf %lf %lf %lf\n", head, inv[c], inv[a.cell[0]], inv[a.cell[1]],
                  inv[a.cell[2]], inv[a.cell[3]], inv[a.cell[4]], inv[a.cell[5]]);
}

}  // namespace

void BugtrapDump(Model& m, int inner) {
    const Grid& g = m.grid;
    const int c = m.par.BugtrapCell;
    // Checked before around() reads the neighbour maps at c, so a bad F 218 value only gives a log
    // message.
    if (!isCell(g, c)) {
        logf(m, "Bugtrap: cell %d of F 218 is not a cell of the grid (1 to %d)\n", c, g.NoCells);
        return;
    }
    const Around a = around(g, c);
    std::string t = format("Bugtrap, values for Iter = %d, cellno = %d, Equation = %d, InnerIter = %d\n", m.run.Iter,
                           c, m.eq.iEquation, inner);
    t += equationLines(m, c);
    t += format("Neigbour surfaces id: %d %d %d %d %d %d\n", a.surf[0], a.surf[1], a.surf[2], a.surf[3], a.surf[4],
                a.surf[5]);
    t += format("Neigbour surfaces neighbours id 1: %d %d %d %d %d %d\n", g.Fcell1[a.surf[0]], g.Fcell1[a.surf[1]],
                g.Fcell1[a.surf[2]], g.Fcell1[a.surf[3]], g.Fcell1[a.surf[4]], g.Fcell1[a.surf[5]]);
    t += format("Neigbour surfaces neighbours id 2: %d %d %d %d %d %d\n", g.Fcell2[a.surf[0]], g.Fcell2[a.surf[1]],
                g.Fcell2[a.surf[2]], g.Fcell2[a.surf[3]], g.Fcell2[a.surf[4]], g.Fcell2[a.surf[5]]);
    t += areasLine(g, a);
    t += fluxesLine(m, a);
    t += invApLine("invAp", m, c, a);
    logText(m, t);
}

void DebugDumpCells(Model& m) {
    const Grid& g = m.grid;
    const EquationSystem& e = m.eq;
    // The range is clamped to the grid. For example, range 0 to 500 on a 400-cell grid scans cells
    // 1 to 400. An empty range writes an empty text.
    const int first = std::max(g.CellRangeFirst, 1), last = std::min(g.CellRangeLast, g.NoCells);
    std::string t;
    for (int l = first; l <= last; ++l) {
        // A cell whose value is not a number fails the magnitude test and is dumped only for a
        // small central coefficient.
        if (!(std::fabs(e.Cf[l]) > 100000.0) && !(e.Cap[l] < 0.001)) continue;
        const Around a = around(g, l);
        t += format("Debug, Pressure-correction, l=%d\n", l);
        t += equationLines(m, l);
        t += areasLine(g, a);
        t += fluxesLine(m, a);
        t += invApLine("Neigbours+l invAp", m, l, a);
        // Once any cell is dumped, DumpOption 1 becomes 99; other values are left unchanged.
        if (m.par.DumpOption == 1) m.par.DumpOption = 99;
    }
    // The log is opened once per dump, also when no cell is out of bounds.
    logText(m, t);
}

}  // namespace vemto
