// The file and grid commands of the desktop program.
#include "app/editor_files.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>

#include "app/command_table.h"
#include "app/editor_state.h"
#include "app/run_reports.h"
#include "grid/bed_files.h"
#include "grid/discharge_groups.h"
#include "grid/geometry.h"
#include "grid/grid_build.h"
#include "grid/grid_files.h"
#include "grid/grid_point_files.h"
#include "grid/structured_grid.h"
#include "model/model.h"
#include "output/alldata_reader.h"
#include "output/alldata_writer.h"
#include "output/cell_tables.h"
#include "output/concentration_files.h"
#include "output/flow_result.h"
#include "output/openfoam_export.h"
#include "output/partition_files.h"
#include "output/result_files.h"
#include "output/result_readers.h"
#include "output/stl_export.h"
#include "output/unstruc_writer.h"
#include "runcontrol/control_new.h"
#include "runcontrol/formatted_reader.h"
#include "runcontrol/geodata.h"
#include "runcontrol/input_file.h"
#include "runcontrol/text_file.h"
#include "views/view_state.h"

namespace vemto {

namespace {

enum : int {
    kReadUnstruc = 32774,
    kWriteUnstruc = 32775,
    kReadAlldata = 33117,
    kWriteAlldata = 33116,
    kReadResult = 32825,
    kWriteResult = 32826,
    kReadCompres = 32827,
    kWriteCompres = 32828,
    kWriteControlNew = 32824,
    kWriteGeodata = 32832,
    kWriteFembo = 33006,
    kWriteStl = 33031,
    kWriteBedrough = 33064,
    kWriteFracres = 33086,
    kWriteOpenFoam = 33087,
    kWriteKoosurf = 33106,
    kAddBlockKoosurf = 33020,
    kAddNestedKoosurf = 33021,
    kAddNested2Koosurf = 33061,
    kGrid3D = 32792,
    kBedLevels = 32944,
    kGeodataPoints = 32856,
    kAddBlock = 32793,
};

// The rows "Add block" reads at most from a partition's point file.
constexpr int kKoordinaRowLimit = 100000;

// Drops the blanks and line ends around a log line for the warning box.
std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \n") - first + 1);
}

void appendToBoogie(Model& m, const std::string& text) { m.run.log.append(m.run.file("boogie"), text); }

FileOutcome readUnstruc(Model& m) {
    FileOutcome out{true, {}, {}, false, 0};
    const std::uintmax_t mark = logMark(m);
    const std::string incompleteBefore = m.grid.IncompleteFrom;
    const int result = readUnstrucInWindow(m, ReadUnstructure);
    // A grid file that the reading door refused (not text, too large) was not read at all: the
    // grid stays as whole, or as incomplete, as it was.
    if (result < 0 && refusedAtTheDoor(m, unstrucFileName(m))) m.grid.IncompleteFrom = incompleteBefore;
    // No file to read is no error: the model stays as it was, and the user is told.
    if (result == 1) out.warnings.push_back(notReadWarning(m, unstrucFileName(m)));
    const std::string line = unstrucReadLogLine(result);
    if (line.empty()) return out;
    appendToBoogie(m, line);
    if (result == -58 || result == -54 || result == -55) {
        out.warnings.push_back(trimmed(line));
    } else {
        setStatus(m, " Error reading unstruc file  ");
        out.failures.push_back(failureReason(m, mark));
    }
    return out;
}

FileOutcome readResult(Model& m) {
    FileOutcome out{true, {}, {}, false, 0};
    const std::uintmax_t mark = logMark(m);
    const int code = readResultInWindow(m, readres);
    if (code < 0) out.failures.push_back(failureReason(m, mark));
    if (code == 1) out.warnings.push_back(notReadWarning(m, resultFileName(m)));
    return out;
}

// "alldata" read whole replaces the grid; a read that fails part way leaves it incomplete. No file
// to read is no error: the model stays as it was, and the user is told.
FileOutcome readAlldata(Model& m) {
    int& read = m.input.AlldataRead;
    const int before = read;
    read = 0;
    try {
        ReadAlldata(m);
    } catch (const ProcessEnd&) {
        // A file that the reading door refused (not text, too large) was not read at all: the
        // model stays as it was.
        if (refusedAtTheDoor(m, "alldata")) read = before;
        else m.grid.IncompleteFrom = "alldata";
        throw;
    }
    if (read == 1) {
        m.grid.IncompleteFrom.clear();
        m.run.ReadingInput = 0;  // the views draw again after a failed read at start-up
        return {true, {}, {}, false, 0};
    }
    read = before;  // no file: nothing was read
    return {true, {notReadWarning(m, "alldata")}, {}, false, 0};
}

// "Read compres/con2res": the concentrations and, where there is one, "fracres", which is
// optional here (as for the letter O). The status says what was read.
FileOutcome readResultTables(Model& m) {
    const std::uintmax_t mark = logMark(m);
    const ResultTablesRead t = ReadResultTables(m);
    // A column outside the grid: nothing of "fracres" was stored; the log's line names the column.
    if (t.code == 88) return {true, {}, {failureReason(m, mark)}, false, 0};
    const auto quoted = [](const std::vector<std::string>& names) {
        std::string list;
        for (std::size_t k = 0; k < names.size(); ++k)
            list += (k == 0 ? "'" : k + 1 == names.size() ? " and '" : ", '") + names[k] + "'";
        return list;
    };
    std::string status = t.read.empty() ? std::string(" Have read no file") : " Have read " + quoted(t.read);
    if (!t.missing.empty()) status += "; not there: " + quoted(t.missing);
    setStatus(m, status + " ");
    return {true, {}, {}, false, 0};
}

FileOutcome writeUnstruc(Model& m) {
    FileOutcome out;
    if (m.grid.NoCells < 2) out.warnings.emplace_back("No cells generated in grid. Grid data will not be in Unstruc file");
    const int n = WriteUnstruc(m);
    char b[200];
    if (n > 0) {
        std::snprintf(b, sizeof b,
                      "Warning: The unstruc file contains %d dry cells. It should not be used for computations involving "
                      "wetting/drying",
                      n);
        out.warnings.emplace_back(b);
    } else if (n == -4) {
        out.warnings.emplace_back("Error: could not write the unstruc file");
    }
    return out;
}

FileOutcome grid3D(Model& m) {
    FileOutcome out;
    const int r = Unstructure(m);
    if (r == -46 || r < -10) {
        char b[200];
        if (r == -46) std::snprintf(b, sizeof b, "Error: increase nested elements on the F 65 data set\n");
        else std::snprintf(b, sizeof b, "Error: too many elements %d, increase arrays on F 65 data set", -r);
        appendToBoogie(m, b);
        // A grid that cannot be made ends the process with -1, not with the code of an ordinary end.
        out.exits = true;
        out.exitCode = -1;
        return out;
    }
    if (r == -1) {
        // The arrays could not be allocated: there is no grid to measure.
        out.warnings.push_back(trimmed(m.run.StatusText.get()));
        return out;
    }
    // A grid that cannot be measured (a grid point dragged across its neighbours gives a cell of
    // zero volume) ends the command, not the program: the box names the cell and why, and the
    // editor's grid points stay for the user to mend. The cells and surfaces are then those of a
    // build that did not finish: the grid is marked not whole, so that no computation, grid
    // writer or export takes it, until a 3D Grid succeeds or a grid file is read in full.
    const std::uintmax_t mark = logMark(m);
    out.redraw = true;
    try {
        ComputeGridCellAreas(m);
        InterpolateBoundary(m);
        metric(m);
    } catch (const ProcessEnd&) {
        m.grid.IncompleteFrom = kFailedGridBuild;
        out.failures.push_back(failureReason(m, mark));
        return out;
    }
    if (m.grid.IncompleteFrom == kFailedGridBuild) m.grid.IncompleteFrom.clear();
    return out;
}

// The reason why there is no geodata file to read, as the reading door gives it for the file that
// ReadGeodata tries first ("geodata", or the partition's "geodata.mpi%d"); empty when there is one
// ("geodata", or else "geodatk"). A file that is there but cannot be opened is left to the reader,
// whose refusal names that file and the reason.
std::string geodataMissing(const Model& m) {
    const std::string first = m.par.MpiNumber > 0 ? format("geodata.mpi%d", m.par.MpiNumber) : std::string("geodata");
    if (nameIsThere(m.run.file(first))) return {};
    if (m.par.MpiNumber == 0 && nameIsThere(m.run.file("geodatk"))) return {};
    std::string why;
    if (const int fd = openRegularFile(m.run.file(first), why); fd >= 0) {
        ::close(fd);
        return {};
    }
    return why.empty() ? std::string("it could not be opened") : why;
}

// The box of a geodata file that cannot be read, with the reason.
std::string geodataMissingWarning(const std::string& why) {
    return why.empty() ? std::string("Could not open 'geodata' file") : "Could not open 'geodata' file: " + why;
}

// "Bed levels" in the program: without a geodata file the box of "Geodata points" and nothing
// changes; a geodata file that its reader refuses (a byte that is not text, a "geodatk" point
// number below 0) or a bed log "boogie.bed" that cannot be written gives the box with the reason,
// and the program goes on with the editor's work (the batch letter V ends then). A file from which
// no point is read gives the reader's warning in a box, and no bed level is made.
FileOutcome bedLevels(Model& m) {
    FileOutcome out;
    if (m.input.NoGeodataPoints == 0) {
        if (const std::string why = geodataMissing(m); !why.empty()) {
            out.warnings.push_back(geodataMissingWarning(why));
            return out;
        }
    }
    const std::uintmax_t mark = logMark(m);
    try {
        loadGeodataPoints(m);
        if (m.input.NoGeodataPoints == 0) {
            out.warnings.push_back(failureReason(m, mark));
            return out;
        }
        bedinter(m);
    } catch (const ProcessEnd&) {
        out.failures.push_back(failureReason(m, mark));
    }
    const auto& z = m.grid.GridZ;
    out.redraw = z.contains(2, 2, 1) && static_cast<long long>(z(2, 2, 1)) != 0;
    return out;
}

// The colour range of the geodata marks and the drawing interval by the point count.
void geodataRangeAndInterval(const Model& m, ViewState& v) {
    const InputState& in = m.input;
    auto& d = v.display;
    if (m.par.GeodataPointsSet != 0) {
        d.GeodataZMin = m.par.GeodataPointsParam1;
        d.GeodataZMax = m.par.GeodataPointsParam2;
    } else {
        double zmax = -1000.0, zmin = 10000.0;
        const int n = std::min<int>(in.NoGeodataPoints, static_cast<int>(in.GeodataZ.size()));
        for (int k = 0; k < n; ++k) {
            const double z = in.GeodataZ[static_cast<std::size_t>(k)];
            zmax = std::max(zmax, z);
            if (z > -1000000.0) zmin = std::min(zmin, z);
        }
        d.GeodataZMax = zmax;
        d.GeodataZMin = zmin;
    }
    if (d.GeodataInterval < 2) {
        const long n = in.NoGeodataPoints;
        if (n > 1000000000L) d.GeodataInterval = 1000000;
        else if (n > 100000000) d.GeodataInterval = 100000;
        else if (n > 10000000) d.GeodataInterval = 10000;
        else if (n > 1000000) d.GeodataInterval = 1000;
        else if (n > 100000) d.GeodataInterval = 100;
        else if (n > 10000) d.GeodataInterval = 10;
    }
}

FileOutcome geodataPoints(Model& m, ViewState& v) {
    FileOutcome out{true, {}, {}, false, 0};
    int& shown = v.display.ShowGeodata;
    if (shown == 1) {
        shown = 0;
    } else if (m.input.NoGeodataPoints > 1) {
        shown = 1;
    } else {
        m.input.NoGeodataPoints = 0;
        takeWriteFailure();  // a failure of an earlier action is not this reader's
        const std::uintmax_t mark = logMark(m);
        double r = 0;
        try {
            r = ReadGeodata(m);
        } catch (const ProcessEnd&) {
            r = -3;  // a file that the reading door refuses (a byte that is not text)
        }
        const FailedWrite log = takeWriteFailure();
        if (r >= 0 && m.input.NoGeodataPoints == 0) {
            // No point was read: the reader's warning names the file.
            shown = 0;
            out.warnings.push_back(failureReason(m, mark));
            return out;
        }
        if (r < 0) {
            // Without points there is nothing to show: the points stay hidden. A file the reader
            // refuses: the reason as "boogie" gives it.
            shown = 0;
            std::string why;
            if (r == -1 && log.error != 0) why = ": " + writeErrorText(log.error);
            out.warnings.push_back(r == -1   ? "Could not open 'boogie.bed' file" + why
                                   : r == -3 ? failureReason(m, mark)
                                             : geodataMissingWarning(geodataMissing(m)));
            return out;
        }
        shown = 1;
        geodataRangeAndInterval(m, v);
    }
    return out;
}

FileOutcome writeGeodata(Model& m, const ViewState& v) {
    FileOutcome out;
    if (v.display.ShowGeodata != 1) {
        out.warnings.emplace_back("Have not read 'geodata' file");
        return out;
    }
    // Written under a temporary name: a file that cannot be written in full leaves the earlier
    // "geodata.new" whole, and the command reports the file and the reason.
    TextFile f(m.run.file("geodata.new"));
    if (!f) {
        out.warnings.emplace_back("Could not open 'geodata' file");
        return out;
    }
    const InputState& in = m.input;
    const Parameters& p = m.par;
    if (in.GeodataWindowSet == 1)
        f.printf("S %lf %lf %lf %lf\n", in.GeodataHeader[0], in.GeodataHeader[1], in.GeodataHeader[2], in.GeodataHeader[3]);
    const long n = std::min<long>(in.NoGeodataPoints, static_cast<long>(in.GeodataX.size()));
    const auto at = [](const std::vector<double>& a, long k) { return a[static_cast<std::size_t>(k)]; };
    if (p.GeodataWriteSet == 1) {
        for (long k = 0; k < n; ++k)
            f.printf("E %lf %lf %lf\n", at(in.GeodataX, k) * p.GeodataWriteParam1, at(in.GeodataY, k) * p.GeodataWriteParam2,
                     at(in.GeodataZ, k));
    } else {
        const long step = std::max(p.GeodataWriteInterval, 1);
        for (long k = 0; k < n; k += step) {
            if (static_cast<std::size_t>(k) < in.GeodataRemoved.size() && in.GeodataRemoved[static_cast<std::size_t>(k)] != 0)
                continue;
            f.printf("E %lf %lf %lf\n", at(in.GeodataX, k), at(in.GeodataY, k), at(in.GeodataZ, k));
        }
    }
    f.printf("Z 0.0 0.0 0.0 \n");
    if (!f.close()) out.warnings.emplace_back("Could not write 'geodata.new' file: " + f.reason());
    return out;
}

FileOutcome addBlock(Model& m, ViewState& v) {
    FileOutcome out;
    EditorState& e = v.editor;
    if (m.par.MpiNumber < 2) {
        e.EditorMode = kEditorCorner1;
        return out;
    }
    e.EditorMode = kEditorCorner3;
    char name[64];
    std::snprintf(name, sizeof name, "koordina.mpi%d.m", m.par.MpiNumber);
    e.KoordinaMaxJ = 0;
    std::optional<FormattedReader> f = openInput(m, name);
    if (!f) {
        char b[200];
        std::snprintf(b, sizeof b, "You need to use a %s file", name);
        setStatus(m, b);
        return out;
    }
    Grid& g = m.grid;
    const int top = m.par.NoGridLinesK;
    for (int row = 0; row < kKoordinaRowLimit; ++row) {
        int i = 0, j = 0;
        if (f->scan("%d %d", &i, &j) != 2) break;
        double x = 0, y = 0, bed = 0, level = 0;
        if (f->scan("%lf %lf %lf %lf\n", &x, &y, &bed, &level) != 4) break;
        // Rows outside the structured arrays are skipped.
        if (!g.GridX.contains(i, j) || !g.GridY.contains(i, j) || !g.GridZ.contains(i, j, 1) || !g.GridZ.contains(i, j, top))
            continue;
        g.GridX(i, j) = x, g.GridY(i, j) = y;
        g.GridZ(i, j, 1) = bed, g.GridZ(i, j, top) = level;
        bool known = false;
        for (int k = 1; k <= m.par.NoNoMovePoints && !known; ++k)
            known = m.par.NoMoveI[static_cast<std::size_t>(k)] == i && m.par.NoMoveJ[static_cast<std::size_t>(k)] == j;
        if (!known && !appendNoMovePoint(m, i, j) && out.warnings.empty())
            out.warnings.push_back(listFullWarning("NoMove points", ParamsKWP::kNoMoveRoom));
        e.KoordinaMaxJ = std::max(e.KoordinaMaxJ, j);
    }
    if (g.GridX.contains(1, 1) && g.GridX.contains(1, e.KoordinaMaxJ)) {
        e.BlockCorner[0] = {g.GridX(1, 1), g.GridY(1, 1)};
        e.BlockCorner[1] = {g.GridX(1, e.KoordinaMaxJ), g.GridY(1, e.KoordinaMaxJ)};
    }
    out.redraw = true;
    return out;
}

// The readers and writers of the File menu: their failures never end the program.
bool inFileMenu(int id) {
    switch (id) {
    case kReadUnstruc: case kWriteUnstruc: case kReadAlldata: case kWriteAlldata: case kReadResult:
    case kWriteResult: case kReadCompres: case kWriteCompres: case kWriteControlNew: case kWriteGeodata:
    case kWriteFembo: case kWriteStl: case kWriteBedrough: case kWriteFracres: case kWriteOpenFoam:
    case kWriteKoosurf: return true;
    default: return false;
    }
}

// The commands outside the File menu that read a file: a file their reader refuses ends the
// command with a box, not the program.
bool readsFile(int id) {
    switch (id) {
    case kAddBlockKoosurf: case kAddNestedKoosurf: case kAddNested2Koosurf: case kBedLevels:
    case kGeodataPoints: case kAddBlock: return true;
    default: return false;
    }
}

// The writers of the File menu: a file they cannot write is reported by name and reason.
bool isWriter(int id) {
    switch (id) {
    case kWriteUnstruc: case kWriteAlldata: case kWriteResult: case kWriteCompres: case kWriteControlNew:
    case kWriteGeodata: case kWriteFembo: case kWriteStl: case kWriteBedrough: case kWriteFracres:
    case kWriteOpenFoam: case kWriteKoosurf: return true;
    default: return false;
    }
}

// The commands that use the grid's cells, columns or grid points as a whole: refused while the
// grid holds what a failed read left.
bool needsWholeGrid(int id) {
    switch (id) {
    case kWriteUnstruc: case kWriteAlldata: case kReadResult: case kWriteResult: case kReadCompres:
    case kWriteCompres: case kWriteFembo: case kWriteStl: case kWriteBedrough: case kWriteFracres:
    case kWriteOpenFoam: case kWriteKoosurf: case kGrid3D: case kBedLevels: return true;
    default: return false;
    }
}

FileOutcome blockImport(const BlockImport& r) {
    FileOutcome out{true, {}, {}, false, 0};
    if (!r.added && !r.message.empty()) out.warnings.push_back(trimmed(r.message));
    return out;
}

FileOutcome run(Model& m, ViewState& v, int id) {
    const FileOutcome redraw{true, {}, {}, false, 0};
    switch (id) {
    case kReadUnstruc: return readUnstruc(m);
    case kWriteUnstruc: return writeUnstruc(m);
    case kReadAlldata: return readAlldata(m);
    case kWriteAlldata: WriteAlldata(m); return redraw;
    case kReadResult: return readResult(m);
    case kWriteResult:
        WriteResultFiles(m);
        if (m.par.OutputSwitches[0] != 1 && m.par.ResultFileCode != 0) WriteResult(m, 1);
        return {};
    case kReadCompres: return readResultTables(m);
    case kWriteCompres: WriteCompresCmd(m); return {};
    case kWriteControlNew: WriteControlNew(m); return {};
    case kWriteFracres: WriteFracresCmd(m); return {};
    case kWriteOpenFoam:
        if (m.par.OpenFoamLevels > 0) ReadAlpha1(m);
        else WriteOpenFoamCmd(m);
        return {};
    case kWriteKoosurf: WriteKoosurf(m); return {};
    case kWriteFembo: OnWriteFemboPtk(m); return {};
    case kWriteStl: WriteGeometryStl(m); return {};
    case kWriteBedrough: WriteBedroughT(m); return {};
    case kAddBlockKoosurf: return blockImport(AddBlockFromKoosurf(m));
    case kAddNestedKoosurf: return blockImport(AddNestedBlockFromKoosurf(m));
    case kAddNested2Koosurf: return blockImport(AddNestedBlockL2FromKoosurf(m));
    case kGrid3D: return grid3D(m);
    case kBedLevels: return bedLevels(m);
    case kGeodataPoints: return geodataPoints(m, v);
    case kWriteGeodata: return writeGeodata(m, v);
    case kAddBlock: return addBlock(m, v);
    default: return {};
    }
}

}  // namespace

std::string unstrucReadLogLine(int result) {
    if (result >= 0) return {};
    switch (result) {
    case -58: return " Error in koomin file\n";
    case -54: return " Error on 2nd integer, G 1 data set\n ";
    case -55: return " Error on 1st integer, G 1 data set\n ";
    default: return " Error reading unstruc file\n";
    }
}

const std::vector<int>& fileCommandIds() {
    static const std::vector<int> ids = {
        kReadUnstruc,  kWriteUnstruc, kReadAlldata,     kWriteAlldata,     kReadResult,        kWriteResult,
        kReadCompres,  kWriteCompres, kWriteControlNew, kWriteGeodata,     kWriteFembo,        kWriteStl,
        kWriteBedrough, kWriteFracres, kWriteOpenFoam,  kWriteKoosurf,     kAddBlockKoosurf,   kAddNestedKoosurf,
        kAddNested2Koosurf, kGrid3D,  kBedLevels,       kGeodataPoints,    kAddBlock};
    return ids;
}

bool fileCommandChangesModel(int id) {
    switch (id) {
    case kReadUnstruc:
    case kReadAlldata:
    case kReadResult:
    case kReadCompres:
    case kWriteOpenFoam:  // reads "alpha1" with F 354
    case kAddBlockKoosurf:
    case kAddNestedKoosurf:
    case kAddNested2Koosurf:
    case kGrid3D:
    case kBedLevels:
    case kAddBlock: return true;
    default: return false;
    }
}

namespace {

FileOutcome carryOut(Model& m, ViewState& v, int id) {
    const std::uintmax_t mark = logMark(m);
    try {
        return run(m, v, id);
    } catch (const ProcessEnd& e) {
        FileOutcome out;
        if (inFileMenu(id)) {
            out.redraw = true;
            // The readers of the result tables give the numbers of a failure on the lines below it.
            out.warnings.push_back(id == kReadCompres ? failureWithDetails(m, mark) : failureReason(m, mark));
        } else if (readsFile(id) || !e.file.empty()) {
            // A file the command reads or makes that is missing or does not read ends the
            // command, never the program.
            out.redraw = true;
            out.failures.push_back(failureReason(m, mark));
        } else {
            out.exits = true;
            out.exitCode = e.code;
        }
        return out;
    } catch (const std::bad_alloc&) {
        // The interface stays: the command is reported as failed, never as done.
        return {true, {"Error: the command stopped: out of memory"}, {}, false, 0};
    } catch (const std::exception& e) {
        return {true, {std::string("Error: the command stopped on an unexpected error: ") + e.what()}, {}, false, 0};
    }
}

}  // namespace

FileOutcome fileCommand(Model& m, ViewState& v, int id) {
    // After a 3D Grid that failed, the grid points are the editor's, whole: the bed levels may be
    // made from them and the 3D Grid built again.
    const bool onGridPoints = id == kGrid3D || id == kBedLevels;
    if (!m.grid.IncompleteFrom.empty() && needsWholeGrid(id) && !(onGridPoints && m.grid.IncompleteFrom == kFailedGridBuild)) {
        return {false, {}, {logRefusal(m, incompleteGridRefusal(commandName(id), m.grid.IncompleteFrom))}, false, 0};
    }
    if (!isWriter(id)) return carryOut(m, v, id);
    takeWriteFailure();  // a failure of an earlier action is not this command's
    FileOutcome out = carryOut(m, v, id);
    // The file the writer could not write, with the system's reason, in place of what the writer
    // reported of it.
    if (const std::string report = writeFailureReport(m); !report.empty()) {
        out.warnings = {report};
        out.failures.clear();
    }
    return out;
}

}  // namespace vemto
