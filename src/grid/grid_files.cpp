#include "grid/blocks.h"
#include "grid/grid_files.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "grid/geometry.h"
#include "grid/grid_build.h"
#include "grid/structured_grid.h"
#include "runcontrol/structured_arrays.h"
#include "grid/unstruc_sections.h"
#include "grid/water_columns.h"
#include "grid/bed_files.h"
#include "grid/discharge_groups.h"
#include "runcontrol/formatted_reader.h"
#include "runcontrol/input_file.h"
#include "grid/line_files.h"
#include "model/model.h"
#include "runcontrol/model_arrays.h"
#include "grid/nested_levels.h"

namespace vemto {

namespace {

// Steps of the downward walk of an output item.
constexpr int kItemSteps = 21;

// Field f of the grid-point fields at (i, j), when the field exists.
double* pointField(Grid& g, int f, long i, long j) {
    return g.GridPointFields.contains(f, i, j) ? &g.GridPointFields(f, i, j) : nullptr;
}
void setPointField(Grid& g, int f, long i, long j, double v) {
    if (double* x = pointField(g, f, i, j)) *x = v;
}

// Smallest and largest x and y of the grid points taken.
struct PlanExtent {
    double xMin = 1e20, xMax = -1e20, yMin = 1e20, yMax = -1e20;
    void take(double x, double y) {
        xMin = std::min(xMin, x);
        xMax = std::max(xMax, x);
        yMin = std::min(yMin, y);
        yMax = std::max(yMax, y);
    }
};

// --- "unstruc" ---------------------------------------------------------------------------------

struct Header {
    int fileNi = 0, fileNj = 0;  // the G 1 integers of a version 2 file
};

void readPointsCellsSurfaces(UnstrucReader& u, Grid& g) {
    readPoints(u, g);
    for (int c = 1; c <= g.NoCells; ++c) readCellMaps(u, g, c);
    readSurfaces(u, g);
}

// The top cell of the column above cell n (following the top neighbours).
int topCellAbove(UnstrucReader& u, const Grid& g, int n) {
    int c = n;
    for (int steps = 0; g.Ccellt[c] > 0; ++steps) {
        if (steps >= g.NoCells)
            u.fail(format("the cells above cell %d lead back into the column: its top cell cannot be found", n));
        c = g.Ccellt[c];
    }
    return c;
}

// Versions 0 to 2: the lowest cell of every column (i, j), i = 1..ni + 1, j = 1..nj + 1, with the
// corners of the column's cells copied into the structured grid.
void readColumnTable(UnstrucReader& u, Model& m, PlanExtent& extent) {
    Grid& g = m.grid;
    // In 64 bits, so that no G 1 value makes "+ 1" overflow.
    const long ni = m.par.NoGridLinesI, nj = m.par.NoGridLinesJ, nk = m.par.NoGridLinesK;
    FormattedReader& r = u.in();
    Array1<int>* lower[4] = {&g.Cpoint1, &g.Cpoint2, &g.Cpoint3, &g.Cpoint4};
    Array1<int>* upper[4] = {&g.Cpoint5, &g.Cpoint6, &g.Cpoint7, &g.Cpoint8};
    for (long i = 1; i <= ni + 1; ++i) {
        for (long j = 1; j <= nj + 1; ++j) {
            int n = 0;
            char after = 0;
            if (r.scan("%d%c", &n, &after) != 2) {
                // The end of the data ends the table; anything else there is a damaged table.
                if (r.lastStop() != FormattedReader::Stop::End && !u.atEnd())
                    u.fail(format("the lowest cell of column (%ld,%ld) is not a number", i, j));
                // No column after the end keeps a cell number of an earlier grid.
                for (long jj = j; jj <= nj + 1; ++jj) g.GridZ(i, jj, 0) = 0.0;
                for (long ii = i + 1; ii <= ni + 1; ++ii)
                    for (long jj = 1; jj <= nj + 1; ++jj) g.GridZ(ii, jj, 0) = 0.0;
                return;
            }
            if (n < 0 || n > g.NoCells)
                u.fail(format("the lowest cell of column (%ld,%ld) is %d, outside 0 to %d", i, j, n, g.NoCells));
            g.GridZ(i, j, 0) = n;
            if (n > 0) {
                const long ci[4] = {i - 1, i, i, i - 1}, cj[4] = {j - 1, j - 1, j, j};
                for (int k = 0; k < 4; ++k) {
                    const int pt = (*lower[k])[n];
                    g.GridX(ci[k], cj[k]) = g.Px[pt];
                    g.GridY(ci[k], cj[k]) = g.Py[pt];
                    g.GridZ(ci[k], cj[k], 1) = g.Pz[pt];
                }
                extent.take(g.GridX(i, j), g.GridY(i, j));
                for (int k = 0; k < 4; ++k) setPointField(g, 0, ci[k], cj[k], g.GridZ(ci[k], cj[k], 1));
                const int top = topCellAbove(u, g, n);
                for (int k = 0; k < 4; ++k) {
                    const double z = g.Pz[(*upper[k])[top]];
                    g.GridZ(ci[k], cj[k], nk) = z;
                    g.GridZ(ci[k], cj[k], nk + 1) = z;
                }
            }
            if (after == '\n' && j + 1 < nj + 2) {
                g.GridZ(i, j, 0) = 0.0;
                break;  // a short row: the next row begins
            }
        }
    }
}

// Versions 3 and 4: one line per grid point of each block. The extent is that of the last block.
void readGridPointRows(UnstrucReader& u, Model& m, PlanExtent& extent) {
    Grid& g = m.grid;
    const int nk = m.par.NoGridLinesK;
    for (int b = 1; b <= g.FileNoBlocks; ++b) {
        const BlockRecord& r = block(g, b);
        extent = PlanExtent{};
        for (int i = r.BlockIFirst - 1; i <= r.BlockILast; ++i)
            for (int j = r.BlockJFirst - 1; j <= r.BlockJLast; ++j) {
                const int n = u.index(0, g.NoCells, described("the lowest cell of grid point (%d,%d)", i, j));
                const double bed = u.real(described("the bed level of grid point (%d,%d)", i, j));
                const double water = u.real(described("the water level of grid point (%d,%d)", i, j));
                const double x = u.real(described("the x of grid point (%d,%d)", i, j));
                const double y = u.real(described("the y of grid point (%d,%d)", i, j));
                g.GridZ(i, j, 0) = n;
                g.GridZ(i, j, 1) = bed;
                g.GridZ(i, j, nk) = water;
                g.GridZ(i, j, nk + 1L) = water;
                g.GridX(i, j) = x;
                g.GridY(i, j) = y;
                setPointField(g, 0, i, j, bed);
                extent.take(x, y);
            }
    }
}

// --- after "unstruc" ---------------------------------------------------------------------------

// Marks the columns of the G 13 areas; returns the number of smoothing passes they ask for.
int markOutBlockedAreas(Model& m) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    int count = 0;
    for (int k = 1; k <= p.NoOutBlocks; ++k) {
        const OutBlock& o = p.OutBlocks[static_cast<std::size_t>(k)];
        for (long i = o.IFirst; i <= o.ILast; ++i)
            for (long j = o.JFirst; j <= o.JLast; ++j) {
                if (!g.GridOutflag.allocated() || i < 0 || i > g.GridOutflag.hi1() || j < 0 || j > g.GridOutflag.hi2())
                    continue;
                g.GridOutflag(i, j) = 1;
                ++count;
            }
    }
    if (g.NoBlocks > 1) count = std::max(count, 10);
    return count;
}

// Places the grid points that no cell covers between their neighbours, passes times over.
void smoothUncoveredPoints(Model& m, int passes) {
    Grid& g = m.grid;
    auto empty = [&](int i, int j) { return g.GridZ(i, j, 0) == 0.0; };
    for (int pass = 0; pass < passes; ++pass)
        for (int b = 1; b <= g.NoBlocks; ++b) {
            const BlockRecord& r = block(g, b);
            for (int i = r.BlockIFirst + 1; i <= r.BlockILast - 1; ++i)
                for (int j = r.BlockJFirst + 1; j <= r.BlockJLast - 1; ++j) {
                    if (!empty(i, j) || !empty(i + 1, j) || !empty(i, j + 1) || !empty(i + 1, j + 1)) continue;
                    g.GridX(i, j) = 0.25 * (g.GridX(i - 1, j) + g.GridX(i + 1, j) + g.GridX(i, j - 1) + g.GridX(i, j + 1));
                    g.GridY(i, j) = 0.25 * (g.GridY(i - 1, j) + g.GridY(i + 1, j) + g.GridY(i, j - 1) + g.GridY(i, j + 1));
                }
        }
}

// The automatic inflow (west side of block 1, group 1) and outflow (east side, group 2) of F 314.
// Their faces are found at once when the grid has its cells (findFaces); a grid file without cells
// leaves that to findAutomaticSideFaces after the grid is built.
void setAutomaticSideGroups(Model& m, bool findFaces) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    if (g.NoBlocks < 1) return;
    const BlockRecord& b1 = g.Blocks[1];
    auto side = [&](int n, int inflow, int i) {
        DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(n)];
        d.DgInflow = inflow;
        d.DgLevelFrom = 1;
        d.DgLevelTo = 170;
        d.DgNoFaces = 0;
        d.DgFaces.clear();
        d.DgComponentConc = 0.0;
        if (p.GroupZeroGradient[static_cast<std::size_t>(n)] < 0) d.DgZeroGradient = 0;
        d.DgPointX.clear();
        d.DgPointY.clear();
        for (int j = b1.BlockJFirst; j <= b1.BlockJLast; ++j) {
            d.DgPointX.push_back(0.5 * (g.GridX(i, j - 1) + g.GridX(i, j)));
            d.DgPointY.push_back(0.5 * (g.GridY(i, j - 1) + g.GridY(i, j)));
        }
        d.DgNoPoints = static_cast<int>(d.DgPointX.size());
        if (findFaces) SetupDischargeGroups(m, n);
    };
    if (p.OptionF314a == 1) side(1, 1, b1.BlockIFirst - 1);
    if (p.OptionF314b == 1) side(2, 0, b1.BlockILast);
}

// After the grid of a file without cells is built: the automatic side groups whose faces the
// rebuild did not find (those without a discharge) find them on the new grid.
void findAutomaticSideFaces(Model& m) {
    const Parameters& p = m.par;
    if (m.grid.NoBlocks < 1) return;
    for (int n : {1, 2}) {
        if ((n == 1 ? p.OptionF314a : p.OptionF314b) != 1) continue;
        DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(n)];
        if (std::fabs(d.GroupQ) > 1e-20 && d.DgNoPoints > 0) continue;
        d.DgNoFaces = 0;
        d.DgFaces.clear();
        SetupDischargeGroups(m, n);
    }
}

void logGroups(Model& m) {
    std::string text;
    for (int n = 1; n <= 9; ++n) {
        const DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(n)];
        if (d.GroupQ <= 1e-20) continue;
        text += "In ReadUnstructure:\n";
        text += format("Group %d, surfaces %d, xyno %d, discharge %lf l/s", n, d.DgNoFaces, d.DgNoPoints, d.GroupQ);
        if (d.DgZeroGradient == 0) text += " Dirichlet boundary condition";
        else if (d.DgZeroGradient == 1) text += " zero gradient boundary condition";
        text += "\n";
    }
    if (!text.empty()) logText(m, text);
}

// "koordina": grid points with bed and water levels.
void readKoordina(Model& m) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    const std::string name = partitionFileName(m, "koordina");
    std::optional<FormattedReader> file = openInput(m, name);
    if (!file) {
        setStatus(m, format("have not used %s file ", name.c_str()));
        return;
    }
    const long ni = p.NoGridLinesI, nj = p.NoGridLinesJ, nk = p.NoGridLinesK;
    const long limit = gridLineLimit(p);
    long lines = 0;
    for (; lines < limit; ++lines) {
        int i = 0, j = 0;
        double x = 0, y = 0, bed = 0, water = 0;
        if (file->scan("%d %d %lf %lf %lf %lf\n", &i, &j, &x, &y, &bed, &water) != 6) break;
        if (i < 0 || i > ni + 1 || j < 0 || j > nj + 1) continue;
        g.GridX(i, j) = x;
        g.GridY(i, j) = y;
        g.GridZ(i, j, 1) = bed;
        g.GridZ(i, j, nk) = water;
        g.GridZ(i, j, nk + 1) = water;
        setPointField(g, 0, i, j, bed);
    }
    warnUnreadRest(m, name, *file, lines, limit);
    file.reset();
    if (p.WaterLevelFromKoordina == 0) {
        logText(m, "\n\nWarning: if you start a computation with a new water level given in the koordina file,\n");
        logText(m, "you should specify an F 112 1 option in the control file. Otherwise, the metric is not\n");
        logText(m, "correct initially.\n\n\n");
    }
    if (p.NestLevelOption == 5 || p.NestLevelOption == 3) SetNestedWaterLevels(m);
}

// A partitioned run keeps the first two grid lines of block 1 in place: they join the partition
// before it.
void fixPartitionSide(Model& m) {
    Parameters& p = m.par;
    const Grid& g = m.grid;
    if (p.MpiNumber < 2 || g.NoBlocks < 1) return;
    const BlockRecord& b1 = g.Blocks[1];
    for (int i = b1.BlockIFirst - 1; i <= b1.BlockIFirst; ++i)
        for (int j = b1.BlockJFirst; j <= b1.BlockJLast; ++j) {
            bool listed = false;
            for (int k = 1; k <= p.NoNoMovePoints && !listed; ++k)
                listed = p.NoMoveI[static_cast<std::size_t>(k)] == i && p.NoMoveJ[static_cast<std::size_t>(k)] == j;
            if (listed) continue;
            if (p.NoNoMovePoints >= ParamsKWP::kMaxNoMovePoints) {
                logf(m, "Warning: the list of fixed grid points is full (%d points); grid point (%d,%d) of the "
                        "partition side is not fixed\n", p.NoNoMovePoints, i, j);
                return;
            }
            ++p.NoNoMovePoints;
            p.NoMoveI[static_cast<std::size_t>(p.NoNoMovePoints)] = i;
            p.NoMoveJ[static_cast<std::size_t>(p.NoNoMovePoints)] = j;
        }
}

// "koomink" or "koomin": the lowest level the bed may reach at each grid point. Returns -58 for a
// point that is not at its grid point, 1 when neither file exists, 0 otherwise.
int readLowestLevels(Model& m, const PlanExtent& extent) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    const std::string koomin = partitionFileName(m, "koomin");
    std::optional<FormattedReader> file = openInput(m, "koomink");
    const bool k = file.has_value();
    if (!k) file = openInput(m, koomin);
    if (!file) {
        setStatus(m, format("Have not used %s file", koomin.c_str()));
        return 1;
    }
    const char* label = k ? "koomink" : "koomin";
    const double tolerance = k ? 1e-5 * std::max(extent.xMax - extent.xMin, extent.yMax - extent.yMin) : 0.01;
    const long ni = p.NoGridLinesI, nj = p.NoGridLinesJ;
    const long limit = gridLineLimit(p);
    long lines = 0;
    for (; lines < limit; ++lines) {
        int i = 0, j = 0;
        double x = 0, y = 0, level = 0, unused = 0;
        const int got = k ? file->scan("%d %d %lf %lf %lf %lf\n", &i, &j, &x, &y, &level, &unused)
                          : file->scan("%d %d %lf %lf %lf\n", &i, &j, &x, &y, &level);
        if (got != (k ? 6 : 5)) break;
        if (i < 0 || i > ni + 1 || j < 0 || j > nj + 1) continue;
        if (std::fabs(x - g.GridX(i, j)) > tolerance || std::fabs(y - g.GridY(i, j)) > tolerance) {
            logf(m, "Error in %s file for point (%d,%d)\n", label, i, j);
            logf(m, "X-values: grid: %lf, koomin: %lf\n", g.GridX(i, j), x);
            logf(m, "Y-values: grid: %lf, koomin: %lf\n", g.GridY(i, j), y);
            return -58;
        }
        const double bed = g.GridZ(i, j, 1);
        if (level > bed) {
            logf(m, "Warning, %s levels above koordina levels at grid line intersection (%d,%d).\n", label, i, j);
            if (p.OptionF249 == 0) {
                logf(m, "Lowering %s level from %lf m. to %lf m. at this point.\n", label, level, bed);
                level = bed;
            }
        }
        setPointField(g, 3, i, j, level);
        if (p.SlideSwitch > 0) setPointField(g, 5, i, j, level + 0.1);
    }
    warnUnreadRest(m, k ? "koomink" : koomin, *file, lines, limit);
    return 0;
}

// The lowest levels without a file, by F 41, F 42 or F 375, whichever came last.
void defaultLowestLevels(Model& m) {
    Grid& g = m.grid;
    const Parameters& p = m.par;
    const long ni = p.NoGridLinesI, nj = p.NoGridLinesJ;
    auto bed = [&](long i, long j) { return g.GridZ(i, j, 1); };
    if (p.Field3Source == 375) {
        if (g.NoBlocks >= 1) {
            const BlockRecord& b1 = g.Blocks[1];
            // The cell size: the diagonal of a square with the grid spacing in i at the middle j line.
            const long jm = std::clamp(nj / 2, 0L, nj + 1);
            const long i0 = std::clamp(b1.BlockIFirst - 1L, 0L, ni), i1 = i0 + 1;
            const double dx = g.GridX(i1, jm) - g.GridX(i0, jm);
            const double s = 0.2 * std::sqrt(2.0 * dx * dx);
            for (int i = b1.BlockIFirst - 1; i <= b1.BlockILast; ++i)
                for (int j = b1.BlockJFirst - 1; j <= b1.BlockJLast; ++j) {
                    const int n = std::min(b1.BlockJLast - j, j - b1.BlockJFirst + 1);
                    setPointField(g, 3, i, j, bed(i, j) - std::min(p.Field3Param, n * s));
                }
        }
    } else {
        for (long i = 1; i <= ni; ++i)
            for (long j = 1; j <= nj; ++j) {
                double level = bed(i, j) - 10.0;
                if (p.Field3Source == 41) level = bed(i, j) - p.Field3Param;
                else if (p.Field3Source == 42) level = p.Field3Level;
                setPointField(g, 3, i, j, level);
            }
    }
    if (p.SlideSwitch > 0)
        for (long i = 1; i <= ni; ++i)
            for (long j = 1; j <= nj; ++j)
                if (const double* f3 = pointField(g, 3, i, j)) setPointField(g, 5, i, j, std::max(*f3, 0.1));
}

// The grid indexes and level of every output item: the column of the cell reached going down
// from the item's cell (at most 21 cells), and the number of steps taken.
void placeOutputItems(Model& m) {
    Grid& g = m.grid;
    BoundaryState& bc = m.bc;
    for (int r = 1; r <= std::min(bc.NoTimeoRecords, kMaxTimeoRecords); ++r) {
        TimeoRecord& t = bc.TimeoRecords[static_cast<std::size_t>(r)];
        for (int k = 0; k < std::min(t.TimeoNoItems, kMaxTimeoItems); ++k) {
            int c = t.TimeoNumber[static_cast<std::size_t>(k)];
            if (c < 1 || c > g.NoCells) continue;
            int steps = 0;
            while (g.Ccellb[c] > 0 && steps < kItemSteps) {
                c = g.Ccellb[c];
                ++steps;
            }
            const int b = g.Cbedcell[c];
            if (b < 0 || b > g.Bi.hi() || b > g.Bj.hi()) continue;
            t.TimeoI[static_cast<std::size_t>(k)] = g.Bi[b];
            t.TimeoJ[static_cast<std::size_t>(k)] = g.Bj[b];
            t.TimeoLevel[static_cast<std::size_t>(k)] = steps;
        }
    }
}

void finalFlags(Model& m) {
    Grid& g = m.grid;
    Parameters& p = m.par;
    if (p.SlideSwitch == 1 && g.NoBlocks >= 1) g.Blocks[1].BlockSpecial = 1;
    if (p.SlideSwitch == 2 && p.SlideGapOption == 1) g.Blocks[2].BlockShow = 0;
    if (g.NoCells > 100000) p.PlotVariable = 'Z';
    if (p.SurfaceStorageOff >= 1 && m.flow.Bsurflevel.allocated())
        for (int b = 1; b <= std::min<long>(g.NoBedCells, m.flow.Bsurflevel.hi()); ++b) m.flow.Bsurflevel[b] = 0.0;
    if (p.BedParamPerCell > 0) ReadBedangle(m);
    g.MaxNestLevel = 0;
    for (int b = 1; b <= g.NoBlocks; ++b) g.MaxNestLevel = std::max(g.MaxNestLevel, g.Blocks[static_cast<std::size_t>(b)].BlockNestLevel);
}

}  // namespace

int ReadUnstructure(Model& m) {
    neighbourMapsChanged(m.grid);
    Grid& g = m.grid;
    Parameters& p = m.par;
    const int ni = p.NoGridLinesI, nj = p.NoGridLinesJ;

    // 1. The arrays.
    if ((!m.flow.Cu.allocated() && InitializeArrays(m) < -0.01) || (!g.GridX.allocated() && AllocateStructuredArrays(m) != 0)) {
        reportFailedAllocation(m);
        return -1;
    }

    // 2. The file.
    const std::string name = partitionFileName(m, "unstruc");
    std::optional<FormattedReader> file = openInput(m, name);
    if (!file) {
        logf(m, "Error: can not open '%s' file\n", name.c_str());
        setStatus(m, format("have not read '%s' file", name.c_str()));
        return 1;
    }
    UnstrucReader u(m, *file, name);

    // 3. Header.
    int* counts[7] = {&g.NoPoints, &g.NoCells, &g.NoSurfaces, &g.NoBlocks, &g.NoConnections, &g.NoConnectSurfaces,
                      &g.NoNestItems};
    for (int k = 0; k < 7; ++k) *counts[k] = u.integer(described("value %d of the header", k + 1));

    // 4. Block list of G 25.
    if ((p.NoComputeBlocks > g.NoBlocks && p.SlideSwitch == 0) ||
        (p.SlideSwitch > 0 && p.NoComputeBlocks > g.NoBlocks + 1L))
        failWith(m, "Error on first integer on G 25 data set in control file\n", 1);

    // 5. Counts of the file and the version.
    g.FileNoBlocks = g.NoBlocks;
    g.FileNoCells = g.NoCells;
    g.FileNoSurfaces = g.NoSurfaces;
    g.FileNoConnections = g.NoConnections;
    g.FileNoConnSurfaces = g.NoConnectSurfaces;
    Header h;
    int version = 0;
    if (g.NoPoints <= 10) {
        version = g.NoPoints;
        if (version > 0) g.NoPoints = u.integer(described("the number of points in the header"));
        if (version == 2) {
            h.fileNi = u.integer(described("the first G 1 integer in the header"));
            h.fileNj = u.integer(described("the second G 1 integer in the header"));
        }
    }
    g.UnstrucVersion = version;

    // 6. A version 2 file holds the G 1 grid it was made for. A grid made for another G 1 cannot be
    // used: the run ends as a failure.
    if (version == 2 && (h.fileNi != ni || h.fileNj != nj)) {
        logText(m, "Error: The two first integers on the G 1 data set in the control file\n");
        logf(m, "must be the same as when the unstruc file was created (G 1 %d %d ..).\n", h.fileNi, h.fileNj);
        endProcess(m, 1);
    }

    if (version < 0)
        u.fail(format("the first value of the header, %d, is neither a version (1 to 10) nor a number of points",
                      version));
    // 7. Counts and capacities of F 65.
    checkHeaderCounts(u, m, " Error reading unstruc file - arrays ",
                      format("Error reading the '%s' file: the allocated arrays are smaller than the \n", name.c_str()));

    // 8-14. The sections.
    g.Blocks.assign(kBlockRecords, BlockRecord{});
    if (version != 4) readPointsCellsSurfaces(u, g);
    if (const int code = readBlocks(u, m); code < 0) return code;
    readConnections(u, g);
    readDischargeGroups(u, m, version, true);
    readSurfaceSources(u, m);
    PlanExtent extent;
    if (version >= 0 && version <= 2) readColumnTable(u, m, extent);
    else if (version == 3 || version == 4) readGridPointRows(u, m, extent);
    else extent = PlanExtent{0.0, 0.0, 0.0, 0.0};
    readNestItems(u, m, version);
    // 15. The counts of the header must account for the whole file.
    if (!u.atEnd()) u.fail("there is more data after the last section: the counts of the header do not match the file");
    file.reset();

    // 16-18. Control-file overrides, out-blocked areas and the points that no cell covers.
    applyControlOverrides(m, true);
    const int passes = markOutBlockedAreas(m);
    if (version >= 0 && version <= 2 && passes > 0) smoothUncoveredPoints(m, passes);

    // 19-22. Geometry, reference cells, automatic side groups and the group lines.
    if (version != 4) metric(m);
    setStatus(m, " Have read unstruc file       ");
    FindGroupCellIndexes(m);
    setAutomaticSideGroups(m, version != 4);
    logGroups(m);

    // 23-29. Grid points and lowest bed levels.
    readKoordina(m);
    fixPartitionSide(m);
    const int lowest = readLowestLevels(m, extent);
    if (lowest < 0) return lowest;
    if (lowest == 1) defaultLowestLevels(m);

    // 30-33. Completion.
    if (p.OptionF349 == 1) {
        // The water fractions belong to the cells of the grid they were computed on.
        if (version == 4)
            failWith(m, "Error: the alpha1 file (F 349 1) gives values for the cells of the grid, and a version 4 "
                        "unstruc file holds no cells\n", -1);
        metric(m);
        ReadAlpha1(m);
    }
    ReadBedrough(m);
    ComputeGridCellAreas(m);
    if (version == 4 || p.WaterLevelFromKoordina == 1) {
        // A grid build that runs out of room leaves a truncated grid: the read has failed.
        if (Unstructure(m) < 0) return -1;
        metric(m);
    }
    RebuildColumnsAndInterpolate(m);
    if (version == 4) findAutomaticSideFaces(m);

    // 34-35.
    placeOutputItems(m);
    finalFlags(m);
    return 0;
}

}  // namespace vemto
