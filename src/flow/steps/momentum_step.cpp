#include "flow/steps/momentum_step.h"

#include <algorithm>
#include <cmath>

#include "flow/terms/coefficients.h"
#include "flow/steps/column_corrections.h"
#include "flow/terms/convection_schemes.h"
#include "flow/terms/density_current.h"
#include "flow/terms/eddy_viscosity.h"
#include "flow/steps/equation_assembly.h"
#include "flow/steps/equation_dumps.h"
#include "flow/terms/face_fluxes.h"
#include "flow/terms/inflow.h"
#include "flow/steps/added_resistances.h"
#include "flow/steps/nested_coupling.h"
#include "flow/steps/step_partitions.h"
#include "flow/terms/momentum_sources.h"
#include "flow/terms/nested_source.h"
#include "flow/terms/pressure_gradient.h"
#include "flow/terms/transient_term.h"
#include "flow/terms/vegetation.h"
#include "flow/terms/wall_laws.h"
#include "runcontrol/run_kind.h"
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

// The pressure force: F 114's form over the cell range, or the two slide forms of F 236 over
// the slide blocks. The slide forms run serially in both forms of the step.
void PressureForce(Model& m, const MomentumForm& form, int parts) {
    Parameters& p = m.par;
    const Grid& g = m.grid;
    if (p.SlideSwitch == 0) {
        forCellParts(m, parts, [&m](int a, int b) { PressureGradientSource(m, a, b); });
        return;
    }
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

}  // namespace

void MomentumBodySources(Model& m, int eq) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    InflowBoundaryConditions(m);
    if (p.VegetationOption > 0) VegetationSource(m);
    SurfaceSlopeSource(m, eq, g.CellRangeFirst, g.CellRangeLast);
    if (g.NoNestItems > 0) ComputeNestedSource(m);
    if (p.WindSpeed > 1e-10 && eq != 3) WindSource(m, eq);
    if (p.DensityFlowOn == 1 && p.TempBuoyancyOn == 0) DensityCurrentSource(m, 3);
    if (p.TempBuoyancyOn != 0 && eq == 3) TemperatureBuoyancy(m);
    if (p.CoriolisOn != 0) CoriolisSource(m);
}

namespace {

// The sources of the equation after the wall laws and the pressure force, in their fixed order.
// The strengthening of the central coefficients follows here only in its WithSources form.
void AddEquationSources(Model& m, int eq, const MomentumForm& form) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    MomentumBodySources(m, eq);
    if (p.BuoyancyCoeff > 0.001 && eq == 3) BuoyancySource(m);
    if (p.EqScheme[static_cast<std::size_t>(eq)] >= 10) LimiterSource(m, g.SurfRangeFirst, g.SurfRangeLast);
    if (form.strengthening != CentralStrengthening::WithSources) return;
    if (p.WindTurbOption == 1) DampDeadEndCells(m, g.CellRangeFirst, g.CellRangeLast);
    if (p.OptionF235 == 11) DoubleDegenerateCells(m, g.CellRangeFirst, g.CellRangeLast);
    DoubleColumnCells(m);
    if (p.OptionF341 > 0) AddFaceLossAp(m);
    if (p.NoResistanceZones > 0) AddZoneResistance(m);
}

// True when the sources that AddEquationSources adds to equation eq are the uniform inflow terms
// and the water weight of W alone, each of which writes only the rows of cells in the range it is
// given: then they can run per partition after the pressure force.
bool SourcesPerCell(const Model& m, int eq, const MomentumForm& form) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    if (!InflowTermsPartitionable(m)) return false;
    if (p.VegetationOption > 0 || g.NoNestItems > 0 || (p.WindSpeed > 1e-10 && eq != 3) ||
        (p.DensityFlowOn == 1 && p.TempBuoyancyOn == 0) || (p.TempBuoyancyOn != 0 && eq == 3) || p.CoriolisOn != 0)
        return false;
    if (p.SlideSwitch != 0 || (p.OptionF135 > 0 && eq != 3)) return false;
    if ((p.BuoyancyCoeff > 0.001 && eq == 3) || p.EqScheme[static_cast<std::size_t>(eq)] >= 10) return false;
    if (form.strengthening != CentralStrengthening::WithSources) return true;
    return p.WindTurbOption != 1 && p.OptionF235 != 11 && !DoubleColumnCellsWork(m) && p.OptionF341 <= 0 &&
           p.NoResistanceZones <= 0;
}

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

// Assembly, relaxation, residual and solve of velocity equation eq.
void SolveVelocity(Model& m, int eq, int inner, const MomentumForm& form, int previousScheme) {
    Parameters& p = m.par;
    const Grid& g = m.grid;
    EquationSystem& e = m.eq;
    const bool aroundRelaxation = form.strengthening == CentralStrengthening::AroundRelaxation;
    const int parts = stepParts(m, p.OmpRegionSwitch[2] != 0);

    SelectEquation(m, eq);
    const CellField velocity = e.Cf;
    if (eq > 1 && p.EqScheme[static_cast<std::size_t>(eq)] != previousScheme)
        ComputeCoefficients(m, g.SurfRangeFirst, g.SurfRangeLast);
    stampTimer(m, 4);

    const bool transient = transientRun(m.par);
    const bool transientFirst = transient && p.NoTransientTerm == 0;
    auto sumNeighbours = [&](int a, int b) {
        if (transientFirst) TransientTerm(m, a, b);
        if (aroundRelaxation && p.WindTurbOption == 1) DampDeadEndCells(m, a, b);
        if (p.MomentumPath == 1 && eq == 1)
            for (int c = a; c <= b; ++c) e.CinvApSwap[c] = m.flow.RelaxVel / e.Cap[c];
        SumNeighboursIntoCap(m, a, b);
    };
    auto relax = [&](int a, int b) {
        UnderRelax(m, a, b, m.flow.RelaxVel);
        if (aroundRelaxation && p.OptionF235 == 11) DoubleDegenerateCells(m, a, b);
    };
    const bool nestedCoupling = p.BlockCoupling >= 11 && p.BlockCoupling <= 19;
    // With nothing serial between them, the sums, the relaxation and 1 / Cap run in one parallel
    // region, and for V and W the residual too: each reads and writes only its partition's rows
    // (the residual reads the neighbours' values, which none of them changes), so the values and
    // the residual's partition sums are those of the loops one after the other. For U the threads
    // meet before the residual: no partition may form it once 1 / Cap has failed in any.
    const bool oneRegion = parts > 1 && p.ApFixOption <= 0 && !(aroundRelaxation && DoubleColumnCellsWork(m)) &&
                           !(transient && p.NoTransientTerm != 0) && !nestedCoupling &&
                           !(eq == 1 && p.EddyOptionF327 == 1);
    // With nothing but the uniform inflow terms and the water weight among the sources, every loop
    // from the clearing to the relaxation (and 1 / Cap for U) writes only its partition's rows, in
    // each row in the order of the loops one after the other: one parallel region runs them all,
    // with the residual as below. The inflow's marks and log lines come first, on this thread.
    const bool allInOne = oneRegion && p.SlideSwitch == 0 && p.WallFunctionsOption != 1 && !WallLawsFinishWork(m) &&
                          SourcesPerCell(m, eq, form);
    if (allInOne) {
        PrepareWallLaws(m);
        InflowMarks(m);
        e.Cf = velocity;
        auto rows = [&](int a, int b) {
            ClearCentralAndSource(m, a, b);
            WallLaws(m, a, b);
            PressureGradientSource(m, a, b);
            InflowTermsPart(m, a, b);
            SurfaceSlopeSource(m, eq, a, b);
            sumNeighbours(a, b);
            relax(a, b);
            if (eq == 1) FormInvAp(m, a, b);
        };
        if (eq == 1)
            PartsMeetThenResidual(m, parts, rows);
        else
            PartsThenResidual(m, parts, rows);
        stampTimer(m, 7);
        m.it.FirstPassDone = 1;
        finishVelocity(m, eq, inner);
        return;
    }
    if (parts > 1 && p.SlideSwitch == 0 && !WallLawsFinishWork(m)) {
        // Nothing serial between the clearing, the wall laws and the pressure force, and each writes
        // only the rows of its partition's cells: one parallel region gives the values of the three
        // loops one after the other.
        PrepareWallLaws(m);
        forCellParts(m, parts, [&m](int a, int b) {
            ClearCentralAndSource(m, a, b);
            WallLaws(m, a, b);
            PressureGradientSource(m, a, b);
        });
    } else {
        forCellParts(m, parts, [&m](int a, int b) { ClearCentralAndSource(m, a, b); });
        StepWallLaws(m, parts);
        PressureForce(m, form, parts);
    }
    stampTimer(m, 5);
    AddEquationSources(m, eq, form);
    stampTimer(m, 6);
    e.Cf = velocity;

    if (oneRegion) {
        if (eq == 1) {
            PartsMeetThenResidual(m, parts, [&](int a, int b) {
                sumNeighbours(a, b);
                relax(a, b);
                FormInvAp(m, a, b);
            });
        } else {
            PartsThenResidual(m, parts, [&](int a, int b) {
                sumNeighbours(a, b);
                relax(a, b);
            });
        }
    } else {
        forCellParts(m, parts, sumNeighbours);
        // Reads the central coefficients of neighbours, which it may raise itself: after every
        // partition's sum, on one thread over the whole range, so that every thread count gives the
        // serial values.
        if (p.ApFixOption > 0) FixApFewNeighbours(m, g.CellRangeFirst, g.CellRangeLast);
        forCellParts(m, parts, relax);
        if (aroundRelaxation) DoubleColumnCells(m);
        if (transient && p.NoTransientTerm != 0) forCellParts(m, parts, [&m](int a, int b) { TransientTerm(m, a, b); });
        if (form.coupleNestedBeforeInvAp && nestedCoupling) CoupleNestedBlocks(m);

        if (eq == 1) {
            forCellParts(m, parts, [&m](int a, int b) { FormInvAp(m, a, b); });
            if (p.EddyOptionF327 == 1) AverageThinColumns(m);
        }
        StepResidual(m, parts);
        if (!form.coupleNestedBeforeInvAp && nestedCoupling) CoupleNestedBlocks(m);
    }
    stampTimer(m, 7);
    m.it.FirstPassDone = 1;
    finishVelocity(m, eq, inner);
}

// True when, on threads, the steps from the eddy viscosity to the face coefficients of the U
// equation leave nothing to do on one thread between their partitioned loops: no eddy-viscosity
// steps over whole blocks and columns, no final steps of the face fluxes (nested surfaces, split
// faces, the thin-cell and top-surface rules, joined block sides) or of the coefficients (time
// weighting, split faces), no triangle-flux relaxation, the first-order coefficient loop, and
// the slots 0 that ComputeCoefficients sets to 0 already 0 (no loop before it writes them).
bool AssemblyStartJoins(const Model& m) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    const FlowState& f = m.flow;
    if (EddyViscosityOnceWorks(m) || (p.OptionF235 >= 8 && p.OptionF235 <= 23) || p.EqScheme[1] == 1) return false;
    if (!FaceFluxFinalStepsIdle(m)) return false;
    if (transientRun(p) && p.TimeWeighting > 1e-8) return false;
    return g.Cidist[0] == 0.0 && g.Cjdist[0] == 0.0 && f.Cu[0] == 0.0 && f.Cv[0] == 0.0;
}

}  // namespace

void SimpleVelocities(Model& m, int inner, const StepForm& form) {
    const Parameters& p = m.par;
    Grid& g = m.grid;
    m.eq.iEquation = 1;
    // The eddy viscosity, the face fluxes and the face coefficients partition their own loops.
    const int first = g.CellRangeFirst, last = g.CellRangeLast;
    const int eddyParts = std::max(1, p.NoThreads);
    const int clearParts = stepParts(m, p.OmpRegionSwitch[1] == 1);
    if (eddyParts > 1 && clearParts == eddyParts && AssemblyStartJoins(m)) {
        // One parallel region: the eddy viscosity's cell steps on their column partitions, the
        // clearing of the neighbour coefficients on the cell partitions and the face fluxes on the
        // surface partitions (none reads what another writes); the threads meet, then the face
        // coefficients, which read the eddy viscosity and the fluxes of every partition, on the
        // surface partitions. Nothing is left of the serial steps between them (see
        // AssemblyStartJoins), so the values are those of the loops one after the other.
        const int sf = g.SurfRangeFirst, sl = g.SurfRangeLast;
        const bool fluxes = m.it.FirstPassDone == 1;
        partitionPhases(
            eddyParts,
            [&](int q) {
                const CellSpan r = columnPartition(g, first, last, eddyParts, q);
                EddyViscosityPart(m, r.first, r.last, first, last);
                const CellSpan c = partitionOf(first, last, eddyParts, q);
                ClearNeighbourCoefficients(m, c.first, c.last);
                if (fluxes) {
                    const CellSpan f = partitionOf(sf, sl, eddyParts, q);
                    FaceFluxLoop(m, f.first, f.last);
                }
            },
            [&](int q) {
                const CellSpan f = partitionOf(sf, sl, eddyParts, q);
                CoefficientLoop(m, f.first, f.last);
            });
        endIfDeferred(m);
    } else {
        if (eddyParts > 1) {
            // The cell steps of the eddy viscosity on their column partitions and the clearing of the
            // neighbour coefficients on the cell partitions share one parallel region: the two write
            // different arrays and neither reads what the other writes, so the values are those of
            // ComputeEddyViscosity and the clearing one after the other. The eddy viscosity's steps over
            // whole blocks and columns follow on one thread, as in ComputeEddyViscosity.
#pragma omp parallel for num_threads(eddyParts) schedule(static)
            for (int q = 1; q <= eddyParts; ++q) {
                const CellSpan r = columnPartition(g, first, last, eddyParts, q);
                EddyViscosityPart(m, r.first, r.last, first, last);
                if (clearParts == eddyParts) {
                    const CellSpan c = partitionOf(first, last, eddyParts, q);
                    ClearNeighbourCoefficients(m, c.first, c.last);
                }
            }
            if (clearParts != eddyParts) ClearNeighbourCoefficients(m, first, last);
            EddyViscosityOnce(m, first, last);
            endIfDeferred(m);
        } else {
            ComputeEddyViscosity(m, first, last);
            forCellParts(m, clearParts, [&m](int a, int b) { ClearNeighbourCoefficients(m, a, b); });
        }
        if (m.it.FirstPassDone == 1) ComputeFaceFluxes(m, g.SurfRangeFirst, g.SurfRangeLast);
        if (p.OptionF235 >= 8 && p.OptionF235 <= 23) RelaxTriangleFluxes(m, g.CellRangeFirst, g.CellRangeLast);
        if (p.EqScheme[1] == 1)
            ComputeCoefficientsSOU(m, g.SurfRangeFirst, g.SurfRangeLast);
        else
            ComputeCoefficients(m, g.SurfRangeFirst, g.SurfRangeLast);
    }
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
