// The desktop program never ends without a word: through `vemto --render` on the channel, a file
// that cannot be read, a computation without cells and a run that diverges each leave their
// message (the box in the state dump and on stdout, the status text) with the program going on; an
// error of "control" ends the process with its code after the message on stderr. Also the trace of
// a print and the processor time of a wait on an idle program.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "desktop/desktop_support.h"
#include "support/case_run.h"
#include "support/sediment_runs.h"
#include "support/test_support.h"
#include "views/editor_roughness_picture.h"

namespace vemto {
namespace {

namespace fs = std::filesystem;

// Bytes that no reader takes for text (the 0x1F comes first).
std::string binaryBytes() {
    std::string b;
    for (int k = 0; k < 4000; ++k) b += static_cast<char>((k * 37 + 0x1F) % 256);
    return b;
}

// The first 100 lines of the channel's "unstruc".
std::string cutUnstruc() {
    const std::string whole = test::readFile(test::examplePath("channel") / "unstruc");
    std::size_t at = 0;
    for (int line = 0; line < 100; ++line) at = whole.find('\n', at) + 1;
    return whole.substr(0, at);
}

std::string withTasks(const std::string& control, const std::string& letters) {
    return test::replaceAll(control, "F 2 UW\n", letters.empty() ? std::string() : "F 2 " + letters + "\n");
}

// The channel in `dir`, changed by `prepare`, run by `vemto --render` with `steps` and then `more`.
test::VemtoRun renderPrepared(const test::ScratchDir& dir, const std::function<void(const test::ScratchDir&)>& prepare,
                              std::vector<std::string> steps, std::initializer_list<const char*> more) {
    test::CaseSetup setup;
    setup.prepare = prepare;
    test::makeCase(dir, setup);
    for (const char* step : more) steps.emplace_back(step);
    return test::runRender(dir.path(), steps);
}

std::string stateText(const std::string& state, const std::string& name) {
    const std::size_t at = state.find("\n" + name + " \"");
    if (at == std::string::npos) return "(none)";
    const std::size_t from = at + name.size() + 3;
    return state.substr(from, state.find("\"\n", from) - from);
}

struct FailureCase {
    const char* name;
    std::function<void(const test::ScratchDir&)> prepare;  // on a copy of the channel
    std::vector<std::string> steps;                          // before the state dump
    const char* status;                                      // the status text at the end
    const char* box;                                         // what the message box says (a part)
};

// Cases a to e: the program goes on with its window; the reason is in a box and the status says
// what failed.
TEST(FailureReports, ReadErrorsAndAComputationWithoutCellsKeepTheWindow) {
    const auto tasks = [](const std::string& letters) {
        return [letters](const test::ScratchDir& d) { d.write("control", withTasks(d.read("control"), letters)); };
    };
    const auto emptyFolder = [](const test::ScratchDir& d) {
        for (const char* f : {"control", "unstruc"}) fs::remove(d.path() / f);
    };
    const FailureCase cases[] = {
        {"a: letter R on a result that is not text",
         [&](const test::ScratchDir& d) {
             tasks("UR")(d);
             d.write("result", binaryBytes());
         },
         {}, " Error reading result file        ", "Error: the file 'result' cannot be read: byte 0x1F at line 1"},
        {"b: Read result file on a result that is not text",
         [&](const test::ScratchDir& d) {
             tasks("U")(d);
             d.write("result", binaryBytes());
         },
         {"command 32825"}, " Error reading result file        ", "Error: the file 'result' cannot be read: byte 0x1F"},
        {"c: Read unstruc file on a cut unstruc",
         [&](const test::ScratchDir& d) {
             tasks("")(d);
             d.write("unstruc", cutUnstruc());
         },
         {"command 32774"}, " Error reading unstruc file  ", "Error reading the 'unstruc' file: the file ends before"},
        {"d: letter U on a cut unstruc",
         [&](const test::ScratchDir& d) {
             tasks("U")(d);
             d.write("unstruc", cutUnstruc());
         },
         {}, " Error reading unstruc file  ", "Error reading the 'unstruc' file: the file ends before"},
        {"e: Waterflow in an empty folder", emptyFolder, {"command 32785"}, " No grid for task letter W  ",
         "Error: task letter W (water flow) needs a grid, but there is none yet: put U"},
        {"e: Sediments in an empty folder", emptyFolder, {"command 32786"}, " No grid for task letter S  ",
         "Error: task letter S (sediment transport) needs a grid"},
        {"e: Waterquality in an empty folder", emptyFolder, {"command 32787"}, " No grid for task letter C  ",
         "Error: task letter C (water quality) needs a grid"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchDir dir;
        // The window goes on: the text page after the failure, then the state.
        const auto r = renderPrepared(dir, c.prepare, c.steps, {"wait-idle 60", "key Ctrl+T", "state s.txt"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_TRUE(dir.exists("s.txt"));
        const std::string state = dir.read("s.txt");
        EXPECT_EQ(stateText(state, "StatusText"), c.status);
        const std::string box = stateText(state, "MessageBox");
        EXPECT_EQ(box.find(c.box), 0u) << box;
        EXPECT_NE(r.out.find("warning \"" + test::replaceAll(box, "\"", "\\\"") + "\"\n"), std::string::npos) << r.out;
        EXPECT_NE(state.find("\nDisplayMode 3\n"), std::string::npos);
        // The reason is the reader's own line in "boogie".
        EXPECT_NE(dir.read("boogie").find(box), std::string::npos);
    }
}

// All the message boxes of a state dump, in the order shown.
std::vector<std::string> messageBoxes(const std::string& state) {
    std::vector<std::string> boxes;
    for (std::size_t at = state.find("\nMessageBox \""); at != std::string::npos; at = state.find("\nMessageBox \"", at + 1)) {
        const std::size_t from = at + 13;
        boxes.push_back(state.substr(from, state.find("\"\n", from) - from));
    }
    return boxes;
}

// Generate > Bed levels and View > Geodata points on a "geodatk" that the reader refuses (a point
// number below 0) end the command with the reason in a box, not the program: the grid editor's
// unsaved work (a NoMove point just set) and the grid stay as they were, and no bed level changes.
TEST(FailureReports, BedLevelsOnARefusedGeodatkKeepTheEditorsWork) {
    test::ScratchDir dir;
    const auto r = renderPrepared(
        dir,
        [](const test::ScratchDir& d) {
            d.write("control", withTasks(d.read("control"), "U"));
            d.write("geodatk", "-3,50.0,5.0,-1.2,\n");
        },
        {"size 800x600", "command 32773", "command 32776", "press 1 599", "release 1 599", "model before.txt",
         "command 32944", "command 32856", "model after.txt"},
        {"state s.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string reason = "Error in geodatk file: a point number below 0. No points are used, see boogie.bed";
    EXPECT_EQ(messageBoxes(dir.read("s.txt")), (std::vector<std::string>{reason, reason}));
    EXPECT_NE(dir.read("before.txt").find("\nnomove 1 1 1\n"), std::string::npos);
    EXPECT_EQ(dir.read("after.txt"), dir.read("before.txt"));
}

// A file that yields nothing where the command needs something: Bed levels and Geodata points on
// a "geodata" without points, and Add block from koosurf (and both nested imports) on files
// without grid points, each give a box that names the file; no bed level is made ("Finished bed
// interpolation" is not said), no block is added, and the model stays as it was.
TEST(FailureReports, InputsThatYieldNothingGiveABoxAndKeepTheModel) {
    test::ScratchDir dir;
    const auto r = renderPrepared(
        dir,
        [](const test::ScratchDir& d) {
            d.write("control", withTasks(d.read("control"), "U"));
            d.write("geodata", "");
            d.write("koosurf", "");
            d.write("koosurf.nes", "grid of the bend\n");
            d.write("koosurf.ne2", "\xff\n");
        },
        {"model before.txt", "command 32944", "command 32856", "command 33020", "command 33021", "command 33061",
         "model after.txt"},
        {"state s.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string geodata =
        "Warning: no point could be read from \"geodata\" (a point is E followed by x, y and z): no point is used, see "
        "boogie.bed";
    const auto noPoint = [](const char* name) {
        return std::string("Error in the ") + name +
               " file: no grid point could be read (a line gives i, j, x, y, the bed level and the top level)";
    };
    const std::string state = dir.read("s.txt");
    EXPECT_EQ(messageBoxes(state), (std::vector<std::string>{geodata, geodata, noPoint("koosurf"),
                                                             noPoint("koosurf.nes"), noPoint("koosurf.ne2")}));
    EXPECT_EQ(state.find("Finished bed interpolation"), std::string::npos);
    EXPECT_EQ(dir.read("after.txt"), dir.read("before.txt"));
    EXPECT_FALSE(dir.exists("control.nes"));
}

// Compute > Waterflow on a "timei" that does not read (times that go back) or that the reading
// door refuses (a byte that is not text) starts no run: a box gives the reason, the status says
// what failed, and the program goes on.
TEST(FailureReports, AComputationOnATimeiThatDoesNotReadGivesABox) {
    struct Case {
        const char* name;
        std::string timei;
        const char* status;
        const char* box;
    };
    const char* refusal = "Error: the file 'timei' cannot be read: byte 0x00 at line 2, column 4 is not text";
    const Case cases[] = {
        {"times that go back", "H 0 1 1\nH 3000 1 1\nH 600 1 1\n", "Error in 'timei' file: code 9 ",
         "Error in timei file: code 9: The times on the data set are not in increasing order"},
        {"a NUL byte", std::string("H 0 1 1\nH 3") + '\0' + " 1 1\n", refusal, refusal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchDir dir;
        const auto r = renderPrepared(
            dir,
            [&c](const test::ScratchDir& d) {
                d.write("control", withTasks(d.read("control"), "U") + "F 33 10 5\n");
                d.write("timei", c.timei);
            },
            {"command 32785"}, {"wait-idle 60", "state s.txt"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string state = dir.read("s.txt");
        EXPECT_EQ(messageBoxes(state), std::vector<std::string>{c.box});
        EXPECT_EQ(stateText(state, "StatusText"), c.status);
        EXPECT_EQ(state.substr(0, 14), "ComputeBusy 0\n");
        EXPECT_FALSE(dir.exists("result"));
    }
}

// After a grid file that did not read in full (letter U on a cut "unstruc"), the computations and
// the commands that need the whole grid are refused, each with a box that names the file (also in
// the status and "boogie"): none ends the program.
TEST(FailureReports, AGridThatDidNotReadInFullIsRefusedByEveryCommandThatNeedsIt) {
    test::ScratchDir dir;
    test::CaseSetup setup;
    setup.prepare = [](const test::ScratchDir& d) {
        d.write("control", withTasks(d.read("control"), "U"));
        d.write("unstruc", cutUnstruc());
    };
    test::makeCase(dir, setup);
    const std::pair<int, const char*> commands[] = {
        {32785, "task letter W (water flow)"}, {32786, "task letter S (sediment transport)"},
        {32787, "task letter C (water quality)"}, {32792, "3D Grid"}, {32944, "Bed levels"},
        {32958, "Write 2D Tecplot file"}, {32987, "Write 3D ParaView vtk"}, {32826, "Write result file"},
        {33116, "Write alldata file"}};
    std::vector<std::string> steps;
    for (const auto& [id, name] : commands) steps.push_back("command " + std::to_string(id));
    for (const char* more : {"wait-idle 60", "state s.txt"}) steps.emplace_back(more);
    const auto r = test::runRender(dir.path(), steps);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string state = dir.read("s.txt");
    const std::vector<std::string> boxes = messageBoxes(state);
    ASSERT_EQ(boxes.size(), std::size(commands) + 1) << state;
    EXPECT_EQ(boxes[0].find("Error reading the 'unstruc' file: the file ends before"), 0u) << boxes[0];
    for (std::size_t k = 0; k < std::size(commands); ++k) {
        const std::string message = std::string("Error: ") + commands[k].second +
                                    " needs a whole grid, but the grid file 'unstruc' did not read in full: mend it and "
                                    "read it again (File > Read unstruc file)";
        EXPECT_EQ(boxes[k + 1], message);
        EXPECT_NE(dir.read("boogie").find(message + "\n"), std::string::npos) << message;
    }
    EXPECT_EQ(stateText(state, "StatusText"), " Grid file 'unstruc' not read in full  ");
    EXPECT_FALSE(dir.exists("result"));
}

// A missing "unstruc" (letter U or Read unstruc file) and a missing "result" (letter R) are no
// error, but a warning box and the status name the file and why; a folder or a pipe by the name
// is there but cannot be read: the box gives the file and the reason, and the program goes on. The
// map of the model without cells draws no title of levels that no value gave.
TEST(FailureReports, AGridOrResultFileThatIsNotThereIsNamedInAWarning) {
    const auto tasks = [](const std::string& letters, std::function<void(const test::ScratchDir&)> more) {
        return [letters, more](const test::ScratchDir& d) {
            d.write("control", withTasks(d.read("control"), letters));
            fs::remove(d.path() / "unstruc");
            if (more) more(d);
        };
    };
    struct Case {
        const char* name;
        std::function<void(const test::ScratchDir&)> prepare;
        std::vector<std::string> steps;
        const char* box;
        const char* status = nullptr;  // nullptr: the box's text
    };
    const char* refused = "Error: the file 'unstruc' cannot be read: not a regular file";
    const Case cases[] = {
        {"letter U, no unstruc", tasks("U", {}), {}, "Warning: the file 'unstruc' was not read: No such file or directory"},
        {"letter U, a folder", tasks("U", [](const test::ScratchDir& d) { fs::create_directory(d.path() / "unstruc"); }), {},
         refused, " Error reading unstruc file  "},
        {"letter U, a pipe", tasks("U", [](const test::ScratchDir& d) { ::mkfifo((d.path() / "unstruc").c_str(), 0644); }), {},
         refused, " Error reading unstruc file  "},
        {"Read unstruc file, no unstruc", tasks("", {}), {"command 32774"},
         "Warning: the file 'unstruc' was not read: No such file or directory"},
        {"letter R, no result",
         [](const test::ScratchDir& d) { d.write("control", withTasks(d.read("control"), "UR")); }, {},
         "Warning: the file 'result' was not read: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchDir dir;
        const auto r = renderPrepared(dir, c.prepare, c.steps, {"command 32771", "record map.rec", "state s.txt"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string state = dir.read("s.txt");
        EXPECT_EQ(messageBoxes(state), std::vector<std::string>{c.box});
        EXPECT_EQ(stateText(state, "StatusText"), c.status ? c.status : c.box);
        EXPECT_EQ(r.out, std::string("warning \"") + c.box + "\"\n");
        EXPECT_EQ(dir.read("map.rec").find("min="), std::string::npos) << dir.read("map.rec");
    }
}

// Case f: an error of "control" ends the process with the control reader's code, after the
// message on stderr (there is no window to show a box in).
TEST(FailureReports, AControlErrorEndsWithItsCodeAfterTheMessage) {
    test::ScratchDir dir;
    test::makeCase(dir, {});
    dir.write("control", test::replaceAll(dir.read("control"), "G 1 23 13 11 1", "G 1 23 x 11 1"));
    const auto r = test::runRender(dir.path(), {"state never.txt"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("vemto: Input error for G 1 in control: value 2 is not a number"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("(the program ends with exit code 1)"), std::string::npos) << r.err;
    EXPECT_FALSE(dir.exists("never.txt"));
}

// A flow run of the channel that diverges (F 171 4 with the default relaxation) ends with the status
// "Solution diverged", at start-up (letter W) and through Compute > Waterflow, not with the result
// writer's status; the program goes on.
TEST(FailureReports, ADivergedRunSaysSoInTheStatus) {
    for (const bool fromMenu : {false, true}) {
        SCOPED_TRACE(fromMenu ? "Compute > Waterflow" : "letter W");
        test::ScratchDir dir;
        test::CaseSetup setup;
        setup.extra = "F 171 4\n";
        if (fromMenu)
            setup.prepare = [](const test::ScratchDir& d) { d.write("control", withTasks(d.read("control"), "U")); };
        test::makeCase(dir, setup);
        std::vector<std::string> steps;
        if (fromMenu) steps.emplace_back("command 32785");
        for (const char* more : {"wait-idle 240", "state s.txt"}) steps.emplace_back(more);
        const auto r = test::runRender(dir.path(), steps);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out.find("timeout"), std::string::npos);
        EXPECT_NE(dir.read("boogie").find("Solution diverged after "), std::string::npos);
        EXPECT_EQ(stateText(dir.read("s.txt"), "StatusText"), "Solution diverged  ");
    }
}

// An export asked for while Compute > Waterflow runs that cannot be written gives the box it gives
// with no run going, with its line in "boogie", and the run goes on: a folder by the name of
// "tecplot2.dat" (the run ends with its result), and the 3D ParaView file under a file-size limit
// of 100 KiB (ulimit -f 100), under which the run's "result" cannot be written either: the run then
// ends with a box of its own, not the program.
TEST(FailureReports, AnExportThatCannotBeWrittenDuringARunEndsNothing) {
    struct Case {
        const char* name;
        int command;
        rlim_t limit;  // bytes; 0 for none
        std::vector<std::string> boxes;
        bool result;  // the run wrote its result
    };
    const Case cases[] = {
        {"a folder by the name", 32958, 0, {"Error: cannot write the file 'tecplot2.dat': Is a directory"}, true},
        {"a file-size limit", 32987, 100 * 1024,
         {"Error: cannot write the file 'ParaView3U.vtk': File too large",
          "Error: cannot write the file 'result': File too large"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchDir dir;
        test::CaseSetup setup;
        setup.prepare = [](const test::ScratchDir& d) {
            d.write("control", withTasks(d.read("control"), "U"));
            fs::create_directory(d.path() / "tecplot2.dat");
        };
        setup.extra = "K 1 40 50000\n";
        test::makeCase(dir, setup);
        const std::vector<std::string> steps = {"command 32785", "command " + std::to_string(c.command), "wait-idle 240",
                                                "state s.txt"};
        test::VemtoRun r;
        if (c.limit == 0) {
            r = test::runRender(dir.path(), steps);
        } else {
            rlimit before{};
            ::getrlimit(RLIMIT_FSIZE, &before);
            const rlimit limit{c.limit, before.rlim_max};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            r = test::runRender(dir.path(), steps);
            ::setrlimit(RLIMIT_FSIZE, &before);
        }
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_TRUE(dir.exists("s.txt"));
        const std::string state = dir.read("s.txt");
        EXPECT_EQ(messageBoxes(state), c.boxes);
        std::string shown;
        for (const std::string& b : c.boxes) shown += "warning \"" + b + "\"\n";
        EXPECT_EQ(r.out, shown);
        const std::string log = dir.read("boogie");
        for (const std::string& b : c.boxes) EXPECT_NE(log.find(b + "\n"), std::string::npos) << log;
        // The run went on after the export: every one of its 40 iterations.
        EXPECT_NE(log.find("\nIter: 40, "), std::string::npos) << log;
        EXPECT_EQ(dir.exists("result"), c.result);
        EXPECT_EQ(state.substr(0, 14), "ComputeBusy 0\n");
        EXPECT_TRUE(fs::is_directory(dir.path() / "tecplot2.dat"));
    }
}

// Compute > Sediments whose state file "alldata.0" (F 389) or numbered grid "unstruc.0" (F 101)
// cannot be written ends the computation with a box that names the file and the reason, also in
// "boogie"; the program goes on.
TEST(FailureReports, ASedimentRunWhoseNumberedFileCannotBeWrittenEndsWithABox) {
    const std::pair<const char*, const char*> files[] = {{"alldata.0", "F 389 2\n"}, {"unstruc.0", "F 101 1 0 0 0\n"}};
    for (const auto& [name, dataSet] : files) {
        SCOPED_TRACE(name);
        test::ScratchDir dir;
        test::CaseSetup setup;
        setup.prepare = [name](const test::ScratchDir& d) {
            d.write("control", withTasks(d.read("control"), "U"));
            fs::create_directory(d.path() / name);
        };
        setup.extra = test::replaceAll(test::kSediment, "F 2 US\n", "") + "K 1 3 50000\n" + dataSet;
        test::makeCase(dir, setup);
        const test::VemtoRun r = test::runRender(dir.path(), {"command 32786", "wait-idle 240", "state s.txt"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string state = dir.read("s.txt");
        const std::string box = std::string("Error: cannot write the file '") + name + "': Is a directory";
        EXPECT_EQ(messageBoxes(state), std::vector<std::string>{box});
        EXPECT_NE(dir.read("boogie").find(box + "\n"), std::string::npos) << dir.read("boogie");
        EXPECT_EQ(state.substr(0, 14), "ComputeBusy 0\n");
    }
}

// Every file that Compute > Waterflow or > Sediments opens during its run, missing or there but not
// readable (a folder by its name), and the files it makes that cannot be created: the computation
// ends with one box that names the file and the program goes on (vemto-batch ends with the file's
// code).
TEST(FailureReports, EveryFileAComputationOpensEndsOnlyTheComputationWithABox) {
    const std::string sediment = test::replaceAll(test::kSediment, "F 2 US\n", "") + "K 1 3 50000\n";
    struct Case {
        const char* file;
        bool folder;        // a folder by the name, else the file is missing
        int command;        // 32785 Waterflow, 32786 Sediments
        std::string extra;  // appended to "control"
        const char* box;    // the box begins so
    };
    const Case cases[] = {
        {"timei", true, 32785, "F 33 10 5\n", "Error: the file 'timei' cannot be read: not a regular file"},
        {"vegdata", false, 32785, "F 115 3\n", "Error: cannot open the vegdata file, which F 201 asks for"},
        {"vegdata", true, 32785, "F 115 3\n",
         "Error: cannot open the vegdata file, which F 201 asks for: not a regular file"},
        {"bagger", false, 32786, test::replaceAll(sediment, "K 1 0 50000", "K 1 1 50000") + "F 386 1\n",
         "Could not open 'baggger' file (file 'bagger')"},
        {"bagger", true, 32786, test::replaceAll(sediment, "K 1 0 50000", "K 1 1 50000") + "F 386 1\n",
         "Could not open 'baggger' file: not a regular file (file 'bagger')"},
        {"cohesion", false, 32786, sediment + "F 385 2 0\n", "Could not open file 'cohesion'"},
        {"cohesion", true, 32786, sediment + "F 385 2 0\n", "Could not open file 'cohesion': not a regular file"},
        {"bag_res", true, 32786, test::replaceAll(sediment, "K 1 0 50000", "K 1 1 50000") + "F 386 1\n",
         "Error: cannot write the file 'bag_res': Is a directory"},
        {"braided", true, 32786, sediment + "F 368 1 1 1 1\n", "Error: cannot write the file 'braided': Is a directory"},
        {"outconc", true, 32786, sediment + "F 377 1\n", "Error: cannot write the file 'outconc': Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.folder ? " as a folder" : " missing"));
        test::ScratchDir dir;
        test::CaseSetup setup;
        setup.prepare = [&c](const test::ScratchDir& d) {
            d.write("control", withTasks(d.read("control"), "U"));
            if (c.folder) fs::create_directory(d.path() / c.file);
            // A plan for the dredging whose results cannot be written.
            if (std::string(c.file) == "bag_res") d.write("bagger", "T 0 100 9.5 2 4 2 3\n");
        };
        setup.extra = c.extra;
        test::makeCase(dir, setup);
        const test::VemtoRun r =
            test::runRender(dir.path(), {"command " + std::to_string(c.command), "wait-idle 240", "state s.txt"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string state = dir.read("s.txt");
        const std::vector<std::string> boxes = messageBoxes(state);
        ASSERT_EQ(boxes.size(), 1u) << state;
        EXPECT_EQ(boxes[0].rfind(c.box, 0), 0u) << boxes[0];
        EXPECT_EQ(state.substr(0, 14), "ComputeBusy 0\n");
    }
}

// Compute > Waterflow whose result tables cannot be opened (a folder by the name) skips them as
// vemto-batch does, but not in silence: a box for each gives the warning that "boogie" has, naming
// the table and the reason, and the run's result is written; the program goes on.
TEST(FailureReports, AComputationThatSkipsATableSaysSoInABox) {
    test::ScratchDir dir;
    const auto r = renderPrepared(
        dir,
        [](const test::ScratchDir& d) {
            d.write("control", withTasks(d.read("control"), "U") + "K 1 3 50000\nF 329 1 0 0 0 0 0 0 0 0 1 0 1\n");
            fs::create_directory(d.path() / "beddata.sim");
            fs::create_directory(d.path() / "dosket");
        },
        {"command 32785"}, {"wait-idle 60", "state s.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string state = dir.read("s.txt");
    const std::vector<std::string> boxes{
        "Warning: the table 'beddata.sim' cannot be written: Is a directory; it is skipped",
        "Warning: the table 'dosket' cannot be written: Is a directory; it is skipped"};
    EXPECT_EQ(messageBoxes(state), boxes);
    for (const std::string& b : boxes) EXPECT_NE(dir.read("boogie").find(b + "\n"), std::string::npos);
    EXPECT_EQ(state.substr(0, 14), "ComputeBusy 0\n");
    EXPECT_TRUE(dir.exists("result"));
}

// The channel gives none of the roughness data sets: the roughness editor shows the warning and an
// empty picture, although the arrays exist.
TEST(FailureReports, RoughnessEditorWithoutItsDataSetsWarnsAndDrawsNothing) {
    test::ScratchDir dir;
    test::CaseSetup setup;
    setup.prepare = [](const test::ScratchDir& d) { d.write("control", withTasks(d.read("control"), "U")); };
    test::makeCase(dir, setup);
    const auto r = test::runRender(dir.path(), {"key Ctrl+R", "record r.txt", "state s.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, std::string("warning \"") + kRoughnessDataMessage + "\"\n");
    EXPECT_EQ(stateText(dir.read("s.txt"), "MessageBox"), kRoughnessDataMessage);
    EXPECT_EQ(dir.read("r.txt").find("polygon"), std::string::npos);
    EXPECT_EQ(dir.read("r.txt").find("line"), std::string::npos);
}

// Print (Ctrl+P) and Print Preview leave their trace: the dialog on stdout, the PDF in the state.
TEST(FailureReports, PrintLeavesItsTrace) {
    test::ScratchDir dir;
    test::CaseSetup setup;
    setup.prepare = [](const test::ScratchDir& d) { d.write("control", withTasks(d.read("control"), "U")); };
    test::makeCase(dir, setup);
    const auto r = test::runRender(dir.path(), {"key Ctrl+P", "command 57609", "command 57606", "state s.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "dialog print shown\ndialog print preview shown\ndialog print setup shown\n");
    const std::string state = dir.read("s.txt");
    std::vector<std::string> files;
    for (std::size_t at = state.find("\nPrintFile \""); at != std::string::npos; at = state.find("\nPrintFile \"", at + 1)) {
        const std::size_t from = at + 12;
        files.push_back(state.substr(from, state.find('"', from) - from));
    }
    ASSERT_EQ(files.size(), 2u) << state;
    for (const std::string& f : files) {
        EXPECT_EQ(test::readFile(f).substr(0, 5), "%PDF-") << f;
        fs::remove(f);
    }
}

// The times the `vemto --render` process and its threads gave up the processor of their own
// accord (each wake-up of a waiting thread ends in one).
long childWakeUps() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return u.ru_nvcsw;
}

// A wait on an idle program does not wake up to look: six seconds of a wait for a status that never
// comes give the process about as many wake-ups as a wait of none (a wait that looked every 5 ms
// woke some 1,200 times). Counted, not timed, so that a busy machine does not change the verdict.
TEST(FailureReports, AnIdleWaitDoesNotPoll) {
    test::ScratchDir dir;
    test::CaseSetup setup;
    setup.prepare = [](const test::ScratchDir& d) { d.write("control", withTasks(d.read("control"), "U")); };
    test::makeCase(dir, setup);
    const auto wakeUps = [&](const char* seconds) {
        const long before = childWakeUps();
        const auto r = test::runRender(dir.path(), {std::string("wait-status \"never so\" ") + seconds});
        EXPECT_EQ(r.out, "timeout\n");
        return childWakeUps() - before;
    };
    const long none = wakeUps("0"), idle = wakeUps("6");
    EXPECT_LT(idle - none, 120) << "no wait " << none << " wake-ups, six seconds idle " << idle;
}

}  // namespace
}  // namespace vemto
