/*
 * Adds terms to the central coefficient Cap of the current equation. Flagged dead-end cells get a
 * large volume-scaled term. Degenerate cells, and by option cells of columns whose bed area
 * exceeds their bottom face area, get Cap doubled, with the source raised so the current value
 * still satisfies the equation. Four further entry points only call notAvailable.
 */
#include "flow/iteration/added_resistances.h"

#include "runcontrol/model.h"
#include "runcontrol/not_available.h"

namespace vemto {

void DampDeadEndCells(Model& m, int first, int last) {
    const Grid& g = m.grid;
    // The added 1000 times the volume grows with the cell, so flagged cells of any size are damped
    // in the same proportion.
    for (int c = first; c <= last; ++c)
        if (g.CdampFlag[c] == 1) m.eq.Cap[c] += 1000.0 * g.Cvolume[c];
}

namespace {

// Cap doubled; the source gains the old Cap times the current value, so the current value
// still satisfies the equation.
void doubleCell(EquationSystem& e, int c) {
    e.Cap[c] *= 2.0;
    // With Cap 4 and Cf 3, Cap becomes 8 and the source gains 0.5 * 3 * 8 = 12, which is the old
    // Cap 4 times 3.
    e.Csource[c] += 0.5 * e.Cf[c] * e.Cap[c];
}

bool thinColumnCell(const Grid& g, int c) {
    // A bed area of 1.2 over a bottom-face area of 1.0 gives 1.2 > 1.1, so the cell qualifies.
    return g.Barea[g.Cbedcell[c]] / g.FareaZ[g.Csurfb[c]] > 1.1;
}

}  // namespace

void DoubleDegenerateCells(Model& m, int first, int last) {
    for (int c = first; c <= last; ++c)
        if (m.grid.Ctrekant[c] > 0) doubleCell(m.eq, c);
}

void DoubleColumnCells(Model& m) {
    const Grid& g = m.grid;
    const int mode = m.par.OptionF291b;
    // Modes outside 1 .. 3 leave Cap and the source untouched.
    if (mode < 1 || mode > 3) return;
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
        if (!thinColumnCell(g, c)) continue;
        // Mode 1 keeps only cells with no cell above or below them.
        if (mode == 1 && (g.Ccellt[c] != 0 || g.Ccellb[c] != 0)) continue;
        doubleCell(m.eq, c);
        // A neighbour of two qualifying cells is doubled twice.
        if (mode == 3)
            for (int nb : {g.Ccellw[c], g.Ccells[c], g.Ccelle[c], g.Ccelln[c]})
                if (nb > 0) doubleCell(m.eq, nb);
    }
}

void AddFaceLossAp(Model& m) { notAvailable(m, "AddFaceLossAp"); }
void AddZoneResistance(Model& m) { notAvailable(m, "AddZoneResistance"); }
void FixApFewNeighbours(Model& m, int, int) { notAvailable(m, "FixApFewNeighbours"); }
void AddBedDiffusionAp(Model& m) { notAvailable(m, "AddBedDiffusionAp"); }

}  // namespace vemto
