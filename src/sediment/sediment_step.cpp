#include "sediment/sediment_step.h"

#include <algorithm>
#include <cmath>

#include "flow/drivers/flow_drivers.h"
#include "flow/drivers/water_solve.h"
#include "flow/surface/free_surface.h"
#include "grid/blocks.h"
#include "model/model.h"
#include "runcontrol/run_kind.h"
#include "runcontrol/run_log.h"
#include "runcontrol/timei.h"
#include "sediment/bed_budget.h"
#include "sediment/bed_change.h"
#include "sediment/dredging.h"
#include "sediment/dune_braiding.h"
#include "sediment/grid_block_beds.h"
#include "sediment/sediment_accounts.h"
#include "sediment/sediment_exchange.h"
#include "sediment/sediment_range.h"
#include "sediment/slide_movement.h"

namespace vemto {

void TimeStepFromDischarge(Model& m) {
    Parameters& p = m.par;
    const double q = m.bc.DischargeNow[1];
    if (q <= 0.0) return;  // no discharge yet: the time step stays
    const auto& a = p.DischargeStepParam;
    p.TimeStep = std::max(a[1] * std::pow(a[3] * 1000.0 / q, a[4]), a[2]);
}

namespace {

// The flow part of one pass: the driver of F 328, F 170, F 68 and F 152.
void flowPass(Model& m) {
    const Parameters& p = m.par;
    if (p.WaterSolveNewFlag == 1) return WaterSolveNew(m);
    if (p.FastSolverFlag > 0) return WaterSolveFast(m);
    if (p.Hydrostatic == 0) {
        if (p.NoLevels == 0) WaterSolve(m);
        else if (p.NoLevels > 0) WaterSolveMultiLevel(m);
        return;
    }
    if (p.NoLevels > 0) return WaterSolveMultiLevel(m);
    switch (p.Hydrostatic) {
    case 1: WaterSolveHystat(m); break;
    case 2:
        for (auto& d : m.bc.DischargeGroups) {
            if (std::fabs(d.GroupQ) <= 1e-20) continue;
            double area = 0.0;
            for (int n = 0; n < d.DgNoFaces; ++n) area += m.grid.Farea[d.DgFaces[static_cast<std::size_t>(n)]];
            d.GroupArea = area;
        }
        break;
    case 3: WaterSolve2D(m); break;
    case 4:
        WaterSolve2D(m);
        WaterSolve(m);
        break;
    default: break;
    }
}

// The discharges of the groups at SimTime: the groups' own without "timei" rows, else the rows
// interpolated in time (one row: its values; groups 3 to 9 without faces keep theirs).
void refreshDischarges(Model& m) {
    BoundaryState& bc = m.bc;
    const double t = m.run.SimTime;
    if (bc.TimeiActive == 0 || bc.NoTimei <= 0) {
        for (int gr = 1; gr <= 9; ++gr) bc.DischargeNow[gr] = bc.DischargeGroups[static_cast<std::size_t>(gr)].GroupQ;
        return;
    }
    const bool oneRow = timeiWeight(bc, t).row < 1;
    for (int gr = 1; gr <= 9; ++gr) {
        if (!oneRow && gr >= 3 && bc.DischargeGroups[static_cast<std::size_t>(gr)].DgNoFaces <= 0) continue;
        bc.DischargeNow[gr] = 1000.0 * timeiInterpolate(bc, t, [&](int k) { return bc.TimeiFlow(k, gr); });
    }
}

// The clock of a step without bed-change routine and the bed change at the grid points.
void advanceWithoutBedChange(Model& m) {
    Grid& g = m.grid;
    m.run.SimTime += m.par.TimeStep;
    logf(m, "Time: %lf seconds\n", m.run.SimTime);
    m.run.RoutineText.set(format("Morphology_tsc, %lf sec.", m.run.SimTime));
    forEachGridBlock(m, [&](const BlockRecord& r) {
        for (int i = r.BlockIFirst; i <= r.BlockILast; ++i)
            for (int j = r.BlockJFirst; j <= r.BlockJLast; ++j) {
                const int c = static_cast<int>(g.GridZ(i, j, 0));
                if (c <= 0 || c > g.NoCells) continue;
                const int b = g.Cbedcell[c];
                if (b < 1 || g.Bcellb[b] <= 0 || std::fabs(m.bed.Bmove[b]) <= 1e-12) continue;
                const double d = 0.25 * m.bed.Bmove[b];
                g.GridPointFields(1, i, j) += d;
                g.GridPointFields(1, i - 1, j) += d;
                g.GridPointFields(1, i, j - 1) += d;
                g.GridPointFields(1, i - 1, j - 1) += d;
            }
    });
}

// The time step of the step: from the discharge (F 350), then the length of the "timei" row at
// SimTime (only with rows).
void stepTimeStep(Model& m) {
    Parameters& p = m.par;
    const BoundaryState& bc = m.bc;
    if (p.DischargeStepOn == 1) TimeStepFromDischarge(m);
    if (bc.TimeiStepFlag == 1 && bc.NoTimei > 0) {
        int k = 0;
        while (k < bc.NoTimei && bc.TimeiTime[k] < m.run.SimTime) ++k;
        p.TimeStep = bc.TimeiStepLength[std::min(k, bc.NoTimei - 1)];
    }
}

// The values of the step end that the next step starts from, on the cell range: the
// concentrations, the flow fields and the inverse central coefficients.
void keepOldValues(Model& m) {
    const Grid& g = m.grid;
    const int first = g.CellRangeFirst, last = g.CellRangeLast;
    keepOldConcentrations(m);
    m.flow.keepAsOld(first, last);
    EquationSystem& e = m.eq;
    if (e.CinvAp_old.allocated() && e.CinvAp.allocated())
        for (int c = first; c <= last; ++c) e.CinvAp_old[c] = e.CinvAp[c];
}

// Stage: the start of the step. The residual lines of the drivers (letters E and D, the first
// steps, every tenth below 100, the last step and every F 53 steps), "alldata" every F 389
// steps, "timeo" as due, the time step, the concentrations of the step before, and the
// slide-block movement.
void beginStep(Model& m) {
    const Parameters& p = m.par;
    const BoundaryState& bc = m.bc;
    DriverHooks& out = m.it.hooks;
    const int it = m.run.Iter;
    const char letter = p.OptionLetterF1;
    const bool report = letter == 'E' || letter == 'D' || it < 10 || it == p.iterGlobalMax ||
                        (it < 100 && it % 10 == 0) || multipleOf(it, p.ResidualPrintPeriod);
    m.it.QuietIter = report ? 0 : 1;
    if (it > 1 && multipleOf(it, p.OptionF389)) out.WriteAlldata(m);
    if (bc.NoTimeoRecords > 0 && m.run.SimTime >= bc.TimeoRecords[1].TimeoStart &&
        (multipleOf(it, p.TimeoPeriod) || it == 2))
        out.WriteTimeo(m);
    stepTimeStep(m);
    keepOldConcentrations(m);
    if (p.SlideSwitch > 1) {
        m.run.RoutineText.set(" Slide movement             ");
        SlideMovement(m);
    }
}

// Stage: the flow, once per pass of the sediment ranges; then the surface pressure cleared (F 128
// = 1) and the column hydraulics of the slide viscosity (F 281). False when the flow diverged
// (the results are written).
bool flow(Model& m) {
    const Parameters& p = m.par;
    Grid& g = m.grid;
    FlowState& fl = m.flow;
    for (int pass = 1; pass <= m.sed.PassCount; ++pass) {
        if (!SetSedimentRange(m, pass)) continue;  // no block in this pass
        flowPass(m);
        if (m.it.FlowDiverged == 1) {
            m.run.ResultCaption.set("Written from morphology due to error");
            m.it.hooks.WriteResultFiles(m);
            return false;
        }
    }
    if (p.SurfPressureMode == 1) {
        fl.Cpres[0] = 0.0;
        for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) fl.Cpres[c] = 0.0;
    }
    if (p.SlideViscosityOption > 0 && fl.Bfroude.allocated() && g.NoBlocks >= 1)
        ColumnHydraulics(m, g.Blocks[1].BlockFirstBedCell, g.Blocks[1].BlockLastBedCell);
    return true;
}

// Stage: the suspended sediment on the ranges of F 188 (SedimentExchange), then the solved field
// of the loop given back. False when the run is to return.
bool suspendedSediment(Model& m) {
    m.run.RoutineText.set(" Sediments            ");
    SetSedimentPartRange(m);
    if (!SedimentExchange(m)) return false;
    m.eq.Cf = m.sed.SavedCf;
    return true;
}

// The concentration check of F 369: a concentration below 0, above 1 or not a number is logged
// and pauses the run (pause point 41).
void checkConcentrations(Model& m) {
    const Grid& g = m.grid;
    const SedimentState& sed = m.sed;
    for (int s = 1; s <= m.par.NoSizes; ++s)
        for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
            const double v = sed.Cconc(s, c);
            if (!(v < 0.0 || v > 1.0 || std::isnan(v))) continue;
            logf(m, "Bug found in sediment concentration, size %d, Cell %d, Iter = %d\n", s, c, m.run.Iter);
            logf(m, "Concentration = %lf, shear = %lf\n", v, 300.0 * m.flow.Ckinen[c]);
            m.run.PauseFlag = 41;
            pausePoint(m, 41, "Bug in conc. comp. found");
        }
}

// Stage: the concentration check of F 369, then the bed budget: the split faces' form, else the
// one of F 37 (1 fluxes, 2 fall velocity, 3 layers).
void bedBudget(Model& m) {
    const Parameters& p = m.par;
    if (p.BugfindOption == 1) checkConcentrations(m);
    m.run.StatusText.set(" Morphology_fractions            ");
    const double active = m.sed.ActiveThickness;
    if (p.SplitFaceFlag > 0) TSC1(m, active);
    else if (p.TransientSediment == 1) BedContinuityFluxes(m, active);
    else if (p.TransientSediment == 2) BedContinuityFallVelocity(m, active);
    else if (p.TransientSediment == 3) BedContinuityLayers(m);
}

// Stage: the state of the step end. The suspended volume per size, the values the next step
// starts from, the discharges at the new time and the outflow of the step; then pause point 12
// (and one outer step asked for from the desktop pauses there again).
void endOfStepState(Model& m) {
    const Grid& g = m.grid;
    SedimentState& sed = m.sed;
    for (int s = 1; s <= m.par.NoSizes; ++s) {
        double sum = 0.0;
        for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) sum += g.Cvolume[c] * sed.Cconc(s, c);
        sed.SumVolConc[static_cast<std::size_t>(s)] = sum;
    }
    keepOldValues(m);
    refreshDischarges(m);
    SedimentOutflow(m);
    pausePoint(m, 12, "PauseFlag = 12");
    if (m.run.PauseFlag == 103) m.run.PauseFlag = 12;
}

// Stage: dredging (F 386) and the bed change of F 255 (0 bedchange, 1 column by column, 3 by grid
// point); for other values and in the shallow-water run (hydrostatic 2) the step advances the
// clock and adds the columns' changes to the grid points itself.
void bedChange(Model& m) {
    const Parameters& p = m.par;
    if (p.OptionF386 > 0) Dredging(m);
    m.run.StatusText.set(" Bedchanges                     ");
    switch (p.Hydrostatic == 2 ? -1 : p.BedChangeVariant) {
    case 0: bedchange(m); break;
    case 1: bedchangeGridUpdate(m); break;
    case 3: bedchangeGridUpdateNoCells(m); break;
    default: advanceWithoutBedChange(m); break;
    }
}

// Stage: the end of the step. Pause point 7 (also at the step of F 218), "unstruc" every first
// output period of F 101, the total concentration, the bookkeeping with its reports, the results
// of a shallow-water run every P 10 steps, the braided-river and thalweg lines every 100 steps
// (F 368) and the dune lines of F 370.
void finishStep(Model& m) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    SedimentState& sed = m.sed;
    DriverHooks& out = m.it.hooks;
    const int it = m.run.Iter;
    if (it == p.BugtrapIter) m.run.PauseFlag = 7;
    pausePoint(m, 7, "PauseFlag = 7");
    if (multipleOf(it, p.OutputPeriods[0])) out.WriteUnstrucNumbered(m);
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
        double sum = 0.0;
        for (int s = 1; s <= p.NoSizes; ++s) sum += sed.Cconc(s, c);
        sed.Cconc(0, c) = sum;
    }
    SedimentBookkeeping(m);
    if (p.Hydrostatic == 2 && p.ResultInterval != 0 && multipleOf(it, p.ResultInterval)) out.WriteResultFiles(m);
    if (p.BraidedOutput > 0 && multipleOf(it, 100)) WriteBraidedThalweg(m);
    if (p.DuneSection[2] > 0 && multipleOf(it, p.DuneSection[1])) WriteDune(m);
}

}  // namespace

void checkSedimentBlockChoice(Model& m) {
    const Grid& g = m.grid;
    const int choice = m.par.OptionF188;
    if (choice == 0) return;
    bool named = false;
    const int last = lastBlock(g);
    if (choice > 0) named = choice <= last;
    if (choice == -1)
        for (int n = 1; n <= last; ++n) named = named || block(g, n).BlockNestLevel >= 1;
    if (!named) failWith(m, format("Error in F 188: no block %d to compute the sediments in\n", choice), 1);
}

bool runSedimentStep(Model& m, const SedimentSteps& s) {
    const char letter = m.par.OptionLetterF1;
    const bool timing = letter == 'P';
    const auto stamp = [&m](bool due, int index) {
        if (due) stampTimer(m, index);
    };
    s.beginStep(m);
    stamp(timing, 34);
    if (!s.flow(m)) return false;
    stamp(timing, 35);
    if (!s.suspendedSediment(m)) return false;
    stamp(timing, 38);
    s.bedBudget(m);
    stamp(timing || letter == 'D', 39);
    s.endOfStepState(m);
    s.bedChange(m);
    stamp(timing, 40);
    s.finishStep(m);
    return true;
}

bool MorphologyStep(Model& m) {
    static constexpr SedimentSteps steps{
        .beginStep = beginStep,
        .flow = flow,
        .suspendedSediment = suspendedSediment,
        .bedBudget = bedBudget,
        .endOfStepState = endOfStepState,
        .bedChange = bedChange,
        .finishStep = finishStep,
    };
    return runSedimentStep(m, steps);
}

}  // namespace vemto
