/*
 * Holds the fixed per-equation steps that the drivers call around their own assembly: binding Cf,
 * Cold and ColdOld to a variable, zeroing and summing coefficients, under-relaxation, 1/Cap, and
 * the residual, correction and solve. The binding step must come first, because the clearing and
 * summing steps read the scheme of the equation it selects through iEquation.
 */
#include "flow/steps/equation_assembly.h"

#include "model/model.h"
#include "solvers/coefficient_checks.h"
#include "solvers/line_corrections.h"
#include "solvers/multigrid.h"
#include "solvers/residuals.h"
#include "solvers/solver.h"

namespace vemto {

void SelectEquation(Model& m, int eq) {
    EquationSystem& e = m.eq;
    FlowState& f = m.flow;
    const bool secondOrderTime = m.par.SecondOrderTime >= 1;
    e.iEquation = eq;
    // Cleared first so that only U, V and W with second-order time get an older level; every other
    // choice leaves it empty rather than holding the previous equation's field.
    e.ColdOld = CellField{};
    switch (eq) {
        case 1:
            e.Cf = f.Cu;
            e.Cold = f.CuOld;
            if (secondOrderTime) e.ColdOld = f.CuOld2;
            break;
        case 2:
            e.Cf = f.Cv;
            e.Cold = f.CvOld;
            if (secondOrderTime) e.ColdOld = f.CvOld2;
            break;
        case 3:
            e.Cf = f.Cw;
            e.Cold = f.CwOld;
            if (secondOrderTime) e.ColdOld = f.CwOld2;
            break;
        case 4: e.Cf = e.CfStorage; break;
        case 5:
            e.Cf = f.Ckinen;
            e.Cold = f.CkOld;
            break;
        // Every number outside 1 .. 5 selects epsilon, 6 included.
        default:
            e.Cf = f.Cepsilon;
            e.Cold = f.CepsOld;
            break;
    }
}

void SelectSedimentEquation(Model& m, int size) {
    EquationSystem& e = m.eq;
    e.iEquation = 7;
    e.Cf = CellField{m.sed.Cconc, size};
    if (m.sed.Cconc_old.allocated()) e.Cold = CellField{m.sed.Cconc_old, size};
    e.ColdOld = CellField{};
}

void SelectComponentEquation(Model& m, int c) {
    EquationSystem& e = m.eq;
    e.iEquation = 8 + c;
    e.Cf = CellField{m.wq.Ccomponent, c};
    if (m.wq.CcomponentOld.allocated()) e.Cold = CellField{m.wq.CcomponentOld, c};
    e.ColdOld = CellField{};
}

namespace {

// The scheme of whichever equation a Select call chose last decides whether the far coefficients
// are cleared and summed.
bool secondOrderScheme(const Model& m) { return m.par.EqScheme[static_cast<std::size_t>(m.eq.iEquation)] == 1; }

}  // namespace

void ClearNeighbourCoefficients(Model& m, int first, int last) {
    EquationSystem& e = m.eq;
    for (Array1<double>* a : {&e.Cae, &e.Caw, &e.Cas, &e.Can, &e.Cat, &e.Cab})
        for (int i = first; i <= last; ++i) (*a)[i] = 0.0;
    if (secondOrderScheme(m))
        for (Array1<double>* a : {&e.Caee, &e.Caww, &e.Cass, &e.Cann, &e.Catt, &e.Cabb})
            for (int i = first; i <= last; ++i) (*a)[i] = 0.0;
    // Runs after the zeroing, so its values replace the zeros just written.
    if (m.par.ResetCoeffOption >= 1) ResetNeighbourCoefficients(m, first, last);
}

void ClearCentralAndSource(Model& m, int first, int last) {
    for (int i = first; i <= last; ++i) {
        m.eq.Cap[i] = 0.0;
        m.eq.Csource[i] = 0.0;
    }
}

void SumNeighboursIntoCap(Model& m, int first, int last) {
    EquationSystem& e = m.eq;
    const Grid& g = m.grid;
    for (int i = first; i <= last; ++i) e.Cap[i] += e.Cae[i] + e.Caw[i] + e.Cas[i] + e.Can[i] + e.Cat[i] + e.Cab[i];
    if (secondOrderScheme(m))
        for (int i = first; i <= last; ++i)
            e.Cap[i] += e.Caee[i] + e.Caww[i] + e.Cass[i] + e.Cann[i] + e.Catt[i] + e.Cabb[i];
    if (m.par.SplitFaceFlag > 0) {
        const std::pair<const Array1<int>*, const Array2<double>*> sides[] = {
            {&g.CsplitCountE, &e.CsplitCaE},
            {&g.CsplitCountW, &e.CsplitCaW},
            {&g.CsplitCountS, &e.CsplitCaS},
            {&g.CsplitCountN, &e.CsplitCaN}};
        for (int i = first; i <= last; ++i)
            for (const auto& [count, ca] : sides)
                for (int j = 0; j < (*count)[i]; ++j) e.Cap[i] += (*ca)(i, j);
    }
}

void UnderRelax(Model& m, int first, int last, double alpha) {
    EquationSystem& e = m.eq;
    const double* phi = e.Cf.cells();
    for (int i = first; i <= last; ++i) {
        // Cap is divided first and the source uses the raised Cap: Cap 10, alpha 0.5, phi 2 gives
        // Cap 20 and Csource += 0.5 * 20 * 2 = 20. With phi unchanged, that balances the extra 10
        // * 2 on the diagonal.
        e.Cap[i] = e.Cap[i] / alpha;
        e.Csource[i] += (1.0 - alpha) * e.Cap[i] * phi[i];
    }
}

void UnderRelaxFreeCells(Model& m, int first, int last, double alpha) {
    EquationSystem& e = m.eq;
    const double* phi = e.Cf.cells();
    for (int i = first; i <= last; ++i) {
        // The negated test also skips a NaN Cap, leaving it untouched.
        if (!(e.Cap[i] < kFixedCap)) continue;
        e.Cap[i] = e.Cap[i] / alpha;
        e.Csource[i] += (1.0 - alpha) * e.Cap[i] * phi[i];
    }
}

bool FormInvAp(Model& m, int first, int last) {
    EquationSystem& e = m.eq;
    for (int i = first; i <= last; ++i) {
        const double ap = e.Cap[i];
        // Negated so that a NaN Cap also fails. Cells before the failing one already hold their
        // new CinvAp; later cells keep their old values.
        if (!(ap >= 1e-30 && ap <= 1e20)) {
            CheckCentralCoefficient(m, i);
            return false;
        }
        e.CinvAp[i] = 1.0 / ap;
    }
    return true;
}

// Each family is recognised only by its own base: with base 1, code 11 matches nothing and gives
// false, so one code selects at most one kind of correction.
bool CorrectionDue(const Model& m, int code, int base, int innerIter) {
    if (code == base) return true;
    if (code == base + 1) return innerIter == 1;
    if (code == base + 2) return innerIter == 1 && m.run.Iter == 1;
    return false;
}

void SolveCurrentEquation(Model& m, int innerIter) {
    const int eq = m.eq.iEquation;
    // Sediment and water-quality equations (7 and up) go to the solver without this residual.
    if (eq >= 1 && eq <= 6) {
        m.eq.MaxResidual[static_cast<std::size_t>(eq)] = 0.0;
        ComputeResidual(m, m.grid.CellRangeFirst, m.grid.CellRangeLast);
    }
    const int code = m.par.EqBlockCorr[static_cast<std::size_t>(eq)];
    if (m.par.MultigridOn >= 1 && CorrectionDue(m, code, 10, innerIter)) AlgMGSolve(m);
    if (CorrectionDue(m, code, 1, innerIter)) BlockCorrection(m);
    solver(m);
}

}  // namespace vemto
