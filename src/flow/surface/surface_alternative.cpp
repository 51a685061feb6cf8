#include "runcontrol/text_file.h"
#include "flow/surface/surface_alternative.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "flow/surface/pressure_clamp.h"
#include "flow/surface/alternative_equations.h"
#include "flow/surface/free_surface.h"
#include "flow/surface/level_correction.h"
#include "flow/surface/level_updates.h"
#include "flow/surface/stage_sections.h"
#include "flow/surface/surface_coefficients.h"
#include "grid/multigrid_levels.h"
#include "grid/surface_columns.h"
#include "model/model.h"
#include "runcontrol/run_log.h"
#include "runcontrol/run_state.h"
#include "solvers/line_corrections.h"
#include "solvers/surface_solver.h"
#include "solvers/surface_value_checks.h"

namespace vemto {

namespace {

using columns::block;
using columns::bottomCell;
using columns::faceCell;
using columns::faceCount;
using columns::flagged;
using columns::lastBlock;
using columns::topLevel;

constexpr double kFixed = 1e20;               // central coefficient that fixes a value
constexpr double kPressureHead = 1.01937e-4;  // m per Pa

int topOfColumn(const Model& m, long i, long j) { return TopCellOf(m, bottomCell(m.grid, i, j)); }

bool isTopCell(const Grid& g, int c) { return c > 0 && g.Ccellt[c] <= 0; }

const DischargeGroup* group(const Model& m, int grp) {
    if (grp <= 0 || grp > 9 || static_cast<std::size_t>(grp) >= m.bc.DischargeGroups.size()) return nullptr;
    return &m.bc.DischargeGroups[static_cast<std::size_t>(grp)];
}

// RefGroup2 as second reference: the mean pressure of its face cells and the mean level of those
// that are top cells. Without a top cell among them ZRef2 keeps its value.
void secondReferenceGroup(Model& m) {
    const Grid& g = m.grid;
    FlowState& f = m.flow;
    const DischargeGroup* d = group(m, m.par.RefGroup2);
    if (d == nullptr || d->DgInflow != 1 || d->DgNoFaces <= 0) return;
    double sp = 0.0, sz = 0.0;
    int tops = 0;
    for (int k = 0; k < faceCount(*d); ++k) {
        const int c = faceCell(g, faceAt(*d, k));
        sp += f.Cpres[c];
        if (isTopCell(g, c)) {
            sz += topLevel(g, c);
            ++tops;
        }
    }
    f.RefPressure2 = sp / d->DgNoFaces;
    if (tops > 0) f.ZRef2 = sz / tops;
}

// F 36 = 3: the levels of the structured blocks shifted by the change of the reference level (or
// set to it with F 236), with a row of "boogie-t" when the F 1 letter is 'E'.
void uniformShift(Model& m, int r) {
    Grid& g = m.grid;
    FlowState& f = m.flow;
    const Parameters& p = m.par;
    const int K = p.NoGridLinesK;
    if (!g.GridZ.contains(p.iPres, p.jPres, K)) return;
    const double dh = f.ZRef - g.GridZ(p.iPres, p.jPres, K);
    for (int b = 1; b <= lastBlock(g); ++b) {
        const BlockRecord& rec = block(g, b);
        if (rec.BlockLevel != 0 || rec.BlockExtra != 0 || rec.BlockSpecial != 0) continue;
        for (long i = rec.BlockIFirst - 1; i <= rec.BlockILast; ++i)
            for (long j = rec.BlockJFirst - 1; j <= rec.BlockJLast; ++j) {
                if (!g.GridZ.contains(i, j, K + 1)) continue;
                double& z = g.GridZ(i, j, K);
                z = p.SlideSwitch == 0 ? z + dh : f.ZRef;
                g.GridZ(i, j, K + 1) = z;
            }
    }
    if (p.OptionLetterF1 != 'E') return;
    // The first row of the process empties the file and writes the header; a file that cannot be
    // opened loses the row, and the next row tries to create it again.
    const bool created = f.SurfAltLogCreated != 0;
    std::FILE* log = openCaseFile(m.run.file("boogie-t").c_str(), created ? "a" : "w");
    if (log == nullptr) return;
    if (!created) std::fputs("Time     dh    Czcenter   Ckdist   iSurfLocal  iPres  jPres   zval   ZRef\n", log);
    f.SurfAltLogCreated = 1;
    std::fprintf(log, "%lf %lf %lf %lf %d %d %d %lf %lf\n", m.run.SimTime, dh, g.Czcenter[r], g.Ckdist[r], r, p.iPres,
                 p.jPres, g.GridZ(p.iPres, p.jPres, K), f.ZRef);
    std::fclose(log);
}

// The solve of a level equation by selector, the warnings of the F 1 letter, and Cf[0] cleared.
void solveLevels(Model& m, int selector, int location, bool warnOnD) {
    SolveSurfaceEquation(m, selector);
    const char letter = m.par.OptionLetterF1;
    if (letter == 'E' || (warnOnD && letter == 'D')) WarnSurfaceValues(m, location);
    m.eq.Cf[0] = 0.0;
}

void clearSolution(Model& m) {
    for (int c = m.grid.CellRangeFirst; c <= m.grid.CellRangeLast; ++c) m.eq.Cf[c] = 0.0;
}

// F 36 = 7: the limited nine-point equation, fixed at the references and the nested-grid links.
void limitLevels(Model& m) {
    Grid& g = m.grid;
    EquationSystem& e = m.eq;
    const Parameters& p = m.par;
    SurfaceLimitLevels(m);
    FixReferenceValue(m);
    // The cells linked to a nested grid are held at the value Cf holds at the link before the
    // solution is cleared.
    if (g.NoNestItems > 1 && p.BlockCoupling == 4 && g.CnestLink.allocated())
        for (int c = 1; c <= g.NoCells; ++c)
            if (const int link = g.CnestLink[c]; link > 0 && link <= g.NoCells) {
                e.Cap[c] = kFixed;
                e.Csource[c] = e.Cf[link] * kFixed;
            }
    clearSolution(m);
    solveLevels(m, p.CriticalLevelFlag != 0 ? 83 : 8, 7, false);
    if (p.SurfUpdateAltFlag != 0)
        SurfaceLevelsByOption(m);
    else
        surfaceUpdate(m);
    if (p.SurfBlockOption != 0) SurfaceBlockUpdate(m);
    if (p.SurfaceStorageOff == 3 || p.SurfaceStorageOff == 4) SurfaceCopyLevels(m);
}

// F 36 = 9: the level equation with Strickler conveyances, started from the present levels.
void conveyanceLevels(Model& m) {
    const Parameters& p = m.par;
    SurfaceEquationCoefficients(m);
    if (p.OptionF322b == 1) SurfaceColumnSums(m);
    FixReferenceValue(m);
    if (p.NoStageSections > 0) StageDischargeLevels(m);
    if (p.SurfMultigridOption == 2) BlockCorrectionSections(m);
    solveLevels(m, p.CriticalLevelFlag != 0 ? 43 : 4, 1, true);
    surfaceUpdate(m);
}

// F 128 = 2 on one face side of the column with top cell c towards the column with top cell other:
// the face height, area and discharge; when supercritical, the pressure floor of the upstream
// column. The height of each side surface is measured along its own vertical edges, in the corner
// layout of an east face or of a north face: the east face's sum taken over a north face gives its
// tilt, 0 on a level bed, and every north face would count as supercritical.
void supercriticalFace(Model& m, int c, int other, const Array1<int>& sideSurface, bool east, double bed, double zRef,
                       double pRef) {
    Grid& g = m.grid;
    FlowState& f = m.flow;
    double h = 0.0, A = 0.0, Q = 0.0;
    for (int x = c, guard = 0; x > 0 && x <= g.NoCells && guard < g.NoCells; x = g.Ccellb[x], ++guard) {
        const int s = sideSurface[x];
        if (s <= 0 || s > g.NoSurfaces) continue;
        h += sideSurfaceHeight(g, s, east);
        A += g.Farea[s];
        Q += f.Fflux[s];
    }
    const double U = 0.001 * Q / (A + 1e-20);
    const double Fr = std::fabs(U) / std::sqrt(9.81 * h + 1e-20);
    if (!(Fr > 1.0) || U == 0.0) return;
    const int t = U > 0.0 ? c : other;
    const double pmin =
        9810.0 * (bed - zRef - (f.Cu[t] * f.Cu[t] + f.Cv[t] * f.Cv[t]) / 19.62 + 1.5 * U * U / 9.81) + pRef;
    for (int x = t, guard = 0; x > 0 && x <= g.NoCells && guard < g.NoCells; x = g.Ccellb[x], ++guard)
        f.Cpres[x] = std::max(f.Cpres[x], pmin);
}

}  // namespace

double ReferenceTableLevel(const Model& m, const Array1<double>& level, double t) {
    // Before the first row the first row's level holds: the first interval is not extrapolated.
    if (m.bc.NoTimei < 1 || t < m.bc.TimeiTime[0]) return level[0];
    return TimeTableLevel(m, level, t);
}

void DryReferenceCell(Model& m) {
    const Parameters& p = m.par;
    logf(m,
         "Error 1 in Surface update, reference cell %d %d is dry\n"
         "This may be due to drying up of the reference cell area\n"
         "If the 2D index does not fit, the problem may be due to that\n"
         "the choise of the number of the G 6 data set was done when F 112 1\n"
         "was used in the control file\n\n",
         p.iPres, p.jPres);
    m.run.RoutineText.set(format("Error, reference cell %d %d is dry      ", p.iPres, p.jPres));
    if (!m.run.interactive) {
        setStatus(m, format("Error, reference cell %d %d is dry", p.iPres, p.jPres));
        endProcess(m, -5);
    }
    m.run.PauseFlag = 11;
    pausePoint(m, 11, "PauseFlag = 11");
}

void FindSurfaceGroup(Model& m, int t) {
    for (int grp = 1; grp <= 9; ++grp) {
        const DischargeGroup* d = group(m, grp);
        if (d == nullptr || d->DgNoFaces <= 0 || d->DgInflow != 0) continue;
        for (int k = 0; k < faceCount(*d); ++k)
            if (faceCell(m.grid, faceAt(*d, k)) == t) m.flow.SurfaceGroup = grp;
    }
}

bool CheckReferenceCell(Model& m) {
    const Grid& g = m.grid;
    FlowState& f = m.flow;
    const Parameters& p = m.par;
    const int F = p.FreeSurfaceOption;
    const int K = p.NoGridLinesK;

    f.ZRef2 = 0.0;
    int t = topOfColumn(m, p.iPres, p.jPres);
    const int t2 = p.RefCell2 != 0 ? topOfColumn(m, m.bc.iPres2, m.bc.jPres2) : 0;
    if (t == 0 && F != 3 && f.SurfaceGroup == -1) {
        // Without a reference the update would take the levels of cell 0: it moves nothing.
        DryReferenceCell(m);
        return false;
    }
    f.SurfTimePrev = f.SurfTimeLast;
    f.NoSurfaceUpdates += 1;
    f.SurfTimeLast = m.run.SimTime;
    if (f.SurfaceGroup == -1 && p.RefGroup > 0) FindSurfaceGroup(m, t);
    if (t == 0 && f.SurfaceGroup > 0) {
        if (const DischargeGroup* d = group(m, f.SurfaceGroup); d != nullptr) {
            const int middle = d->DgNoFaces / 2;  // face DgNoFaces/2 + 1 of the 1-based list
            if (d->DgNoFaces > 0 && middle < faceCount(*d)) t = TopCellOf(m, faceCell(g, faceAt(*d, middle)));
        }
        if (t == 0 && F != 3) {
            logText(m, "Error 2 in Surface update, reference cell is dry\n");
            endProcess(m, -5);
        }
    }

    if (F == 3) {
        if (g.GridZ.contains(p.iPres, p.jPres, K)) f.ZRef = g.GridZ(p.iPres, p.jPres, K);
    } else if (m.bc.NoTimei > 0 || p.RefCell2 != 0 || p.RefGroup != 0 || f.ZRef < -1e10) {
        if (t > 0) f.ZRef = topLevel(g, t);
    }

    f.RefPressure = f.Cpres[t];
    if (p.SurfPressureOption == 6 || p.SurfPressureOption == 7) {
        double sum = 0.0;
        int n = 0;
        for (int x = t, guard = 0; x > 0 && x <= g.NoCells && guard < g.NoCells; x = g.Ccellb[x], ++guard) {
            sum += f.Cpres[x];
            ++n;
        }
        f.RefPressure = n > 0 ? sum / n : 0.0;
    }
    if (t2 > 0) {
        f.ZRef2 = topLevel(g, t2);
        f.RefPressure2 = f.Cpres[t2];
    }
    if (p.RefGroup2 > 0) secondReferenceGroup(m);
    if (m.bc.NoTimei > 0) {
        f.ZRef = ReferenceTableLevel(m, m.bc.TimeiLevel, m.run.SimTime);
        if (t2 > 0) f.ZRef2 = ReferenceTableLevel(m, m.bc.TimeiLevel2, m.run.SimTime);
    }
    if (p.OptionLetterF1 == 'D')
        logf(m, "In surface generation, iSurfLocal = %d, iSurfLocal2 = %d, ZRef = %lg, ZRef2 = %lg\n", t, t2, f.ZRef,
             f.ZRef2);
    return true;
}

void SurfaceFillEdgePoints(Model& m) { FillOutflowEdge(m, m.flow.ZRef); }

void FillOutflowEdge(Model& m, double z) {
    Grid& g = m.grid;
    const int K = m.par.NoGridLinesK;
    const DischargeGroup* d = group(m, m.flow.SurfaceGroup);
    if (d == nullptr || !g.Bi.allocated()) return;
    auto set = [&](long i, long j) {
        if (g.GridZ.contains(i, j, K)) g.GridZ(i, j, K) = z;
    };
    for (int k = 0; k < faceCount(*d); ++k) {
        const int c = faceCell(g, faceAt(*d, k));
        if (!isTopCell(g, c)) continue;
        const int b = bottomCellOf(g, c);
        const int bed = g.Cbedcell[b];
        const long i = g.Bi[bed], j = g.Bj[bed];
        if (g.Ccelle[b] <= 0) set(i, j), set(i, j - 1);
        if (g.Ccellw[b] <= 0) set(i - 1, j), set(i - 1, j - 1);
        if (g.Ccelln[b] <= 0) set(i, j), set(i - 1, j);
        if (g.Ccells[b] <= 0) set(i - 1, j - 1), set(i, j - 1);
    }
}

void SurfacePressureByOption(Model& m) {
    const int mode = m.par.SurfPressureMode;
    if (mode == -1)
        for (int c = 0; c <= m.grid.NoCells; ++c) m.flow.Cpres[c] = 0.0;
    else if (mode == 2)
        SupercriticalPressureFloor(m, m.flow.ZRef, m.flow.RefPressure);
}

void SupercriticalPressureFloor(Model& m, double zRef, double pRef) {
    Grid& g = m.grid;
    forFlaggedColumns(m, g, [&](long i, long j) {
        const int c = topOfColumn(m, i, j);
        if (c == 0) return;
        const int e = topOfColumn(m, i + 1, j), n = topOfColumn(m, i, j + 1);
        if (e > 0)
            supercriticalFace(m, c, e, g.Csurfe, true, 0.5 * (g.GridZ(i, j, 1) + g.GridZ(i, j - 1, 1)), zRef, pRef);
        if (n > 0)
            supercriticalFace(m, c, n, g.Csurfn, false, 0.5 * (g.GridZ(i, j, 1) + g.GridZ(i - 1, j, 1)), zRef, pRef);
    });
}

void SurfaceCopyLevels(Model& m) {
    const Grid& g = m.grid;
    FlowState& f = m.flow;
    const int mode = m.par.SurfaceStorageOff;
    if (!f.Bsurflevel.allocated() || (mode != 3 && mode != 4)) return;
    forFlaggedPoints(m, g, [&](long i, long j) {
        const int c = bottomCell(g, i, j);
        if (c == 0) return;
        double& level = f.Bsurflevel[g.Cbedcell[c]];
        level = mode == 3 ? m.eq.Cf[c] : 0.5 * (level + m.eq.Cf[c]);
    });
}

double SurfaceColumnSum(const Model& m) {
    const Grid& g = m.grid;
    double sum = 0.0;
    forFlaggedColumns(m, g, [&](long i, long j) {
        for (int x = bottomCell(g, i, j), guard = 0; x > 0 && x <= g.NoCells && guard < g.NoCells;
             x = g.Ccellt[x], ++guard)
            sum += g.Cvolume[x];
    });
    return sum;
}

void surfaceAlternative(Model& m) {
    Grid& g = m.grid;
    FlowState& f = m.flow;
    EquationSystem& e = m.eq;
    const Parameters& p = m.par;

    // Entry: chains of neighbour look-ups through a missing cell end at cell 0, which has no
    // pressure.
    g.Ccells[0] = g.Ccellw[0] = g.Ccelln[0] = g.Ccelle[0] = 0;
    f.Cpres[0] = 0.0;
    if (f.Bpressure.allocated()) f.Bpressure[0] = 0.0;
    const double V0 = p.VolumeBalanceType > 0 ? SurfaceColumnSum(m) : 0.0;
    if (p.NestLevelOption == 4) BlockMeanPressure(m);
    for (int b = 1; b <= lastBlock(g); ++b)
        if (block(g, b).BlockLevel == 0) ColumnHydraulics(m, block(g, b).BlockFirstBedCell, block(g, b).BlockLastBedCell);
    if (p.OptionF316 == 8) ClampPressure(m);
    if (!CheckReferenceCell(m)) return;
    const int r = bottomCell(g, p.iPres, p.jPres);

    // The level algorithm.
    switch (p.FreeSurfaceOption) {
    case 0:
    case 2: SurfaceReferenceLevel(m); break;
    case 3: uniformShift(m, r); break;
    case 4:
        SurfacePressureEquation(m);
        for (int c = 0; c <= g.NoCells; ++c) e.Cf[c] = 0.0;
        solveLevels(m, 4, 5, true);
        surfaceUpdate(m);
        break;
    case 5:
    case 6: Surface2DCoefficients(m); break;
    case 7: limitLevels(m); break;
    case 8:
        SurfaceCoefficientPass(m);
        clearSolution(m);
        solveLevels(m, 8, 6, false);
        surfaceUpdate(m);
        break;
    case 9: conveyanceLevels(m); break;
    case 10:
        f.ZRef -= kPressureHead * f.Cpres[r];
        FixSurfaceCells(m, r, f.ZRef);
        break;
    default: break;
    }

    // The tail.
    if (f.SurfaceGroup > 0 && g.Bi.allocated()) SurfaceFillEdgePoints(m);
    if (p.SurfResetOption != 0) SetSurfaceLevels(m, f.ZRef);
    if (p.NestLevelOption == 5 || p.NestLevelOption == 3) SetNestedWaterLevels(m);
    SettleMovedLevels(m);
    if (p.VolumeBalanceType > 0) f.SurfVolumeChange = V0 - SurfaceColumnSum(m);
    m.it.SurfaceChanged = 1;
    if (p.SurfPressureMode != 0) SurfacePressureByOption(m);
}

}  // namespace vemto
