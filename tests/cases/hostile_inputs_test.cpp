// Hostile and damaged input as vemto-batch meets it: a 2 GiB sparse file, an all-NUL file and a
// NUL inside a number in place of each input, empty inputs, the largest time table with an empty
// "timei", a truncated extension library and symbolic links by the names of result files. Each
// ends with its message and exit code without reading the hostile bytes and in little memory, and
// no file outside the case folder changes. A water-flow run that diverged ends with 2 even when X follows it.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "hooks/extension_library.h"
#include "hooks/freesurf_hook.h"
#include "support/case_run.h"
#include "support/hostile_cases.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::kChannel;
using test::kSanitized;
using test::ScratchDir;
namespace fs = std::filesystem;

// What one hostile run may cost: the memory it touches (not checked in the sanitizer build, which
// keeps shadow memory) and the bytes it reads (a hostile file is refused before it is read). The
// wall time is only bounded to catch a hang, generously, and not in the sanitizer build.
constexpr long kMaxResidentKiB = 200 * 1024;
constexpr long long kMaxBytesRead = 64ll << 20;
constexpr double kHangSeconds = 120.0;

// Fails when a run that must end at once took long enough to be a hang.
void expectNoHang(double seconds, const std::string& what = {}) {
    if (!kSanitized) {
        EXPECT_LT(seconds, kHangSeconds) << what;
    }
}

enum class Bytes { Sparse2GiB, AllNul, NulInNumber, Empty };

void makeInput(const ScratchDir& dir, const std::string& name, Bytes kind) {
    const fs::path file = dir.path() / name;
    switch (kind) {
    case Bytes::Sparse2GiB: {
        dir.write(name, "");
        fs::resize_file(file, std::uintmax_t{2} << 30);
        break;
    }
    case Bytes::AllNul: dir.write(name, std::string(4096, '\0')); break;
    case Bytes::NulInNumber: dir.write(name, std::string("1 2.5\n3.2\0" "5 4\n", 15)); break;
    case Bytes::Empty: dir.write(name, ""); break;
    }
}

struct Timed {
    test::WatchedBatch r;
    double seconds = 0.0;
};

Timed timedBatch(const fs::path& dir) {
    const auto start = std::chrono::steady_clock::now();
    Timed t{test::runBatchWatched(dir)};
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return t;
}

// The largest resident size of the programs this test has run and waited for.
long childrenMaxResidentKiB() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return u.ru_maxrss;
}

struct Hostile {
    const char* file;     // the input that is hostile
    const char* control;  // the control that reaches its reader
    Bytes bytes;
    int code;
    const char* logHas;
};

TEST(HostileInputs, EachEndsWithItsMessageAndCodeInLittleTimeAndMemory) {
    const std::string uw = kChannel + "F 2 UX\n", ur = kChannel + "F 2 URX\n";
    const std::string tooLarge = "cannot be read: the file has 2147483648 bytes, more than the ";
    const std::string nulFirst = "cannot be read: byte 0x00 at line 1, column 1 is not text";
    struct Row {
        const char* file;
        std::string control;
    };
    const Row readers[] = {
        {"control", kChannel + "F 2 UX\n"},
        {"unstruc", uw},
        {"koordina", uw},
        {"inflow", uw},
        {"inspace", uw},
        {"koosurf", "G 1 14 7 7 1\nF 2 YX\n"},
        {"timei", kChannel + "F 33 10 5\nF 2 UGX\n"},
        {"result", ur},
        {"bedres", ur},
        {"fracres", kChannel + "F 37 1\nF 2 UOX\n"},
        {"alldata", kChannel + "F 2 BX\n"},
        {"interpol", kChannel + "F 2 UWX\n"},
    };
    for (const Row& row : readers) {
        for (const Bytes kind : {Bytes::Sparse2GiB, Bytes::AllNul, Bytes::NulInNumber}) {
            ScratchDir dir;
            test::makeCase(dir, {});
            dir.write("control", row.control);
            makeInput(dir, row.file, kind);
            const Timed t = timedBatch(dir.path());
            const std::string what = std::string(row.file) + " " + std::to_string(static_cast<int>(kind));
            EXPECT_EQ(t.r.exitCode, -20) << what << "\n" << t.r.stderrText;
            const std::string why = kind == Bytes::Sparse2GiB ? tooLarge
                                    : kind == Bytes::AllNul  ? nulFirst
                                                             : "cannot be read: byte 0x00 at line 2, column 4 is not text";
            const std::string line = "Error: the file '" + std::string(row.file) + "' " + why;
            EXPECT_NE(dir.read("boogie").find(line), std::string::npos) << what << "\n" << dir.read("boogie");
            EXPECT_NE(t.r.stderrText.find(line), std::string::npos) << what << "\n" << t.r.stderrText;
            EXPECT_LT(t.r.bytesRead, kMaxBytesRead) << what;
            expectNoHang(t.seconds, what);
        }
    }
    // Binary results: the size against the grid, before a byte is read.
    for (const Bytes kind : {Bytes::Sparse2GiB, Bytes::AllNul, Bytes::Empty}) {
        ScratchDir dir;
        test::makeCase(dir, {});
        dir.write("control", kChannel + "F 48 15\nF 2 URX\n");
        makeInput(dir, "resultb", kind);
        const Timed t = timedBatch(dir.path());
        EXPECT_EQ(t.r.exitCode, -4) << static_cast<int>(kind);
        EXPECT_NE(dir.read("boogie").find("Error reading 'resultb' file\nThe file holds "), std::string::npos);
        EXPECT_LT(t.r.bytesRead, kMaxBytesRead) << static_cast<int>(kind);
        expectNoHang(t.seconds);
    }
    if (!kSanitized) {
        EXPECT_LT(childrenMaxResidentKiB(), kMaxResidentKiB);
    }
}

// Empty inputs read as they always have: an empty file holds no record, and each reader says
// what that means for it.
TEST(HostileInputs, EmptyInputsEndAsTheirReadersSay) {
    const std::string uw = kChannel + "F 2 UX\n", ur = kChannel + "F 2 URX\n";
    const Hostile cases[] = {
        {"control", "", Bytes::Empty, 0, "VEMTO 2 2016 output file.\n"},
        {"unstruc", uw.c_str(), Bytes::Empty, -1, "Error reading the 'unstruc' file"},
        {"koosurf", "G 1 14 7 7 1\nF 2 YX\n", Bytes::Empty, -4, "Error in the koosurf file: no grid point could be read"},
        {"timei", "", Bytes::Empty, 0, ""},
        {"result", ur.c_str(), Bytes::Empty, 2, "Error reading result file 'result': the file has no U line"},
    };
    for (const Hostile& c : cases) {
        ScratchDir dir;
        test::makeCase(dir, {});
        if (*c.control != '\0') dir.write("control", c.control);
        else if (std::string(c.file) == "timei") dir.write("control", kChannel + "F 33 10 5\nF 2 UGX\n");
        makeInput(dir, c.file, c.bytes);
        const Timed t = timedBatch(dir.path());
        EXPECT_EQ(t.r.exitCode, c.code) << c.file << "\n" << t.r.stderrText;
        EXPECT_NE(dir.read("boogie").find(c.logHas), std::string::npos) << c.file << "\n" << dir.read("boogie");
        expectNoHang(t.seconds, c.file);
    }
}

// The time table of the largest F 81 that the memory check lets through, with an empty "timei":
// capacity that no row fills costs no memory (its arrays are never touched) and no reading.
TEST(HostileInputs, ALargeTimeTableWithAnEmptyTimeiCostsNothing) {
    ScratchDir dir;
    test::makeCase(dir, {});
    dir.write("control", kChannel + "F 33 10 5\nF 81 30000000\nF 2 UGX\n");
    dir.write("timei", "");
    const Timed t = timedBatch(dir.path());
    EXPECT_EQ(t.r.exitCode, 0) << t.r.stderrText;
    EXPECT_LT(t.r.bytesRead, kMaxBytesRead);
    expectNoHang(t.seconds);
    if (!kSanitized) {
        EXPECT_LT(childrenMaxResidentKiB(), kMaxResidentKiB);
    }
}

// Symbolic links by the names of result files, pointing outside the case folder: the run
// replaces them with its files, and the files they pointed to keep their bytes.
TEST(HostileInputs, LinksInTheCaseFolderAreReplacedNotWrittenThrough) {
    ScratchDir outside;
    outside.write("victim", "keep these bytes\n");
    outside.write("other", "and these\n");
    ScratchDir dir;
    test::makeCase(dir, {});
    dir.write("control", kChannel + "F 2 UWX\n");
    fs::create_symlink(outside.path() / "victim", dir.path() / "result");
    fs::create_symlink(outside.path() / "other", dir.path() / "bedres.t");
    fs::create_symlink(outside.path() / "other", dir.path() / "boogie");
    const Timed t = timedBatch(dir.path());
    EXPECT_EQ(t.r.exitCode, 0) << t.r.stderrText;
    EXPECT_EQ(outside.read("victim"), "keep these bytes\n");
    EXPECT_EQ(outside.read("other"), "and these\n");
    for (const char* name : {"result", "bedres.t", "boogie"}) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path() / name))) << name;
    }
    EXPECT_GT(dir.read("result").size(), 1000u);
    // No temporary file is left beside the results.
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".part-"), std::string::npos) << e.path();
}

// Pipes by the names of the log and of a result file: opening one for writing would wait for a
// reader for ever. The log that is a pipe ends the run with -3 and says so; a result file that is
// a pipe is replaced by the file.
TEST(HostileInputs, PipesByTheNamesOfWrittenFilesNeverBlock) {
    for (const char* pipe : {"boogie", "result"}) {
        ScratchDir dir;
        test::makeCase(dir, {});
        dir.write("control", kChannel + "F 2 UWX\n");
        ASSERT_EQ(::mkfifo((dir.path() / pipe).c_str(), 0644), 0);
        // A run that blocks is killed after 60 s, so that the test fails instead of hanging.
        const std::string cmd = "cd '" + dir.path().string() + "' && timeout -s KILL 60 '" VEMTO_BATCH_EXE
                                "' >/dev/null 2>.stderr </dev/null";
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(cmd.c_str());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_TRUE(WIFEXITED(status)) << pipe;
        const int code = static_cast<signed char>(WEXITSTATUS(status));
        const std::string err = dir.read(".stderr");
        if (std::string(pipe) == "boogie") {
            EXPECT_EQ(code, -3) << err;
            EXPECT_NE(err.find("vemto-batch: no run log: \"boogie\" in "), std::string::npos) << err;
            EXPECT_NE(err.find(" is not a regular file"), std::string::npos) << err;
        } else {
            EXPECT_EQ(code, 0) << err;
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path() / "result")));
        }
        expectNoHang(seconds, pipe);
    }
}

// A plugin folder with a library cut to half its length: the run ends with -1 and the reason,
// never with SIGBUS inside the system's loader.
TEST(HostileInputs, ATruncatedExtensionLibraryEndsWithMinusOne) {
    ScratchDir bin;
    fs::copy_file(VEMTO_BATCH_EXE, bin.path() / "vemto-batch");
    fs::permissions(bin.path() / "vemto-batch", fs::perms::owner_exec, fs::perm_options::add);
    fs::create_directory(bin.path() / "plugins");
    std::ifstream in(pluginFolder() / extensionFileName(kFreeSurfaceLibrary), std::ios::binary);
    const std::string library{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(library.size(), 1000u);
    bin.write("plugins/freesurfhook.so", library.substr(0, library.size() / 2));

    ScratchDir dir;
    test::makeCase(dir, {.extra = "F 36 4\nF 116 1\nF 91 21 6\nF 105 1\nF 224 1e30\nK 1 2 50000\n", .still = true});
    const std::string cmd = "cd '" + dir.path().string() + "' && '" + (bin.path() / "vemto-batch").string() +
                            "' >/dev/null 2>'" + (bin.path() / "stderr").string() + "'";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(cmd.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_EQ(static_cast<signed char>(WEXITSTATUS(status)), -1) << bin.read("stderr");
    const std::string log = dir.read("boogie");
    EXPECT_NE(log.find("which cannot be used: "), std::string::npos) << log;
    EXPECT_NE(log.find("freesurfhook.so: truncated"), std::string::npos) << log;
    expectNoHang(seconds);
}

// A water-flow run that diverges fails whatever letters follow it: X ends the task list, not the
// report. The summary and stderr say that it diverged.
TEST(HostileInputs, ADivergedRunEndsWithTwoEvenWithX) {
    for (const char* letters : {"UW", "UWX"}) {
        ScratchDir dir;
        test::makeCase(dir, {});
        dir.write("control", kChannel + "F 301 1e-30\nF 2 " + letters + "\n");
        const auto r = test::runBatch(dir.path());
        EXPECT_EQ(r.exitCode, 2) << letters << "\n" << r.stderrText;
        EXPECT_NE(dir.read("boogie").find("Solution diverged"), std::string::npos) << letters;
        EXPECT_NE(r.stderrText.find("The water-flow run stopped without a solution: Solution diverged;"), std::string::npos)
            << letters;
        EXPECT_NE(r.stdoutText.find("NOT converged: the water-flow run stopped without a solution (Solution diverged)"),
                  std::string::npos)
            << r.stdoutText;
    }
}

}  // namespace
}  // namespace vemto
