#include "output/unstruc_writer.h"

#include <array>
#include <cmath>
#include <functional>

#include "output/numbered_files.h"
#include "runcontrol/text_file.h"
#include "runcontrol/formatted_reader.h"
#include "model/model.h"
#include "runcontrol/run_log.h"

namespace vemto {

// --- Sections of the grid files --------------------------------------------------------------

GridFileCounts gridOwnCounts(const Grid& g) {
    return {g.FileNoCells, g.FileNoSurfaces, g.FileNoBlocks, g.FileNoConnections, g.FileNoConnSurfaces};
}

GridFileCounts currentGridCounts(const Grid& g) {
    return {g.NoCells, g.NoSurfaces, g.NoBlocks, g.NoConnections, g.NoConnectSurfaces};
}

int columnBottomCell(const Grid& g, long i, long j) {
    return g.GridZ.contains(i, j, 0) ? static_cast<int>(g.GridZ(i, j, 0)) : 0;
}

namespace {

// Values of the maps and fields, 0 where an array does not reach (the file keeps its layout).
int at(const Array1<int>& a, long i) { return a.contains(i) ? a[i] : 0; }
double at(const Array1<double>& a, long i) { return a.contains(i) ? a[i] : 0.0; }

const BlockRecord& blockRecord(const Grid& g, int b) {
    static const BlockRecord none{};
    return b >= 0 && static_cast<std::size_t>(b) < g.Blocks.size() ? g.Blocks[static_cast<std::size_t>(b)] : none;
}

// Level k of grid point (i, j) and the plan coordinates, 0 outside the structured arrays.
double gridZ(const Grid& g, long i, long j, long k) { return g.GridZ.contains(i, j, k) ? g.GridZ(i, j, k) : 0.0; }
double gridX(const Grid& g, long i, long j) { return g.GridX.contains(i, j) ? g.GridX(i, j) : 0.0; }
double gridY(const Grid& g, long i, long j) { return g.GridY.contains(i, j) ? g.GridY(i, j) : 0.0; }

}  // namespace

void writeGridPoints(TextFile& f, const Grid& g) {
    for (int n = 1; n <= g.NoPoints; ++n) f.printf("%lf %lf %lf\n", at(g.Px, n), at(g.Py, n), at(g.Pz, n));
}

void writeCellLine(TextFile& f, const Grid& g, int c) {
    const Array1<int>* maps[20] = {&g.Cpoint1, &g.Cpoint2, &g.Cpoint3, &g.Cpoint4, &g.Cpoint5, &g.Cpoint6, &g.Cpoint7,
                                   &g.Cpoint8, &g.Csurfs,  &g.Csurfe,  &g.Csurfn,  &g.Csurfw,  &g.Csurfb,  &g.Csurft,
                                   &g.Ccells,  &g.Ccelle,  &g.Ccelln,  &g.Ccellw,  &g.Ccellb,  &g.Ccellt};
    for (const Array1<int>* a : maps) f.printf("%d ", at(*a, c));
    f.printf("\n");
}

void writeSurfaceLines(TextFile& f, const Grid& g, int count) {
    for (int s = 1; s <= count; ++s)
        f.printf("%d %d %d %d %d %d \n", at(g.Fpoint2, s), at(g.Fpoint3, s), at(g.Fpoint4, s), at(g.Fpoint1, s),
                 at(g.Fcell1, s), at(g.Fcell2, s));
}

void writeBlockSections(TextFile& f, const Grid& g, const GridFileCounts& n) {
    for (int b = 1; b <= n.blocks; ++b) {
        const BlockRecord& r = blockRecord(g, b);
        f.printf("%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %lf %lf\n", r.BlockIFirst, r.BlockILast,
                 r.BlockJFirst, r.BlockJLast, r.BlockNestLevel, r.BlockKFirst, r.BlockKLast, r.BlockAux1, r.BlockAux2,
                 r.BlockAux3, r.BlockFirstCell, r.BlockLastCell, r.BlockFirstSurface, r.BlockLastSurface,
                 r.BlockFirstPoint, r.BlockLastPoint, r.BlockExtra, r.BlockBoxDepth, r.BlockBoxTop);
    }
    for (int k = 0; k < n.connections; ++k) {
        const std::array<int, 4> c = static_cast<std::size_t>(k) < g.Connections.size()
                                         ? g.Connections[static_cast<std::size_t>(k)]
                                         : std::array<int, 4>{};
        f.printf("%d %d %d %d\n", c[0], c[1], c[2], c[3]);
    }
    for (int k = 1; k <= n.connectSurfaces; ++k) {
        auto pair = [&](int side) { return g.ConnectSurfaces.contains(k, side) ? g.ConnectSurfaces(k, side) : 0; };
        f.printf("%d %d\n", pair(0), pair(1));
    }
}

void writeGroupSections(TextFile& f, const Model& m) {
    for (int n = 1; n <= 9; ++n) {
        const DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(n)];
        f.printf("%d %d %d %d %d %d %d %lf %lf\n", d.DgInflow, d.DgZeroGradient, d.DgComponent, d.DgLevelFrom,
                 d.DgLevelTo, d.DgNoFaces, d.DgNoPoints, d.GroupQ, d.DgComponentConc);
        for (int k = 0; k < d.DgNoFaces; ++k)
            f.printf("%d ",
                     static_cast<std::size_t>(k) < d.DgFaces.size() ? d.DgFaces[static_cast<std::size_t>(k)] : 0);
        f.printf("\n");
        for (int k = 0; k < d.DgNoPoints; ++k) {
            const auto q = static_cast<std::size_t>(k);
            f.printf("%lf %lf\n", q < d.DgPointX.size() ? d.DgPointX[q] : 0.0,
                     q < d.DgPointY.size() ? d.DgPointY[q] : 0.0);
        }
    }
    for (int n = 0; n <= 9; ++n) {
        const SurfaceSourceGroup& s = m.bc.SurfaceSourceGroups[static_cast<std::size_t>(n)];
        f.printf("%d %d %lf ", s.SsComponent, s.SsNoCells, s.SsInflow);
        for (int k = 0; k < s.SsNoCells; ++k)
            f.printf("%d ",
                     static_cast<std::size_t>(k) < s.SsCells.size() ? s.SsCells[static_cast<std::size_t>(k)] : 0);
        f.printf("\n");
    }
}

void writeNestItems(TextFile& f, const Grid& g) {
    for (int n = 1; n <= g.NoNestItems; ++n) {
        f.printf("%d %d %d %d %lf\n", at(g.NestItemCell, n), at(g.NestItemSurface, n), at(g.NestItemSideCell, n),
                 at(g.NestItemBlock, n), at(g.NestItemValue, n));
        for (int e = 0; e < 4; ++e) {
            auto xyz = [&](int k) { return g.NestEntryXyz.contains(n, e, k) ? g.NestEntryXyz(n, e, k) : 0.0; };
            f.printf("%d %lf %lf %lf %lf\n", g.NestEntryCell.contains(n, e) ? g.NestEntryCell(n, e) : 0,
                     g.NestEntryWeight.contains(n, e) ? g.NestEntryWeight(n, e) : 0.0, xyz(0), xyz(1), xyz(2));
        }
    }
}

// --- "unstruc" -------------------------------------------------------------------------------

namespace {

// The grid file in one of the versions 1 to 4; version 1 holds every record, the others the
// grid's own.
void writeUnstrucFile(TextFile& f, const Model& m, int version) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const GridFileCounts n = version == 1 ? currentGridCounts(g) : gridOwnCounts(g);
    f.printf("%d %d %d %d %d %d %d %d", version, n.cells, n.surfaces, n.blocks, n.connections, n.connectSurfaces,
             g.NoNestItems, g.NoPoints);
    if (version == 2) f.printf(" %d %d", p.NoGridLinesI, p.NoGridLinesJ);
    f.printf("\n");
    if (version != 4) {
        writeGridPoints(f, g);
        for (int c = 1; c <= n.cells; ++c) writeCellLine(f, g, c);
        writeSurfaceLines(f, g, n.surfaces);
    }
    writeBlockSections(f, g, n);
    writeGroupSections(f, m);
    if (version <= 2) {
        // The column map over the grid lines and the margin beyond them.
        for (long i = 1; i <= p.NoGridLinesI + 1L; ++i) {
            for (long j = 1; j <= p.NoGridLinesJ + 1L; ++j)
                f.printf(version == 2 ? " %d" : "%d ", columnBottomCell(g, i, j));
            f.printf("\n");
        }
    } else {
        const long nk = p.NoGridLinesK;
        for (int b = 1; b <= n.blocks; ++b) {
            const BlockRecord& r = blockRecord(g, b);
            for (long i = r.BlockIFirst - 1L; i <= r.BlockILast; ++i)
                for (long j = r.BlockJFirst - 1L; j <= r.BlockJLast; ++j)
                    f.printf("%d %lf %lf %lf %lf \n", columnBottomCell(g, i, j), gridZ(g, i, j, 1), gridZ(g, i, j, nk),
                             gridX(g, i, j), gridY(g, i, j));
        }
    }
    if (version != 4) writeNestItems(f, g);
}

// Columns of the blocks without cells (the first step of a version 2 file).
int countDryColumns(const Grid& g) {
    int dry = 0;
    for (int b = 1; b <= g.NoBlocks; ++b) {
        const BlockRecord& r = blockRecord(g, b);
        for (long i = r.BlockIFirst; i <= r.BlockILast; ++i)
            for (long j = r.BlockJFirst; j <= r.BlockJLast; ++j)
                if (columnBottomCell(g, i, j) <= 0) ++dry;
    }
    return dry;
}

// Writes one companion file line by line; false when it could not be written in full (the run's
// LastWriteFailure then names it and the reason).
bool writeCompanion(Model& m, const std::string& name, const std::function<void(TextFile&)>& rows) {
    TextFile f(m.run.file(name));
    if (f) rows(f);
    if (f.close()) return true;
    recordWriteFailure(m, f, name);
    return false;
}

// The companion files of the structured grid. Returns 0, or 1 at the first one that could not be
// written (those after it are not written).
int writeCompanions(Model& m) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const long ni = p.NoGridLinesI, nj = p.NoGridLinesJ, nk = p.NoGridLinesK;
    auto bed = [&](long i, long j) { return gridZ(g, i, j, 1); };
    auto pointRows = [&](TextFile& f, long i0, long i1, long j0, long j1, bool top, long jShift) {
        for (long i = i0; i <= i1; ++i)
            for (long j = j0; j <= j1; ++j) {
                f.printf("%ld %ld %lf %lf %lf", i, j - jShift, gridX(g, i, j), gridY(g, i, j), bed(i, j));
                if (top) f.printf(" %lf", gridZ(g, i, j, nk));
                f.printf("\n");
            }
    };
    // Files whose failure the status text reports.
    auto reported = [&](const std::string& name, long i0, long i1, bool top) {
        if (writeCompanion(m, name, [&](TextFile& f) { pointRows(f, i0, i1, 1, nj - 1, top, 0); })) return true;
        setStatus(m, format("have not written '%s' file", name.c_str()));
        return false;
    };
    const bool mpi = p.MpiNumber != 0;
    if (!reported(mpi ? format("koomin.mpi%d.bed", p.MpiNumber) : "koomin.bed", 1, ni - 1, false)) return 1;
    if (!reported(mpi ? format("koordina.mpi%d.t", p.MpiNumber) : "koordina.t", 1, ni - 1, true)) return 1;
    const BlockRecord& b1 = blockRecord(g, 1);
    if (p.MpiNumber > 0 &&
        !reported(format("koordina.mpi%d.m", p.MpiNumber + 1), b1.BlockILast - 1L, b1.BlockILast, true))
        return 1;
    auto blockRows = [&](const BlockRecord& r, long jShift) {
        return [&, jShift](TextFile& f) {
            pointRows(f, r.BlockIFirst - 1L, r.BlockILast, r.BlockJFirst - 1L, r.BlockJLast, false, jShift);
        };
    };
    if (!writeCompanion(m, "koordina.si1", blockRows(b1, 0))) return 1;
    if (g.NoBlocks > 1 && !writeCompanion(m, "koordina.si2", blockRows(blockRecord(g, 2), b1.BlockJLast))) return 1;
    return 0;
}

}  // namespace

int WriteUnstruc(Model& m) {
    const Parameters& p = m.par;
    const int version = p.OptionF297;

    // 1. Columns without cells, counted for version 2 only.
    const int dry = version == 2 ? countDryColumns(m.grid) : 0;
    m.out.UnstrucDryColumns = dry;
    if (dry > 0)
        logText(m,
                "WARNING: You are writing an unstruc file which does not cover the whole domain\n"
                "This unstruc file should not be used as a start for a wetting/drying computation\n"
                "It should only be used for debugging purposes and display of graphics\n\n");

    // 2-4. The grid file, created anew; a file that could not be written in full is reported as
    // not written. The run's LastWriteFailure names the file and the reason for the caller.
    const bool debug = p.DebugFileLevel >= 2;
    const std::string name = debug              ? "unstruc.dbg"
                             : dry > 0          ? "unstruc.dry"
                             : p.MpiNumber != 0 ? format("unstruc.mpi%d", p.MpiNumber)
                                                : "unstruc";
    TextFile f(m.run.file(name));
    if (f) writeUnstrucFile(f, m, version == 2 || version == 4 ? version : 3);
    if (!f.close()) {
        recordWriteFailure(m, f, name);
        // A file that was created but not written in full was opened: its report is the caller's.
        if (debug || dry > 0)
            setStatus(m, format(f.wasOpened() ? "cannot write file '%s' " : "cannot open file '%s' ", name.c_str()));
        else if (!f.wasOpened())
            logf(m, "Error: can not open '%s' file\n", name.c_str());
        return -4;
    }
    setStatus(m, " Have written unstruc file       ");

    // 5-6. The companion files.
    if (writeCompanions(m) != 0) return 1;
    return dry;
}

void WriteUnstrucNumbered(Model& m) {
    // Every F 101 iterations, with the remainder of the iteration count (a negative period acts
    // as its magnitude); a period of 0 never fires.
    const int period = m.par.OutputPeriods[1];
    if (period == 0) return;
    if (std::fabs(std::fmod(static_cast<double>(m.run.Iter), static_cast<double>(period))) > 0.001) return;

    const std::string name = FirstFreeSeriesName(m, "unstruc.", 0);
    // The series never overwrites: when every number is taken, nothing is written.
    if (SeriesNameTaken(m, name)) {
        logf(m, "Error: can not write the grid of iteration %d: the files unstruc.0 to '%s' all exist\n", m.run.Iter,
             name.c_str());
        return;
    }
    // A grid of the series that cannot be created or written in full ends the run: the stage it
    // keeps would be missing or cut.
    TextFile f(m.run.file(name));
    if (!f) endOnUnopenedFile(m, f, name, name, -3);
    writeUnstrucFile(f, m, 1);
    closeOrEnd(m, f, name, -3);
}

std::string WriteUnstrucCmd(Model& m) {
    if (m.grid.NoCells < 2) return "No cells generated in grid. Grid data will not be in Unstruc file";
    // The result is also positive when a companion file failed: the warning goes by the columns
    // without cells that the grid file holds.
    if (WriteUnstruc(m) > 0 && m.out.UnstrucDryColumns > 0)
        return format(
            "Warning: The unstruc file contains %d dry cells. It should not be used for computations involving "
            "wetting/drying",
            m.out.UnstrucDryColumns);
    return {};
}

}  // namespace vemto
