#include "sediment/sediment_loop.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "flow/drivers/flow_drivers.h"
#include "flow/drivers/time_loop.h"
#include "flow/drivers/water_solve.h"
#include "flow/surface/free_surface.h"
#include "grid/blocks.h"
#include "grid/water_columns.h"
#include "hooks/aggr_hook.h"
#include "hooks/layer_hook.h"
#include "model/model.h"
#include "runcontrol/run_kind.h"
#include "runcontrol/run_log.h"
#include "runcontrol/text_file.h"
#include "runcontrol/timei.h"
#include "sediment/bed_budget.h"
#include "sediment/bed_change.h"
#include "sediment/cohesion.h"
#include "sediment/dredging.h"
#include "sediment/dune_braiding.h"
#include "sediment/sediment_range.h"
#include "sediment/slide_movement.h"

namespace vemto {

MorphologyRoutines& morphologyRoutines() {
    static MorphologyRoutines r{
        TSC1,
        BedContinuityFluxes,
        BedContinuityFallVelocity,
        BedContinuityLayers,
        bedchange,
        bedchangeGridUpdate,
        bedchangeGridUpdateNoCells,
        Dredging,
        SlideMovement,
        WriteBraidedThalweg,
        WriteDune,
    };
    return r;
}

namespace {

// The blocks of the three-dimensional grid whose beds the loop sets up and sums.
template <class F>
void forEachGridBlock(Model& m, F&& f) {
    const Grid& g = m.grid;
    for (int n = 1; n <= lastBlock(g); ++n) {
        const BlockRecord& r = block(g, n);
        if (r.BlockExtra == 0 && r.BlockLevel == 0) f(r);
    }
}

double cornerMean(const Model& m, int field, int i, int j) {
    const Grid& g = m.grid;
    if (field < 0)
        return 0.25 * (g.GridZ(i, j, 1) + g.GridZ(i - 1, j, 1) + g.GridZ(i - 1, j - 1, 1) + g.GridZ(i, j - 1, 1));
    return 0.25 * (g.GridPointFields(field, i, j) + g.GridPointFields(field, i - 1, j) +
                   g.GridPointFields(field, i - 1, j - 1) + g.GridPointFields(field, i, j - 1));
}

// Creates an empty file of the run's folder; false when it cannot.
bool createFile(Model& m, const char* name, const char* text = "") {
    TextFile f(m.run.file(name));
    if (!f) return false;
    if (*text) f.printf("%s", text);
    return f.close();
}

void failStart(Model& m, const std::string& text, int code) { failWith(m, text, code); }

bool layersFromFiles(const Model& m) {
    return m.input.FracresRead != 0 || m.par.SkipFracres != 0 || m.input.AlldataRead != 0;
}

// The built-in packing: 0.64 + 0.06 v with v the variance of log2 of the diameters.
double builtInPacking(const Model& m, int L, int b) {
    const Parameters& p = m.par;
    double mean = 0.0, v = 0.0;
    for (int s = 1; s <= p.NoSizes; ++s) mean += m.bed.BSedDistrib(L, s, b) * std::log2(p.SedDiameter[s]);
    for (int s = 1; s <= p.NoSizes; ++s) {
        const double d = std::log2(p.SedDiameter[s]) - mean;
        v += m.bed.BSedDistrib(L, s, b) * d * d;
    }
    return std::clamp(0.64 + 0.06 * v, 0.05, 0.99);
}

void packingOfLayers(Model& m, int b) {
    const Parameters& p = m.par;
    BedState& bed = m.bed;
    if (!bed.BsolidFraction.allocated()) return;
    const int top = bed.BnoLayers.allocated() ? bed.BnoLayers[b] : p.NoBedLayers - 1;
    double fractions[kMaxSizeEntries] = {};
    for (int L = top; L >= 0; --L) {
        for (int s = 1; s <= p.NoSizes; ++s) fractions[s] = bed.BSedDistrib(L, s, b);
        const double d = layerHooks().computeChangeBedDensity(p.BedDensityMode, L, p.TimeStep, m.run.SimTime,
                                                              fractions, p.SedDiameter.data(), 0.0, p.NoSizes, top);
        if (d > 1.0) logf(m, "Error in function computeChangeBedDensity, fraction = %lf for bed cell %d\n", d, b);
        bed.BsolidFraction(L, b) = std::clamp(d, 0.05, 0.95);
    }
    if (p.BedDensityMode == -1)
        for (int L = top; L >= 0; --L) bed.BsolidFraction(L, b) = builtInPacking(m, L, b);
}

// The layers read from files against the sediment thickness T between the grid's bed and the
// fixed bed of column (i, j), bed cell b: a difference above 10 % ends the run, unless F 310 = 1
// puts it into the lowest layer (more sediment) or takes it from the layers from the bottom up.
void fitLayersToThickness(Model& m, int i, int j, int b, double T) {
    const Parameters& p = m.par;
    auto& D = m.bed.BSedDistrib;
    double S = 0.0;
    for (int L = 0; L <= p.NoBedLayers - 1; ++L) S += D(L, 0, b);
    if (std::fabs(T - S) / (T + 0.01 + S) <= 0.1) return;
    if (p.OptionF310 == 0) {
        failStart(m,
                  format("\nError for cell no. %d, i = %d, j = %d: The sediment thickness computed\n", b, i, j) +
                      "from the difference between the grid bed level and the koordina file\n" +
                      format("is %lf meters. The sum of the thickness of the bed sediment layers is %lf meters\n", T,
                             S) +
                      "The reason for the error is lack of correspondence between the information\n"
                      "in the files: fracres, bedres, koomin and the unstruc/koordina.\n"
                      "The problem can be solved by using F 310 1 or 2 in the control file\n\n",
                  -8);
    }
    if (p.OptionF310 != 1) return;
    if (T > S) {
        D(0, 0, b) += T - S;
        return;
    }
    double excess = S - T;
    for (int L = 0; L <= p.NoBedLayers - 1 && excess >= 1e-10; ++L) {
        if (D(L, 0, b) < excess) {
            excess -= D(L, 0, b);
            D(L, 0, b) = 0.0;
        } else {
            D(L, 0, b) -= excess;
            excess = 0.0;
        }
    }
}

// The bed of one water column (i, j) at the start of the run.
void setUpColumn(Model& m, int i, int j, int b) {
    const Parameters& p = m.par;
    BedState& bed = m.bed;
    auto& D = bed.BSedDistrib;
    bed.Bmove[b] = 0.0;
    if (bed.BchangeDefect.allocated()) bed.BchangeDefect[b] = 0.0;
    if (p.TransientSediment == 3 && bed.BnoLayers.allocated()) bed.BnoLayers[b] = p.NoBedLayers - 1;
    const double T = cornerMean(m, -1, i, j) - cornerMean(m, 3, i, j);
    const bool fromFiles = layersFromFiles(m);
    const double active = m.sed.ActiveThickness;
    if (!fromFiles) {
        D(1, 0, b) = std::min(std::max(T, 0.0), active);
        D(0, 0, b) = std::max(T - D(1, 0, b), 0.0);
        for (int s = 1; s <= p.NoSizes; ++s) D(1, s, b) = D(0, s, b) = p.NFraction[0][static_cast<std::size_t>(s)];
        if (p.BedConcVariant == 3 && m.sed.BElapsedTime.allocated()) {
            m.sed.BElapsedTime[b] = 0.0;
            m.sed.BCornerMean[b] = 0.0;
        }
    }
    if (p.TransientSediment == 3) packingOfLayers(m, b);
    if ((p.BedChangeVariant == 3 || p.TransientSediment == 3) && bed.Blevel.allocated())
        bed.Blevel[b] = cornerMean(m, -1, i, j);
    if (!fromFiles && p.NoBedLayers > 2) {
        const double share = D(0, 0, b) / (p.NoBedLayers - 1);
        for (int L = 0; L <= p.NoBedLayers - 2; ++L) {
            D(L, 0, b) = share;
            for (int s = 1; s <= p.NoSizes; ++s) D(L, s, b) = D(1, s, b);
        }
    }
    if (m.input.FracresRead != 0 && D(p.NoBedLayers - 1, 0, b) > active)
        failStart(m,
                  format("Error in reading fracres file. Top layer larger then coarsest\ngrain size at i,j=%d %d\n", i,
                         j),
                  -45);
    if (D(1, 0, b) < 0.0) failStart(m, format("Error, startup, negative bed layer at i,j=%d %d\n", i, j), -44);
    if (fromFiles) fitLayersToThickness(m, i, j, b, T);
}

// The fixed-bed level moved to fit the layers (F 310 = 2).
void fitFixedBed(Model& m) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    forEachGridBlock(m, [&](const BlockRecord& r) {
        for (int i = r.BlockIFirst - 1; i <= r.BlockILast; ++i)
            for (int j = r.BlockJFirst - 1; j <= r.BlockJLast; ++j) {
                int n = 0;
                double sum = 0.0;
                for (auto [di, dj] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
                    const int b = g.pointbed(i + di, j + dj);
                    if (b < 1) continue;
                    ++n;
                    for (int L = 0; L <= p.NoBedLayers - 1; ++L) sum += m.bed.BSedDistrib(L, 0, b);
                }
                g.GridPointFields(3, i, j) = g.GridZ(i, j, 1) - sum / (n + 1e-10);
            }
    });
}

void startupLog(Model& m) {
    const Parameters& p = m.par;
    logf(m, "Relaxation: %lf %lf %lf %lf\n", p.EqRelax[1], p.EqRelax[4], p.EqRelax[5], p.EqRelax[6]);
    if (p.SedFormulaDll != 0) {
        logText(m, "Using sediment transport formula in DLL\n\n");
    } else {
        static const char* const lines[] = {"Using van Rijns suspended load formula\n\n",
                                            "Using van Rijns bed load formula\n\n",
                                            "Using van Rijns suspended and bed load formulas\n\n",
                                            "Using Wu's sediment transport formula\n\n",
                                            nullptr,
                                            "Using Mayer-Peter and Müllers sediment transport formula\n\n",
                                            "Using Engelund-Hansens sediment transport formula\n\n",
                                            "Using Hillebrands sediment transport formulas\n\n"};
        if (p.SedFormulaNo >= 0 && p.SedFormulaNo <= 7 && lines[p.SedFormulaNo]) logText(m, lines[p.SedFormulaNo]);
    }
    for (int gr = 1; gr <= 9; ++gr) {
        const DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(gr)];
        if (d.GroupQ > 1e-20) logf(m, "Discharge group %d: Discharge = %lf, Area = %lf\n", gr, d.GroupQ, d.GroupArea);
    }
}

// Start-up: the clock (unless "alldata" was read), the mass accounts, the solved field to give
// back after each sediment part, the ranges over the whole grid, and the wall-clock start.
void startAccounts(Model& m) {
    SedimentState& sed = m.sed;
    if (m.input.AlldataRead == 0) m.run.SimTime = 0.0;
    m.bed.BedMoveDefectAbs = m.bed.BedMoveDefect = sed.ContBedchange = sed.SedInflowTotal = sed.ContOutflow = 0.0;
    m.bed.SuspVolumeChangeDefect = 0.0;
    sed.SavedCf = m.eq.Cf;
    SetWholeGridSedimentRange(m);
    if (m.par.TransientSediment != 0) stampTimer(m, 0);
}

// Start-up: the output files of the run, created empty or with their header line.
void createRunFiles(Model& m) {
    const Parameters& p = m.par;
    if (p.BraidedOutput >= 1) {
        if (!createFile(m, "braided", "Time,   BI1,   BI2,  BIcell,   BIdepth, sinuosity\n\n"))
            failWith(m, "Error in opening braided file\n\n", -1);
        if (p.ThalwegOutput >= 1 && !createFile(m, "thalweg", "Thalweg file, time, x, y, z\n\n"))
            failWith(m, "Error in opening thalweg file\n\n", -1);
    }
    if ((p.OutconcMode > 1 || p.OutconcStartRow > 0) && !createFile(m, "outconc"))
        failWith(m, "Error in opening outconc file\n\n", -1);
    if (p.OptionLetterF1 == 'H' && !createFile(m, "bootime")) {
        setStatus(m, "cannot open file 'bootime' ");
        endProcess(m, -3);
    }
}

// Start-up: the active-layer thickness (given, else the largest diameter), the passes of a step,
// the per-size accounts and the start masses of the suspension; then the water columns and the
// bed cells of the grid.
void activeLayerAndSuspension(Model& m) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    SedimentState& sed = m.sed;
    double largest = 0.0;
    for (int s = 1; s <= p.NoSizes && s < kMaxSizeEntries; ++s) largest = std::max(largest, p.SedDiameter[s]);
    sed.ActiveThickness = p.ActiveLayerThickness > 0.0 ? p.ActiveLayerThickness : largest;
    sed.PassCount = sedimentPassCount(m);
    m.bed.TopLayerCapacity = sed.ActiveThickness;
    const int sizes = std::clamp(p.NoSizes, 0, kMaxSedimentSizes);
    sed.SumVolConc.assign(static_cast<std::size_t>(sizes) + 1, 0.0);
    m.bed.BedchangeSize.assign(static_cast<std::size_t>(sizes) + 1, 0.0);
    for (int s = 1; s <= sizes; ++s) {
        sed.SedInflowSize[s] = sed.ContOutflowSize[s] = sed.SuspMass[s] = 0.0;
        m.bed.NonMovableDefect = 0.0;
        double vol = 1e-30, mass = 0.0;
        if (sed.Cconc.allocated()) {
            for (int c = 1; c <= g.NoCells; ++c) vol += g.Cvolume[c] * sed.Cconc(s, c);
            for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c)
                mass += sed.Cconc(s, c) * p.SedDensity * 1000.0 * g.Cvolume[c];
        }
        sed.SumVolConc[static_cast<std::size_t>(s)] = vol;
        sed.SuspMassStart[s] = mass;
    }
    RebuildColumnsAndInterpolate(m);
    sed.LastBedCell = m.grid.NoBedCells;
}

// Start-up: the checks of the input, in this order (the first failing one ends the run), with
// "timeo" created between them.
void checkSedimentInput(Model& m) {
    const Parameters& p = m.par;
    if (m.input.FracresRead == 0 && p.NoNDataSets == 0 && p.SkipFracres == 0 && m.input.AlldataRead == 0)
        failWith(m,
                 "Error in input data: it is necessary to specify the grain size distribution\n"
                 "on the bed. This is done with an N data set in the control file or with a \n"
                 "fracres file read with the F 2 O option\n\n",
                 -8);
    if (p.TransientSediment == 0)
        failWith(m,
                 "In VEMTO 2 you have to specify a value on the F 37 data set \n"
                 "in the control file to compute sediment transport\n\n",
                 -9);
    if (m.bc.NoTimeoRecords > 0 && !createFile(m, "timeo")) failWith(m, "cannot open file 'timeo' \n", -3);
    if (p.TimeStep < 1e-8)
        failWith(m,
                 "Error in control file. To do a transient sediment computation you have\n"
                 "to include a time step in the control file, for example by using the \n"
                 "F 33 data set\n\n",
                 -7);
    if (p.NoSizes > 49) failWith(m, "Error- Increase nsm in utsc and recompile\n", 1);
}

// Start-up: the log of the formulas and discharges, the cohesion file, and the libraries of the
// bed layers (F 37 3) and of flocculation (F 260).
void logAndLibraries(Model& m) {
    const Parameters& p = m.par;
    startupLog(m);
    if (p.CohesionOption > 0) ReadCohesion(m);
    if (p.TransientSediment == 3) {
        std::string why;
        loadLayerLibrary(why);  // without one the built-in layer rules hold
    }
    if (p.OptionF260 > 0) {
        std::string why;
        if (!loadFlocculationLibrary(why))
            logf(m, "No flocculation library (%s): the run goes on without flocculation\n", why.c_str());
    }
}

// Start-up: the bed of every water column, the fixed bed fitted to the layers (F 310 = 2) and the
// start masses of the bed.
void setUpBed(Model& m) {
    const Grid& g = m.grid;
    forEachGridBlock(m, [&](const BlockRecord& r) {
        for (int i = r.BlockIFirst; i <= r.BlockILast; ++i)
            for (int j = r.BlockJFirst; j <= r.BlockJLast; ++j) {
                const int b = g.pointbed(i, j);
                if (b >= 1 && b <= g.NoBedCells) setUpColumn(m, i, j, b);
            }
    });
    if (m.par.OptionF310 == 2 && layersFromFiles(m)) fitFixedBed(m);
    BedMassStart(m);
}

// The sediment thickness of the window of G 29 (F 1 D): the bed above the fixed bed at the four
// corners of each column, times the column's area.
double g29Thickness(const Model& m) {
    const Grid& g = m.grid;
    const auto& W = m.par.G29Range;
    double sum = 0.0;
    for (int i = W[0]; i <= W[1]; ++i)
        for (int j = W[2]; j <= W[3]; ++j) {
            double d = 0.0;
            for (auto [a, c] : {std::pair{i, j}, {i - 1, j}, {i - 1, j - 1}, {i, j - 1}})
                d += g.GridZ(a, c, 1) - g.GridPointFields(3, a, c);
            sum += 0.25 * d * columnBedArea(m, i, j);
        }
    return sum;
}

// Start-up: the log lines of the loop (flags, volume of the geometry, bed-concentration flags, the
// G 29 thickness), an empty active layer for F 30 = 2, and the first step.
void startLog(Model& m) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    double volume = 0.0;
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) volume += g.Cvolume[c];
    logText(m, "\n ***** In morphology_tsc **********\n\n");
    logf(m, "FlagTSC = %d, Hydrostatic = %d, NoBlocks = %d, iterGlobalMax = %d\n", p.TransientSediment, p.Hydrostatic,
         g.NoBlocks, p.iterGlobalMax);
    logf(m, "Volume of geometry: %20.14e qubic meters\n", volume);
    const auto& F = p.F30Switches;
    logf(m, "Bed concentration flags: %d %d %d %d %d %d\n", F[0], F[1], F[2], F[3], F[4], F[5]);
    if (p.OptionLetterF1 == 'D' && p.G29Range[0] > 0)
        logf(m, "G 29 data set sediment thickness: %lf m3\n", g29Thickness(m));
    if (F[0] == 2)
        for (int b = m.sed.FirstBedCell; b <= m.sed.LastBedCell; ++b)
            for (int k = 0; k <= p.NoSizes; ++k) m.bed.BSedDistrib(1, k, b) = 0.0;
    m.run.Iter = 1;
}

}  // namespace

void MorphologyStartup(Model& m) {
    startAccounts(m);
    createRunFiles(m);
    activeLayerAndSuspension(m);
    checkSedimentInput(m);
    logAndLibraries(m);
    setUpBed(m);
    startLog(m);
}

void keepOldConcentrations(Model& m) {
    const Grid& g = m.grid;
    SedimentState& sed = m.sed;
    for (int s = 1; s <= m.par.NoSizes; ++s)
        for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) sed.Cconc_old(s, c) = sed.Cconc(s, c);
}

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

// The ranges of the sediment part by F 188: the whole grid, block n (n > 0) or the nested blocks
// (-1), with the beds of those blocks active.
void sedimentPartRange(Model& m) {
    Grid& g = m.grid;
    SedimentState& sed = m.sed;
    const int choice = m.par.OptionF188;
    if (choice == 0) return SetWholeGridSedimentRange(m);
    int first = 0, lastNested = 0;
    for (int n = 1; n <= lastBlock(g); ++n) {
        BlockRecord& r = record(g, n);
        const bool on = choice > 0 ? n == choice : r.BlockNestLevel >= 1;
        r.BlockBedActive = on ? 1 : 0;
        if (on) {
            if (first == 0) first = n;
            lastNested = n;
        }
    }
    if (first == 0) return;  // refused at start
    const BlockRecord& a = block(g, first);
    const BlockRecord& z = block(g, lastNested);
    g.CellRangeFirst = a.BlockFirstCell;
    g.CellRangeLast = z.BlockLastCell;
    g.SurfRangeFirst = a.BlockFirstSurface;
    g.SurfRangeLast = z.BlockLastSurface;
    sed.FirstBedCell = a.BlockFirstBedCell;
    sed.LastBedCell = z.BlockLastBedCell;
}

// F 188 must name a block: a nested block for -1, a block for n > 0.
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
        morphologyRoutines().SlideMovement(m);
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
    sedimentPartRange(m);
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
    const MorphologyRoutines& R = morphologyRoutines();
    const double active = m.sed.ActiveThickness;
    if (p.SplitFaceFlag > 0) R.TSC1(m, active);
    else if (p.TransientSediment == 1) R.BedContinuityFluxes(m, active);
    else if (p.TransientSediment == 2) R.BedContinuityFallVelocity(m, active);
    else if (p.TransientSediment == 3) R.BedContinuityLayers(m);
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

// The bed-change routine of F 255 (0 bedchange, 1 column by column, 3 by grid point); none for
// other values and for the shallow-water run (hydrostatic 2).
void (*bedChangeRoutine(const Model& m))(Model&) {
    const Parameters& p = m.par;
    const MorphologyRoutines& R = morphologyRoutines();
    if (p.Hydrostatic == 2) return nullptr;
    switch (p.BedChangeVariant) {
    case 0: return R.bedchange;
    case 1: return R.bedchangeGridUpdate;
    case 3: return R.bedchangeGridUpdateNoCells;
    default: return nullptr;
    }
}

// Stage: dredging (F 386) and the bed change; without a bed-change routine the step advances the
// clock and adds the columns' changes to the grid points itself.
void bedChange(Model& m) {
    if (m.par.OptionF386 > 0) morphologyRoutines().Dredging(m);
    m.run.StatusText.set(" Bedchanges                     ");
    if (auto change = bedChangeRoutine(m)) change(m);
    else advanceWithoutBedChange(m);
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
    const MorphologyRoutines& R = morphologyRoutines();
    if (p.BraidedOutput > 0 && multipleOf(it, 100)) R.WriteBraidedThalweg(m);
    if (p.DuneSection[2] > 0 && multipleOf(it, p.DuneSection[1])) R.WriteDune(m);
}

}  // namespace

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

void MorphologyEnd(Model& m) {
    setStatus(m, "Sediment calculation finished");
    MorphologyEndReport(m);
    if (m.it.hooks.WriteCon2res(m) != 0) {
        // The writer's status text names the file it could not write ("cannot open file '<name>' "):
        // the run ends as one whose result file cannot be written.
        logText(m, "Could not write con2res file \n");
        const std::string status = m.run.StatusText.get();
        const std::size_t from = status.find('\''), to = status.rfind('\'');
        const std::string name = from < to ? status.substr(from + 1, to - from - 1) : std::string("con2res.new");
        logf(m, "Error: could not write the whole file '%s'\n", name.c_str());
        endProcess(m, -3);
    }
    logText(m, "Have written con2res file \n");
    TotalBedChangeLine(m);
    m.run.ResultCaption.set("Written from end of morphology");
    m.it.hooks.WriteResultFiles(m);
    m.run.SedimentBusy = 0;
}

void morphology_tsc(Model& m) {
    checkSedimentBlockChoice(m);
    MorphologyStartup(m);
    RunState& run = m.run;
    // A stop ends the run as its last step does.
    static const TimeLoop loop{'S', "Written from morphology when stopped by the user", MorphologyEnd};
    for (; run.Iter <= m.par.iterGlobalMax; ++run.Iter) {
        if (!MorphologyStep(m)) return;
        EndOfLoopStep(m, loop, run.Iter);
        if (run.SimTime > m.par.EndTime) break;
    }
    MorphologyEnd(m);
}

}  // namespace vemto
