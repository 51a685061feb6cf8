// Writes that fail in whole runs of vemto-batch: the state files "alldata.<n>" of the letter J and
// of the sediment loop, the numbered grids "unstruc.<n>" of the sediment loop, the partition files
// "koosurf.mpi<n>" of the letter A, the files and tables of the F 329 switches of the letter M,
// "timeo" and "braided". Each row makes the file impossible to write (a link to /dev/full, a
// folder, a pipe or another device by its name, or a file-size limit that "boogie" stays within),
// and the run ends with -3, "boogie" and stderr naming the file and the system's reason, with no
// temporary left behind and an earlier file by the name as it was.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "support/case_run.h"
#include "support/sediment_runs.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::ScratchDir;
namespace fs = std::filesystem;

struct Ending {
    int signal = 0;  // the signal that ended the program, 0 when it exited
    int code = 0;    // the exit code as a signed byte
    std::string err;
};

// vemto-batch in `dir` in a child process, without standard input, stdout to /dev/null and
// stderr kept; a file-size limit of `limit` bytes (0: none) is set in the child first, and the
// limit's signal is ignored as the program ignores it, so the write fails instead.
Ending runBatchWithLimit(const fs::path& dir, rlim_t limit) {
    const std::string err = (dir.parent_path() / (dir.filename().string() + ".stderr")).string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        const int in = ::open("/dev/null", O_RDONLY), out = ::open("/dev/null", O_WRONLY);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(errFd, 2);
        if (limit > 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit l{limit, limit};
            if (::setrlimit(RLIMIT_FSIZE, &l) != 0) ::_exit(124);
        }
        ::execl(VEMTO_BATCH_EXE, VEMTO_BATCH_EXE, static_cast<char*>(nullptr));
        ::_exit(125);
    }
    Ending e;
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
        e.signal = -1;
        return e;
    }
    if (WIFSIGNALED(status)) e.signal = WTERMSIG(status);
    else e.code = static_cast<signed char>(WEXITSTATUS(status));
    e.err = test::readFile(err);
    fs::remove(err);
    return e;
}

// The F 329 line that switches on output `k` alone with `value` (the result file too is off).
std::string switchOnly(int k, int value = 1) {
    std::string line = "F 329";
    for (int i = 0; i < k; ++i) line += " 0";
    return line + " " + std::to_string(value) + "\n";
}

std::function<void(const ScratchDir&)> linkTo(const char* target, const char* name) {
    return [target, name](const ScratchDir& d) { fs::create_symlink(target, d.path() / name); };
}
std::function<void(const ScratchDir&)> folder(const char* name) {
    return [name](const ScratchDir& d) { fs::create_directory(d.path() / name); };
}

// A transient water-flow run of three steps whose "timei" asks for "timeo" records.
const std::string kTimeoRun = "F 2 UW\nF 33 10 5\nK 1 3 50000\n";
const char* const kTimei = "D 0 10 10 0 0 0 0 0 0 0\nD 1000 10 10 0 0 0 0 0 0 0\nO 0 0\n";

TEST(WriteFailures, AFileThatCannotBeWrittenEndsTheRunWithMinusThreeNamingItAndTheReason) {
    struct Row {
        const char* what;
        std::string control;  // appended to the channel's "control"
        std::function<void(const ScratchDir&)> prepare;
        rlim_t limit;  // bytes; 0 for none
        std::string line;
        const char* kept = nullptr;  // a file given earlier contents that the run must leave as they were
    };
    const std::string partitions = "F 2 UA\nF 308 2\n";
    const std::string sediment = test::kSediment + "K 1 3 50000\n";
    const auto withTimei = [](std::function<void(const ScratchDir&)> make) {
        return [make](const ScratchDir& d) {
            d.write("timei", kTimei);
            make(d);
        };
    };
    const Row rows[] = {
        // The channel's "alldata.0" has about 60 kB, its "boogie" less than 2 kB.
        {"alldata of the letter J under a file-size limit", "F 2 UJ\n", {}, 16384,
         "Error: could not write the whole file 'alldata.0': File too large\n"},
        {"alldata of the letter J a folder", "F 2 UJ\n", folder("alldata.0"), 0,
         "Error: cannot open file 'alldata.0' for writing: Is a directory\n"},
        {"alldata of the sediment loop (F 389) a folder", sediment + "F 389 2\n", folder("alldata.0"), 0,
         "Error: cannot open file 'alldata.0' for writing: Is a directory\n"},
        {"unstruc.0 of the sediment loop (F 101) a link to /dev/full", sediment + "F 101 1 0 0 0\n",
         linkTo("/dev/full", "unstruc.0"), 0,
         "Error: could not write the whole file 'unstruc.0': No space left on device\n"},
        {"tecplot2.dat of F 329 switch 2", "F 2 UM\n" + switchOnly(2), linkTo("/dev/full", "tecplot2.dat"), 0,
         "Error: could not write the whole file 'tecplot2.dat': No space left on device\n"},
        {"tecplfe.dat of F 329 switch 4", "F 2 UM\n" + switchOnly(4), linkTo("/dev/full", "tecplfe.dat"), 0,
         "Error: could not write the whole file 'tecplfe.dat': No space left on device\n"},
        {"ParaView3U.vtk of F 329 switch 5", "F 2 UM\n" + switchOnly(5), linkTo("/dev/full", "ParaView3U.vtk"), 0,
         "Error: could not write the whole file 'ParaView3U.vtk': No space left on device\n"},
        {"ParaView3U.vtk of F 329 switch 5 under a file-size limit", "F 2 UM\n" + switchOnly(5), {}, 16384,
         "Error: could not write the whole file 'ParaView3U.vtk': File too large\n"},
        // The whole-grid plan view of the dispatcher is always numbered.
        {"pav2_00000.vtk of F 329 switch 6", "F 2 UM\n" + switchOnly(6), linkTo("/dev/full", "pav2_00000.vtk"), 0,
         "Error: could not write the whole file 'pav2_00000.vtk': No space left on device\n"},
        {"FemboPkt.dat of F 329 switch 8", "F 2 UM\n" + switchOnly(8), linkTo("/dev/full", "FemboPkt.dat"), 0,
         "Error: could not write the whole file 'FemboPkt.dat': No space left on device\n"},
        {"fracres.new of F 329 switch 15", "F 2 UM\n" + switchOnly(15), linkTo("/dev/full", "fracres.new"), 0,
         "Error: could not write the whole file 'fracres.new': No space left on device\n"},
        {"tecplfe.dat of F 329 switch 4 a folder", "F 2 UM\n" + switchOnly(4), folder("tecplfe.dat"), 0,
         "Error: cannot open file 'tecplfe.dat' for writing: Is a directory\n"},
        {"timeo a link to /dev/full", kTimeoRun, withTimei(linkTo("/dev/full", "timeo")), 0,
         "Error: could not write the whole file 'timeo': No space left on device\n"},
        {"timeo a folder", kTimeoRun, withTimei(folder("timeo")), 0,
         "Error: cannot open file 'timeo' for writing: Is a directory\n"},
        {"timeo a pipe", kTimeoRun,
         withTimei([](const ScratchDir& d) { ASSERT_EQ(::mkfifo((d.path() / "timeo").c_str(), 0644), 0); }), 0,
         "Error: cannot open file 'timeo' for writing: No such device or address\n"},
        {"timeo a link to /dev/urandom", kTimeoRun, withTimei(linkTo("/dev/urandom", "timeo")), 0,
         "Error: 'timeo' is a device; only /dev/null, /dev/zero, /dev/full and a terminal are written by the name of "
         "a file\n"},
        {"timeo of the sediment loop a folder", sediment, withTimei(folder("timeo")), 0,
         "Error: cannot open file 'timeo' for writing: Is a directory\n"},
        {"braided of F 368 a link to /dev/full", sediment + "F 368 1 1 1 1\n", linkTo("/dev/full", "braided"), 0,
         "Error: could not write the whole file 'braided': No space left on device\n"},
        // The channel's "koosurf.mpi1" of two parts has 4,639 bytes.
        {"koosurf.mpi1 of the letter A under a file-size limit", partitions, {}, 4096,
         "Error: could not write the whole file 'koosurf.mpi1': File too large\n", "koosurf.mpi1"},
        {"koosurf.mpi1 of the letter A a link to /dev/full", partitions, linkTo("/dev/full", "koosurf.mpi1"), 0,
         "Error: could not write the whole file 'koosurf.mpi1': No space left on device\n"},
        {"koosurf.mpi1 of the letter A a folder", partitions, folder("koosurf.mpi1"), 0,
         "Error: cannot open file 'koosurf.mpi1' for writing: Is a directory\n"},
        // The tables are skipped when they cannot be opened, but not when they are cut short. The
        // channel's "beddata.sim" has 5,780 bytes.
        {"beddata.sim of F 329 switch 9 under a file-size limit", "F 2 UM\n" + switchOnly(9), {}, 4096,
         "Error: could not write the whole file 'beddata.sim': File too large\n", "beddata.sim"},
        {"dosket of F 329 switch 11", "F 2 UM\n" + switchOnly(11), linkTo("/dev/full", "dosket"), 0,
         "Error: could not write the whole file 'dosket': No space left on device\n"},
        {"habitat of F 329 switch 12", "F 2 UM\n" + switchOnly(12), linkTo("/dev/full", "habitat"), 0,
         "Error: could not write the whole file 'habitat': No space left on device\n"},
        {"boogie.spe of F 329 switch 13", "F 2 UM\n" + switchOnly(13), linkTo("/dev/full", "boogie.spe"), 0,
         "Error: could not write the whole file 'boogie.spe': No space left on device\n"},
        {"boogie.spe appended of F 329 switch 14 = 3", "F 2 UM\n" + switchOnly(14, 3),
         linkTo("/dev/full", "boogie.spe"), 0,
         "Error: could not write the whole file 'boogie.spe': No space left on device\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScratchDir dir;
        test::CaseSetup setup;
        setup.extra = row.control;
        setup.prepare = row.prepare;
        test::makeCase(dir, setup);
        const std::string earlier = "earlier contents\n";
        if (row.kept) dir.write(row.kept, earlier);
        const Ending e = runBatchWithLimit(dir.path(), row.limit);
        EXPECT_EQ(e.signal, 0);
        EXPECT_EQ(e.code, -3) << e.err;
        EXPECT_NE(dir.read("boogie").find(row.line), std::string::npos) << dir.read("boogie");
        EXPECT_NE(e.err.find("  " + row.line), std::string::npos) << e.err;
        if (row.kept) {
            EXPECT_EQ(dir.read(row.kept), earlier);
        }
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
    }
}

// A task that is not done never ends 0, and an output that cannot be opened is named with the
// system's reason: a letter A whose partition cannot be made ends -1 before any part is written (the
// earlier "koosurf.mpi1" stays); one whose part cannot be written says which parts are new; the
// sediment loop's "braided", "thalweg" and "outconc" (-1) and the residual file "wirpen" (-4) give
// the reason on their line. Each line is in "boogie" and on stderr.
TEST(WriteFailures, AnOutputNotMadeEndsNonZeroWithTheLineAndTheReasonOnStderr) {
    struct Row {
        const char* what;
        std::string control;
        std::function<void(const ScratchDir&)> prepare;
        int code;
        std::string lines;
        bool earlierPartKept;
    };
    const std::string sediment = test::kSediment + "K 1 3 50000\n";
    const Row rows[] = {
        {"letter A with F 308 above the partition table", "F 2 UA\nF 308 1000\n", {}, -1,
         "Error for MPI parameters: recompile with increased divisionMPI array\n", true},
        {"letter A with a G 27 boundary outside the grid", "F 2 UA\nF 308 2\nG 27 50 60\n", {}, -1,
         "Error in G 27 data set: the partition line 50 lies outside the grid\n", true},
        {"letter A whose second part of three is a folder", "F 2 UA\nF 308 3\n", folder("koosurf.mpi2"), -3,
         "Error: cannot open file 'koosurf.mpi2' for writing: Is a directory\n"
         "  so the partition files are mixed: koosurf.mpi1 is new, koosurf.mpi2 to koosurf.mpi3 are those of an "
         "earlier partition, if there was one; do not use them together\n",
         false},
        {"braided of F 368 a folder", sediment + "F 368 1 1 1 1\n", folder("braided"), -1,
         "Error in opening braided file: Is a directory\n", true},
        {"thalweg of F 378 a folder", sediment + "F 368 1 1 1 1\nF 378 1\n", folder("thalweg"), -1,
         "Error in opening thalweg file: Is a directory\n", true},
        {"outconc of F 377 a folder", sediment + "F 377 1\n", folder("outconc"), -1,
         "Error in opening outconc file: Is a directory\n", true},
        {"wirpen of F 293 a folder", "F 293 1\n", folder("wirpen"), -4,
         "Error, cannot open file 'wirpen': Is a directory\n", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScratchDir dir;
        test::makeCase(dir, {.extra = row.control, .prepare = row.prepare});
        dir.write("koosurf.mpi1", "earlier\n");
        const Ending e = runBatchWithLimit(dir.path(), 0);
        EXPECT_EQ(e.code, row.code) << e.err;
        const std::string first = row.lines.substr(0, row.lines.find('\n') + 1);
        EXPECT_NE(dir.read("boogie").find(first), std::string::npos) << dir.read("boogie");
        EXPECT_NE(e.err.find("  " + row.lines), std::string::npos) << e.err;
        EXPECT_EQ(dir.read("koosurf.mpi1") == "earlier\n", row.earlierPartKept);
    }
}

// The tables "beddata.sim", "dosket", "habitat" and "boogie.spe" that cannot be opened are skipped,
// but with a warning in "boogie" and on stderr that names the file and the reason; after "habitat"
// the "boogie.spe" asked for is named as not written either. The run ends 0.
TEST(WriteFailures, ATableThatCannotBeOpenedIsSkippedWithAWarning) {
    struct Row {
        const char* table;
        std::string control;
        std::string warnings;
    };
    const auto skipped = [](const char* table) {
        return std::string("Warning: the table '") + table + "' cannot be written: Is a directory; it is skipped\n";
    };
    const Row rows[] = {
        {"beddata.sim", "F 2 UM\n" + switchOnly(9), skipped("beddata.sim")},
        {"dosket", "F 2 UM\n" + switchOnly(11), skipped("dosket")},
        {"habitat", "F 2 UM\nF 329 0 0 0 0 0 0 0 0 0 0 0 0 1 1\n",
         skipped("habitat") + "Warning: 'boogie.spe' is not written either: the result tables end at 'habitat'\n"},
        {"boogie.spe", "F 2 UM\n" + switchOnly(13), skipped("boogie.spe")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.table);
        ScratchDir dir;
        test::makeCase(dir, {.extra = row.control, .prepare = folder(row.table)});
        const Ending e = runBatchWithLimit(dir.path(), 0);
        EXPECT_EQ(e.code, 0) << e.err;
        EXPECT_NE(dir.read("boogie").find(row.warnings), std::string::npos) << dir.read("boogie");
        std::string onStderr;
        for (std::size_t at = 0, end; (end = row.warnings.find('\n', at)) != std::string::npos; at = end + 1)
            onStderr += "vemto-batch: " + row.warnings.substr(at, end + 1 - at);
        EXPECT_NE(e.err.find(onStderr), std::string::npos) << e.err;
        EXPECT_FALSE(dir.exists("boogie.spe") && row.table != std::string("boogie.spe"));
    }
}

// A component run stopped by Ctrl-C writes "compres" as its result: one that cannot be written
// (a link to /dev/full) ends the run with -3 naming it, as the results of a stopped water-flow run
// do, instead of the signal's code.
TEST(WriteFailures, AStoppedComponentRunWhoseCompresCannotBeWrittenEndsWithMinusThree) {
    ScratchDir dir;
    test::makeCase(dir, {.extra = "F 2 UC\nF 50 1\nF 33 10 2\nK 1 100000000 50000\n"});
    fs::create_symlink("/dev/full", dir.path() / "compres");
    const test::WatchedBatch r = test::runBatchWatched(dir.path(), "Water quality pass ", SIGINT);
    ASSERT_TRUE(r.signalled) << r.stdoutText << r.stderrText;
    EXPECT_EQ(r.exitCode, -3) << r.stderrText;
    const std::string line = "Error: could not write the whole file 'compres': No space left on device\n";
    EXPECT_NE(dir.read("boogie").find(line), std::string::npos) << dir.read("boogie");
    EXPECT_NE(r.stderrText.find("  " + line), std::string::npos) << r.stderrText;
}

}  // namespace
}  // namespace vemto
