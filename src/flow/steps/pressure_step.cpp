#include "flow/steps/pressure_step.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "flow/equation_dumps.h"
#include "flow/terms/face_fluxes.h"
#include "flow/steps/froude_limit.h"
#include "flow/steps/pressure_coefficients.h"
#include "flow/steps/pressure_limits.h"
#include "flow/steps/section_fluxes.h"
#include "flow/steps/stage_schedule.h"
#include "flow/steps/step_partitions.h"
#include "flow/steps/simple_corrections.h"
#include "flow/terms/nested_source.h"
#include "solvers/partitions.h"
#include "flow/surface/free_surface.h"
#include "flow/steps/vertical_fluxes.h"
#include "grid/blocks.h"
#include "model/model.h"
#include "runcontrol/run_kind.h"
#include "runcontrol/run_log.h"
#include "solvers/line_corrections.h"
#include "solvers/multigrid.h"
#include "solvers/residuals.h"
#include "solvers/solver.h"
#include "solvers/surface_boundary.h"

namespace vemto {

namespace {

// Partitions of a region: 1 (serial) without threads or when the region's G 50 element is set.
int regionParts(const Model& m, int element) {
    const int n = m.par.NoThreads;
    return n <= 0 || m.par.OmpRegionSwitch[static_cast<std::size_t>(element)] == 1 ? 1 : n;
}

bool surfaceBoundaryOption(const Model& m) { return m.par.FreeSurfaceOption >= 13 && m.par.FreeSurfaceOption <= 19; }

// The last block record, when it is the special (groundwater or slide) block that reaches into
// the current cell range.
const BlockRecord* specialBlockInRange(const Model& m) {
    const Grid& g = m.grid;
    if (g.NoBlocks < 1) return nullptr;
    const BlockRecord& b = block(g, g.NoBlocks);
    return b.BlockSpecial > 0 && g.CellRangeLast > b.BlockFirstCell ? &b : nullptr;
}

// Periodic actions: n is a multiple of p when the remainder is below 0.001; p = 0 never matches.
// The surface hooks of the default driver allow a call on the last inner iteration while the
// residual of the previous one is below 1e6.
bool surfaceHookDue(const Model& m, int inner) {
    return m.it.PrevInnerResidual < 1e6 && m.par.FreeSurfaceK2 == 1 && inner == m.par.InnerIterMax;
}

// Per cell: Cap = the neighbour sum with the floor 1e-10, the F 373 = 1 raise of the horizontal
// coefficients when the form raises them and the additions of F 316.
void neighbourSums(Model& m, int first, int last, const PressureForm& form) {
    EquationSystem& e = m.eq;
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const double add = p.OptionF316 == 4 ? 1e-6 : p.OptionF316 == 5 ? 0.001 : p.OptionF316 == 6 ? 1.0 : 0.0;
    const bool raise = form.raiseHorizontalCoefficients && p.PressureOptionF373 == 1;
    auto sum = [&e](int c) { return e.Can[c] + e.Cas[c] + e.Cae[c] + e.Caw[c] + e.Cat[c] + e.Cab[c]; };
    for (int c = first; c <= last; ++c) {
        e.Cap[c] = std::max(sum(c), 1e-10);
        if (raise) {
            const double f = 0.05 * e.Cap[c];
            if (g.Ccellw[c] > 0) e.Caw[c] = std::max(e.Caw[c], f);
            if (g.Ccells[c] > 0) e.Cas[c] = std::max(e.Cas[c], f);
            if (g.Ccelle[c] > 0) e.Cae[c] = std::max(e.Cae[c], f);
            if (g.Ccelln[c] > 0) e.Can[c] = std::max(e.Can[c], f);
            e.Cap[c] = std::max(sum(c), 1e-10);
        }
        e.Cap[c] += add;
    }
}

// F 184 = 4: cells at a plan corner take at least a tenth of their neighbours' Cap, in cell order.
void cornerFloor(Model& m) {
    const Grid& g = m.grid;
    double* ap = m.eq.Cap.data();
    auto tenth = [ap](int n) { return n > 0 ? 0.1 * ap[n] : 0.0; };
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
        if (g.Ccellt[c] > 0 || g.Ccellb[c] > 0) continue;
        const int e = g.Ccelle[c], w = g.Ccellw[c], n = g.Ccelln[c], s = g.Ccells[c];
        if (e <= 0) {
            if (s <= 0) ap[c] = std::max({ap[c], tenth(n), tenth(w)});
            if (n <= 0) ap[c] = std::max({ap[c], tenth(w), tenth(s)});
        }
        if (w <= 0) {
            if (s <= 0) ap[c] = std::max({ap[c], tenth(e), tenth(n)});
            if (n <= 0) ap[c] = std::max({ap[c], tenth(e), tenth(s)});
        }
    }
}

// F 296 with F 36 > 0: the storage of the free surface in the pressure-correction equation.
void surfaceStorage(Model& m) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    EquationSystem& e = m.eq;
    const int first = g.CellRangeFirst, last = g.CellRangeLast;
    switch (p.SurfaceSourceOption) {
        case 1:
            for (int c = first; c <= last; ++c) e.Csource[c] *= 0.5;
            break;
        case 2:
        case 3: {
            if (p.FreeSurfaceOption < 2 || !g.Bdepth.allocated()) break;
            const double k = p.SurfaceSourceOption == 3 ? double(p.InnerIterMax) * p.SurfUpdatePeriod : 1.0;
            double w = 0.0;
            for (int c = first; c <= last; ++c) {
                if (g.Ccellb[c] <= 0)
                    w = k * 2.0 * g.FareaZ[g.Csurfb[c]] / (9810.0 * p.TimeStep * g.Bdepth[g.Cbedcell[c]]);
                e.Cap[c] += w * g.Ckdist[c];
            }
            break;
        }
        case 4:
            for (int c = first; c <= last; ++c)
                if (g.Ccellt[c] <= 0) e.Cap[c] += 9810.0 * g.FareaZ[g.Csurfb[c]] / p.EqRelax[4];
            break;
        default: break;
    }
}

// F 104: a cell alone in its layer with at most one horizontal neighbour gets F 104 x volume.
void isolatedCells(Model& m) {
    const Grid& g = m.grid;
    const double k = m.par.IsolatedCellAp;
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
        if (g.Ccellt[c] > 0 || g.Ccellb[c] > 0) continue;
        const int n = (g.Ccelle[c] > 0) + (g.Ccellw[c] > 0) + (g.Ccelln[c] > 0) + (g.Ccells[c] > 0);
        if (n <= 1) m.eq.Cap[c] += k * g.Cvolume[c];
    }
}

// The corrections of equation 4 by its K 5 code: due in every inner iteration (code base), in
// the first (base + 1) or in the first of the run (base + 2).
bool correctionDue(const Model& m, int inner, int base) {
    const int code = m.par.EqBlockCorr[4];
    return code == base || (code == base + 1 && inner == 1) || (code == base + 2 && inner == 1 && m.run.Iter == 1);
}

bool multigridDue(const Model& m, int inner) { return m.par.MultigridOn > 0 && correctionDue(m, inner, 10); }

// The central coefficient, the residual and p' = 0: the neighbour sums, the floors and storage
// terms on this thread where the options ask for them, the residual, then p' = 0 (the residual
// of other partitions reads p') beside the multigrid's column sums when the multigrid comes next
// (they read the cells' finished equations and write only the column cells).
void appendCentralCoefficient(Model& m, StageList& s, const PressureForm& form, bool columnSums) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const int parts = regionParts(m, 7);
    s.push_back(rangeStage("neighbour sums", StageRange::Cells, parts, true, true,
                           [&m, &form](int a, int b) { neighbourSums(m, a, b, form); }));
    s.push_back(onceStage("corner floor", form.cornerFloors && p.PcoeffAverage == 4, [&m] { cornerFloor(m); }));
    s.push_back(onceStage("surface boundary", surfaceBoundaryOption(m),
                          [&m, &g] { SurfaceBoundaryCoefficients(m, g.CellRangeFirst, g.CellRangeLast); }));
    const BlockRecord* special = form.specialBlockSurface && m.run.SlideRunFlag == 1 ? specialBlockInRange(m) : nullptr;
    s.push_back(onceStage("special block surface", special != nullptr,
                          [&m, special] { SurfaceBoundaryCoefficients(m, special->BlockFirstCell, special->BlockLastCell); }));
    s.push_back(onceStage("surface storage", p.FreeSurfaceOption > 0, [&m] { surfaceStorage(m); }));
    s.push_back(onceStage("isolated cells", p.IsolatedCellAp > 0, [&m] { isolatedCells(m); }));
    appendResidualStages(m, s, parts);
    // On partitions the sum of the residual's parts waits for the stages that share its region.
    StageList sum = stageList();
    if (parts > 1) {
        sum.push_back(std::move(s.back()));
        s.pop_back();
    }
    Stage zero = rangeStage("p' = 0", StageRange::Cells, parts, true, true, [&m](int a, int b) {
        double* pc = m.eq.Cf.cells();
        for (int c = a; c <= b; ++c) pc[c] = 0.0;
    });
    zero.meetBefore = true;
    s.push_back(std::move(zero));
    Stage sums = rangeStage("multigrid column sums", StageRange::Cells, parts, true, columnSums, [](int, int) {});
    sums.kernel = [&m, parts](int q, int, int) { PressureColumnSums(m, q, parts); };
    s.push_back(std::move(sums));
    for (Stage& x : sum) s.push_back(std::move(x));
}

// Multigrid and block corrections by the K 5 code of equation 4, then the point solver
// unless F 258 is set. With columnSumsDone the multigrid's column sums are already formed (by
// centralCoefficient).
void solvePressureCorrection(Model& m, int inner, bool columnSumsDone) {
    if (multigridDue(m, inner)) {
        if (columnSumsDone)
            AlgMGSolveAfterColumnSums(m);
        else
            AlgMGSolve(m);
    }
    if (correctionDue(m, inner, 1)) BlockCorrection(m);
    if (m.par.CorrectionRelax == 0) solver(m);
}

// F 235 = 6: p' of the degenerate cells smoothed towards their horizontal neighbours.
void smoothDegenerate(Model& m) {
    const Grid& g = m.grid;
    double* pc = m.eq.Cf.cells();
    pc[0] = 0.0;
    auto at = [pc](int n) { return n > 0 ? pc[n] : 0.0; };
    for (int c = 1; c <= g.NoCells; ++c)
        if (g.Ctrekant[c] != 0)
            pc[c] = 0.75 * pc[c] + 0.125 * (at(g.Ccells[c]) + at(g.Ccelln[c]) + at(g.Ccelle[c]) + at(g.Ccellw[c]));
}

// The pressure of a top cell on the line through the centre of the cell below and zero
// at the water surface.
void topPressures(Model& m, int first, int last) {
    const Grid& g = m.grid;
    double* P = m.flow.Cpres.data();
    for (int c = first; c <= last; ++c) {
        const int b = g.Ccellb[c];
        if (g.Ccellt[c] > 0 || b <= 0) continue;
        P[c] = P[b] * g.Ckdist[c] / (2.0 * g.Ckdist[c] + g.Ckdist[b]);
    }
}

void writeResults(Model& m, const char* caption, int inner) {
    const int from = m.par.ResultFromIter;
    if (from == 0 || !(from < m.run.Iter)) return;
    m.run.ResultCaption.set(format(caption, inner));
    m.it.hooks.WriteResultFiles(m);
}

}  // namespace

void BlendNestedPartners(Model& m) {
    const Grid& g = m.grid;
    FlowState& f = m.flow;
    const double w = m.par.NestWeight;
    if (!g.CnestPartner.allocated()) return;
    for (int c = 1; c <= g.NoCells; ++c) {
        const int q = g.CnestPartner[c];
        if (q == 0) continue;
        f.Cu[c] = w * f.Cu[q] + (1.0 - w) * f.Cu[c];
        f.Cv[c] = w * f.Cv[q] + (1.0 - w) * f.Cv[c];
        f.Cw[c] = w * f.Cw[q] + (1.0 - w) * f.Cw[c];
    }
}

namespace {

// The sum of Csource over the current cell range in cell order, its largest magnitude and the
// first cell that has it (1 when all are 0).
struct ContinuitySums {
    double sum = 0.0, largest = 0.0;
    int cell = 1;
};

ContinuitySums continuitySums(const Model& m) {
    const Grid& g = m.grid;
    ContinuitySums r;
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
        const double s = m.eq.Csource[c];
        r.sum += s;
        if (std::fabs(s) > r.largest) {
            r.largest = std::fabs(s);
            r.cell = c;
        }
    }
    return r;
}

void setContinuityTotals(Model& m, const ContinuitySums& r) {
    m.it.ContinuityDefect = 0.0 + r.sum;
    m.it.MaxCellDefect = r.largest;
    m.it.MaxResCell = r.cell;
}

}  // namespace

void ContinuityTotals(Model& m) { setContinuityTotals(m, continuitySums(m)); }

namespace {

// After the solve: the smoothing of degenerate cells, the dumps, the level of p', the Froude
// limit, the results before the corrections and the pause point.
void levelAndPause(Model& m, int inner, const PressureForm& form) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    if (form.smoothDegenerateCells && p.OptionF235 == 6) smoothDegenerate(m);

    if (m.run.Iter == p.BugtrapIter + 1 && p.BugtrapCell != 0 && inner < 3) BugtrapDump(m, inner);
    if (p.DumpOption >= 1 && p.DumpOption <= 99) DebugDumpCells(m);

    // The level of p' is free: it is shifted so that cell NoCells holds -0.001.
    if (p.SlopeForceOption == 0 && p.DumpOption == 0 && g.NoCells >= 1) {
        double* pc = m.eq.Cf.cells();
        const double shift = 0.001 + pc[g.NoCells];
        for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) pc[c] -= shift;
    }

    if (p.FroudeLimitOn == 1) FroudeLimit(m);
    writeResults(m, "Before SIMPLE-corrections %d", inner);

    pausePoint(m, 3, "PauseFlag = 3");
    int request = 100;
    if (!m.run.PauseFlag.compare_exchange_strong(request, 3) && request == 101)
        m.run.PauseFlag.compare_exchange_strong(request, 1);
    stampTimer(m, 15);

}

// The SIMPLE corrections and what follows them, with the continuity totals at the end.
void correctionsAndTotals(Model& m, int inner, const PressureForm& form) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const int parts = regionParts(m, 4);
    const bool slideRun = form.freezeBySlideRunFlag ? m.run.SlideRunFlag > 0 : p.SlideSwitch > 0;
    // The continuity totals read only Csource, which nothing from here to their place at the end
    // changes unless the vertical fluxes from continuity, the slide freeze or a result file comes
    // between: then they are summed on one thread beside the partitioned corrections, and set at
    // their place.
    const bool resultsAfterCorrections = p.ResultFromIter != 0 && p.ResultFromIter < m.run.Iter;
    const bool totalsBeside = p.VerticalFromContinuity <= 0 && !(slideRun && p.SlideFreeze > 0) && !resultsAfterCorrections;
    ContinuitySums totals;
    bool totalsDone = false;
    if (parts == 1)
        SimpleCorrections(m, inner, g.SurfRangeFirst, g.SurfRangeLast, g.CellRangeFirst, g.CellRangeLast);
    else if (totalsBeside)
        totalsDone = SimpleCorrectionsPartitioned(m, inner, parts, [&m, &totals] { totals = continuitySums(m); });
    else
        SimpleCorrectionsPartitioned(m, inner, parts);
    LimitPressureFluxes(m);

    pausePoint(m, 4, "PauseFlag = 4");
    stampTimer(m, 16);
    writeResults(m, "After SIMPLE-corrections %d", inner);

    if (p.VerticalFromContinuity > 0) VerticalFluxesFromContinuity(m);
    if (surfaceBoundaryOption(m)) {
        topPressures(m, g.CellRangeFirst, g.CellRangeLast);
        if (form.specialBlockSurface && specialBlockInRange(m)) topPressures(m, g.GwFirstCell, g.GwLastCell);
    }
    if (slideRun && p.SlideFreeze > 0) m.it.hooks.FreezeSlide(m);
    if (g.NoNestItems > 0 && p.NestWeight > 1e-8) BlendNestedPartners(m);

    if (totalsDone)
        setContinuityTotals(m, totals);
    else
        ContinuityTotals(m);
}

// The pressure-correction equation from the face fluxes: the coefficients and sources (from the
// 1 / Cap kept before the relaxation when the form swaps it in), the surface-column coefficients
// of F 36 = 50, the F 235 = 7 halving and the nested source.
void appendPressureEquation(Model& m, StageList& s, const PressureForm& form, int inner) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const bool swap = form.invApBeforeRelaxation && p.MomentumPath == 1;
    s.push_back(onceStage("1 / Cap swapped in", swap, [&m] { std::swap(m.eq.CinvAp, m.eq.CinvApSwap); }));
    s.push_back(onceStage("surface-column coefficients",
                          form.surfaceColumnCoefficients && p.FreeSurfaceOption == 50 && surfaceHookDue(m, inner), [&m] {
                              pressure_fluxes(m);
                              SurfaceColumnCoefficients(m);
                          }));
    appendPressureCoefficientStages(m, s);
    s.push_back(onceStage("degenerate cells' source halved", p.OptionF235 == 7, [&m, &g] {
        for (int c = 1; c <= g.NoCells; ++c)
            if (g.Ctrekant[c] != 0) m.eq.Csource[c] *= 0.5;
    }));
    s.push_back(onceStage("1 / Cap swapped back", swap, [&m] { std::swap(m.eq.CinvAp, m.eq.CinvApSwap); }));
    s.push_back(stampStage(m, 11));
    s.push_back(onceStage("nested source", g.NoNestItems > 0, [&m] { ComputeNestedSource(m); }));
    s.push_back(stampStage(m, 12));
}

}  // namespace

void SimplePressure(Model& m, int inner, const StepForm& steps) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const PressureForm& form = steps.pressure;
    m.it.LeftForSurface = 0;

    m.eq.iEquation = 4;

    StageList s = stageList();
    s.push_back(rangeStage("face fluxes", StageRange::Surfaces, regionParts(m, 3), true, true,
                           [&m](int a, int b) { FaceFluxLoop(m, a, b); }));
    s.push_back(onceStage("face fluxes, final steps", !FaceFluxFinalStepsIdle(m),
                          [&m, &g] { FaceFluxFinalSteps(m, g.SurfRangeFirst, g.SurfRangeLast); }));
    s.push_back(stampStage(m, 10));
    const bool limit = form.limitSectionFluxes && p.FluxLimiterOption > 0;
    s.push_back(onceStage("section fluxes", limit,
                          [&m, &g] { LimitSectionFluxes(m, g.Blocks[1].BlockIFirst, g.Blocks[1].BlockILast); }));
    if (limit) s.push_back(stampStage(m, 10));
    // F 36 = 6 moves the surface here in both drivers; the driver then returns at once.
    if (p.FreeSurfaceOption == 6 && surfaceHookDue(m, inner) &&
        (p.TransientSediment == 0 || multipleOf(m.run.Iter, p.SurfUpdatePeriod)) && m.run.Iter != 0) {
        runStages(m, s);
        surface(m);
        m.it.LeftForSurface = 1;
        return;
    }
    appendPressureEquation(m, s, form, inner);
    const bool columnSums = p.NoThreads > 1 && regionParts(m, 7) > 1 && multigridDue(m, inner) &&
                            p.OmpRegionSwitch[8] != 1 && ColumnLevelRecord(m) != 0;
    appendCentralCoefficient(m, s, form, columnSums);
    runStages(m, s);
    const bool columnSumsDone = columnSums;

    stampTimer(m, 13);
    solvePressureCorrection(m, inner, columnSumsDone);
    stampTimer(m, 14);

    levelAndPause(m, inner, form);
    correctionsAndTotals(m, inner, form);
}

}  // namespace vemto
