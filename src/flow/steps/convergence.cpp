/*
 * Ends each inner iteration of a water-flow run. CheckConvergence takes the largest residual from
 * LargestResidual, serves any pending export, opens the log and writes the step report, then tests
 * in order for convergence, a flush, divergence and finally a continuity or debug stop.
 * IterationState carries ResMax, ResMaxPrev and FlushCount between calls, so a flush changes what
 * later calls do. Each return path closes the log that openLogOrEnd opened; a diverged run reopens
 * it in ReportDivergence and closes it again.
 */
#include "flow/steps/convergence.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "grid/cell_index.h"
#include "grid/geometry.h"
#include "grid/grid_checks.h"
#include "model/model.h"
#include "runcontrol/run_kind.h"
#include "runcontrol/run_log.h"
#include "runcontrol/wirpen.h"

namespace vemto {

namespace {

// The continuity totals and the velocities of the cell with the largest defect.
void continuityLine(Model& m) {
    const int c = m.it.MaxResCell;
    // An index that is not a cell still gets a line, with 0 written for U, V and W.
    const bool ok = isCell(m.grid, c);
    logf(m, "Cont: %14.8e, DefMax: %4.8e, U,V,W(%d): %14.8e %14.8e %14.8e\n", m.it.ContinuityDefect, m.it.MaxCellDefect,
         c, ok ? m.flow.Cu[c] : 0.0, ok ? m.flow.Cv[c] : 0.0, ok ? m.flow.Cw[c] : 0.0);
}

// The time and the discharges of the groups: groups from `listed` on only as long as they carry
// a discharge.
void dischargeLines(Model& m, int listed) {
    logf(m, "Time: %lf seconds\n", m.run.SimTime);
    for (int g = 1; g <= 9; ++g) {
        const double q = m.bc.DischargeNow[static_cast<std::size_t>(g)];
        // Groups below `listed` are always written, even at zero discharge. From `listed` on, the
        // list stops at the first group without a positive discharge, and a NaN discharge also
        // stops it. With listed = 3, groups 1 and 2 are always written and group 3 only when it
        // carries flow.
        if (g >= listed && !(q > 0.0)) break;
        logf(m, "Water discharge (l/s), group %d: %lf\n", g, q);
    }
}

}  // namespace

void ResidualLine(Model& m, int iter) {
    // The flag is never cleared here, so the header is written only on the first call that finds
    // it unset.
    if (!m.run.ResidualHeaderLogged) {
        logText(m,
                "Residual report: Iter: outer iteration, Resid: the largest normalised residuals of "
                "U V W continuity k epsilon\n");
        m.run.ResidualHeaderLogged = true;
    }
    // Entries 1 to 6 are U, V, W, continuity, k and epsilon, in the order the header names them.
    const auto& r = m.eq.MaxResidual;
    logf(m, "Iter: %d, Resid: %8.2le %8.2le %8.2le %8.2le %8.2le %8.2le\n", iter, r[1], r[2], r[3], r[4], r[5], r[6]);
}

void StatisticsLine(Model& m) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    const auto& C = m.wq.Ccomponent;
    const int first = g.CellRangeFirst, last = g.CellRangeLast;
    switch (p.StatLineOption) {
    case 1: {
        // Needs a second component and storage that reaches the last cell of the range. The line
        // is the volume-weighted total of component 1.
        if (p.NoComponents < 2 || !C.contains(1, last)) break;
        double sum = 0.0;
        for (int c = first; c <= last; ++c) sum += C(1, c) * g.Cvolume[c];
        logf(m, "Amount: %e\n", sum);
        break;
    }
    case 2: {
        if (p.NoComponents < 1 || !C.contains(0, last)) break;
        double sum = 0.0, vol = 0.0;
        for (int c = first; c <= last; ++c)
            if (g.Ccellt[c] <= 0) {
                sum += C(0, c) * g.Cvolume[c];
                vol += g.Cvolume[c];
            }
        // A range without a top cell has no average: 0 is written.
        logf(m, "Average surface conc.: %e\n", vol > 0.0 ? sum / vol : 0.0);
        break;
    }
    case 3: {
        double su = 0.0, sv = 0.0;
        int n = 0;
        for (int c = first; c <= last; ++c)
            if (g.Ccellt[c] <= 0) {
                su += m.flow.Cu[c];
                sv += m.flow.Cv[c];
                ++n;
            }
        // This is the magnitude of the mean velocity, not the mean of the magnitudes: two top
        // cells with u = 1 and u = -1 give 0.
        const double ua = n > 0 ? su / n : 0.0, va = n > 0 ? sv / n : 0.0;
        logf(m, "Average top velocity: %e\n", std::sqrt(ua * ua + va * va));
        break;
    }
    case 4: logf(m, "Number of cells: %d, surfaces: %d, points: %d\n", g.NoCells, g.NoSurfaces, g.NoPoints); break;
    default: break;
    }
}

namespace {

// The report of an outer step.
void report(Model& m, int inner) {
    const Parameters& p = m.par;
    ResidualLine(m, m.run.Iter);
    if (p.OptionLetterF1 == 'D') {
        continuityLine(m);
        if (transientRun(p) && m.bc.NoTimei > 0) dischargeLines(m, 3);
    }
    const auto& r = m.eq.MaxResidual;
    appendResidualRow(m, {r[1], r[2], r[3], r[4], r[5], r[6]});
    if (p.OptionLetterF1 == 'D') {
        logf(m, "NoCells = %d, NoSurfaces = %d, NoPoints = %d, InnerIter = %d\n", m.grid.NoCells, m.grid.NoSurfaces,
             m.grid.NoPoints, inner);
    } else if (p.OptionLetterF1 == 'P') {
        const auto& t = m.it.OmpTimer;
        // For each of the 32 timers it writes the time since timer 0 and the time since the timer
        // before.
        for (int i = 1; i <= 32; ++i)
            logf(m, "OpenMP %d = %.16g, %16lf\n", i, t[static_cast<std::size_t>(i)] - t[0],
                 t[static_cast<std::size_t>(i)] - t[static_cast<std::size_t>(i - 1)]);
    }
    StatisticsLine(m);
}

// The export that the interface asked for during the run, through the interface's
// ExportDuringRun when it gives one (a file that cannot be written is shown and the run goes on).
// A request that arrives while the export runs is kept for the next test.
void serveExportRequest(Model& m) {
    // The request is read once, and `write` captures that copy, so a later change does not alter
    // this export.
    int request = m.run.ExportRequest.load();
    const auto write = [&m, request] {
        switch (request) {
        case 1: m.it.hooks.WriteResult(m, 0); break;
        case 2: m.it.hooks.WriteTecplot2D(m, 0, 1); break;
        case 3: m.it.hooks.WriteTecplot3D(m, 0); break;
        case 4: m.it.hooks.WriteParaView3D(m, 0); break;
        case 5: m.it.hooks.WriteParaView2D(m, 0, 1); break;
        default: break;
        }
    };
    // Only requests 1 to 5 go through ExportDuringRun. Any other value calls `write` directly,
    // which then does nothing.
    if (request > 0 && request <= 5 && m.run.ExportDuringRun) m.run.ExportDuringRun(m, write);
    else write();
    // The request is reset only if it still holds the value read, so a request made during the
    // export survives for the next test.
    if (request > 0) m.run.ExportRequest.compare_exchange_strong(request, 0);
}

// The flush of a run whose residual explodes: the fields go back to the old time level and the
// settings become milder, by the number n of the flush.
void flush(Model& m, int inner) {
    Parameters& p = m.par;
    const Grid& g = m.grid;
    FlowState& f = m.flow;
    // The first flush has n = 1, and only that one calls metric.
    const int n = ++m.it.FlushCount;
    logf(m, "Solution flushed at Iter=%d, InnerIter=%d, Residual=%lf, relax = %lf\n", m.run.Iter, inner, m.it.ResMax,
         f.RelaxPres);
    if (n == 1) metric(m);
    const bool old = f.CuOld.allocated() && f.CkOld.allocated();
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
        // Multigrid above 1 also restarts the fields from rest, even when old values exist.
        if (p.MultigridOn > 1 || !old) {
            // Without the old time level (a steady run) the fields restart from rest.
            f.Cu[c] = f.Cv[c] = f.Cw[c] = f.Cpres[c] = 0.0;
            f.Ckinen[c] = f.Cepsilon[c] = 0.0001;
        } else {
            // Old velocities are clipped to ±1 horizontally and ±0.1 vertically, and the pressure
            // restarts at 0.
            f.Cu[c] = std::clamp(f.CuOld[c], -1.0, 1.0);
            f.Cv[c] = std::clamp(f.CvOld[c], -1.0, 1.0);
            f.Cw[c] = std::clamp(f.CwOld[c], -0.1, 0.1);
            f.Ckinen[c] = f.CkOld[c];
            f.Cepsilon[c] = f.CepsOld[c];
            f.Cpres[c] = 0.0;
        }
    }
    // Flushes get milder step by step. Flush 2 sets the grid options only where they are 0, and
    // flush 3 toggles the flux interpolation. Flush 4 lowers multigrid to 1 when it was above 1.
    // Flush 4 without multigrid, and every later flush, halves the relaxation factors and doubles
    // InvRelaxVel.
    if (n == 2) {
        if (p.GridArmOption == 0) p.GridArmOption = 9;
        if (p.GridArmOption2 == 0) p.GridArmOption2 = 5;
    } else if (n == 3) {
        p.FluxInterpOption = p.FluxInterpOption != 0 ? 0 : 7;
    } else if (n == 4 && p.MultigridOn > 1) {
        p.MultigridOn = 1;
    } else {
        f.RelaxPres *= 0.5;
        f.RelaxVel *= 0.5;
        f.RelaxK *= 0.5;
        f.RelaxEps *= 0.5;
        f.InvRelaxVel *= 2.0;
    }
}

}  // namespace

double LargestResidual(Model& m, int* eq) {
    double largest = 0.0;
    int at = 0;
    bool notANumber = false;
    for (int e = 1; e <= 6; ++e) {
        double& r = m.eq.MaxResidual[static_cast<std::size_t>(e)];
        // A NaN fails this comparison, so it is kept and caught by the next test.
        if (r < 1e-90) r = 0.0;
        if (std::isnan(r)) {
            notANumber = true;
        } else if (r > largest) {
            largest = r;
            at = e;
        }
    }
    if (eq) *eq = at;
    // A plain maximum drops a NaN; a residual that is not a number must stop the run.
    return notANumber ? std::nan("") : largest;
}

namespace {

// A continuity defect above 1e-6 of the norm on a fixed surface, or the debug stop of F 183 = 99:
// the run stops (true).
bool stopsOnBalanceOrDebug(Model& m) {
    const Parameters& p = m.par;
    IterationState& it = m.it;
    const double defect = it.ContinuityDefect;
    // The defect is taken relative to the continuity norm: with a norm of 1, a defect of 2e-6
    // stops the run. The test applies only without a free surface and with the check enabled.
    if (std::fabs(defect) / m.eq.ResidualNorm[4] > 1e-6 && p.FreeSurfaceOption == 0 && p.NoContinuityCheck == 0) {
        logf(m, "Error in continuity, WaterSolve. Defect = %lf l/s\n", defect);
        setStatus(m, "Error in continuity  ");
        m.run.FlowRunning = 0;
        it.FlowDiverged = 1;
        m.run.log.close();
        return true;
    }

    if (p.DumpOption == 99) {
        m.run.log.close();
        setStatus(m, "Stopped for debug info    ");
        m.run.FlowRunning = 0;
        it.FlowDiverged = 1;
        // The result files are written after the log is already closed.
        m.it.hooks.WriteResultFiles(m);
        return true;
    }

    return false;
}

// The log lines and the state of a diverged run, before its report.
void stopOnDivergence(Model& m, int inner) {
    IterationState& it = m.it;
    logf(m, "Solution diverged after %d inner and %d outer iterations\n", inner, m.run.Iter);
    logf(m, "Max residual is %le\n", it.ResMax);
    if (m.grid.UnstrucVersion < 2) {
        logText(m, "A possible reason is that an older version of the unstruc file is used\n");
        logText(m, "and the corresponding koordina file is not read or the G 1 data set is changed\n\n");
    }
    setStatus(m, "Solution diverged  ");
    it.FlowDiverged = 1;
    m.run.FlowRunning = 0;
    m.run.log.close();
}

}  // namespace

int CheckConvergence(Model& m, int inner) {
    const Parameters& p = m.par;
    IterationState& it = m.it;

    // The previous maximum is kept so that the flush test can tell whether the residual is still
    // growing.
    it.ResMaxPrev = it.ResMax;
    int eqMax = 0;
    it.ResMax = LargestResidual(m, &eqMax);
    it.ResMaxEq = eqMax;
    const bool notANumber = std::isnan(it.ResMax);

    serveExportRequest(m);
    openLogOrEnd(m);

    const bool transient = transientRun(p);
    // QuietIter suppresses the report. Otherwise it is written on the last inner iteration, or
    // when a transient run on the main MPI rank goes below its convergence limit.
    if (it.QuietIter == 0 &&
        (inner == p.InnerIterMax || (transient && it.ResMax < p.ConvergenceLimit && p.MpiNumber == 0)))
        report(m, inner);

    setStatus(m, format("%d ResMax: %8.2e for eq: %d", m.run.Iter, it.ResMax, eqMax));

    // A time step of exactly 1e-8 has no transient term either: it counts as steady.
    if (it.ResMax < 0.001 && (!transient || p.OptionF221 == 1) && p.MpiNumber == 0) {
        logText(m, "Solution converged\n");
        setStatus(m, "Solution converged  ");
        m.run.log.close();
        m.run.FlowRunning = 0;
        m.run.ResultCaption.set("Written from watersolver due to convergence");
        m.it.hooks.WriteResultFiles(m);
        return 1;
    }

    bool flushed = false;
    // A flush needs a residual above 5e8 that grew since the last test, with flushes still left in
    // the budget.
    if (p.MaxFlushes > 0 && it.ResMax > 5e8 && it.ResMax > it.ResMaxPrev && it.FlushCount < p.MaxFlushes) {
        flush(m, inner);
        flushed = true;
    }

    // A NaN never passes the flush test, so it always ends the run here. A finite residual counts
    // as divergence only once every flush has been used.
    if (!flushed && (notANumber || (it.ResMax > p.DivergenceLimit && it.FlushCount >= p.MaxFlushes))) {
        stopOnDivergence(m, inner);
        ReportDivergence(m);
        return 1;
    }

    // This test is also reached after a flush in the same call.
    if (stopsOnBalanceOrDebug(m)) return 1;

    m.run.log.close();
    return 0;
}

void ReportDivergence(Model& m) {
    Parameters& p = m.par;
    Grid& g = m.grid;
    const int c = m.it.MaxResCell;

    openLogOrEnd(m);
    ResidualLine(m, m.run.Iter);
    continuityLine(m);
    // The bed cell's i, j are written only when the bed arrays exist and hold its index.
    if (isCell(m.grid, c)) {
        if (g.Cbedcell.allocated() && g.Bi.allocated() && g.Bj.allocated()) {
            const int b = g.Cbedcell[c];
            if (g.Bi.contains(b) && g.Bj.contains(b)) logf(m, "Largest residual is in cell i=%d, j=%d\n", g.Bi[b], g.Bj[b]);
        }
    }
    logText(m, "Please look at the ParaView2.vtk file to find out where the problem is\n\n");
    if (transientRun(p)) dischargeLines(m, 1);
    if (isCell(m.grid, c)) {
        // Ckdist, Cidist and Cjdist are doubled for the printed cell height and distances.
        logf(m, "Debugging information: Cell height: %lf meters\n", 2.0 * g.Ckdist[c]);
        logf(m, "Horizontal cell distances: %lf %lf meters\n", 2.0 * g.Cidist[c], 2.0 * g.Cjdist[c]);
        logf(m, "Roughness %lf meters, Neighbour cells (wsentb): %d %d %d %d %d %d\n", g.Croughness[c], g.Ccellw[c],
             g.Ccells[c], g.Ccelle[c], g.Ccelln[c], g.Ccellt[c], g.Ccellb[c]);
        logf(m, "Neighbour areas (wsen): %lf %lf %lf %lf\n", g.Farea[g.Csurfw[c]], g.Farea[g.Csurfs[c]],
             g.Farea[g.Csurfe[c]], g.Farea[g.Csurfn[c]]);
        const int b = g.Csurfb[c];
        logf(m, "Bed surface vector components: %lf %lf %lf\n", g.FbedVecX[b], g.FbedVecY[b], g.FdistZ[b]);
        logf(m, "Bed area components: %lf %lf %lf\n", g.FareaX[b], g.FareaY[b], g.FareaZ[b]);
    }
    m.run.log.close();

    if (p.DebugFileLevel > 0) {
        // Any positive debug level is raised to 2 before the grid and results are written.
        p.DebugFileLevel = 2;
        m.it.hooks.WriteUnstruc(m);
        m.it.hooks.WriteResultFiles(m);
    }
    // With no plan variables set, nine default letters are appended with the first field 0.
    if (p.NoPlanVariables == 0) {
        for (char letter : {'y', 'v', 'm', 'p', 's', 'u', 'w', 'i', 'z'})
            p.PlanVariables[static_cast<std::size_t>(p.NoPlanVariables++)] = PlanVariable{0, 0, letter};
    }
    // R and K, with the first field 1, are added only while the list stays below 295 entries.
    if (p.CellResidualFlag == 1 && p.NoPlanVariables < 295) {
        for (char letter : {'R', 'K'})
            p.PlanVariables[static_cast<std::size_t>(p.NoPlanVariables++)] = PlanVariable{1, 0, letter};
    }
    // Code 91 is set before the final result write, and the grid links are checked last.
    p.ResultFileCode = 91;
    m.it.hooks.WriteResultFiles(m);
    CheckGridLinks(m);
}

}  // namespace vemto
