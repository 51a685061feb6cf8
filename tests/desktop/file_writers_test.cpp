// The writers of the File menu in a case folder the user cannot write: through `vemto --render` on
// the channel, each writer gives a box that names the file it could not write and the system's
// reason, the status text says it and "boogie" has the line, and the program goes on.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "desktop/desktop_support.h"
#include "support/case_run.h"
#include "support/test_support.h"

namespace vemto {
namespace {

namespace fs = std::filesystem;

// The status of a child process as the program's exit code (a signed byte), 1000 when it did not
// exit.
int exitCodeOf(int status) { return WIFEXITED(status) ? static_cast<signed char>(WEXITSTATUS(status)) : 1000; }

// Runs `vemto --render` with the steps in dir as a user who may not write dir; stdout and stderr
// go to files in out, which that user may write. Run by root (as the tests are in CI), the program
// runs in a child that has taken the user "nobody", after dir's "boogie" and out were given to
// it; run by another user, dir is made read-only for the time of the run. nullopt when the tests
// run as root and there is no user "nobody". Without a "boogie" in dir the program cannot make its
// run log.
std::optional<test::VemtoRun> runWithoutWriteAccess(const fs::path& dir, const fs::path& out,
                                                    const std::vector<std::string>& steps) {
    std::string cmd = "cd '" + dir.string() + "' && QT_QPA_PLATFORM=offscreen '" VEMTO_DESKTOP_EXE "' --render";
    for (const auto& s : steps) cmd += " --do '" + s + "'";
    cmd += " >'" + (out / "out.txt").string() + "' 2>'" + (out / "err.txt").string() + "' </dev/null";
    int status = 0;
    if (::geteuid() != 0) {
        const fs::perms before = fs::status(dir).permissions();
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        status = std::system(cmd.c_str());
        fs::permissions(dir, before);
    } else {
        const passwd* pw = ::getpwnam("nobody");
        if (!pw) return std::nullopt;
        const uid_t uid = pw->pw_uid;
        const gid_t gid = pw->pw_gid;
        if (::chown(out.c_str(), uid, gid) != 0) return std::nullopt;
        if (fs::exists(dir / "boogie") && ::chown((dir / "boogie").c_str(), uid, gid) != 0) return std::nullopt;
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(126);
            ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (child < 0 || ::waitpid(child, &status, 0) != child) return std::nullopt;
    }
    test::VemtoRun r;
    r.exitCode = exitCodeOf(status);
    r.out = test::readFile(out / "out.txt");
    r.err = test::readFile(out / "err.txt");
    return r;
}

// Every writer of the File menu by its command, and the file it cannot write first.
struct Writer {
    int id;
    const char* file;
};
constexpr Writer kWriters[] = {
    {32775, "unstruc"},       {33116, "alldata.0"},      {32826, "result"},        {32828, "con2res.new"},
    {32824, "control.new"},   {32832, "geodata.new"},    {32958, "tecplot2.dat"},  {32961, "tecplfe.dat"},
    {33104, "ParaView2_n1.vtk"}, {32987, "ParaView3U.vtk"}, {33006, "FemboPkt.dat"}, {33031, "vemtobed.stl"},
    {33064, "bedrough.t"},    {33086, "fracres.new"},    {33087, "blockMeshDict"}, {33106, "koosurf.1"},
};

// The messages shown, in order: the lines `warning "TEXT"` of stdout.
std::vector<std::string> warnings(const std::string& out) {
    std::vector<std::string> w;
    const std::string head = "warning \"";
    for (std::size_t at = out.find(head); at != std::string::npos; at = out.find(head, at + 1)) {
        const std::size_t from = at + head.size();
        w.push_back(out.substr(from, out.find("\"\n", from) - from));
    }
    return w;
}

std::set<std::string> names(const fs::path& dir) {
    std::set<std::string> n;
    for (const auto& e : fs::directory_iterator(dir)) n.insert(e.path().filename().string());
    return n;
}

TEST(FileWriters, EveryWriterOfTheFileMenuNamesTheFileAndTheReasonInAFolderItCannotWrite) {
    test::ScratchDir dir, out;
    test::CaseSetup setup;
    setup.prepare = [](const test::ScratchDir& d) {
        d.write("control", test::replaceAll(d.read("control"), "F 2 UW", "F 2 U"));
        d.write("geodata", "E 0 0 1\nE 100 10 1\nE 50 5 0.5\nZ\n");
        d.write("boogie", "");
        // The geodata reader's own log goes nowhere, so that the points are read in this folder.
        fs::create_symlink("/dev/null", d.path() / "boogie.bed");
    };
    test::makeCase(dir, setup);
    const std::set<std::string> before = names(dir.path());
    std::vector<std::string> steps = {"command 32856"};  // the geodata points, for "Write geodata file"
    for (const Writer& w : kWriters) steps.push_back("command " + std::to_string(w.id));
    steps.push_back("state " + (out.path() / "s.txt").string());
    const auto r = runWithoutWriteAccess(dir.path(), out.path(), steps);
    if (!r) GTEST_SKIP() << "the tests run as root and there is no user \"nobody\" to run the program as";
    ASSERT_EQ(r->exitCode, 0) << r->err;
    const std::vector<std::string> shown = warnings(r->out);
    ASSERT_EQ(shown.size(), std::size(kWriters)) << r->out;
    const std::string log = dir.read("boogie");
    for (std::size_t k = 0; k < std::size(kWriters); ++k) {
        const std::string report = std::string("Error: cannot write the file '") + kWriters[k].file + "': Permission denied";
        EXPECT_EQ(shown[k], report) << kWriters[k].id;
        EXPECT_NE(log.find(report + "\n"), std::string::npos) << report;
    }
    const std::string state = test::readFile(out.path() / "s.txt");
    EXPECT_NE(state.find("\nStatusText \"Error: cannot write the file 'koosurf.1': Permission denied\"\n"), std::string::npos)
        << state;
    EXPECT_EQ(names(dir.path()), before);  // nothing made, no temporary left
}

// Compute > Waterflow in a folder the user cannot write ends the computation, not the program: a
// box names the file and the system's reason (also the status and a line of "boogie"), and the
// window and the model stay, so that the grid can still be written elsewhere or read again.
TEST(FileWriters, AComputationInAFolderItCannotWriteEndsWithABoxAndTheProgramGoesOn) {
    test::ScratchDir dir, out;
    test::CaseSetup setup;
    setup.prepare = [](const test::ScratchDir& d) {
        d.write("control", test::replaceAll(d.read("control"), "F 2 UW", "F 2 U"));
        d.write("boogie", "");
    };
    setup.extra = "K 1 5 50000\n";
    test::makeCase(dir, setup);
    const std::set<std::string> before = names(dir.path());
    const auto r = runWithoutWriteAccess(dir.path(), out.path(),
                                         {"command 32785", "wait-idle 240", "key Ctrl+T", "state " + (out.path() / "s.txt").string()});
    if (!r) GTEST_SKIP() << "the tests run as root and there is no user \"nobody\" to run the program as";
    ASSERT_EQ(r->exitCode, 0) << r->err;
    const std::vector<std::string> shown = warnings(r->out);
    ASSERT_EQ(shown.size(), 1u) << r->out;
    EXPECT_EQ(shown[0].find("Error: cannot write the file '"), 0u) << shown[0];
    EXPECT_NE(shown[0].find("': Permission denied"), std::string::npos) << shown[0];
    EXPECT_NE(dir.read("boogie").find(shown[0] + "\n"), std::string::npos);
    const std::string state = test::readFile(out.path() / "s.txt");
    EXPECT_NE(state.find("\nStatusText \"" + shown[0] + "\"\n"), std::string::npos) << state;
    EXPECT_EQ(state.substr(0, 14), "ComputeBusy 0\n");
    EXPECT_EQ(names(dir.path()), before);
}

// Generate > Bed levels in a folder the user cannot write: its log "boogie.bed" cannot be made, a
// box names it and the reason, and the program goes on with the grid editor's work (a NoMove
// point set just before) in the model.
TEST(FileWriters, BedLevelsWithoutItsLogGivesABoxAndKeepsTheEditorsWork) {
    test::ScratchDir dir, out;
    test::CaseSetup setup;
    setup.prepare = [](const test::ScratchDir& d) {
        d.write("control", test::replaceAll(d.read("control"), "F 2 UW", "F 2 U"));
        d.write("geodata", "E 0 0 1\nE 100 10 1\nE 50 5 0.5\nZ\n");
        d.write("boogie", "");
    };
    test::makeCase(dir, setup);
    const std::set<std::string> before = names(dir.path());
    const auto r = runWithoutWriteAccess(dir.path(), out.path(),
                                         {"size 800x600", "command 32851", "command 32773", "command 32776", "press 1 599",
                                          "release 1 599", "command 32944", "model " + (out.path() / "after.txt").string()});
    if (!r) GTEST_SKIP() << "the tests run as root and there is no user \"nobody\" to run the program as";
    ASSERT_EQ(r->exitCode, 0) << r->err;
    EXPECT_EQ(warnings(r->out), std::vector<std::string>{"Error: cannot open file 'boogie.bed' for writing: Permission denied"})
        << r->out;
    EXPECT_NE(test::readFile(out.path() / "after.txt").find("\nnomove 1 1 1\n"), std::string::npos);
    EXPECT_EQ(names(dir.path()), before);
}

// A start-up in a folder the user cannot write, without a "boogie" there: the run log cannot be
// made, and the message before the program ends with -3 gives the system's reason, as vemto-batch
// says it.
TEST(FileWriters, AStartUpThatCannotMakeItsLogGivesTheReason) {
    test::ScratchDir dir, out;
    test::makeCase(dir, {});
    const auto r = runWithoutWriteAccess(dir.path(), out.path(), {"state " + (out.path() / "s.txt").string()});
    if (!r) GTEST_SKIP() << "the tests run as root and there is no user \"nobody\" to run the program as";
    EXPECT_EQ(r->exitCode, -3) << r->err;
    EXPECT_NE(r->err.find("cannot open file 'boogie': Permission denied (the program ends with exit code -3)"),
              std::string::npos)
        << r->err;
    EXPECT_FALSE(dir.exists("boogie"));
    EXPECT_FALSE(fs::exists(out.path() / "s.txt"));
}

}  // namespace
}  // namespace vemto
