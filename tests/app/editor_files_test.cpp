#include "app/editor_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/dialog_forms.h"
#include "app/display_commands.h"
#include "app/editor_commands.h"
#include "app/editor_state.h"
#include "app/run_reports.h"
#include "app/shell.h"
#include "model/model.h"
#include "runcontrol/control_reader.h"
#include "runcontrol/input_file.h"
#include "runcontrol/text_file.h"
#include "support/allocation_limit.h"
#include "support/case_run.h"
#include "support/scripted_ui.h"
#include "support/test_support.h"
#include "views/editor_variables.h"
#include "views/verify_file.h"
#include "views/view_state.h"

namespace vemto {
namespace {

// Geodata points 0..n-1 at (k, 2k, 0.5k) with the given removal marks.
void loadPoints(Model& m, int n, const std::vector<int>& removed = {}) {
    auto& in = m.input;
    in.NoGeodataPoints = n;
    in.GeodataX.assign(static_cast<std::size_t>(n) + 10, 0.0);
    in.GeodataY = in.GeodataZ = in.GeodataX;
    in.GeodataRemoved.assign(in.GeodataX.size(), 0);
    for (int k = 0; k < n; ++k) {
        in.GeodataX[static_cast<std::size_t>(k)] = k;
        in.GeodataY[static_cast<std::size_t>(k)] = 2 * k;
        in.GeodataZ[static_cast<std::size_t>(k)] = 0.5 * k;
    }
    for (int k : removed) in.GeodataRemoved[static_cast<std::size_t>(k)] = 1;
}

std::string pointLine(double x, double y, double z) {
    char b[128];
    std::snprintf(b, sizeof b, "E %lf %lf %lf\n", x, y, z);
    return b;
}

// "geodata.new": with the interval 10 and 25 points, points 0, 10 and 20 minus the removed 10,
// between the "S" header and the "Z" line; with F 363 every point, removed ones too, scaled;
// nothing while the points are hidden.
TEST(EditorFiles, WriteGeodataFileByteForByte) {
    test::ScratchDir dir;
    Model m;
    ViewState v;
    m.run.dir = dir.path();
    loadPoints(m, 25, {10});
    m.input.GeodataWindowSet = 1;
    m.input.GeodataHeader = {1.5, 2, 30, 40.25};

    FileOutcome out = fileCommand(m, v, 32832);
    EXPECT_EQ(out.warnings, std::vector<std::string>{"Have not read 'geodata' file"});
    EXPECT_FALSE(dir.exists("geodata.new"));

    v.display.ShowGeodata = 1;
    m.par.GeodataWriteInterval = 10;
    out = fileCommand(m, v, 32832);
    EXPECT_TRUE(out.warnings.empty());
    EXPECT_EQ(dir.read("geodata.new"), "S 1.500000 2.000000 30.000000 40.250000\n" + pointLine(0, 0, 0) +
                                           pointLine(20, 40, 10) + "Z 0.0 0.0 0.0 \n");

    // An interval below 1 counts as 1; without the header there is no "S" line.
    m.input.GeodataWindowSet = 0;
    loadPoints(m, 3, {1});
    m.par.GeodataWriteInterval = 0;
    fileCommand(m, v, 32832);
    EXPECT_EQ(dir.read("geodata.new"), pointLine(0, 0, 0) + pointLine(2, 4, 1) + "Z 0.0 0.0 0.0 \n");

    m.par.GeodataWriteSet = 1;
    m.par.GeodataWriteParam1 = 2, m.par.GeodataWriteParam2 = 0.5;
    m.par.GeodataWriteInterval = 10;
    fileCommand(m, v, 32832);
    EXPECT_EQ(dir.read("geodata.new"),
              pointLine(0, 0, 0) + pointLine(2, 1, 0.5) + pointLine(4, 2, 1) + "Z 0.0 0.0 0.0 \n");
}

// "Geodata points": read when hidden with at most one point (colour range from the data, at least
// -1000 and at most 10000 at the ends; levels of -1000000 and below left out of the minimum), then
// toggled without reading; without a file a warning and the points stay hidden.
TEST(EditorFiles, GeodataPointsReadToggleAndMissingFile) {
    test::ScratchDir dir;
    Model m;
    ViewState v;
    m.run.dir = dir.path();
    FileOutcome out = fileCommand(m, v, 32856);
    EXPECT_EQ(out.warnings, std::vector<std::string>{"Could not open 'geodata' file: No such file or directory"});
    EXPECT_EQ(v.display.ShowGeodata, 0);
    EXPECT_TRUE(out.redraw);

    dir.write("geodata", "E 0 0 -2000000\nE 1 0 -5.5\nE 0 1 -3\nZ\n");
    out = fileCommand(m, v, 32856);
    EXPECT_TRUE(out.warnings.empty());
    EXPECT_EQ(v.display.ShowGeodata, 1);
    EXPECT_EQ(m.input.NoGeodataPoints, 3);
    EXPECT_EQ(v.display.GeodataZMin, -5.5);
    EXPECT_EQ(v.display.GeodataZMax, -3.0);
    EXPECT_EQ(v.display.GeodataInterval, 1);

    dir.write("geodata", "E 9 9 9\nZ\n");  // not read again: more than one point is loaded
    fileCommand(m, v, 32856);
    EXPECT_EQ(v.display.ShowGeodata, 0);
    fileCommand(m, v, 32856);
    EXPECT_EQ(v.display.ShowGeodata, 1);
    EXPECT_EQ(m.input.NoGeodataPoints, 3);

    // F 364 gives the range; the interval follows a count above 10000 only while it is below 2.
    std::string many;
    for (int k = 0; k < 10001; ++k) many += "E " + std::to_string(k) + " 0 7\n";
    dir.write("geodata", many + "Z\n");
    m.input.NoGeodataPoints = 1;
    v.display.ShowGeodata = 0;
    m.par.GeodataPointsSet = 1, m.par.GeodataPointsParam1 = -4, m.par.GeodataPointsParam2 = 12;
    fileCommand(m, v, 32856);
    EXPECT_EQ(m.input.NoGeodataPoints, 10001);
    EXPECT_EQ(v.display.GeodataZMin, -4.0);
    EXPECT_EQ(v.display.GeodataZMax, 12.0);
    EXPECT_EQ(v.display.GeodataInterval, 10);
}

// "Add block" in a partition run reads "koordina.mpi%d.m": grid points and levels, NoMove entries
// without repeats, rows outside the arrays skipped, corners 1 and 2 from the file, mode 12; a
// missing file leaves the status text; without partitions the four corners are clicked.
TEST(EditorFiles, AddBlockFromThePartitionPointFile) {
    test::ScratchDir dir;
    Model m;
    ViewState v;
    m.run.dir = dir.path();
    m.par.NoGridLinesK = 3;
    auto& g = m.grid;
    g.GridX.allocate(0, 6, 0, 6);
    g.GridY.allocate(0, 6, 0, 6);
    g.GridZ.allocate(0, 6, 0, 6, 0, 3);

    fileCommand(m, v, 32793);
    EXPECT_EQ(v.editor.EditorMode, 10);

    m.par.MpiNumber = 2;
    fileCommand(m, v, 32793);
    EXPECT_EQ(v.editor.EditorMode, 12);
    EXPECT_EQ(m.run.StatusText.get(), "You need to use a koordina.mpi2.m file");

    appendNoMovePoint(m, 1, 1);
    dir.write("koordina.mpi2.m", "1 1 10 20 1.5 2.5\n1 4 10 50 1 2\n9 9 0 0 0 0\n1 2 10 30 1 2\nx\n1 5 0 0 0 0\n");
    const FileOutcome out = fileCommand(m, v, 32793);
    EXPECT_TRUE(out.warnings.empty());
    EXPECT_EQ(v.editor.EditorMode, 12);
    EXPECT_EQ(v.editor.KoordinaMaxJ, 4);
    EXPECT_EQ(g.GridX(1, 4), 10.0);
    EXPECT_EQ(g.GridY(1, 4), 50.0);
    EXPECT_EQ(g.GridZ(1, 1, 1), 1.5);
    EXPECT_EQ(g.GridZ(1, 1, 3), 2.5);
    EXPECT_EQ(g.GridY(1, 5), 0.0);  // after the row that stopped the reading
    ASSERT_EQ(m.par.NoNoMovePoints, 3);
    EXPECT_EQ(m.par.NoMoveJ[2], 4);
    EXPECT_EQ(m.par.NoMoveJ[3], 2);
    EXPECT_EQ(v.editor.BlockCorner[0], (std::array<double, 2>{10, 20}));
    EXPECT_EQ(v.editor.BlockCorner[1], (std::array<double, 2>{10, 50}));
}

// The attraction key is the cross-section number with the kind: the same number given twice with
// "Attract to cross-section I" replaces the record, once more with "Attract to point I" adds one;
// without a selected point nothing is stored; Cancel stores nothing.
TEST(EditorFiles, AttractionFamilyKeyAndRoughnessSetAndBlackLines) {
    Model m;
    ViewState v;
    test::ScriptedUi ui;
    test::RecordedWorkers w;
    Shell shell(m, v, ui, w.services());
    v.editor.SelectedI = 3, v.editor.SelectedJ = 4;
    const std::vector<std::pair<int, std::string>> values = {{1008, "5"}, {1009, "6"}, {1011, "0.5"}, {1012, "0.25"}};
    ui.answers = {{1, values}, {1, {{1008, "5"}, {1009, "7"}, {1011, "2"}}}, {1, values}, {2, values}};
    shell.execute(32885);
    shell.execute(32885);
    EXPECT_EQ(v.editor.AttractMode, 2);
    shell.execute(32909);
    EXPECT_EQ(v.editor.AttractMode, 3);
    shell.execute(32933);  // cancelled
    EXPECT_EQ(v.editor.AttractMode, 4);
    ASSERT_EQ(m.par.NoAttractions, 2);
    const Attraction& a1 = m.par.AttractionTable[1];
    EXPECT_EQ(a1.I, 5);
    EXPECT_EQ(a1.J, 7);
    EXPECT_EQ(a1.type, 2);
    EXPECT_EQ(a1.coefficient1, 2.0);
    const Attraction& a2 = m.par.AttractionTable[2];
    EXPECT_EQ(a2.type, 3);
    EXPECT_EQ(a2.coefficient2, 0.25);
    EXPECT_EQ(ui.redraws, 4);
    EXPECT_EQ(ui.dialogsShown, (std::vector<int>{102, 102, 102, 102}));

    v.editor.SelectedI = 0;
    ui.answers = {{1, values}};
    shell.execute(32886);
    EXPECT_EQ(v.editor.AttractMode, 1);
    EXPECT_EQ(m.par.NoAttractions, 2);

    // A full table warns and keeps its records.
    v.editor.SelectedI = 3;
    m.par.NoAttractions = ParamsKWP::kAttractionRoom;
    ui.answers = {{1, {{1008, "99"}}}};
    shell.execute(32886);
    EXPECT_EQ(m.par.NoAttractions, ParamsKWP::kAttractionRoom);
    EXPECT_EQ(ui.warnings, std::vector<std::string>{"The list of attractions is full (1999 entries)"});

    // Roughness Set: centimetres to metres and the painting mode; Cancel keeps both.
    ui.answers = {{2, {{1046, "7"}}}};
    shell.execute(32949);
    EXPECT_EQ(v.editor.EditorMode, 0);
    ui.answers = {{1, {{1046, "7"}}}};
    shell.execute(32949);
    EXPECT_EQ(v.editor.EditorMode, 303);
    EXPECT_DOUBLE_EQ(v.editor.RoughnessBrushValue, 0.07);

    // Black lines steps 0 -> 1 -> 2 -> 3 -> 0 and redraws each time.
    const int before = ui.redraws;
    for (int expected : {1, 2, 3, 0}) {
        shell.execute(32934);
        EXPECT_EQ(v.display.LineColourMode, expected);
    }
    EXPECT_EQ(ui.redraws, before + 4);
}

// "Write unstruc file" without cells warns and still writes; a grid file that cannot be written
// warns too (not shown as success).
TEST(EditorFiles, WriteUnstrucWarnings) {
    test::ScratchDir dir;
    Model m;
    ViewState v;
    m.run.dir = dir.path();
    std::filesystem::create_directory(dir.path() / "unstruc");
    const FileOutcome out = fileCommand(m, v, 32775);
    // The file that could not be written, with the system's reason, in place of the writer's words.
    EXPECT_EQ(out.warnings, std::vector<std::string>{"Error: cannot write the file 'unstruc': Is a directory"});
    EXPECT_FALSE(out.exits);
    EXPECT_NE(dir.read("boogie").find("Error: cannot write the file 'unstruc': Is a directory\n"), std::string::npos);
}

// A writer of the File menu that cannot write names the file and the system's reason, whether it
// reports the failure by its status alone (control.new), ends the process (FemboPtk.dat, whose
// own message names another file) or says nothing (koosurf.1); "boogie" gets the line, and a
// failure of an earlier action is not reported as the command's.
TEST(EditorFiles, AWriterThatCannotWriteNamesTheFileAndTheReason) {
    test::ScratchDir dir;
    Model m;
    ViewState v;
    m.run.dir = dir.path();
    const std::pair<int, const char*> writers[] = {{32824, "control.new"}, {33006, "FemboPkt.dat"}, {33106, "koosurf.1"}};
    for (const auto& [id, name] : writers) std::filesystem::create_directory(dir.path() / name);
    for (const auto& [id, name] : writers) {
        SCOPED_TRACE(name);
        const FileOutcome out = fileCommand(m, v, id);
        const std::string report = std::string("Error: cannot write the file '") + name + "': Is a directory";
        EXPECT_EQ(out.warnings, std::vector<std::string>{report});
        EXPECT_TRUE(out.failures.empty());
        EXPECT_FALSE(out.exits);
        EXPECT_NE(dir.read("boogie").find(report + "\n"), std::string::npos);
    }
    std::filesystem::remove(dir.path() / "control.new");
    openCaseFile(dir.path() / "koosurf.1", "a");  // an earlier failure, taken by nobody
    EXPECT_TRUE(fileCommand(m, v, 32824).warnings.empty());
    EXPECT_TRUE(dir.exists("control.new"));
}

// After a failed read of the grid file the grid is incomplete: the commands that need the whole
// grid are refused with a message that names the file (also in "boogie" and the status); a reader
// that found no file leaves the mark, a whole read clears it.
TEST(EditorFiles, AGridThatDidNotReadInFullRefusesTheCommandsThatNeedIt) {
    test::ScratchDir dir;
    Model m;
    ViewState v;
    m.run.dir = dir.path();
    // A stand-in grid reader that returns the code given (-99: ends the process).
    static int next = 0;
    const auto code = [](int c) {
        next = c;
        return +[](Model&) -> int {
            if (next == -99) throw ProcessEnd{1};
            return next;
        };
    };
    // A failed read at start-up also leaves ReadingInput at 1, which keeps the views blank; only a
    // whole read clears it.
    m.run.StartupStarted = 1;
    m.run.ReadingInput = 1;
    EXPECT_EQ(readUnstrucInWindow(m, code(-99)), -1);
    EXPECT_EQ(m.grid.IncompleteFrom, "unstruc");
    EXPECT_EQ(readUnstrucInWindow(m, code(1)), 1);
    EXPECT_EQ(m.grid.IncompleteFrom, "unstruc");
    EXPECT_EQ(m.run.ReadingInput.load(), 1);
    EXPECT_EQ(displayCommand(m, v, 32771), CommandEffect::Ignored);  // View > Map
    EXPECT_EQ(readUnstrucInWindow(m, code(0)), 0);
    EXPECT_EQ(m.grid.IncompleteFrom, "");
    EXPECT_EQ(m.run.ReadingInput.load(), 0);
    EXPECT_EQ(displayCommand(m, v, 32771), CommandEffect::Redraw);
    EXPECT_EQ(readUnstrucInWindow(m, code(-58)), -58);
    EXPECT_EQ(m.grid.IncompleteFrom, "unstruc");

    const std::pair<int, const char*> refused[] = {
        {32792, "3D Grid"},           {32944, "Bed levels"},        {32775, "Write unstruc file"},
        {33116, "Write alldata file"}, {32826, "Write result file"}, {32825, "Read result file"},
        {32827, "Read compres/con2res"}, {33031, "Write geometry STL files"}, {33087, "Write OpenFOAM files"}};
    for (const auto& [id, name] : refused) {
        SCOPED_TRACE(name);
        const FileOutcome out = fileCommand(m, v, id);
        const std::string message = std::string("Error: ") + name +
                                    " needs a whole grid, but the grid file 'unstruc' did not read in full: mend it "
                                    "and read it again (File > Read unstruc file)";
        EXPECT_EQ(out.failures, std::vector<std::string>{message});
        EXPECT_TRUE(out.warnings.empty());
        EXPECT_EQ(m.run.StatusText.get(), " Grid file 'unstruc' not read in full  ");
        EXPECT_NE(dir.read("boogie").find(message + "\n"), std::string::npos);
    }
    EXPECT_FALSE(dir.exists("unstruc"));
    EXPECT_TRUE(fileCommand(m, v, 32824).failures.empty());  // control.new needs no grid
    EXPECT_TRUE(dir.exists("control.new"));
}

// A reader that finds no file is no error, but says so: a warning that names the file and why, and
// the model stays as it was. A folder by the name is there but cannot be read: a box with the reason.
TEST(EditorFiles, ReadersThatFindNoFileWarn) {
    test::ScratchDir dir;
    Model m;
    ViewState v;
    m.run.dir = dir.path();
    dir.write("control", "no values given\n");
    ASSERT_EQ(test::endCodeOf(m, kread), std::nullopt);
    FileOutcome out = fileCommand(m, v, 32774);
    EXPECT_EQ(out.warnings, std::vector<std::string>{"Warning: the file 'unstruc' was not read: No such file or directory"});
    EXPECT_TRUE(out.failures.empty());
    EXPECT_EQ(m.grid.NoCells, 0);
    EXPECT_EQ(m.grid.IncompleteFrom, "");
    std::filesystem::create_directory(dir.path() / "result");
    out = fileCommand(m, v, 32825);
    EXPECT_TRUE(out.warnings.empty());
    EXPECT_EQ(out.failures, std::vector<std::string>{"Error: the file 'result' cannot be read: not a regular file"});
}

// "Read alldata file" without an "alldata" to read is no error, but a warning names the file and
// why; a folder or a pipe by the name is there but cannot be read: the box gives the reason. The
// model stays as it was.
TEST(EditorFiles, ReadAlldataWithoutTheFileWarns) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* box;
    };
    const std::string refused = "Error: the file 'alldata' cannot be read: not a regular file";
    const Case cases[] = {
        {"none", [](const std::filesystem::path&) {}, "Warning: the file 'alldata' was not read: No such file or directory"},
        {"a folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }, refused.c_str()},
        {"a pipe", [](const std::filesystem::path& f) { ::mkfifo(f.c_str(), 0644); }, refused.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchDir dir;
        Model m;
        ViewState v;
        m.run.dir = dir.path();
        dir.write("control", "no values given\n");
        ASSERT_EQ(test::endCodeOf(m, kread), std::nullopt);
        c.make(dir.path() / "alldata");
        const FileOutcome out = fileCommand(m, v, 33117);
        EXPECT_EQ(out.warnings, std::vector<std::string>{c.box});
        EXPECT_TRUE(out.failures.empty());
        EXPECT_FALSE(out.exits);
        EXPECT_EQ(m.input.AlldataRead, 0);
        EXPECT_EQ(m.grid.NoCells, 0);
    }
}

// "Read compres/con2res" in a sediment run reads "con2res"; a missing "fracres" is optional there
// and the status says what was read and what was not there.
TEST(EditorFiles, ReadCompresSaysWhatItReadWithoutFracres) {
    test::ScratchDir dir;
    Model m;
    ViewState v;
    m.run.dir = dir.path();
    m.grid.NoCells = 2;
    m.par.NoSizes = 1;
    m.par.TransientSediment = 1;
    ASSERT_TRUE(m.sed.Cconc.allocate(0, 1, 0, 2));
    dir.write("con2res", "2 1\n0.5 0.25\n0.125 0.0625\n");
    FileOutcome out = fileCommand(m, v, 32827);
    EXPECT_TRUE(out.warnings.empty());
    EXPECT_TRUE(out.failures.empty());
    EXPECT_EQ(m.run.StatusText.get(), " Have read 'con2res'; not there: 'fracres' ");
    EXPECT_EQ(m.sed.Cconc(1, 2), 0.0625);
    std::filesystem::remove(dir.path() / "con2res");
    fileCommand(m, v, 32827);
    EXPECT_EQ(m.run.StatusText.get(), " Have read no file; not there: 'con2res' and 'fracres' ");

    // A "con2res" of another grid: the box gives the counts that "boogie" has.
    dir.write("con2res", "5 1\n");
    out = fileCommand(m, v, 32827);
    EXPECT_FALSE(out.exits);
    EXPECT_EQ(out.warnings, std::vector<std::string>{"Error reading con2res file: con2res: No. cells = 5, no. sizes = 1; "
                                                     "Unstruc/control file: No. cells = 2, no. sizes = 1"});
    EXPECT_EQ(m.sed.Cconc(1, 2), 0.0625);
}

// The channel read by the start-up (letter U) for the commands that work on its grid.
std::unique_ptr<test::CaseRun> channelGrid() {
    test::CaseSetup setup;
    setup.prepare = [](const test::ScratchDir& d) {
        d.write("control", test::replaceAll(d.read("control"), "F 2 UW", "F 2 U"));
    };
    auto run = test::runCase(setup);
    EXPECT_EQ(run->endCode, std::nullopt);
    return run;
}

// "&3D Grid" after a grid point was dragged across its neighbours: the grid cannot be measured
// (a cell of zero volume), and the command ends with a box that names the cell, not the program;
// the editor's grid points stay as the user left them. The cells are those of a build that did not
// finish: Compute, the grid writers and the exports refuse them with a box (also in "boogie")
// and write nothing, while Bed levels and 3D Grid work on the grid points. Dragged back, the grid
// is made again and is whole.
TEST(EditorFiles, ThreeDGridOnAFoldedGridEndsTheCommandNotTheProgram) {
    auto run = channelGrid();
    Model& m = *run->m;
    ViewState v;
    Grid& g = m.grid;
    const double x = g.GridX(6, 6);
    g.GridX(6, 6) = g.GridX(8, 6) + 1.0;
    FileOutcome out = fileCommand(m, v, 32792);
    EXPECT_FALSE(out.exits);
    ASSERT_EQ(out.failures.size(), 1u);
    EXPECT_EQ(out.failures[0].find("In metric, Error for cell "), 0u) << out.failures[0];
    EXPECT_NE(out.failures[0].find("zero volume"), std::string::npos) << out.failures[0];
    EXPECT_EQ(g.GridX(6, 6), g.GridX(8, 6) + 1.0);
    EXPECT_EQ(g.IncompleteFrom, "3D Grid");

    const auto refusal = [](const std::string& what) {
        return "Error: " + what +
               " needs a whole grid, but the last 3D Grid failed and left its cells unfinished: mend the grid points "
               "and generate the grid again (Generate > 3D Grid)";
    };
    const std::pair<int, const char*> writers[] = {{32775, "Write unstruc file"}, {33116, "Write alldata file"},
                                                   {32826, "Write result file"},  {33031, "Write geometry STL files"},
                                                   {33106, "Write koosurf.1/2 files"}};
    for (const auto& [id, name] : writers) {
        SCOPED_TRACE(name);
        out = fileCommand(m, v, id);
        EXPECT_EQ(out.failures, std::vector<std::string>{refusal(name)});
        EXPECT_EQ(m.run.StatusText.get(), " Grid not whole: the last 3D Grid failed  ");
        EXPECT_NE(run->log().find(refusal(name) + "\n"), std::string::npos);
    }
    for (const char* file : {"alldata.0", "result", "koosurf.1"}) EXPECT_FALSE(run->dir.exists(file)) << file;
    const std::uintmax_t unstrucSize = std::filesystem::file_size(run->dir.path() / "unstruc");
    out = fileCommand(m, v, 32775);
    EXPECT_EQ(std::filesystem::file_size(run->dir.path() / "unstruc"), unstrucSize);

    // Compute > Waterflow and an export through the shell: a box, no computation started.
    test::ScriptedUi ui;
    test::RecordedWorkers w;
    Shell shell(m, v, ui, w.services());
    for (const auto& [id, what] : {std::pair{32785, "task letter W (water flow)"}, {32987, "Write 3D ParaView vtk"}}) {
        SCOPED_TRACE(what);
        ui.warnings.clear();
        shell.execute(id);
        EXPECT_EQ(ui.warnings, std::vector<std::string>{refusal(what)});
        EXPECT_TRUE(w.bodies.empty());
    }
    EXPECT_FALSE(run->dir.exists("ParaView3U.vtk"));

    // Bed levels works on the grid points (here without a geodata file: its box).
    out = fileCommand(m, v, 32944);
    EXPECT_TRUE(out.failures.empty());
    ASSERT_EQ(out.warnings.size(), 1u);
    EXPECT_EQ(out.warnings[0].rfind("Could not open 'geodata' file", 0), 0u) << out.warnings[0];

    g.GridX(6, 6) = x;
    out = fileCommand(m, v, 32792);
    EXPECT_FALSE(out.exits);
    EXPECT_TRUE(out.failures.empty());
    EXPECT_GT(m.grid.NoCells, 0);
    EXPECT_EQ(g.IncompleteFrom, "");
    EXPECT_TRUE(fileCommand(m, v, 32775).failures.empty());
}

// A file-size limit for this process (ulimit -f) while it lives; the limit's signal is ignored,
// so that a write beyond the limit fails as it does in the program.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, before_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, signal_);
    }

private:
    rlimit before_{};
    void (*signal_)(int) = SIG_DFL;
};

// The names of a folder that begin with a dot (the writer's temporaries).
std::vector<std::string> hiddenNames(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind('.', 0) == 0) names.push_back(e.path().filename().string());
    return names;
}

// "Write koosurf.1/2 files" and "Write geodata file" that cannot write in full (a file-size limit):
// the box names the file and the system's reason, "boogie" has the line, the earlier files stay
// whole and no temporary is left.
TEST(EditorFiles, KoosurfAndGeodataWritersThatCannotWriteInFullKeepTheEarlierFiles) {
    auto run = channelGrid();
    Model& m = *run->m;
    ViewState v;
    test::ScratchDir dir;  // a folder with a small "boogie", so that the log stays within the limit
    m.run.dir = dir.path();
    for (const char* name : {"koosurf.1", "koosurf.fin", "koosurf.cor", "koosurf.2", "geodata.new"})
        dir.write(name, std::string("earlier ") + name + "\n");
    loadPoints(m, 2000);
    v.display.ShowGeodata = 1;
    const std::pair<int, const char*> writers[] = {{33106, "koosurf.1"}, {32832, "geodata.new"}};
    for (const auto& [id, name] : writers) {
        SCOPED_TRACE(name);
        FileOutcome out;
        {
            FileSizeLimit limit(8192);  // the channel's "koosurf.1" has about 16 kB, 2000 points 80 kB
            out = fileCommand(m, v, id);
        }
        const std::string report = std::string("Error: cannot write the file '") + name + "': File too large";
        EXPECT_EQ(out.warnings, std::vector<std::string>{report});
        EXPECT_FALSE(out.exits);
        EXPECT_NE(dir.read("boogie").find(report + "\n"), std::string::npos);
    }
    for (const char* name : {"koosurf.1", "koosurf.fin", "koosurf.cor", "koosurf.2", "geodata.new"})
        EXPECT_EQ(dir.read(name), std::string("earlier ") + name + "\n");
    EXPECT_TRUE(hiddenNames(dir.path()).empty());

    // Without the limit both write their files whole.
    for (const auto& [id, name] : writers) EXPECT_TRUE(fileCommand(m, v, id).warnings.empty()) << name;
    for (const char* name : {"koosurf.1", "koosurf.fin", "koosurf.cor", "koosurf.2"})
        EXPECT_NE(dir.read(name), std::string("earlier ") + name + "\n") << name;
    EXPECT_GT(dir.read("koosurf.1").size(), 8192u);
    const std::string points = dir.read("geodata.new");
    EXPECT_EQ(points.substr(points.size() - 15), "Z 0.0 0.0 0.0 \n");
}

// "Geodata points" whose log "boogie.bed" cannot be made says why.
TEST(EditorFiles, GeodataPointsNameTheReasonOfALogThatCannotBeMade) {
    test::ScratchDir dir;
    Model m;
    ViewState v;
    m.run.dir = dir.path();
    dir.write("geodata", "E 0 0 1\nE 1 0 2\nZ\n");
    std::filesystem::create_directory(dir.path() / "boogie.bed");
    const FileOutcome out = fileCommand(m, v, 32856);
    EXPECT_EQ(out.warnings, std::vector<std::string>{"Could not open 'boogie.bed' file: Is a directory"});
    EXPECT_EQ(v.display.ShowGeodata, 0);
}

// One block of one water column (2, 2) whose bed level is -7 m: what "Bed levels" works on.
void makeOneColumnBlock(Model& m) {
    m.grid.GridZ.allocate(0, 3, 0, 3, 0, 2);
    m.grid.GridZ(2, 2, 1) = -7.0;
    m.grid.NoBlocks = 1;
    m.grid.Blocks[1].BlockIFirst = m.grid.Blocks[1].BlockJFirst = 2;
    m.grid.Blocks[1].BlockILast = m.grid.Blocks[1].BlockJLast = 3;
    m.grid.Blocks[1].BlockKFirst = 1;
    m.grid.GridX.allocate(0, 3, 0, 3);
    m.grid.GridY.allocate(0, 3, 0, 3);
}

// "Bed levels" that cannot read its points or write its log "boogie.bed" ends the command with
// the box of the failure and the program goes on: without a geodata file the box of "Geodata
// points" and nothing changes (no "boogie.bed" either); a "boogie.bed" that cannot be opened for
// writing, the box that names it and the reason. The bed levels stay as they were.
TEST(EditorFiles, BedLevelsThatCannotReadOrWriteEndTheCommandNotTheProgram) {
    struct Case {
        const char* name;
        std::function<void(const test::ScratchDir&)> prepare;
        const char* warning;  // the box of a warning, or
        const char* failure;  // the box of a failure
    };
    const Case cases[] = {
        {"no geodata file", [](const test::ScratchDir&) {}, "Could not open 'geodata' file: No such file or directory", ""},
        {"geodata a folder",
         [](const test::ScratchDir& d) { std::filesystem::create_directory(d.path() / "geodata"); }, "",
         "Error: the file 'geodata' cannot be read: not a regular file"},
        {"boogie.bed a folder",
         [](const test::ScratchDir& d) {
             d.write("geodata", "E 0 0 1\nE 1 1 1\nZ\n");
             std::filesystem::create_directory(d.path() / "boogie.bed");
         },
         "", "Error: cannot open file 'boogie.bed' for writing: Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchDir dir;
        Model m;
        ViewState v;
        m.run.dir = dir.path();
        c.prepare(dir);
        makeOneColumnBlock(m);
        const FileOutcome out = fileCommand(m, v, 32944);
        EXPECT_FALSE(out.exits);
        EXPECT_EQ(out.warnings, *c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
        EXPECT_EQ(out.failures, *c.failure ? std::vector<std::string>{c.failure} : std::vector<std::string>{});
        EXPECT_EQ(m.grid.GridZ(2, 2, 1), -7.0);
        if (*c.warning) {
            EXPECT_FALSE(dir.exists("boogie.bed"));
        }
    }
}

// "Bed levels" and "Geodata points" on a geodata file from which no point can be read: a box
// that names the file and says so, no bed level made (nor "Finished bed interpolation"), the
// points stay hidden, and the bed log "boogie.bed" stays text.
TEST(EditorFiles, AGeodataFileWithoutPointsGivesABoxNotFinished) {
    const std::string geodata =
        "Warning: no point could be read from \"geodata\" (a point is E followed by x, y and z): no point is used, see "
        "boogie.bed";
    const std::string geodatk =
        "Warning: no point could be read from \"geodatk\" (a point is a line \"number,x,y,z,\"): no point is used, see "
        "boogie.bed";
    // A file whose count stops at its first line says where.
    const std::string stopped =
        "Warning: the count of the points of \"geodatk\" stopped at line 1, at a line that is not \"number,x,y,z,\": 0 "
        "points are used, and the 0 lines after it were not read";
    const struct {
        const char* file;
        std::string text;
        const std::string& box;
    } cases[] = {
        {"geodata", "", geodata},
        {"geodata", "measured in may\n", geodata},
        {"geodata", "\xff\n", geodata},
        {"geodatk", "", geodatk},
        {"geodatk", "points of the bend\n", stopped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.text);
        for (const int command : {32944, 32856}) {
            test::ScratchDir dir;
            Model m;
            ViewState v;
            m.run.dir = dir.path();
            dir.write(c.file, c.text);
            makeOneColumnBlock(m);
            const FileOutcome out = fileCommand(m, v, command);
            EXPECT_FALSE(out.exits);
            EXPECT_EQ(out.warnings, std::vector<std::string>{c.box}) << command;
            EXPECT_TRUE(out.failures.empty()) << command;
            EXPECT_NE(m.run.StatusText.get(), "Finished bed interpolation");
            EXPECT_EQ(m.grid.GridZ(2, 2, 1), -7.0);
            EXPECT_EQ(v.display.ShowGeodata, 0);
            const std::string log = dir.read("boogie.bed");
            EXPECT_EQ(log.find_first_of(std::string("\0\xff", 2)), std::string::npos) << log;
            EXPECT_NE(log.find("Last read charachter: "), std::string::npos) << log;
        }
    }
}

// The counts and arrays of the model that a reader of the desktop program fills: the grid, its
// points, the geodata points, the flow and the concentrations.
std::vector<double> modelValues(Model& m) {
    const Grid& g = m.grid;
    std::vector<double> v = {double(g.NoPoints), double(g.NoCells), double(g.NoSurfaces), double(g.NoBlocks),
                             double(m.input.NoGeodataPoints), double(m.input.AlldataRead),
                             double(m.par.NoNoMovePoints), double(m.par.NoOutBlocks)};
    const auto add = [&v](auto& a, std::size_t count) {
        if (a.allocated()) v.insert(v.end(), a.data(), a.data() + count);
    };
    add(m.grid.GridX, m.grid.GridX.bytes() / sizeof(double));
    add(m.grid.GridY, m.grid.GridY.bytes() / sizeof(double));
    add(m.grid.GridZ, m.grid.GridZ.bytes() / sizeof(double));
    add(m.flow.Cu, m.flow.Cu.size());
    add(m.flow.Cpres, m.flow.Cpres.size());
    add(m.sed.Cconc, m.sed.Cconc.bytes() / sizeof(double));
    v.insert(v.end(), m.input.GeodataZ.begin(), m.input.GeodataZ.end());
    return v;
}

// Every file that a command of the desktop program reads, given a byte that is not text, a size
// beyond what its format can hold, a name that is there but cannot be read (a folder, a FIFO, a
// link to nothing), or what its reader refuses: the command ends with one box that
// gives the reason, never the program, and the model stays as it was (also the grid editor's
// unsaved work, a moved grid point, and a grid that stays whole). "verify" is read at the start.
TEST(EditorFiles, EveryReaderRefusesABadFileWithABoxAndKeepsTheModel) {
    struct Reader {
        int command;                        // 0: "verify", read at the start
        const char* file;                   // the file the command reads
        std::function<void(Model&)> setup;  // what makes the command read the file
        bool sizeLimit;                     // the door refuses a file too large for its format
    };
    const auto none = [](Model&) {};
    const Reader readers[] = {
        {32774, "unstruc", none, true},
        {33117, "alldata", none, true},
        {32825, "result", none, true},
        {32827, "compres", [](Model& m) { m.par.NoComponents = 1; }, true},
        {32827, "con2res", [](Model& m) { m.par.TransientSediment = 1; }, true},
        {32827, "fracres", none, true},
        {32856, "geodata", none, false},
        {32856, "geodatk", none, false},
        {32944, "geodata", none, false},
        {32944, "geodatk", none, false},
        {33020, "koosurf", none, true},
        {33021, "koosurf.nes", none, true},
        {33061, "koosurf.ne2", none, true},
        {32793, "koordina.mpi2.m", [](Model& m) { m.par.MpiNumber = 2; }, true},
        {33087, "alpha1", [](Model& m) { m.par.OpenFoamLevels = 1; }, true},
        {33031, "weir.txt", none, true},
        {0, "verify", none, true},
    };
    struct Bad {
        const char* name;
        std::function<void(const test::ScratchDir&, const char*, Model&)> write;
        std::function<std::string(const char*)> box;  // the start of the box, or
        const char* reason = nullptr;                  // what the box gives beside the file's name
    };
    // A file that is there but cannot be read: the box names it and gives the reason, never the
    // status of a missing file.
    const auto replaced = [](std::function<void(const std::filesystem::path&)> make) {
        return [make](const test::ScratchDir& d, const char* file, Model&) {
            std::filesystem::remove(d.path() / file);
            make(d.path() / file);
        };
    };
    const Bad bads[] = {
        {"a NUL byte",
         [](const test::ScratchDir& d, const char* file, Model&) { d.write(file, std::string("1 2 3\n4 5\0 6\n", 12)); },
         [](const char* file) {
             return "Error: the file '" + std::string(file) + "' cannot be read: byte 0x00 at line 2, column 4 is not text";
         }},
        {"too large",
         [](const test::ScratchDir& d, const char* file, Model& m) {
             d.write(file, "1 2 3\n");
             const std::uint64_t limit = std::string(file) == "verify" ? kVerifyFileBytes : inputByteLimit(m);
             std::filesystem::resize_file(d.path() / file, limit + 1);
         },
         [](const char* file) { return "Error: the file '" + std::string(file) + "' cannot be read: the file has "; }},
        {"a folder", replaced([](const std::filesystem::path& f) { std::filesystem::create_directory(f); }), {},
         "not a regular file"},
        {"a FIFO", replaced([](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }), {},
         "not a regular file"},
        {"a link to nothing",
         replaced([](const std::filesystem::path& f) { std::filesystem::create_symlink(f.parent_path() / "gone", f); }),
         {}, "a symbolic link to a file that is not there"},
    };
    for (const Reader& r : readers) {
        for (const Bad& bad : bads) {
            if (std::string(bad.name) == "too large" && !r.sizeLimit) continue;
            SCOPED_TRACE(std::to_string(r.command) + " " + r.file + ", " + bad.name);
            auto run = channelGrid();
            Model& m = *run->m;
            ViewState v;
            r.setup(m);
            m.grid.GridX(6, 6) += 0.5;  // the editor's unsaved work
            const std::vector<double> before = modelValues(m);
            bad.write(run->dir, r.file, m);
            std::vector<std::string> boxes;
            if (r.command == 0) {
                std::string refusal;
                EXPECT_TRUE(ReadVerifyFile(run->dir.path() / r.file, refusal).records.empty());
                boxes.push_back(refusal);
            } else {
                const FileOutcome out = fileCommand(m, v, r.command);
                EXPECT_FALSE(out.exits);
                boxes = out.warnings;
                boxes.insert(boxes.end(), out.failures.begin(), out.failures.end());
            }
            ASSERT_EQ(boxes.size(), 1u) << m.run.StatusText.get();
            if (bad.reason) {
                EXPECT_NE(boxes[0].find(r.file), std::string::npos) << boxes[0];
                EXPECT_NE(boxes[0].find(bad.reason), std::string::npos) << boxes[0];
            } else {
                EXPECT_EQ(boxes[0].find(bad.box(r.file)), 0u) << boxes[0];
            }
            EXPECT_EQ(modelValues(m), before);
            EXPECT_EQ(m.grid.IncompleteFrom, "");
            EXPECT_EQ(v.display.ShowGeodata, 0);
        }
    }

    // What the readers of the points refuse: a "geodatk" point number below 0 (the batch letter V
    // ends with -5 on it).
    for (const int command : {32856, 32944}) {
        SCOPED_TRACE(command);
        auto run = channelGrid();
        Model& m = *run->m;
        ViewState v;
        m.grid.GridX(6, 6) += 0.5;
        const std::vector<double> before = modelValues(m);
        run->dir.write("geodatk", "1,10.0,1.0,-1.0,\n-3,50.0,5.0,-1.2,\n7,60.0,5.0,-1.2,\n");
        const FileOutcome out = fileCommand(m, v, command);
        EXPECT_FALSE(out.exits);
        std::vector<std::string> boxes = out.warnings;
        boxes.insert(boxes.end(), out.failures.begin(), out.failures.end());
        EXPECT_EQ(boxes, std::vector<std::string>{
                             "Error in geodatk file: a point number below 0. No points are used, see boogie.bed"});
        EXPECT_NE(run->dir.read("boogie.bed").find("Error in geodatk file: the point number on line 2 is -3"),
                  std::string::npos);
        EXPECT_EQ(modelValues(m), before);
        EXPECT_EQ(v.display.ShowGeodata, 0);
    }
}

// "Read compres/con2res" with a "fracres" line that names a column outside the grid: a box with
// the line of "boogie" that names the column.
TEST(EditorFiles, ReadCompresWithAFracresColumnOutsideTheGridShowsABox) {
    auto run = channelGrid();
    Model& m = *run->m;
    ViewState v;
    run->dir.write("fracres", "99 99 0 1 0 1\n");
    const FileOutcome out = fileCommand(m, v, 32827);
    EXPECT_FALSE(out.exits);
    ASSERT_EQ(out.failures.size(), 1u) << m.run.StatusText.get();
    EXPECT_EQ(out.failures[0].find("Error in fracres file: column i=99,j=99 lies outside the grid"), 0u) << out.failures[0];
}

// The library's messages come back: a block import that was refused shows what it logged; a
// writer of the File menu that ends the process (ProcessEnd) comes back as a warning with the
// reason it logged (its status text when it logged none), and the program goes on.
TEST(EditorFiles, BlockImportMessagesAndProcessEnds) {
    test::ScratchDir dir;
    Model m;
    ViewState v;
    m.run.dir = dir.path();
    FileOutcome out = fileCommand(m, v, 33020);
    EXPECT_EQ(out.warnings, std::vector<std::string>{"Error, can not open koosurf file"});
    EXPECT_TRUE(out.redraw);
    EXPECT_EQ(m.grid.NoBlocks, 0);
    EXPECT_NE(dir.read("boogie").find("Error, can not open koosurf file\n"), std::string::npos);

    // A writer that cannot write: the file it could not write and why, not its own words.
    std::filesystem::create_directory(dir.path() / "FemboPkt.dat");
    out = fileCommand(m, v, 33006);
    EXPECT_FALSE(out.exits);
    EXPECT_EQ(out.warnings, std::vector<std::string>{"Error: cannot write the file 'FemboPkt.dat': Is a directory"});

    // "Write OpenFOAM files" with F 354 reads the water levels back from "alpha1" instead.
    m.par.OpenFoamLevels = 1;
    out = fileCommand(m, v, 33087);
    EXPECT_FALSE(out.exits);
    ASSERT_EQ(out.warnings.size(), 1u);
    EXPECT_NE(out.warnings[0].find("alpha1"), std::string::npos) << out.warnings[0];
    EXPECT_FALSE(dir.exists("blockMeshDict"));
}

// A command that runs out of memory is reported in a warning and the program goes on. A geodata
// file that does not fit in memory, or whose points do not, is named with the reason.
TEST(EditorFiles, OutOfMemoryIsAWarning) {
    struct Case {
        int command;
        const char* file;
        std::string text;
        std::size_t limit;
        std::string box;
    };
    std::string many;
    for (int k = 0; k < 20000; ++k) many += "E 1 0 7\n";
    const Case cases[] = {
        {32856, "geodata", many + "Z\n", 100000,
         "Error: the file 'geodata' cannot be read: there is not enough memory to hold its 160002 bytes"},
        {32856, "geodata", many + "Z\n", 180000,
         "Error: the file 'geodata' cannot be read: there is not enough memory for its 20000 points"},
        {32825, "result", std::string(200000, ' '), 100000, "Error: the command stopped: out of memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        test::ScratchDir dir;
        Model m;
        ViewState v;
        m.run.dir = dir.path();
        dir.write(c.file, c.text);
        FileOutcome out;
        {
            test::AllocationLimit limit(c.limit);
            out = fileCommand(m, v, c.command);
        }
        EXPECT_FALSE(out.exits);
        std::vector<std::string> boxes = out.warnings;
        boxes.insert(boxes.end(), out.failures.begin(), out.failures.end());
        EXPECT_EQ(boxes, std::vector<std::string>{c.box});
    }
}

// The "unstruc" read log lines by the reader's result.
TEST(EditorFiles, UnstrucReadLogLines) {
    const std::pair<int, const char*> cases[] = {{-58, " Error in koomin file\n"},
                                                 {-54, " Error on 2nd integer, G 1 data set\n "},
                                                 {-55, " Error on 1st integer, G 1 data set\n "},
                                                 {-1, " Error reading unstruc file\n"},
                                                 {-3, " Error reading unstruc file\n"},
                                                 {0, ""},
                                                 {1, ""}};
    for (const auto& [r, line] : cases) EXPECT_EQ(unstrucReadLogLine(r), line) << r;
}

// "Bed levels" redraws only when the bed level of grid point (2, 2), truncated, is not 0; the
// commands that re-read or rebuild the grid are the ones refused while a computation runs.
TEST(EditorFiles, BedLevelsRedrawAndTheCommandsThatChangeTheModel) {
    test::ScratchDir dir;
    Model m;
    ViewState v;
    m.run.dir = dir.path();
    dir.write("geodata", "E 0 0 1\nE 1 1 1\nZ\n");
    m.grid.GridZ.allocate(0, 3, 0, 3, 0, 2);
    m.grid.GridZ(2, 2, 1) = -0.9;
    EXPECT_FALSE(fileCommand(m, v, 32944).redraw);
    m.grid.GridZ(2, 2, 1) = -1.5;
    EXPECT_TRUE(fileCommand(m, v, 32944).redraw);
    for (int id : {32774, 33117, 32825, 32827, 32792, 32944, 32793, 33020}) EXPECT_TRUE(fileCommandChangesModel(id)) << id;
    for (int id : {32775, 33116, 32826, 32824, 32832, 33064, 32856}) EXPECT_FALSE(fileCommandChangesModel(id)) << id;
}

}  // namespace
}  // namespace vemto
