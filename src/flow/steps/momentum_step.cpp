#include "flow/steps/momentum_step.h"

#include <algorithm>
#include <cmath>

#include "flow/terms/coefficients.h"
#include "flow/steps/column_corrections.h"
#include "flow/terms/convection_schemes.h"
#include "flow/terms/density_current.h"
#include "flow/terms/eddy_viscosity.h"
#include "flow/steps/equation_assembly.h"
#include "flow/equation_dumps.h"
#include "flow/terms/face_fluxes.h"
#include "flow/steps/added_resistances.h"
#include "flow/steps/nested_coupling.h"
#include "flow/steps/stage_schedule.h"
#include "flow/steps/step_partitions.h"
#include "flow/terms/momentum_sources.h"
#include "flow/terms/nested_source.h"
#include "flow/terms/pressure_gradient.h"
#include "flow/terms/transient_term.h"
#include "flow/terms/vegetation.h"
#include "flow/terms/wall_laws.h"
#include "runcontrol/run_kind.h"
#include "runcontrol/thread_count.h"
#include "solvers/coefficient_checks.h"
#include "solvers/line_corrections.h"
#include "solvers/multigrid.h"
#include "solvers/solver.h"

namespace vemto {

namespace {

// The weight of water warmer or colder than the reference temperature of F 75 on W, from the
// density law of water.
void TemperatureBuoyancy(Model& m) {
    const Grid& g = m.grid;
    const double exponent = 1.894816;
    const double ref = std::pow(std::fabs(m.par.WaterTemperature - 4.029325), exponent);
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
        const double t = cellTemperature(m, c);
        m.eq.Csource[c] +=
            (std::pow(std::fabs(t - 4.029325), exponent) - ref) * 9.297173e-6 * 0.9999726 * 1000.0 * g.Cvolume[c];
    }
}

// The two slide forms of F 236's pressure force, on this thread.
void SlidePressureForce(Model& m, const MomentumForm& form) {
    Parameters& p = m.par;
    const Grid& g = m.grid;
    const int saved = p.PressureGradType;
    auto variant = [&](int type, int first, int last) {
        p.PressureGradType = type;
        PressureGradientSource(m, first, last);
        p.PressureGradType = saved;
    };
    const BlockRecord& b1 = g.Blocks[1];
    if (!form.slideForceByRun) {
        variant(5, b1.BlockFirstCell, b1.BlockLastCell);
        variant(6, g.GwFirstCell, g.GwLastCell);
    } else if (p.TransientSediment > 0 && p.NoComputeBlocks > 0) {
        if (m.run.SlideRunFlag == 0) {
            variant(5, g.CellRangeFirst, g.CellRangeLast);
        } else {
            AddBedDiffusionAp(m);
            variant(6, g.CellRangeFirst, g.CellRangeLast);
        }
    } else {
        AddBedDiffusionAp(m);
        variant(5, b1.BlockFirstCell, b1.BlockLastCell);
        variant(6, g.GwFirstCell, g.GwLastCell);
    }
}

// The body sources of velocity equation eq in their fixed order, the inflow first. The water
// weight of W and the surface slope of U and V without F 135 write only the rows of their cells.
void appendBodySources(Model& m, StageList& s, int eq, int parts) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    appendInflowStages(m, s, parts);
    s.push_back(onceStage("vegetation", p.VegetationOption > 0, [&m] { VegetationSource(m); }));
    const bool slopeRows = !(p.OptionF135 > 0 && eq != 3);
    s.push_back(rangeStage("surface slope", StageRange::Cells, slopeRows ? parts : 1, slopeRows, true,
                           [&m, eq](int a, int b) { SurfaceSlopeSource(m, eq, a, b); }));
    s.push_back(onceStage("nested source", g.NoNestItems > 0, [&m] { ComputeNestedSource(m); }));
    s.push_back(onceStage("wind", p.WindSpeed > 1e-10 && eq != 3, [&m, eq] { WindSource(m, eq); }));
    s.push_back(onceStage("density current", p.DensityFlowOn == 1 && p.TempBuoyancyOn == 0,
                          [&m] { DensityCurrentSource(m, 3); }));
    s.push_back(onceStage("temperature buoyancy", p.TempBuoyancyOn != 0 && eq == 3, [&m] { TemperatureBuoyancy(m); }));
    s.push_back(onceStage("coriolis", p.CoriolisOn != 0, [&m] { CoriolisSource(m); }));
}

}  // namespace

void MomentumBodySources(Model& m, int eq) {
    StageList s = stageList();
    appendBodySources(m, s, eq, 1);
    runStages(m, s);
}

namespace {

// F 327 = 1: in a column whose bottom cell is thin against its plan size (half height below
// 0.01 times the square root of the bottom area), every cell gets the column mean of CinvAp.
void AverageThinColumns(Model& m) {
    const Grid& g = m.grid;
    Array1<double>& inv = m.eq.CinvAp;
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
        if (g.Ccellb[c] != 0) continue;
        if (!(g.Ckdist[c] / std::sqrt(g.FareaZ[g.Csurfb[c]]) < 0.01)) continue;
        double sum = 0.0;
        int n = 0;
        for (int x = c; x > 0; x = g.Ccellt[x]) {
            sum += inv[x];
            ++n;
        }
        for (int x = c; x > 0; x = g.Ccellt[x]) inv[x] = sum / n;
    }
}

// Blends of the solution with its old-time value in awkward cells, after the solve; only when
// the old-time values exist.
void BlendWithOldValues(Model& m) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    const EquationSystem& e = m.eq;
    if (!e.Cold.allocated()) return;
    const CellField phi = e.Cf, old = e.Cold;
    if (p.OptionF235 == 10) {
        const double w = p.GammaRelax;
        for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c)
            if (g.Ctrekant[c] > 0) phi[c] = (1.0 - w) * phi[c] + w * old[c];
    }
    if (p.OptionF291a == 1 || p.OptionF291a == 2) {
        for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
            if (!(g.Barea[g.Cbedcell[c]] / g.FareaZ[g.Csurfb[c]] > 1.1)) continue;
            if (p.OptionF291a == 1) {
                phi[c] = 0.5 * (phi[c] + old[c]);
            } else if (g.Ccellt[c] == 0 && g.Ccellb[c] == 0) {
                phi[c] = 0.2 * phi[c] + 0.8 * old[c];
            }
        }
    }
}

// The corrections, the solve and the blends after the assembly of velocity equation eq.
void finishVelocity(Model& m, int eq, int inner) {
    const Parameters& p = m.par;

    if (m.run.Iter == p.BugtrapIter + 1 && p.BugtrapCell != 0 && inner < 3) BugtrapDump(m, inner);
    const int code = p.EqBlockCorr[static_cast<std::size_t>(eq)];
    if (p.MultigridOn >= 1 && CorrectionDue(m, code, 10, inner)) AlgMGSolve(m);
    if (CorrectionDue(m, code, 1, inner)) BlockCorrection(m);
    stampTimer(m, 8);
    solver(m);
    BlendWithOldValues(m);
    if (p.BlockCoupling >= 1 && p.BlockCoupling <= 9) BlockCouplingSource(m);
}

// The strengthening of the central coefficients after the sources (their WithSources form), on
// this thread.
void appendStrengthening(Model& m, StageList& s, bool on) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    s.push_back(onceStage("dead-end damping", on && p.WindTurbOption == 1,
                          [&m, &g] { DampDeadEndCells(m, g.CellRangeFirst, g.CellRangeLast); }));
    s.push_back(onceStage("degenerate cells", on && p.OptionF235 == 11,
                          [&m, &g] { DoubleDegenerateCells(m, g.CellRangeFirst, g.CellRangeLast); }));
    s.push_back(onceStage("thin columns", on && DoubleColumnCellsWork(m), [&m] { DoubleColumnCells(m); }));
    s.push_back(onceStage("face losses", on && p.OptionF341 > 0, [&m] { AddFaceLossAp(m); }));
    s.push_back(onceStage("resistance zones", on && p.NoResistanceZones > 0, [&m] { AddZoneResistance(m); }));
}

// From the clearing of the rows to the sources: the wall laws, the pressure force, the body
// sources, the buoyancy and the limiter, and the strengthening in its WithSources form.
void appendVelocityTerms(Model& m, StageList& s, int eq, const MomentumForm& form, int parts) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    s.push_back(rangeStage("clear rows", StageRange::Cells, parts, true, true,
                           [&m](int a, int b) { ClearCentralAndSource(m, a, b); }));
    Stage wall = rangeStage("wall laws", StageRange::Cells, parts, p.WallFunctionsOption != 1, true,
                            [&m](int a, int b) { WallLaws(m, a, b); });
    wall.prologue = [&m] { PrepareWallLaws(m); };
    s.push_back(std::move(wall));
    s.push_back(onceStage("wall laws, shallow columns", WallLawsFinishWork(m), [&m] { FinishWallLaws(m); }));
    s.push_back(rangeStage("pressure force", StageRange::Cells, parts, true, p.SlideSwitch == 0,
                           [&m](int a, int b) { PressureGradientSource(m, a, b); }));
    s.push_back(onceStage("slide pressure force", p.SlideSwitch != 0, [&m, &form] { SlidePressureForce(m, form); }));
    s.push_back(stampStage(m, 5));
    appendBodySources(m, s, eq, parts);
    s.push_back(onceStage("buoyancy", p.BuoyancyCoeff > 0.001 && eq == 3, [&m] { BuoyancySource(m); }));
    s.push_back(onceStage("limiter", p.EqScheme[static_cast<std::size_t>(eq)] >= 10,
                          [&m, &g] { LimiterSource(m, g.SurfRangeFirst, g.SurfRangeLast); }));
    appendStrengthening(m, s, form.strengthening == CentralStrengthening::WithSources);
    s.push_back(stampStage(m, 6));
}

// From the neighbour sums to the residual: the transient term, the relaxation, 1 / Cap of U and
// the couplings and strengthening around them.
void appendVelocityRelaxation(Model& m, StageList& s, int eq, const MomentumForm& form, int parts) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    const bool around = form.strengthening == CentralStrengthening::AroundRelaxation;
    const bool transient = transientRun(p);
    const bool nested = p.BlockCoupling >= 11 && p.BlockCoupling <= 19;
    auto cells = [&](std::string_view name, bool enabled, auto f) {
        s.push_back(rangeStage(name, StageRange::Cells, parts, true, enabled, f));
    };
    cells("transient term", transient && p.NoTransientTerm == 0, [&m](int a, int b) { TransientTerm(m, a, b); });
    cells("dead-end damping", around && p.WindTurbOption == 1, [&m](int a, int b) { DampDeadEndCells(m, a, b); });
    cells("1 / Cap before relaxation", p.MomentumPath == 1 && eq == 1, [&m, &e](int a, int b) {
        for (int c = a; c <= b; ++c) e.CinvApSwap[c] = m.flow.RelaxVel / e.Cap[c];
    });
    cells("neighbour sums", true, [&m](int a, int b) { SumNeighboursIntoCap(m, a, b); });
    // Reads the central coefficients of neighbours, which it may raise itself: on one thread over
    // the whole range, so that every thread count gives the serial values.
    s.push_back(onceStage("few neighbours", p.ApFixOption > 0,
                          [&m, &g] { FixApFewNeighbours(m, g.CellRangeFirst, g.CellRangeLast); }));
    cells("relaxation", true, [&m](int a, int b) { UnderRelax(m, a, b, m.flow.RelaxVel); });
    cells("degenerate cells", around && p.OptionF235 == 11, [&m](int a, int b) { DoubleDegenerateCells(m, a, b); });
    s.push_back(onceStage("thin columns", around && DoubleColumnCellsWork(m), [&m] { DoubleColumnCells(m); }));
    cells("late transient term", transient && p.NoTransientTerm != 0, [&m](int a, int b) { TransientTerm(m, a, b); });
    s.push_back(onceStage("nested coupling", form.coupleNestedBeforeInvAp && nested, [&m] { CoupleNestedBlocks(m); }));
    Stage inv = rangeStage("1 / Cap", StageRange::Cells, parts, true, eq == 1, [&m](int a, int b) { FormInvAp(m, a, b); });
    inv.mayEnd = true;  // a central coefficient out of range ends the run
    s.push_back(std::move(inv));
    s.push_back(onceStage("thin-column mean of 1 / Cap", eq == 1 && p.EddyOptionF327 == 1, [&m] { AverageThinColumns(m); }));
    appendResidualStages(m, s, parts);
    s.push_back(onceStage("nested coupling", !form.coupleNestedBeforeInvAp && nested, [&m] { CoupleNestedBlocks(m); }));
    s.push_back(stampStage(m, 7));
}

// Assembly, relaxation, residual and solve of velocity equation eq.
void SolveVelocity(Model& m, int eq, int inner, const MomentumForm& form, int previousScheme) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    const int parts = stepParts(m, p.OmpRegionSwitch[2] != 0);

    SelectEquation(m, eq);
    const CellField velocity = e.Cf;
    if (eq > 1 && p.EqScheme[static_cast<std::size_t>(eq)] != previousScheme)
        ComputeCoefficients(m, g.SurfRangeFirst, g.SurfRangeLast);
    stampTimer(m, 4);

    StageList s = stageList();
    appendVelocityTerms(m, s, eq, form, parts);
    // The velocity stays the equation's variable whatever the serial terms did.
    const bool serialTerms = std::any_of(s.begin(), s.end(), [](const Stage& x) { return x.enabled && !x.rowLocal && !x.marker; });
    s.push_back(onceStage("equation variable", serialTerms, [&e, velocity] { e.Cf = velocity; }));
    appendVelocityRelaxation(m, s, eq, form, parts);
    runStages(m, s);
    m.it.FirstPassDone = 1;
    finishVelocity(m, eq, inner);
}

// The start of the momentum pass: the eddy viscosity (its cell steps on partitions aligned to
// water columns, then its steps over whole blocks and columns), the clearing of the neighbour
// coefficients, the face fluxes (after the first pass) and the face coefficients of U.
StageList velocityStartStages(Model& m) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    const int first = g.CellRangeFirst, last = g.CellRangeLast, threads = threadParts(p.NoThreads);
    StageList s = stageList();
    s.push_back(rangeStage("eddy viscosity", StageRange::Columns, threads, true, true,
                           [&m, first, last](int a, int b) { EddyViscosityPart(m, a, b, first, last); }));
    s.push_back(rangeStage("clear neighbour coefficients", StageRange::Cells, stepParts(m, p.OmpRegionSwitch[1] == 1),
                           true, true, [&m](int a, int b) { ClearNeighbourCoefficients(m, a, b); }));
    s.push_back(onceStage("eddy viscosity, whole blocks and columns", EddyViscosityOnceWorks(m),
                          [&m, first, last] { EddyViscosityOnce(m, first, last); }));
    const bool fluxes = m.it.FirstPassDone == 1;
    s.push_back(rangeStage("face fluxes", StageRange::Surfaces, threads, true, fluxes,
                           [&m](int a, int b) { FaceFluxLoop(m, a, b); }));
    s.push_back(onceStage("face fluxes, final steps", fluxes && !FaceFluxFinalStepsIdle(m),
                          [&m, &g] { FaceFluxFinalSteps(m, g.SurfRangeFirst, g.SurfRangeLast); }));
    s.push_back(onceStage("triangle fluxes", p.OptionF235 >= 8 && p.OptionF235 <= 23,
                          [&m, first, last] { RelaxTriangleFluxes(m, first, last); }));
    if (p.EqScheme[1] == 1)
        s.push_back(onceStage("face coefficients", true, [&m, &g] { ComputeCoefficientsSOU(m, g.SurfRangeFirst, g.SurfRangeLast); }));
    else
        appendCoefficientStages(m, s, threads);
    return s;
}

}  // namespace

void SimpleVelocities(Model& m, int inner, const StepForm& form) {
    const Parameters& p = m.par;
    Grid& g = m.grid;
    m.eq.iEquation = 1;
    runStages(m, velocityStartStages(m));
    stampTimer(m, 3);
    if (p.ResetCoeffOption == 1) CheckNeighbourCoefficients(m);

    const int lastEq = p.VerticalFromContinuity != 0 ? 2 : 3;
    // The wall friction coefficients of the U equation serve V and W: nothing between the three
    // changes k, the eddy viscosity, the pressure or the geometry.
    FlowState::MomentumWallFriction& friction = m.flow.WallFriction;
    const std::size_t slots = 6 * (static_cast<std::size_t>(std::max(g.CellRangeLast, 0)) + 1);
    if (friction.values.size() < slots) friction.values.resize(slots);
    struct Forget {
        FlowState::MomentumWallFriction& f;
        ~Forget() { f.use = FlowState::WallFrictionUse::None; }
    } forget{friction};
    for (int eq = 1; eq <= lastEq; ++eq) {
        friction.use = eq == 1 ? FlowState::WallFrictionUse::Record : FlowState::WallFrictionUse::Reuse;
        SolveVelocity(m, eq, inner, form.momentum, p.EqScheme[static_cast<std::size_t>(eq > 1 ? eq - 1 : 1)]);
    }
}

}  // namespace vemto
