#include "flow/steps/turbulence_step.h"

#include <algorithm>

#include "flow/terms/coefficients.h"
#include "flow/steps/column_corrections.h"
#include "flow/terms/eddy_viscosity.h"
#include "flow/steps/equation_assembly.h"
#include "flow/steps/equation_dumps.h"
#include "flow/terms/inflow.h"
#include "flow/steps/added_resistances.h"
#include "flow/steps/nested_coupling.h"
#include "flow/steps/step_partitions.h"
#include "flow/terms/momentum_sources.h"
#include "flow/terms/nested_source.h"
#include "flow/terms/transient_term.h"
#include "flow/terms/turbulence_sources.h"
#include "flow/terms/vegetation.h"
#include "flow/terms/wall_laws.h"
#include "runcontrol/run_kind.h"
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

void SimpleTurbulence(Model& m, int eq, int inner, const StepForm& steps) {
    const Parameters& p = m.par;
    Grid& g = m.grid;
    EquationSystem& e = m.eq;
    FlowState& f = m.flow;
    const TurbulenceForm& form = steps.turbulence;
    const bool k = eq == 5;
    if (p.TurbulenceModel >= 4 && p.TurbulenceModel <= 7) return;

    const Stamps s = k ? Stamps{18, 19, 20, 21, 22, 23, 24}
                       : form.epsilonEndStampOnly ? Stamps{0, 0, 0, 0, 0, 0, 25} : Stamps{27, 28, 29, 30, 31, 32, 33};
    const int cf = g.CellRangeFirst, cl = g.CellRangeLast;
    SelectEquation(m, eq);
    if (p.SecondOrderTime >= 1) e.ColdOld = e.Cold;  // k and epsilon keep no older time level
    stamp(m, s.start);
    const bool resetZero = k || !form.epsilonKeepsSlotZero;
    if (resetZero) f.Cu[0] = f.Cv[0] = f.Cw[0] = 0.0;

    const bool serialSources =
        form.epsilonSerialByElement6 && !k ? p.OmpRegionSwitch[6] == 1 : p.OmpRegionSwitch[5] == 1;
    const int sourceParts = stepParts(m, serialSources);
    // On threads the eddy viscosity's cell steps (on column partitions) and the sources with the
    // wall laws (on cell partitions) run as two phases of one parallel region when nothing serial
    // lies between them: the threads meet between the phases, so the sources see every cell's
    // eddy viscosity, as after ComputeEddyViscosity.
    const bool eddyPhase = sourceParts > 1 && sourceParts == std::max(1, p.NoThreads) && !WallLawsFinishWork(m) &&
                           !EddyViscosityOnceWorks(m);
    // The eddy viscosity partitions its own loop.
    if (!eddyPhase) ComputeEddyViscosity(m, cf, cl);
    // The k equation keeps the velocity part of the production for the epsilon equation that
    // follows it in the same pass (nothing between the two changes velocities or geometry).
    FlowState::ProductionStrain& strain = f.Strain;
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
    // The face coefficients join the region as a third phase when ComputeCoefficients has nothing
    // to do on one thread: the first-order loop, no time weighting or split faces, and the slots 0
    // it and the reset below set to 0 already 0 (the phases before it write none of them).
    const bool coefficientPhase = eddyPhase && p.EqScheme[static_cast<std::size_t>(eq)] != 1 && p.SplitFaceFlag == 0 &&
                                  !(transientRun(p) && p.TimeWeighting > 1e-8) && g.Cidist[0] == 0.0 &&
                                  g.Cjdist[0] == 0.0 && f.Cu[0] == 0.0 && f.Cv[0] == 0.0 &&
                                  (!resetZero || f.Fflux[0] == 0.0);
    if (eddyPhase) {
        PrepareWallLaws(m);
        auto eddy = [&](int q) {
            const CellSpan r = columnPartition(g, cf, cl, sourceParts, q);
            EddyViscosityPart(m, r.first, r.last, cf, cl);
        };
        auto rows = [&](int q) {
            const CellSpan r = partitionOf(cf, cl, sourceParts, q);
            ClearNeighbourCoefficients(m, r.first, r.last);
            TurbulenceSources(m, r.first, r.last);
            WallLaws(m, r.first, r.last);
        };
        if (coefficientPhase) {
            const int sf = g.SurfRangeFirst, sl = g.SurfRangeLast;
            partitionPhases(sourceParts, eddy, rows, [&](int q) {
                const CellSpan r = partitionOf(sf, sl, sourceParts, q);
                CoefficientLoop(m, r.first, r.last);
            });
        } else {
            partitionPhases(sourceParts, eddy, rows);
        }
        endIfDeferred(m);
    } else if (sourceParts > 1 && !WallLawsFinishWork(m)) {
        // Nothing serial between the sources and the wall laws, and both write only the rows of
        // their partition's cells: one parallel region gives the values of the loops one after
        // the other.
        PrepareWallLaws(m);
        forCellParts(m, sourceParts, [&m](int a, int b) {
            ClearNeighbourCoefficients(m, a, b);
            TurbulenceSources(m, a, b);
            WallLaws(m, a, b);
        });
    } else {
        forCellParts(m, sourceParts, [&m](int a, int b) {
            ClearNeighbourCoefficients(m, a, b);
            TurbulenceSources(m, a, b);
        });
        StepWallLaws(m, sourceParts);
    }
    strain.use = FlowState::StrainUse::None;
    strain.held = k;
    if (resetZero) {
        g.Cidist[0] = g.Cjdist[0] = 0.0;
        f.Fflux[0] = 0.0;
    }
    // The same face coefficients in every form, so that the threaded form keeps the second-order
    // set, the split faces, the time weighting and the convection of boundary faces that the serial
    // form has.
    if (!coefficientPhase) ComputeCoefficients(m, g.SurfRangeFirst, g.SurfRangeLast);
    stamp(m, s.faces);

    const int parts = stepParts(m, p.OmpRegionSwitch[9] != 0);
    const bool coupleNested = form.coupleNestedK && k && p.BlockCoupling == 13;
    // On threads the inflow's terms join the assembly's partitions when nothing else adds terms
    // between them (the uniform profile; no vegetation, nested blocks or wind): the marks first,
    // then each cell's inflow terms ahead of its other terms, in the serial order.
    const bool inflowInParts = parts > 1 && !coupleNested && InflowTermsPartitionable(m) && p.VegetationOption <= 0 &&
                               g.NoNestItems <= 0 && p.WindTurbOption != 1 && !(p.WindSpeed > 1e-10);
    if (inflowInParts)
        InflowMarks(m);
    else
        InflowBoundaryConditions(m);
    stamp(m, s.inflow);
    if (p.VegetationOption > 0) VegetationSource(m);
    if (g.NoNestItems > 0) ComputeNestedSource(m);
    if (p.WindTurbOption == 1) DampDeadEndCells(m, cf, cl);
    if (p.WindSpeed > 1e-10) WindSource(m, eq);
    stamp(m, s.sources);
    SelectEquation(m, eq);
    if (p.SecondOrderTime >= 1) e.ColdOld = e.Cold;

    const bool transient = transientRun(p);
    const double alpha = form.workingRelaxation ? (k ? f.RelaxK : f.RelaxEps) : p.EqRelax[static_cast<std::size_t>(eq)];
    auto assemble = [&](int a, int b) {
        if (inflowInParts) InflowTermsPart(m, a, b);
        if (transient) TransientTerm(m, a, b);
        SumNeighboursIntoCap(m, a, b);
        // Values fixed by the wall laws or the wind keep their fixed value exactly.
        UnderRelaxFreeCells(m, a, b, alpha);
    };
    if (parts > 1 && !coupleNested) {
        PartsThenResidual(m, parts, assemble);
    } else {
        forCellParts(m, parts, assemble);
        if (coupleNested) CoupleNestedBlocks(m);
        StepResidual(m, parts);
    }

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
