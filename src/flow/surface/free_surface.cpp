/*
 * Updates the free surface once per call of surface(), unless the F 323 or DLL route takes over
 * first. It takes the top cell of the column at (iPres, jPres) as reference, falling back to a
 * discharge group, and sets the reference level and pressure from that cell, a second cell or
 * group, or the time table. It then runs the level algorithm chosen by FreeSurfaceOption. The tail
 * fills the outflow edge and applies resets, nesting and level limits. SettleMovedLevels then
 * smooths or relaxes the points and RegenerateAfterSurfaceUpdate rebuilds the grid under the new
 * surface. A volume balance compares the column sums taken before and after.
 */
#include "runcontrol/text_file.h"
#include "flow/surface/free_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "flow/surface/pressure_clamp.h"
#include "flow/terms/face_fluxes.h"
#include "flow/surface/level_correction.h"
#include "flow/surface/surface_alternative.h"
#include "grid/surface_blocks.h"
#include "grid/blocks.h"
#include "grid/cell_index.h"
#include "grid/geometry.h"
#include "grid/grid_build.h"
#include "grid/multigrid_levels.h"
#include "grid/water_columns.h"
#include "model/model.h"
#include "runcontrol/run_log.h"
#include "runcontrol/run_state.h"
#include "runcontrol/timei.h"

namespace vemto {


namespace {

int topOfColumn(const Model& m, long i, long j) { return TopCellOf(m, bottomCell(m.grid, i, j)); }

// The cell centre plus Ckdist, used as the water level when c is a column's top cell.
double waterLevel(const Grid& g, int c) { return g.Czcenter[c] + g.Ckdist[c]; }

// A cell is a top cell when no cell lies above it (Ccellt 0 or below).
bool isTopCell(const Grid& g, int c) { return c > 0 && g.Ccellt[c] <= 0; }

// The column sum of the volume bookkeeping: the four corner levels times the column area, one
// column before each block in both directions included.
double columnSum(const Model& m) {
    const Grid& g = m.grid;
    const int K = m.par.NoGridLinesK;
    double sum = 0.0;
    forFlaggedPoints(m, g, [&](long i, long j) {
        const int c = bottomCell(g, i, j);
        // Dry points and points whose south-west neighbour point lies outside GridZ are skipped.
        if (c == 0 || !g.GridZ.contains(i - 1, j - 1, K)) return;
        // The sum holds four times the mean corner level times the bed area, e.g. all four corners
        // of a column of area 10 rising 0.1 raise it by 4.
        sum += (g.GridZ(i, j, K) + g.GridZ(i - 1, j, K) + g.GridZ(i, j - 1, K) + g.GridZ(i - 1, j - 1, K)) *
               g.Barea[g.Cbedcell[c]];
    });
    return sum;
}

}  // namespace

// The reference level of the time table at time t: the first row above t from row 1 on (the
// last row when none is), interpolated with the row before; past the last row its level, before
// the first row the first interval extrapolates. A table of one row gives that row's level.
double TimeTableLevel(const Model& m, const Array1<double>& level, double t) {
    return timeiInterpolate(m.bc, t, [&level](int r) { return level[r]; });
}

namespace {

// F 36 = 3: every grid point of the structured blocks moves by the change of the reference level.
void uniformShift(Model& m, const SurfaceReference& ref) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    const int K = p.NoGridLinesK;
    // For F 36 = 3, surface() first sets SurfRefLevel to this very point level, so dz is nonzero
    // only when the time table replaces it; a table level of 2.3 over a point level of 2.0 lifts
    // every point by 0.3.
    const double dz = m.flow.SurfRefLevel - g.GridZ(p.iPres, p.jPres, K);
    for (int b = 1; b <= lastBlock(g); ++b) {
        const BlockRecord& r = block(g, b);
        // Only base-level blocks that are not extra blocks move; starting one before the first
        // index covers their west and south edge points.
        if (r.BlockLevel != 0 || r.BlockExtra != 0) continue;
        for (long i = r.BlockIFirst - 1; i <= r.BlockILast; ++i)
            for (long j = r.BlockJFirst - 1; j <= r.BlockJLast; ++j) {
                if (!g.GridZ.contains(i, j, K + 1)) continue;
                g.GridZ(i, j, K) += dz;
                g.GridZ(i, j, K + 1) = g.GridZ(i, j, K);
            }
    }
    // Option letter E logs each shift; the file is appended to once it exists, and
    // SurfShiftLogCreated limits the header to the first write.
    if (p.OptionLetterF1 != 'E') return;
    std::FILE* log = openCaseFile(m.run.file("boogie-t").c_str(), m.flow.SurfShiftLogCreated ? "a" : "w");
    if (log == nullptr) return;
    if (!m.flow.SurfShiftLogCreated)
        std::fputs("Time     dh    Czcenter   Ckdist   iSurfLocal  iPres  jPres   zval   ZRef\n", log);
    m.flow.SurfShiftLogCreated = 1;
    const int c = ref.iSurfLocal;
    std::fprintf(log, "%lf %lf %lf %lf %d %d %d %lf %lf\n", m.run.SimTime, dz, g.Czcenter[c], g.Ckdist[c], c, p.iPres,
                 p.jPres, g.GridZ(p.iPres, p.jPres, K), m.flow.SurfRefLevel);
    std::fclose(log);
}

void writeResults(Model& m, const char* caption) {
    // Results are written only when ResultFromIter is set and the iteration count has passed it.
    if (m.par.ResultFromIter == 0 || m.par.ResultFromIter >= m.run.Iter) return;
    m.run.ResultCaption.set(caption);
    m.it.hooks.WriteResultFiles(m);
}

void clearTrend(Model& m) {
    Grid& g = m.grid;
    // The trend count always resets; the per-point sums reset only when allocated, over the
    // flagged columns.
    m.it.SurfTrendCount = 0;
    if (!g.SurfTrendN.allocated()) return;
    forFlaggedColumns(m, g, [&](long i, long j) {
        if (!g.SurfTrendN.contains(i, j)) return;
        g.SurfTrendN(i, j) = g.SurfTrendSumN(i, j) = g.SurfTrendSumN2(i, j) = 0;
        g.SurfTrendSumP(i, j) = g.SurfTrendSumNP(i, j) = 0.0;
    });
}

}  // namespace

void RegenerateGridUnderSurface(Model& m, int first, int last) {
    Grid& g = m.grid;
    FlowState& f = m.flow;
    // A steady run keeps no previous time level, but the fields must still move to the new cell
    // numbers when columns gain or lose cells: the previous-level arrays hold the fields of the
    // old grid for the transfer only and are released after it.
    const bool transferOnly = !f.CuOld.allocated();
    if (transferOnly) {
        const long hi = f.Cu.hi();
        for (Array1<double>* a : {&f.CuOld, &f.CvOld, &f.CwOld, &f.CpresOld, &f.CkOld, &f.CepsOld})
            if (!a->allocate(0, hi)) failWith(m, "Error: no memory for the flow fields of the previous grid\n", -1);
        // Without a previous level, the fields of every cell are kept, not just first..last,
        // because all of them must move to the new numbering.
        f.keepAsOld(1, g.NoCells);
    } else {
        f.keepAsOld(first, last);
    }
    // A negative Unstructure result ends the process before metric and the column rebuild run.
    if (Unstructure(m) < 0) endProcess(m, -1);
    metric(m);
    RebuildColumnsAndInterpolate(m);
    if (transferOnly)
        for (Array1<double>* a : {&f.CuOld, &f.CvOld, &f.CwOld, &f.CpresOld, &f.CkOld, &f.CepsOld}) a->release();
    // CinvAp is cleared for cells 1..NoCells of the new grid, and the face fluxes are recomputed
    // over the new surface range.
    for (int c = 1; c <= g.NoCells; ++c) m.eq.CinvAp[c] = 0.0;
    ComputeFaceFluxes(m, g.SurfRangeFirst, g.SurfRangeLast);
}

void SettleMovedLevels(Model& m) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    FlowState& f = m.flow;
    // The optional smoothing, wet-area and relaxation steps run before the regeneration, which
    // therefore sees their changes.
    if (p.SmoothOption > 0) SmoothSurfaceLevels(m);
    if (p.WetAreaOption > 0) PointLevelsFromCells(m);
    if (p.SurfRelaxOption > 0) SurfaceLevelsRelax(m);
    RegenerateAfterSurfaceUpdate(m);
    // With surface storage off, the bed-cell level changes start from zero after each update.
    if (p.SurfaceStorageOff > 0 && g.NoBedCells > 0 && f.Bsurflevel.allocated())
        for (int b = 1; b <= g.NoBedCells; ++b) f.Bsurflevel[b] = 0.0;
}

void RegenerateAfterSurfaceUpdate(Model& m) {
    FlowState& f = m.flow;
    Grid& g = m.grid;
    const Parameters& p = m.par;
    writeResults(m, "Written from surface, before grid update");
    // A transient sediment run without saved old fields and with MpiNumber 0 or below stops after
    // the first write and keeps the current grid.
    if (p.TransientSediment != 0 && p.SurfSaveOldFlag != 1 && p.MpiNumber <= 0) return;
    const int a = g.CellRangeFirst, z = g.CellRangeLast;
    // The previous level is copied into the level before it before RegenerateGridUnderSurface
    // calls keepAsOld on the same cell range.
    if (f.CuOld2.allocated() && f.CuOld.allocated())
        for (int c = a; c <= z; ++c) {
            f.CuOld2[c] = f.CuOld[c];
            f.CvOld2[c] = f.CvOld[c];
            f.CwOld2[c] = f.CwOld[c];
        }
    RegenerateGridUnderSurface(m, a, z);
    // The multigrid levels are rebuilt only when multigrid is on and the last block is not an
    // extra block.
    if (p.MultigridOn > 0 && g.NoBlocks >= 1 && g.NoBlocks < static_cast<int>(g.Blocks.size()) &&
        block(g, g.NoBlocks).BlockExtra == 0)
        BuildMultigridLevels(m);
    writeResults(m, "Written from surface, after grid update");
}

void surface(Model& m) {
    Grid& g = m.grid;
    FlowState& f = m.flow;
    Parameters& p = m.par;
    const int K = p.NoGridLinesK;

    // Entry.
    m.run.RoutineText.set(" Surface ");
    // The wet area is found before the branch, so the F 323 route also gets it.
    if (p.WetAreaOption > 0) FindWetArea(m);
    if (p.OptionF323 > 0) {
        surfaceAlternative(m);
        return;
    }
    // Slot 0 is zeroed so that a missing neighbour (index 0) reads as none and a zero cell index
    // reads pressure 0.
    g.Ccells[0] = g.Ccellw[0] = g.Ccelln[0] = g.Ccelle[0] = 0;
    f.Cpres[0] = 0.0;
    if (f.Bpressure.allocated()) f.Bpressure[0] = 0.0;
    // The column sum is taken before any level moves; the tail compares against it.
    const double V0 = p.VolumeBalanceType > 0 ? columnSum(m) : 0.0;
    if (p.NestLevelOption == 4) BlockMeanPressure(m);
    const int F = p.FreeSurfaceOption;
    const bool columnPressure = (p.SurfPressureOption == 6 || p.SurfPressureOption == 7) && f.Bpressure.allocated();
    // Depth and Froude numbers of the base-level blocks are refreshed before any algorithm reads
    // them.
    if (F == 7 || F == 8 || F == 9 || columnPressure)
        for (int b = 1; b <= lastBlock(g); ++b)
            if (block(g, b).BlockLevel == 0) ColumnHydraulics(m, block(g, b).BlockFirstBedCell, block(g, b).BlockLastBedCell);
    if (p.OptionF316 == 8) ClampPressure(m);
    if (p.SurfDllOption >= 1 && p.SurfDllOption <= 9) {
        surface2DLL(m);
        return;
    }

    // The reference cell.
    SurfaceReference ref;
    ref.iSurfLocal = topOfColumn(m, p.iPres, p.jPres);
    ref.iSurfLocal2 = p.RefCell2 != 0 ? topOfColumn(m, m.bc.iPres2, m.bc.jPres2) : 0;
    // A dry reference cell goes to DryReferenceCell unless F 36 = 3, which needs no cell, or a
    // discharge group is already set.
    if (ref.iSurfLocal == 0 && F != 3 && f.SurfaceGroup == -1) {
        DryReferenceCell(m);
        return;
    }
    // The times of the last two updates are kept, and the count grows only once a reference cell
    // or group exists.
    f.SurfTimePrev = f.SurfTimeLast;
    f.SurfTimeLast = m.run.SimTime;
    f.NoSurfaceUpdates += 1;
    if (f.SurfaceGroup == -1 && p.RefGroup > 0) FindSurfaceGroup(m, ref.iSurfLocal);
    if (ref.iSurfLocal == 0 && f.SurfaceGroup > 0) {
        const DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(f.SurfaceGroup)];
        const int entry = d.DgNoFaces / 2;  // the middle face of the 1-based list
        // The entry is checked against the stored face list; a dry top cell or an entry out of
        // range leaves the cell 0, which ends the run unless F is 3.
        if (d.DgNoFaces > 0 && entry < static_cast<int>(d.DgFaces.size())) {
            const int c = faceCell(g, d.DgFaces[static_cast<std::size_t>(entry)]);
            ref.iSurfLocal = c > 0 ? TopCellOf(m, c) : 0;
        }
        if (ref.iSurfLocal == 0 && F != 3) {
            logText(m, "Error 2 in Surface update, reference cell is dry\n");
            endProcess(m, -5);
        }
    }

    // The reference level and pressures.
    if (F == 3)
        f.SurfRefLevel = g.GridZ(p.iPres, p.jPres, K);
    else if (m.bc.NoTimei > 0 || p.RefCell2 != 0 || p.RefGroup != 0 || f.SurfRefLevel < -1e10)
        f.SurfRefLevel = waterLevel(g, ref.iSurfLocal);
    // The reference pressure is the top cell's, or with pressure option 6 or 7 the mean down the
    // whole column through Ccellb.
    ref.pRef = f.Cpres[ref.iSurfLocal];
    if (p.SurfPressureOption == 6 || p.SurfPressureOption == 7) {
        double sum = 0.0;
        int n = 0;
        for (int x = ref.iSurfLocal, guard = 0; x > 0 && x <= g.NoCells && guard < g.NoCells; x = g.Ccellb[x], ++guard) {
            sum += f.Cpres[x];
            ++n;
        }
        if (n > 0) ref.pRef = sum / n;
    }
    if (ref.iSurfLocal2 > 0) {
        ref.p2 = f.Cpres[ref.iSurfLocal2];
        ref.z2 = waterLevel(g, ref.iSurfLocal2);
    }
    if (p.RefGroup2 > 0 && p.RefGroup2 <= 9) {
        const DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(p.RefGroup2)];
        if (d.DgInflow == 1 && d.DgNoFaces > 0) {
            // The second level averages only the face cells that are top cells, giving 0 when
            // there are none, while pressure is taken from every face cell.
            double sp = 0.0, sz = 0.0;
            int tops = 0;
            const int faces = std::min<int>(d.DgNoFaces, static_cast<int>(d.DgFaces.size()));
            for (int k = 0; k < faces; ++k) {
                const int c = faceCell(g, d.DgFaces[static_cast<std::size_t>(k)]);
                sp += f.Cpres[c];
                if (isTopCell(g, c)) {
                    sz += waterLevel(g, c);
                    ++tops;
                }
            }
            ref.p2 = sp / d.DgNoFaces;
            ref.z2 = tops > 0 ? sz / tops : 0.0;
        }
    }
    // The time table overrides both reference levels set above.
    if (m.bc.NoTimei > 0) {
        f.SurfRefLevel = TimeTableLevel(m, m.bc.TimeiLevel, m.run.SimTime);
        if (ref.iSurfLocal2 > 0) ref.z2 = TimeTableLevel(m, m.bc.TimeiLevel2, m.run.SimTime);
    }
    if (p.OptionLetterF1 == 'D')
        logf(m, "In surface generation, iSurfLocal = %d, iSurfLocal2 = %d, ZRef = %lg, ZRef2 = %lg\n", ref.iSurfLocal,
             ref.iSurfLocal2, f.SurfRefLevel, ref.z2);

    // The water-level algorithm.
    switch (F) {
    case 3:
        uniformShift(m, ref);
        break;
    case 4:
    case 7:
    case 8:
    case 9:
        SurfaceLevelEquation(m, ref);
        break;
    case 5:
    case 6:
        Surface2DCoefficients(m);
        break;
    case 10:
        // F 36 = 10 lowers the reference level in proportion to the reference pressure and fixes
        // the surface cells to it.
        f.SurfRefLevel -= 1.01937e-4 * ref.pRef;
        FixSurfaceCells(m, ref.iSurfLocal, f.SurfRefLevel);
        break;
    default:
        // Every other option corrects the levels directly from the reference.
        DirectLevelCorrection(m, ref);
        break;
    }

    // The tail.
    FillOutflowEdge(m, f.SurfRefLevel);
    if (p.SurfResetOption != 0) SetSurfaceLevels(m, f.SurfRefLevel);
    if (p.NestLevelOption == 3 || p.NestLevelOption == 5) SetNestedWaterLevels(m);
    // The level range clamps every point of block 1 present in GridZ after the algorithm has run
    // and before the regeneration.
    if (p.SurfLevelRangeSet == 1 && g.NoBlocks >= 1)
        forEachGridPoint(block(g, 1), [&](long i, long j) {
            if (g.GridZ.contains(i, j, K))
                g.GridZ(i, j, K) = std::max(p.SurfLevelMin, std::min(p.SurfLevelMax, g.GridZ(i, j, K)));
        });
    SettleMovedLevels(m);
    // A quarter of the drop in the column sum, i.e. the mean corner level change times the area,
    // is negative when the surface rose; the example above gives -1.
    if (p.VolumeBalanceType > 0) f.SurfVolumeChange = 0.25 * (V0 - columnSum(m));
    m.it.SurfaceChanged = 1;
    // Pressure mode -1 clears every cell's pressure, slot 0 included; mode 2 passes the reference
    // level and pressure to SupercriticalPressureFloor.
    if (p.SurfPressureMode == -1)
        for (int c = 0; c <= g.NoCells; ++c) f.Cpres[c] = 0.0;
    else if (p.SurfPressureMode == 2)
        SupercriticalPressureFloor(m, f.SurfRefLevel, ref.pRef);
    // The trend sums restart after every surface update.
    if (p.SurfTrendOn > 0) clearTrend(m);
}

}  // namespace vemto
