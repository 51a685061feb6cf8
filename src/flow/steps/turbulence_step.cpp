#include "flow/steps/turbulence_step.h"

#include <algorithm>
#include <string_view>

#include "flow/terms/coefficients.h"
#include "flow/steps/column_corrections.h"
#include "flow/terms/eddy_viscosity.h"
#include "flow/steps/equation_assembly.h"
#include "flow/equation_dumps.h"
#include "flow/steps/added_resistances.h"
#include "flow/steps/nested_coupling.h"
#include "flow/steps/stage_schedule.h"
#include "flow/steps/step_partitions.h"
#include "flow/terms/momentum_sources.h"
#include "flow/terms/nested_source.h"
#include "flow/terms/transient_term.h"
#include "flow/terms/turbulence_sources.h"
#include "flow/terms/vegetation.h"
#include "flow/terms/wall_laws.h"
#include "runcontrol/run_kind.h"
#include "runcontrol/thread_count.h"
#include "solvers/line_corrections.h"
#include "solvers/multigrid.h"
#include "solvers/solver.h"

namespace vemto {

namespace {

// Lower bound of epsilon after its solve: the eddy viscosity divides by it.
constexpr double kMinEpsilon = 1e-16;

// The wall-clock stamps of one equation: k 18 .. 24; epsilon 27 .. 33, or only its end (25).
struct Stamps {
    int start, faces, inflow, sources, beforeSolve, afterSolve, end;
};

void stamp(Model& m, int index) {
    if (index > 0) stampTimer(m, index);
}

}  // namespace

namespace {

// The production's velocity part: the k equation records it for the epsilon equation that
// follows it in the same pass (nothing between the two changes velocities or geometry), which
// reuses it.
void holdStrain(Model& m, bool k, int inner) {
    const Parameters& p = m.par;
    const int cf = m.grid.CellRangeFirst, cl = m.grid.CellRangeLast;
    FlowState::ProductionStrain& strain = m.flow.Strain;
    if (k) {
        if (strain.values.size() < static_cast<std::size_t>(cl) + 1) strain.values.resize(static_cast<std::size_t>(cl) + 1);
        strain.use = FlowState::StrainUse::Record;
        strain.iter = m.run.Iter;
        strain.inner = inner;
        strain.first = cf;
        strain.last = cl;
        strain.variant = p.ProductionVariant;
    } else {
        const bool sameStep = strain.held && strain.iter == m.run.Iter && strain.inner == inner && strain.first == cf &&
                              strain.last == cl && strain.variant == p.ProductionVariant;
        strain.use = sameStep ? FlowState::StrainUse::Reuse : FlowState::StrainUse::None;
    }
}

// The eddy viscosity, the sources with the wall laws, and the face coefficients.
StageList turbulenceTermStages(Model& m, bool k, bool resetZero, int sourceParts) {
    const Grid& g = m.grid;
    FlowState& f = m.flow;
    const int cf = g.CellRangeFirst, cl = g.CellRangeLast, threads = threadParts(m.par.NoThreads);
    StageList s = stageList();
    s.push_back(rangeStage("eddy viscosity", StageRange::Columns, threads, true, true,
                           [&m, cf, cl](int a, int b) { EddyViscosityPart(m, a, b, cf, cl); }));
    s.push_back(onceStage("eddy viscosity, whole blocks and columns", EddyViscosityOnceWorks(m),
                          [&m, cf, cl] { EddyViscosityOnce(m, cf, cl); }));
    auto cells = [&](std::string_view name, auto fn) {
        s.push_back(rangeStage(name, StageRange::Cells, sourceParts, true, true, fn));
    };
    // The sources read every cell's eddy viscosity.
    cells("clear neighbour coefficients", [&m](int a, int b) { ClearNeighbourCoefficients(m, a, b); });
    cells("sources", [&m](int a, int b) { TurbulenceSources(m, a, b); });
    Stage wall = rangeStage("wall laws", StageRange::Cells, sourceParts, true, true, [&m](int a, int b) { WallLaws(m, a, b); });
    wall.prologue = [&m] { PrepareWallLaws(m); };
    s.push_back(std::move(wall));
    s.push_back(onceStage("wall laws, shallow columns", WallLawsFinishWork(m), [&m] { FinishWallLaws(m); }));
    const bool reset = resetZero && (g.Cidist[0] != 0.0 || g.Cjdist[0] != 0.0 || f.Fflux[0] != 0.0);
    s.push_back(onceStage("slots 0", reset, [&m] {
        m.grid.Cidist[0] = m.grid.Cjdist[0] = 0.0;
        m.flow.Fflux[0] = 0.0;
    }));
    // The same face coefficients in every form, so that the threaded form keeps the second-order
    // set, the split faces, the time weighting and the convection of boundary faces that the serial
    // form has.
    appendCoefficientStages(m, s, threads);
    s.push_back(onceStage("production strain, held", true, [&f, k] {
        f.Strain.use = FlowState::StrainUse::None;
        f.Strain.held = k;
    }));
    return s;
}

// The inflow and the other sources, then the transient term, the neighbour sums, the
// relaxation and the residual.
StageList turbulenceAssemblyStages(Model& m, int eq, const TurbulenceForm& form, int parts, const Stamps& stamps) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    FlowState& f = m.flow;
    const bool k = eq == 5;
    StageList s = stageList();
    appendInflowStages(m, s, parts);
    if (stamps.inflow > 0) s.push_back(stampStage(m, stamps.inflow));
    s.push_back(onceStage("vegetation", p.VegetationOption > 0, [&m] { VegetationSource(m); }));
    s.push_back(onceStage("nested source", g.NoNestItems > 0, [&m] { ComputeNestedSource(m); }));
    s.push_back(onceStage("dead-end damping", p.WindTurbOption == 1,
                          [&m, &g] { DampDeadEndCells(m, g.CellRangeFirst, g.CellRangeLast); }));
    s.push_back(onceStage("wind", p.WindSpeed > 1e-10, [&m, eq] { WindSource(m, eq); }));
    if (stamps.sources > 0) s.push_back(stampStage(m, stamps.sources));
    // The equation's variable again after serial sources.
    const bool serialSources = std::any_of(s.begin(), s.end(), [](const Stage& x) { return x.enabled && !x.rowLocal && !x.marker; });
    s.push_back(onceStage("equation variable", serialSources, [&m, eq] {
        SelectEquation(m, eq);
        if (m.par.SecondOrderTime >= 1) m.eq.ColdOld = m.eq.Cold;
    }));
    const double alpha = form.workingRelaxation ? (k ? f.RelaxK : f.RelaxEps) : p.EqRelax[static_cast<std::size_t>(eq)];
    s.push_back(rangeStage("transient term", StageRange::Cells, parts, true, transientRun(p),
                           [&m](int a, int b) { TransientTerm(m, a, b); }));
    s.push_back(rangeStage("neighbour sums", StageRange::Cells, parts, true, true,
                           [&m](int a, int b) { SumNeighboursIntoCap(m, a, b); }));
    // Values fixed by the wall laws or the wind keep their fixed value exactly.
    s.push_back(rangeStage("relaxation", StageRange::Cells, parts, true, true,
                           [&m, alpha](int a, int b) { UnderRelaxFreeCells(m, a, b, alpha); }));
    s.push_back(onceStage("nested coupling", form.coupleNestedK && k && p.BlockCoupling == 13, [&m] { CoupleNestedBlocks(m); }));
    appendResidualStages(m, s, parts);
    return s;
}

}  // namespace

void SimpleTurbulence(Model& m, int eq, int inner, const StepForm& steps) {
    const Parameters& p = m.par;
    EquationSystem& e = m.eq;
    FlowState& f = m.flow;
    const TurbulenceForm& form = steps.turbulence;
    const bool k = eq == 5;
    if (p.TurbulenceModel >= 4 && p.TurbulenceModel <= 7) return;

    const Stamps s = k ? Stamps{18, 19, 20, 21, 22, 23, 24}
                       : form.epsilonEndStampOnly ? Stamps{0, 0, 0, 0, 0, 0, 25} : Stamps{27, 28, 29, 30, 31, 32, 33};
    SelectEquation(m, eq);
    if (p.SecondOrderTime >= 1) e.ColdOld = e.Cold;  // k and epsilon keep no older time level
    stamp(m, s.start);
    const bool resetZero = k || !form.epsilonKeepsSlotZero;
    if (resetZero) f.Cu[0] = f.Cv[0] = f.Cw[0] = 0.0;

    const bool serialSources =
        form.epsilonSerialByElement6 && !k ? p.OmpRegionSwitch[6] == 1 : p.OmpRegionSwitch[5] == 1;
    holdStrain(m, k, inner);
    runStages(m, turbulenceTermStages(m, k, resetZero, stepParts(m, serialSources)));
    stamp(m, s.faces);

    const int parts = stepParts(m, p.OmpRegionSwitch[9] != 0);
    runStages(m, turbulenceAssemblyStages(m, eq, steps.turbulence, parts, s));

    const int code = p.EqBlockCorr[static_cast<std::size_t>(eq)];
    if (p.MultigridOn >= 1 && code == 10) AlgMGSolve(m);
    if (form.blockCorrection && CorrectionDue(m, code, 1, inner)) BlockCorrection(m);
    stamp(m, s.beforeSolve);
    if (form.epsilonColumnSolver && !k && p.EpsColumnTDMA == 1)
        ColumnTDMA(m);
    else
        solver(m);
    stamp(m, s.afterSolve);
    if (p.BlockCoupling == 3 && (k || form.epsilonBlockCouplingSource)) BlockCouplingSource(m);
    if (form.bugtrapDump && m.run.Iter == p.BugtrapIter + 1 && p.BugtrapCell != 0 && inner < 3) BugtrapDump(m, inner);

    // The floor, cell by cell on the step's partitions.
    const CellField v = e.Cf;
    const double floor = k ? p.MinKinen : kMinEpsilon;
    forCellParts(m, parts, [&v, floor](int a, int b) {
        for (int c = a; c <= b; ++c) v[c] = std::max(v[c], floor);
    });
    stamp(m, s.end);
}

}  // namespace vemto
