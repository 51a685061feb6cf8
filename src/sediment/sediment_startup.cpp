#include "sediment/sediment_startup.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "flow/drivers/time_loop.h"
#include "grid/blocks.h"
#include "grid/water_columns.h"
#include "hooks/aggr_hook.h"
#include "hooks/layer_hook.h"
#include "model/model.h"
#include "runcontrol/run_log.h"
#include "runcontrol/text_file.h"
#include "sediment/cohesion.h"
#include "sediment/grid_block_beds.h"
#include "sediment/sediment_accounts.h"
#include "sediment/sediment_range.h"

namespace vemto {

namespace {

double cornerMean(const Model& m, int field, int i, int j) {
    const Grid& g = m.grid;
    if (field < 0)
        return 0.25 * (g.GridZ(i, j, 1) + g.GridZ(i - 1, j, 1) + g.GridZ(i - 1, j - 1, 1) + g.GridZ(i, j - 1, 1));
    return 0.25 * (g.GridPointFields(field, i, j) + g.GridPointFields(field, i - 1, j) +
                   g.GridPointFields(field, i - 1, j - 1) + g.GridPointFields(field, i, j - 1));
}

// Creates a file of the run's folder with `text`; false when it cannot be opened. One that was
// opened but could not be written in full ends the process with -3, naming it and the reason.
// Creates a run file with its header. Nothing when it was written; else the system's error number
// of the open that failed (a file that opened but could not be written in full ends the run
// with -3).
std::optional<int> createFile(Model& m, const char* name, const char* text = "") {
    TextFile f(m.run.file(name));
    if (!f) return f.error();
    if (*text) f.printf("%s", text);
    closeOrEnd(m, f, name, -3);
    return std::nullopt;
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
    sed.OutflowToBlock.clear();
    sed.SavedCf = m.eq.Cf;
    SetWholeGridSedimentRange(m);
    if (m.par.TransientSediment != 0) stampTimer(m, 0);
}

// Start-up: the output files of the run, created empty or with their header line.
void createRunFiles(Model& m) {
    const Parameters& p = m.par;
    if (p.BraidedOutput >= 1) {
        // A file that cannot be created ends the run; the line gives the system's reason.
        if (const auto e = createFile(m, "braided", "Time,   BI1,   BI2,  BIcell,   BIdepth, sinuosity\n\n"))
            failOnFile(m, "braided", withReason("Error in opening braided file\n\n", *e), -1);
        if (p.ThalwegOutput >= 1)
            if (const auto e = createFile(m, "thalweg", "Thalweg file, time, x, y, z\n\n"))
                failOnFile(m, "thalweg", withReason("Error in opening thalweg file\n\n", *e), -1);
    }
    if (p.OutconcMode > 1 || p.OutconcStartRow > 0)
        if (const auto e = createFile(m, "outconc")) failOnFile(m, "outconc", withReason("Error in opening outconc file\n\n", *e), -1);
    if (p.OptionLetterF1 == 'H') {
        TextFile f(m.run.file("bootime"));
        if (!f) endOnUnopenedFile(m, f, "bootime", "bootime", -3);
        closeOrEnd(m, f, "bootime", -3);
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
    // The suspended mass at the start over the cells of the sediment part (F 188), as the books.
    const SedimentPartRange part = sedimentPartRange(m);
    for (int s = 1; s <= sizes; ++s) {
        sed.SedInflowSize[s] = sed.ContOutflowSize[s] = sed.SuspMass[s] = 0.0;
        m.bed.NonMovableDefect = 0.0;
        double vol = 1e-30, mass = 0.0;
        if (sed.Cconc.allocated()) {
            for (int c = 1; c <= g.NoCells; ++c) vol += g.Cvolume[c] * sed.Cconc(s, c);
            for (int c = part.firstCell; c <= part.lastCell; ++c)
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
    if (m.bc.NoTimeoRecords > 0) CreateTimeo(m);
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

}  // namespace vemto
