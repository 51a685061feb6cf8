#include "flow/terms/transient_term.h"

#include "model/model.h"

namespace vemto {

void TransientTerm(Model& m, int first, int last) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    if (first > last) return;
    const double v = p.TimeWeighting;
    const double dt = p.TimeStep;
    const bool weighted = !(v < 1e-8) || p.SecondOrderTime < 0;
    const bool twoLevel = !weighted && p.SecondOrderTime >= 1;
    // v / (1 - v) of the weighted form; a weight of 1 (fully explicit neighbours) has no implicit
    // counterpart, so the neighbour part is left out rather than divided by zero.
    const double explicitFactor = v < 1.0 ? v / (1.0 - v) : 0.0;
    const bool pseudo = p.PseudoTimeOption == 1 && p.PseudoTimeStep > 0.0;
    const bool velocity = e.iEquation >= 1 && e.iEquation <= 3;
    const bool degenerateTerms = velocity && (p.OptionF235 == 1 || p.OptionF235 == 21) && g.Ctrekant.allocated();
    const bool pseudoOthers = velocity && p.OptionF235 == 21 && p.PseudoTimeStep > 0.0 &&
                              ((p.PseudoTimeOption == 3 && m.run.Iter >= 3) ||
                               (p.PseudoTimeOption == 4 && m.run.SlideRunFlag.load() == 1));
    const CellField cold = e.Cold, cf = e.Cf;
    const CellField older = twoLevel && e.ColdOld.allocated() ? e.ColdOld : e.Cold;
    for (int c = first; c <= last; ++c) {
        const double at = 1000.0 * g.Cvolume[c] / dt;
        double source = at * cold[c];
        if (twoLevel) {
            source = at * (2.0 * cold[c] - older[c]);
        } else if (weighted) {
            const double sum = e.Cae[c] * cold[g.Ccelle[c]] + e.Caw[c] * cold[g.Ccellw[c]] +
                               e.Can[c] * cold[g.Ccelln[c]] + e.Cas[c] * cold[g.Ccells[c]] +
                               e.Cat[c] * cold[g.Ccellt[c]] + e.Cab[c] * cold[g.Ccellb[c]];
            source += explicitFactor * sum;
        }
        e.Cap[c] += at;
        e.Csource[c] += source;
        const double ap = pseudo || pseudoOthers ? 1000.0 * g.Cvolume[c] / p.PseudoTimeStep : 0.0;
        if (pseudo) {
            e.Cap[c] += ap;
            e.Csource[c] += ap * cf[c];
        }
        if (!degenerateTerms) continue;
        const bool degenerate = g.Ctrekant[c] != 0;
        if (p.OptionF235 == 1) {
            if (degenerate) {
                e.Cap[c] += at;
                e.Csource[c] += at * cold[c];
            }
        } else if (degenerate) {
            e.Cap[c] += at;
            e.Csource[c] += at * cf[c];
        } else if (pseudoOthers) {
            // Once per cell: the pseudo-time term relaxes the ordinary cells toward the current
            // iterate while the degenerate ones are held.
            e.Cap[c] += ap;
            e.Csource[c] += ap * cf[c];
        }
    }
}

}  // namespace vemto
