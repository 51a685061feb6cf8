// Every file through one door, as a careless or hostile user meets it: pipes, devices and links by
// the name of an input, a "control" far too large, an input cut short while it is read, a pipe by
// the name of an extension library, the desktop's own "control" beside a pipe, a dangling link or
// a file the user cannot read, a NUL byte in the files of the sediment run, and measured points
// that all share one x. Each row runs in a scratch folder; a row whose program does not end
// within a bound that only catches a hang is killed and fails. No row ends by a signal, and none
// writes outside its folder.
#include <fcntl.h>
#include <signal.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "app/compute_threads.h"
#include "app/shell.h"
#include "hooks/extension_library.h"
#include "hooks/freesurf_hook.h"
#include "program/initial_run.h"
#include "runcontrol/text_file.h"
#include "support/case_run.h"
#include "support/hostile_cases.h"
#include "support/sediment_runs.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::kChannel;
using test::kSanitized;
using test::ScratchDir;
namespace fs = std::filesystem;

// A program still running after this long hangs (not applied in the sanitizer build, where ctest's
// own limit ends a hang).
constexpr int kHangSeconds = 60;

struct Ending {
    bool hung = false;
    int signal = 0;  // the signal that ended the program, 0 when it exited
    int code = 0;    // the exit code as a signed byte
    std::string err;
};

// Runs `fn` in a child process and waits for it, killing it when it hangs.
Ending runChild(const std::function<void()>& fn) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        fn();
        ::_exit(127);
    }
    Ending e;
    if (pid < 0) {
        e.hung = true;
        return e;
    }
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, kSanitized ? 0 : WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(kHangSeconds)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            e.hung = true;
            return e;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFSIGNALED(status)) e.signal = WTERMSIG(status);
    else e.code = static_cast<signed char>(WEXITSTATUS(status));
    return e;
}

// vemto-batch (or the program `exe`) in `dir`, stderr kept, without standard input; `beforeStart`
// runs in the program's process just before it starts (the process id stays the program's).
Ending runProgram(const fs::path& dir, const fs::path& exe = VEMTO_BATCH_EXE,
                  const std::function<void()>& beforeStart = {}) {
    const std::string err = (dir / ".stderr").string();
    Ending e = runChild([&] {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        const int in = ::open("/dev/null", O_RDONLY), out = ::open("/dev/null", O_WRONLY);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(errFd, 2);
        if (beforeStart) beforeStart();
        ::execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        ::_exit(125);
    });
    e.err = test::readFile(err);
    fs::remove(err);
    return e;
}

// The largest resident size of the programs this test has run and waited for.
long childrenMaxResidentKiB() {
    rusage u{};
    ::getrusage(RUSAGE_CHILDREN, &u);
    return u.ru_maxrss;
}

// The names in a folder (with their kinds, so a link that appears or goes is seen).
std::string listing(const fs::path& dir) {
    std::string s;
    for (const auto& e : fs::directory_iterator(dir))
        s += e.path().filename().string() + ":" + std::to_string(static_cast<int>(e.symlink_status().type())) + "\n";
    return s;
}

// A copy of the program beside a "plugins" folder of its own.
struct ProgramCopy {
    ScratchDir bin;
    ProgramCopy() {
        fs::copy_file(VEMTO_BATCH_EXE, bin.path() / "vemto-batch");
        fs::permissions(bin.path() / "vemto-batch", fs::perms::owner_exec, fs::perm_options::add);
        fs::create_directory(bin.path() / "plugins");
    }
    fs::path exe() const { return bin.path() / "vemto-batch"; }
};

std::string withNul(const std::string& before, const std::string& after) { return before + '\0' + after; }

struct Row {
    const char* what;
    std::string control;                                 // the whole "control" ("" keeps the channel's)
    std::function<void(const ScratchDir&)> prepare;      // makes the hostile file
    int code;
    std::string logHas;
    std::string errHas = "";
};

TEST(FileDoors, EveryInputByItsNameEndsAsTheExitCodesSay) {
    const std::string sediment = kChannel + test::kSediment;
    const std::string nulIn = "cannot be read: byte 0x00 at line 2, column 4 is not text";
    const Row rows[] = {
        {"a pipe as control", "", [](const ScratchDir& d) { ASSERT_EQ(::mkfifo((d.path() / "control").c_str(), 0644), 0); },
         -4, "Error, cannot open file 'control': not a regular file\n", "\"control\" in "},
        {"control a link to /dev/zero", "",
         [](const ScratchDir& d) { fs::create_symlink("/dev/zero", d.path() / "control"); }, -4,
         "Error, cannot open file 'control': not a regular file\n", "\"control\" in "},
        {"a control of 1 GiB", "",
         [](const ScratchDir& d) {
             d.write("control", kChannel + "F 206 4\nF 2 UX\n");
             fs::resize_file(d.path() / "control", std::uintmax_t{1} << 30);
         },
         -20, "Error: the file 'control' cannot be read: the file has 1073741824 bytes, more than the 67108864 "},
        // A sparse "geodata" of 1 TiB: refused by its size before a byte is read, with the limit
        // of its readers (500000000 points of at most 128 bytes), not an out-of-memory end.
        {"a geodata of 1 TiB", kChannel + "F 2 UVX\n",
         [](const ScratchDir& d) {
             d.write("geodata", "E 0 0 0\n");
             fs::resize_file(d.path() / "geodata", std::uintmax_t{1} << 40);
         },
         -20, "Error: the file 'geodata' cannot be read: the file has 1099511627776 bytes, more than the 64000000000 "},
        {"a NUL in cohesion", sediment + "F 385 2 0\n",
         [](const ScratchDir& d) { d.write("cohesion", withNul("2 2 0.5 0.1\n3 2", " 0.4 0.2\n")); }, -20,
         "Error: the file 'cohesion' " + nulIn},
        {"a NUL in bagger", test::replaceAll(sediment, "K 1 0 50000", "K 1 1 50000") + "F 386 1\n",
         [](const ScratchDir& d) { d.write("bagger", withNul("T 0 100 9.5 2 4 2 3\nN 5", " 6 2 2\n")); }, -20,
         "Error: the file 'bagger' " + nulIn},
        // The groundwater's slide block needs more grid lines in j than the channel's.
        {"a NUL in wlinit", test::replaceAll(kChannel, "G 1 23 13 11 1", "G 1 23 30 11 1") + "F 33 10 5\nF 262 1 1.0\nF 2 UG\n",
         [](const ScratchDir& d) { d.write("wlinit", withNul("2 2 10.5\n3 2", " 10.4\n")); }, -20,
         "Error: the file 'wlinit' " + nulIn},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScratchDir outside, dir;
        test::makeCase(dir, {});
        if (!row.control.empty()) dir.write("control", row.control);
        else fs::remove(dir.path() / "control");
        row.prepare(dir);
        const std::string before = listing(outside.path());
        const Ending e = runProgram(dir.path());
        ASSERT_FALSE(e.hung);
        EXPECT_EQ(e.signal, 0);
        EXPECT_EQ(e.code, row.code) << e.err;
        EXPECT_NE(dir.read("boogie").find(row.logHas), std::string::npos) << dir.read("boogie");
        if (!row.errHas.empty()) {
            EXPECT_NE(e.err.find(row.errHas + dir.path().string() + " is not a regular file\n"), std::string::npos) << e.err;
        }
        EXPECT_EQ(listing(outside.path()), before);
    }
    // The 1 GiB "control" is refused by its size: neither the thread count nor the reader reads it.
    if (!kSanitized) {
        EXPECT_LT(childrenMaxResidentKiB(), 200 * 1024);
    }
}

// Under a file-size limit (ulimit -f) that "boogie" stays within and "result" does not: the write
// fails instead of the limit's signal ending the program, and the run ends -3, naming the file on
// stderr, with no temporary left behind.
TEST(FileDoors, AFileSizeLimitEndsTheRunWithMinusThreeAndLeavesNoTemporary) {
    // The channel's "result" has about 300 kB, its "boogie" less than 1 kB.
    constexpr rlim_t kResultLimitBytes = 100 * 1024;
    ScratchDir dir;
    test::makeCase(dir, {});
    dir.write("control", kChannel + "F 2 UMX\n");
    const Ending e = runProgram(dir.path(), VEMTO_BATCH_EXE, [] {
        const rlimit limit{kResultLimitBytes, kResultLimitBytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(124);
        std::signal(SIGXFSZ, SIG_DFL);
    });
    ASSERT_FALSE(e.hung);
    EXPECT_EQ(e.signal, 0);
    EXPECT_EQ(e.code, -3) << e.err;
    EXPECT_NE(e.err.find("could not write the whole file 'result'"), std::string::npos) << e.err;
    EXPECT_FALSE(dir.exists("result"));
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().filename().string().rfind(".result.part-", 0), 0u) << entry.path();
}

// Files that cannot be written in full end the run with -3, the file and the system's reason on
// stderr, and leave no temporary: the log, "compres", "cellvol", the grid files of the letter H and
// "wirpen" as links to "/dev/full" (every write fails), "result" and "unstruc" under a file-size
// limit (the program ignores the limit's signal, so the write fails part-way), and folders by the
// names of "cellvol", the grid files and the bed log "boogie.bed" of the letters V and K.
// Temporaries that killed runs left with the run's own process id neither stop it nor stay.
TEST(FileDoors, FilesNotWrittenInFullEndWithMinusThreeAndTheReason) {
    struct Written {
        const char* what;
        std::string tasks;                          // appended to the channel's "control"
        std::function<void(const ScratchDir&)> prepare;
        std::function<void()> beforeStart;
        int code;
        std::string errHas;                         // "<dir>" stands for the case folder
    };
    const auto devFull = [](const char* name) {
        return [name](const ScratchDir& d) { fs::create_symlink("/dev/full", d.path() / name); };
    };
    // A folder by the name; `geodata` the measured points, when the run needs them.
    const auto folder = [](const char* name, std::string geodata = "") {
        return [name, geodata](const ScratchDir& d) {
            fs::create_directory(d.path() / name);
            if (!geodata.empty()) d.write("geodata", geodata);
        };
    };
    const std::string kFourPoints = "E 0 0 -1\nE 100 0 -1\nE 0 10 -1\nE 100 10 -1\nZ\n";
    const Written rows[] = {
        {"boogie a link to /dev/full", "F 2 UWX\n",
         [](const ScratchDir& d) { fs::create_symlink("/dev/full", d.path() / "boogie"); }, {}, -3,
         "vemto-batch: no run log: \"boogie\" in <dir> could not be written: No space left on device\n"},
        {"compres a link to /dev/full", "F 50 1\nF 2 UE\n",
         [](const ScratchDir& d) { fs::create_symlink("/dev/full", d.path() / "compres"); }, {}, -3,
         "Error: could not write the whole file 'compres': No space left on device\n"},
        {"result under a file-size limit", "F 2 UWX\n", {},
         [] {
             std::signal(SIGXFSZ, SIG_IGN);
             const rlimit limit{32768, 32768};
             ::setrlimit(RLIMIT_FSIZE, &limit);
         },
         -3, "Error: could not write the whole file 'result': File too large\n"},
        {"compres of the P 9 period under a file-size limit", "F 50 1\nM 1 0 1.0\nP 9 1\nF 2 UW\n", {},
         [] {
             std::signal(SIGXFSZ, SIG_DFL);
             const rlimit limit{16384, 16384};  // "compres.000" has about 25 kB, "boogie" 1 kB
             ::setrlimit(RLIMIT_FSIZE, &limit);
         },
         -3, "Error: could not write the whole file 'compres.000': File too large\n"},
        {"cellvol a link to /dev/full", "F 212 12\nF 2 UX\n", devFull("cellvol"), {}, -3,
         "Error: could not write the whole file 'cellvol': No space left on device\n"},
        {"cellvol a folder", "F 212 12\nF 2 UX\n", folder("cellvol"), {}, -3,
         "Error: cannot open file 'cellvol' for writing: Is a directory\n"},
        {"unstruc of the letter H under a file-size limit", "F 2 UHX\n", {},
         [] {
             std::signal(SIGXFSZ, SIG_DFL);
             const rlimit limit{8192, 8192};  // the channel's "unstruc" has about 11 kB, "boogie" 1 kB
             ::setrlimit(RLIMIT_FSIZE, &limit);
         },
         -3, "Error: could not write the whole file 'unstruc': File too large\n"},
        {"unstruc.dbg of the letter H a folder", "F 257 2\nF 2 UHX\n", folder("unstruc.dbg"), {}, -3,
         "Error: cannot open file 'unstruc.dbg' for writing: Is a directory\n"},
        {"koomin.bed a folder", "F 2 UHX\n", folder("koomin.bed"), {}, -3,
         "Error: cannot open file 'koomin.bed' for writing: Is a directory\n"},
        {"koordina.t a link to /dev/full", "F 2 UHX\n", devFull("koordina.t"), {}, -3,
         "Error: could not write the whole file 'koordina.t': No space left on device\n"},
        {"koordina.si1 a link to /dev/full", "F 2 UHX\n", devFull("koordina.si1"), {}, -3,
         "Error: could not write the whole file 'koordina.si1': No space left on device\n"},
        {"wirpen a link to /dev/full", "F 293 1\nF 2 UWX\n", devFull("wirpen"), {}, -3,
         "Error: could not write the whole file 'wirpen': No space left on device\n"},
        {"boogie.bed of the letter V a folder", "F 2 UVX\n", folder("boogie.bed", kFourPoints), {}, -3,
         "Error: cannot open file 'boogie.bed' for writing: Is a directory\n"},
        {"boogie.bed of the letter K a folder", "F 2 UKX\n", folder("boogie.bed", kFourPoints), {}, -3,
         "Error: cannot open file 'boogie.bed' for writing: Is a directory\n"},
        {"temporaries left with the run's process id", "F 2 UWX\n", {},
         [] {
             for (int serial = 0; serial < 16; ++serial) {
                 const std::string name =
                     ".result.part-" + std::to_string(::getpid()) + "-" + std::to_string(serial) + "-0000abcd";
                 const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                 if (fd >= 0) ::close(fd);
             }
         },
         0, ""},
    };
    for (const Written& row : rows) {
        SCOPED_TRACE(row.what);
        ScratchDir outside, dir;
        test::makeCase(dir, {});
        dir.write("control", kChannel + row.tasks);
        if (row.prepare) row.prepare(dir);
        const std::string before = listing(outside.path());
        const Ending e = runProgram(dir.path(), VEMTO_BATCH_EXE, row.beforeStart);
        ASSERT_FALSE(e.hung);
        EXPECT_EQ(e.signal, 0);
        EXPECT_EQ(e.code, row.code) << e.err;
        const std::string errHas = test::replaceAll(row.errHas, "<dir>", dir.path().string());
        EXPECT_NE(e.err.find(errHas), std::string::npos) << e.err;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
        EXPECT_EQ(listing(outside.path()), before);
        if (row.code == 0) {
            EXPECT_GT(dir.read("result").size(), 1000u);
        }
    }
}

// A pipe by the name of the extension library that the data sets need: -1 at once, with the
// reason, instead of waiting for a writer.
TEST(FileDoors, APipeAsTheExtensionLibraryEndsWithMinusOne) {
    ProgramCopy program;
    const fs::path library = program.bin.path() / "plugins" / extensionFileName(kFreeSurfaceLibrary);
    ASSERT_EQ(::mkfifo(library.c_str(), 0644), 0);
    ScratchDir dir;
    test::makeCase(dir, {.extra = "F 36 4\nF 116 1\nF 91 21 6\nF 105 1\nF 224 1e30\nK 1 2 50000\n", .still = true});
    const Ending e = runProgram(dir.path(), program.exe());
    ASSERT_FALSE(e.hung);
    EXPECT_EQ(e.signal, 0);
    EXPECT_EQ(e.code, -1) << e.err;
    EXPECT_NE(dir.read("boogie").find("freesurfhook.so: not a regular file"), std::string::npos) << dir.read("boogie");
}

// "geodata" cut to 1000 bytes at moments spread over the time the start-up reads it: the run reads
// the file whole or refuses it as changed (-20, naming it), and never ends by a signal.
TEST(FileDoors, GeodataCutShortWhileItIsReadIsAnInputError) {
    // About 9 MB of points over the channel, written once and copied into each folder.
    ScratchDir master;
    {
        std::ofstream out(master.path() / "geodata", std::ios::binary);
        char line[96];
        for (long i = 0; i < 400000; ++i) {
            std::snprintf(line, sizeof line, "E %.3f %.3f %.3f\n", 0.00025 * static_cast<double>(i),
                          0.5 + 9.0 * static_cast<double>((i * 7919) % 1000) / 1000.0, -1.0 + 0.001 * static_cast<double>(i % 100));
            out << line;
        }
    }
    const std::string cut = master.read("geodata").substr(0, 1000);
    int changed = 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        SCOPED_TRACE(attempt);
        ScratchDir dir;
        test::makeCase(dir, {});
        dir.write("control", kChannel + "F 2 UX\n");
        const fs::path geodata = dir.path() / "geodata";
        fs::copy_file(master.path() / "geodata", geodata);
        std::thread cutter([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5 + 15 * attempt));
            ::truncate(geodata.c_str(), 1000);
        });
        const Ending e = runProgram(dir.path());
        cutter.join();
        ASSERT_FALSE(e.hung);
        EXPECT_EQ(e.signal, 0);
        const std::string log = dir.read("boogie");
        if (e.code == -20) {
            ++changed;
            EXPECT_NE(log.find("Error: the file 'geodata' cannot be read: the file changed while it was read"),
                      std::string::npos)
                << log;
        } else {
            EXPECT_EQ(e.code, 0) << e.err;
        }
        EXPECT_EQ(dir.read("geodata"), cut);
    }
    RecordProperty("refused as changed", changed);
}

// The points of one measured cross-section (all at x = 51.3, across the channel) 0.05 m above and
// below its bed at -1 m, with K: the section's columns hold 0.05 and every other column takes
// about that from them, and the run ends 0.
TEST(FileDoors, GeodataOfOneCrossSectionGivesTheRoughness) {
    ScratchDir dir;
    test::makeCase(dir, {});
    dir.write("control", kChannel + "F 2 UKX\n");
    std::string points;
    for (int k = 0; k <= 40; ++k)
        points += "E 51.3 " + std::to_string(0.1 + 0.245 * k) + (k % 2 == 0 ? " -1.05\n" : " -0.95\n");
    dir.write("geodata", points);
    const Ending e = runProgram(dir.path());
    ASSERT_FALSE(e.hung);
    EXPECT_EQ(e.signal, 0);
    EXPECT_EQ(e.code, 0) << e.err;
    std::istringstream rough(dir.read("bedrough.new"));
    int columns = 0;
    char letter = 0;
    long i = 0, j = 0;
    double k = 0.0;
    while (rough >> letter >> i >> j >> k) {
        ++columns;
        EXPECT_NEAR(k, 0.05, 0.002) << i << " " << j;
    }
    EXPECT_EQ(columns, 200);
}

// The desktop's start in a folder whose "control" is a pipe, a dangling link or a file the user
// cannot read: the start never waits, makes nothing outside the folder and leaves the user's file
// as it was; the start-up then cannot open "control" (-4). Only a folder without "control" gets
// the one that gives no values.
TEST(FileDoors, TheDesktopMakesItsControlOnlyWhereThereIsNone) {
    struct Start {
        const char* what;
        std::function<void(const ScratchDir& dir, const ScratchDir& outside)> prepare;
        bool opens;  // the start-up can read what is there
    };
    const bool root = ::geteuid() == 0;
    const Start starts[] = {
        {"a pipe", [](const ScratchDir& d, const ScratchDir&) { ASSERT_EQ(::mkfifo((d.path() / "control").c_str(), 0644), 0); },
         false},
        {"a dangling link",
         [](const ScratchDir& d, const ScratchDir& o) { fs::create_symlink(o.path() / "made", d.path() / "control"); }, false},
        {"a file the user cannot read",
         [](const ScratchDir& d, const ScratchDir&) {
             d.write("control", "T mine\nF 2 X\n");
             fs::permissions(d.path() / "control", fs::perms::owner_write);
         },
         root},
        {"nothing", [](const ScratchDir&, const ScratchDir&) {}, true},
    };
    for (const Start& s : starts) {
        SCOPED_TRACE(s.what);
        ScratchDir outside, dir;
        s.prepare(dir, outside);
        const std::string before = listing(outside.path());
        const auto kept = fs::symlink_status(dir.path() / "control").type();
        Model m;
        m.run.dir = dir.path();
        const Ending e = runChild([&] {
            ensureControlFile(m);
            ::_exit(0);
        });
        ASSERT_FALSE(e.hung);
        EXPECT_EQ(e.signal, 0);
        EXPECT_EQ(listing(outside.path()), before);
        const Ending run = runProgram(dir.path());
        ASSERT_FALSE(run.hung);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.code, s.opens ? 0 : -4) << run.err;
        if (std::string(s.what) == "nothing") {
            EXPECT_EQ(dir.read("control"), "no values given\n");
            continue;
        }
        EXPECT_EQ(fs::symlink_status(dir.path() / "control").type(), kept);
        if (kept == fs::file_type::regular) {
            fs::permissions(dir.path() / "control", fs::perms::owner_read, fs::perm_options::add);
            EXPECT_EQ(dir.read("control"), "T mine\nF 2 X\n");
        }
    }
}

// The user's files of names like the writer's temporaries stay through a run; a killed run's
// temporary (the writer's own form, held by no writer) is removed when the next run takes the case
// folder, and one that another writer holds locked stays.
TEST(FileDoors, ARunRemovesKilledRunsTemporariesAndNoneOfTheUsersFiles) {
    ScratchDir dir;
    test::makeCase(dir, {});
    dir.write("control", kChannel + "F 2 UWX\n");
    const std::string users[] = {".thesis.tex.part-2023-12", ".backup.part-99999-old", ".notes.part-123456-draft.txt",
                                 ".video.mp4.part-3-of-7"};
    for (const auto& n : users) dir.write(n, "the user's\n");
    const std::string killed = ".result.part-3-0-0badc0de", held = ".bedres.t.part-4-1-00c0ffee";
    dir.write(killed, "cut short by a kill\n");
    dir.write(held, "being written\n");
    const int fd = ::open((dir.path() / held).c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const Ending e = runProgram(dir.path());
    ::close(fd);
    ASSERT_FALSE(e.hung);
    EXPECT_EQ(e.code, 0) << e.err;
    for (const auto& n : users) EXPECT_EQ(dir.read(n), "the user's\n") << n;
    EXPECT_FALSE(dir.exists(killed));
    EXPECT_EQ(dir.read(held), "being written\n");
    EXPECT_GT(dir.read("result").size(), 1000u);
}

// A second run in a case folder where a run is going on (here the lock that a run holds) is refused
// before it touches a file: exit -3 and the reason on stderr, every file as it was. Once the first
// run has ended, the run goes on.
TEST(FileDoors, ASecondRunInTheSameFolderIsRefusedBeforeItTouchesAFile) {
    ScratchDir dir;
    test::makeCase(dir, {});
    dir.write("control", kChannel + "F 2 UWX\n");
    dir.write("boogie", "the first run's log\n");
    dir.write("timeo", "the first run's series\n");
    {
        const std::string before = listing(dir.path());
        const CaseFolderLock first(dir.path());
        ASSERT_TRUE(first.held());
        const Ending e = runProgram(dir.path());
        ASSERT_FALSE(e.hung);
        EXPECT_EQ(e.code, -3) << e.err;
        EXPECT_NE(e.err.find("vemto-batch: Error: another run is using the case folder "), std::string::npos) << e.err;
        EXPECT_NE(e.err.find("this run did not start and changed no file\n"), std::string::npos) << e.err;
        EXPECT_EQ(listing(dir.path()), before);
        EXPECT_EQ(dir.read("boogie"), "the first run's log\n");
        EXPECT_EQ(dir.read("timeo"), "the first run's series\n");
    }
    const Ending e = runProgram(dir.path());
    EXPECT_EQ(e.code, 0) << e.err;
    EXPECT_NE(dir.read("boogie"), "the first run's log\n");
}

// A device by the name of an output other than the memory devices and a terminal ends the run with
// -3 naming it: the log and a result linked to one; "/dev/null" still takes a result.
TEST(FileDoors, ADeviceThatIsNoOutputEndsTheRunWithMinusThree) {
    struct Row {
        const char* name;
        const char* device;
        int code;
        std::string errHas;  // "<dir>" stands for the case folder
    };
    const Row rows[] = {
        {"result", "/dev/urandom", -3,
         "Error: 'result' is a device; only /dev/null, /dev/zero, /dev/full and a terminal are written by the name of a "
         "file\n"},
        {"boogie", "/dev/urandom", -3,
         "vemto-batch: no run log: \"boogie\" cannot be written in <dir>: it is a device; only /dev/null"},
        {"result", "/dev/null", 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " -> " + row.device);
        ScratchDir dir;
        test::makeCase(dir, {});
        dir.write("control", kChannel + "F 2 UWX\n");
        fs::create_symlink(row.device, dir.path() / row.name);
        const Ending e = runProgram(dir.path());
        ASSERT_FALSE(e.hung);
        EXPECT_EQ(e.code, row.code) << e.err;
        EXPECT_NE(e.err.find(test::replaceAll(row.errHas, "<dir>", dir.path().string())),
                  std::string::npos)
            << e.err;
        EXPECT_TRUE(fs::is_symlink(dir.path() / row.name));
    }
}

// A log that has another name in a folder the user may not change cannot be replaced, so the run
// ends -3; stderr says why and does not give the old log's lines as this run's.
TEST(FileDoors, ALogOfTwoNamesInAFolderTheUserCannotChangeIsRefusedWithItsReason) {
    if (::geteuid() != 0) GTEST_SKIP() << "runs the program as another user";
    ScratchDir dir, outside;
    test::makeCase(dir, {});
    dir.write("control", kChannel + "F 2 UWX\n");
    dir.write("boogie", "Error: the last line of an old run\n");
    fs::create_hard_link(dir.path() / "boogie", outside.path() / "other name");
    ASSERT_EQ(::chown((dir.path() / "boogie").c_str(), 65534, 65534), 0);
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    const Ending e = runProgram(dir.path(), VEMTO_BATCH_EXE, [] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(124);
    });
    ASSERT_FALSE(e.hung);
    EXPECT_EQ(e.code, -3) << e.err;
    EXPECT_NE(e.err.find("vemto-batch: no run log: \"boogie\" cannot be written in " + dir.path().string() +
                         ": Permission denied\n"),
              std::string::npos)
        << e.err;
    EXPECT_EQ(e.err.find("the last line of an old run"), std::string::npos) << e.err;
    EXPECT_EQ(outside.read("other name"), "Error: the last line of an old run\n");
}

// A block device by the name of an output, a node of the folder or behind a link, ends the run with
// -3 and the device's line before it is opened, as a character device does; node and link stay.
TEST(FileDoors, ABlockDeviceByAnOutputsNameEndsTheRunWithMinusThree) {
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "a link to a block device" : "a block-device node");
        ScratchDir dir, devices;
        test::makeCase(dir, {});
        dir.write("control", kChannel + "F 2 UWX\n");
        const fs::path node = linked ? devices.path() / "disk" : dir.path() / "result";
        // A loop device number no disk of the machine has: should an open reach it, it would find nothing.
        if (::mknod(node.c_str(), S_IFBLK | 0600, ::makedev(7, 250)) != 0)
            GTEST_SKIP() << "no device node can be made here: " << std::strerror(errno);
        if (linked) fs::create_symlink(node, dir.path() / "result");
        const Ending e = runProgram(dir.path());
        ASSERT_FALSE(e.hung);
        EXPECT_EQ(e.code, -3) << e.err;
        EXPECT_NE(e.err.find("Error: 'result' is a device; only /dev/null, /dev/zero, /dev/full and a terminal are "
                             "written by the name of a file\n"),
                  std::string::npos)
            << e.err;
        EXPECT_TRUE(fs::is_block_file(fs::symlink_status(node)));
        EXPECT_EQ(fs::is_symlink(dir.path() / "result"), linked);
    }
}

// In a case folder the user may write and enter but not read (another user's, mode 0733) the
// folder cannot be locked: vemto-batch and a computation of the desktop program go on, and say
// so on stderr and in "boogie".
TEST(FileDoors, AFolderThatCannotBeLockedIsRunWithAWarning) {
    if (::geteuid() != 0) GTEST_SKIP() << "runs the program as another user";
    ScratchDir dir, outside;
    test::makeCase(dir, {});
    dir.write("control", kChannel + "F 2 UWX\n");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0733), 0);
    const auto asNobody = [] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(124);
    };
    const std::string warning = "Warning: cannot lock the case folder " + fs::canonical(dir.path()).string() +
                                ": Permission denied; this run cannot tell whether another run uses it\n";
    const Ending e = runProgram(dir.path(), VEMTO_BATCH_EXE, asNobody);
    ASSERT_FALSE(e.hung);
    EXPECT_EQ(e.code, 0) << e.err;
    EXPECT_NE(e.err.find("vemto-batch: " + warning), std::string::npos) << e.err;
    EXPECT_NE(dir.read("boogie").find("In kread \n\n" + warning), std::string::npos) << dir.read("boogie");
    EXPECT_GT(dir.read("result").size(), 1000u);

    // Compute > Waterflow of the desktop program (its driver stands in for the computation).
    const std::string err = (outside.path() / "stderr").string();
    const Ending desktop = runChild([&] {
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(errFd, 2);
        asNobody();
        Model m;
        m.run.dir = dir.path();
        TaskEntryPoints tasks = systemTasks();
        tasks.WaterSolve = [](Model& mm) { logText(mm, "the computation ran\n"); };
        const WorkerServices services{[](std::function<void()> body) { body(); }, [](int code) { ::_exit(100 + code); },
                                      [](const std::string&) { ::_exit(99); }};
        ::_exit(StartWaterflowThread(m, tasks, services) ? 0 : 98);
    });
    ASSERT_FALSE(desktop.hung);
    EXPECT_EQ(desktop.signal, 0);
    EXPECT_EQ(desktop.code, 0);
    EXPECT_EQ(test::readFile(err), "vemto: " + warning);
    const std::string log = dir.read("boogie");
    EXPECT_EQ(log.substr(log.size() - std::min(log.size(), warning.size() + 20)), warning + "the computation ran\n");
}

}  // namespace
}  // namespace vemto

namespace vemto {
namespace {

// The ways an input can be there without being a file the run can read.
enum class Unreadable { NoPermission, Folder, Pipe, LinkToDevice, LinkToNothing, LinkLoop };

struct UnreadableKind {
    Unreadable kind;
    const char* what;
    const char* why;  // the reason the run gives
};

const UnreadableKind kUnreadable[] = {
    {Unreadable::NoPermission, "a file the user may not read", "Permission denied"},
    {Unreadable::Folder, "a folder", "not a regular file"},
    {Unreadable::Pipe, "a FIFO", "not a regular file"},
    {Unreadable::LinkToDevice, "a link to /dev/zero", "not a regular file"},
    {Unreadable::LinkToNothing, "a link to nothing", "a symbolic link to a file that is not there"},
    {Unreadable::LinkLoop, "a link to itself", "Too many levels of symbolic links"},
};

void makeUnreadable(const ScratchDir& dir, const std::string& name, Unreadable kind) {
    const fs::path file = dir.path() / name;
    fs::remove(file);
    switch (kind) {
    case Unreadable::NoPermission:
        dir.write(name, "1 2 3\n");
        fs::permissions(file, fs::perms::none);
        break;
    case Unreadable::Folder: fs::create_directory(file); break;
    case Unreadable::Pipe: ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); break;
    case Unreadable::LinkToDevice: fs::create_symlink("/dev/zero", file); break;
    case Unreadable::LinkToNothing: fs::create_symlink(dir.path() / "no such file", file); break;
    case Unreadable::LinkLoop: fs::create_symlink(file, file); break;
    }
}

// vemto-batch as the user "nobody", for whom a file without permissions cannot be read (the
// tests run as root, who may read any file).
Ending runAsNobody(const ScratchDir& dir) {
    // The run makes its log and results in the folder.
    fs::permissions(dir.path(), fs::perms::all);
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (!e.is_symlink()) ::chown(e.path().c_str(), 65534, 65534);
    return runProgram(dir.path(), VEMTO_BATCH_EXE, [] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(124);
    });
}

// An input that is there but cannot be read is never taken for a missing one: each reader that
// passes over a missing file refuses it with -20, naming the file and the reason, and each that
// ends the run on a missing file ends it with its own code and gives the reason. A FIFO is never
// waited on.
TEST(FileDoors, AnInputThatIsThereButCannotBeReadIsRefusedWithTheFileAndTheReason) {
    const std::string sediment = kChannel + test::kSediment;
    const std::string refused = "' cannot be read: ";
    struct Reader {
        const char* file;
        std::string control;
        int code;
        std::string logHas;  // the line before the reason
    };
    const Reader readers[] = {
        // Inputs that a run passes over when they are missing.
        {"timei", kChannel + "F 33 10 5\nF 2 UGX\n", -20, "Error: the file 'timei" + refused},
        {"cyclic", kChannel + "F 174 1\nF 2 UX\n", -20, "Error: the file 'cyclic" + refused},
        {"inflow", kChannel + "F 2 UX\n", -20, "Error: the file 'inflow" + refused},
        {"inspace", kChannel + "F 2 UX\n", -20, "Error: the file 'inspace" + refused},
        {"fracres", kChannel + "F 37 1\nF 2 UOX\n", -20, "Error: the file 'fracres" + refused},
        {"compres", kChannel + "F 50 1\nF 2 UOX\n", -20, "Error: the file 'compres" + refused},
        {"con2res", kChannel + "F 37 1\nF 2 UOX\n", -20, "Error: the file 'con2res" + refused},
        {"geodata", kChannel + "F 2 UVX\n", -20, "Error: the file 'geodata" + refused},
        {"geodatk", kChannel + "F 2 UVX\n", -20, "Error: the file 'geodatk" + refused},
        {"result", kChannel + "F 2 URX\n", -20, "Error: the file 'result" + refused},
        {"bedres", kChannel + "F 2 URX\n", -20, "Error: the file 'bedres" + refused},
        {"interpol", kChannel + "F 2 UWX\n", -20, "Error: the file 'interpol" + refused},
        {"alldata", kChannel + "F 2 BX\n", -20, "Error: the file 'alldata" + refused},
        {"koordina", kChannel + "F 2 UX\n", -20, "Error: the file 'koordina" + refused},
        {"bedrough", kChannel + "F 2 UX\n", -20, "Error: the file 'bedrough" + refused},
        {"wlinit", test::replaceAll(kChannel, "G 1 23 13 11 1", "G 1 23 30 11 1") + "F 33 10 5\nF 262 1 1.0\nF 2 UG\n",
         -20, "Error: the file 'wlinit" + refused},
        // Inputs that a run needs: their own codes, with the reason; the grid file is refused as
        // one that does not read.
        {"control", "", -4, "Error, cannot open file 'control': "},
        {"unstruc", kChannel + "F 2 UX\n", -20, "Error: the file 'unstruc" + refused},
        {"koosurf", "G 1 14 7 7 1\nF 2 YX\n", -4, "Error, can not open koosurf file: "},

        {"cohesion", sediment + "F 385 2 0\n", -20, "Could not open file 'cohesion': "},
        {"bagger", test::replaceAll(sediment, "K 1 0 50000", "K 1 1 50000") + "F 386 1\n", -8,
         "Could not open 'baggger' file: "},
        {"vegdata", kChannel + "F 115 3\nF 2 UWX\n", -4, "Error: cannot open the vegdata file, which F 201 asks for: "},
        {"bedrough", kChannel + "F 90 1\nF 2 UX\n", -5, "Error: bedrough file not found when using F 90 1: "},
    };
    for (const Reader& r : readers) {
        for (const UnreadableKind& k : kUnreadable) {
            SCOPED_TRACE(std::string(r.file) + " as " + k.what + ", control: " + r.control);
            ScratchDir dir;
            test::makeCase(dir, {});
            if (!r.control.empty()) dir.write("control", r.control);
            makeUnreadable(dir, r.file, k.kind);
            const Ending e = k.kind == Unreadable::NoPermission ? runAsNobody(dir) : runProgram(dir.path());
            ASSERT_FALSE(e.hung);
            EXPECT_EQ(e.signal, 0);
            EXPECT_EQ(e.code, r.code) << e.err;
            const std::string line = r.logHas + k.why;
            EXPECT_NE(dir.read("boogie").find(line), std::string::npos) << dir.read("boogie");
            EXPECT_NE(e.err.find(line), std::string::npos) << e.err;
        }
    }
}

}  // namespace
}  // namespace vemto
