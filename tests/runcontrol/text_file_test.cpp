// Result files written under a temporary name: a complete file takes its target's place, a file
// that is never closed or whose writes failed leaves the earlier file as it was, links by the
// target's name are replaced (or refused for appending), not written through, and temporaries
// left by killed runs neither block a run nor pile up.
#include "runcontrol/text_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "support/test_support.h"

namespace vemto {
namespace {

using test::ScratchDir;
namespace fs = std::filesystem;

std::size_t entries(const ScratchDir& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++n;
    return n;
}

TEST(TextFile, ACompleteFileReplacesTheTargetAndAnIncompleteOneLeavesIt) {
    ScratchDir dir;
    dir.write("result", "earlier\n");
    {
        TextFile f(dir.path() / "result");
        ASSERT_TRUE(f.isOpen());
        f.printf("half of a new file");
        EXPECT_EQ(dir.read("result"), "earlier\n");  // nothing is seen before the close
    }  // never closed: a run that stopped in the middle
    EXPECT_EQ(dir.read("result"), "earlier\n");
    EXPECT_EQ(entries(dir), 1u);  // no temporary file stays

    TextFile f(dir.path() / "result", "wb");
    f.printf("new %d\n", 2);
    ASSERT_TRUE(f.close());
    EXPECT_EQ(dir.read("result"), "new 2\n");
    EXPECT_EQ(entries(dir), 1u);

    // Appending writes in place.
    TextFile a(dir.path() / "result", "a");
    a.printf("more\n");
    ASSERT_TRUE(a.close());
    EXPECT_EQ(dir.read("result"), "new 2\nmore\n");
}

TEST(TextFile, LinksAreReplacedForNewFilesAndRefusedForAppending) {
    ScratchDir outside, dir;
    outside.write("victim", "keep\n");
    fs::create_symlink(outside.path() / "victim", dir.path() / "result");
    fs::create_symlink(outside.path() / "victim", dir.path() / "timeo");
    fs::create_symlink(outside.path() / "victim", dir.path() / "boogie");

    TextFile f(dir.path() / "result");
    ASSERT_TRUE(f.isOpen());
    f.printf("written\n");
    ASSERT_TRUE(f.close());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path() / "result")));
    EXPECT_EQ(dir.read("result"), "written\n");

    std::FILE* w = openCaseFile(dir.path() / "timeo", "w");
    ASSERT_NE(w, nullptr);
    std::fputs("timeo\n", w);
    std::fclose(w);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path() / "timeo")));

    EXPECT_EQ(openCaseFile(dir.path() / "boogie", "a"), nullptr);
    EXPECT_FALSE(TextFile(dir.path() / "boogie", "a").isOpen());
    EXPECT_EQ(outside.read("victim"), "keep\n");

    // A folder or a file without write permission by the target's name is not opened, as before.
    fs::create_directory(dir.path() / "folder");
    EXPECT_FALSE(TextFile(dir.path() / "folder").isOpen());
}

// A link to a character device is followed: "/dev/null" discards a file, and "/dev/full" makes
// every write fail, which the close reports.
TEST(TextFile, ALinkToADeviceIsWrittenThrough) {
    ScratchDir dir;
    fs::create_symlink("/dev/full", dir.path() / "result");
    TextFile f(dir.path() / "result");
    ASSERT_TRUE(f.isOpen());
    for (int k = 0; k < 10000; ++k) f.printf("line %d\n", k);
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(fs::is_symlink(dir.path() / "result"));
    EXPECT_EQ(f.error(), ENOSPC);
    EXPECT_EQ(f.reason(), "No space left on device");
    EXPECT_TRUE(f.wasOpened());

    fs::create_directory(dir.path() / "folder");
    TextFile folder(dir.path() / "folder");
    EXPECT_FALSE(folder.wasOpened());
    EXPECT_EQ(folder.error(), EISDIR);
}

// The names of the folder's temporaries (".<name>.part-...").
std::set<std::string> temporaries(const ScratchDir& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().find(".part-") != std::string::npos) names.insert(e.path().filename().string());
    return names;
}

// A killed run leaves its temporary behind; process ids repeat (in a container every run may have
// the same), so a later run may choose the very name: the writer then takes another random part.
// The clean-up removes exactly the files of the writer's own form that no writer holds locked, that
// are regular files with one name and belong to the user: never a user's file of a like name, a
// temporary still open in this process or held by another open, a link or a file of two names.
TEST(TextFile, OnlyUnlockedTemporariesOfTheWritersOwnFormAreLeftovers) {
    ScratchDir dir, outside;
    outside.write("victim", "keep\n");
    outside.write("shared", "keep\n");
    TextFile open(dir.path() / "result");
    ASSERT_TRUE(open.isOpen());
    const std::set<std::string> own = temporaries(dir);
    ASSERT_EQ(own.size(), 1u);
    const std::string name = *own.begin();
    const std::string stem = ".result.part-" + std::to_string(::getpid()) + "-";
    ASSERT_EQ(name.rfind(stem, 0), 0u) << name;
    const std::size_t dash = name.find('-', stem.size());
    ASSERT_NE(dash, std::string::npos) << name;
    ASSERT_EQ(name.size() - dash - 1, 8u) << name;
    const unsigned serial = static_cast<unsigned>(std::stoul(name.substr(stem.size(), dash - stem.size())));
    const std::string suffix = name.substr(dash);

    // The names this process would choose next, left by a killed run of the same process id.
    std::set<std::string> killed;
    for (unsigned k = 1; k <= 8; ++k) killed.insert(stem + std::to_string(serial + k) + suffix);
    killed.insert(".control.part-999999-3-deadbeef");
    for (const auto& n : killed) dir.write(n, "left by a killed run\n");
    const std::set<std::string> users = {".thesis.tex.part-2023-12",     ".backup.part-99999-old",
                                         ".notes.part-123456-draft.txt", ".video.mp4.part-3-of-7",
                                         ".x.part-1-2-DEADBEEF",         ".x.part-1-2-0123abcd9",
                                         ".part-1-2-0123abcd",           ".x.part--2-0123abcd"};
    for (const auto& n : users) dir.write(n, "the user's\n");
    const std::string held = ".result.part-1-5-00000000";
    dir.write(held, "a writer of another run\n");
    const int heldFd = ::open((dir.path() / held).c_str(), O_RDONLY);
    ASSERT_GE(heldFd, 0);
    ASSERT_EQ(::flock(heldFd, LOCK_EX), 0);
    const std::string link = ".result.part-2-1-00000001", twoNames = ".result.part-2-2-00000002";
    fs::create_symlink(outside.path() / "victim", dir.path() / link);
    fs::create_hard_link(outside.path() / "shared", dir.path() / twoNames);
    std::set<std::string> stay = users;
    stay.insert({name, held, link, twoNames});
    if (::geteuid() == 0) {
        const std::string foreign = ".result.part-2-3-00000003";
        dir.write(foreign, "of another user\n");
        ASSERT_EQ(::chown((dir.path() / foreign).c_str(), 65534, 65534), 0);
        stay.insert(foreign);
    }

    // The killed run's names block nothing.
    TextFile f(dir.path() / "result");
    ASSERT_TRUE(f.isOpen()) << f.reason();
    f.printf("new\n");
    ASSERT_TRUE(f.close());
    EXPECT_EQ(dir.read("result"), "new\n");

    removeLeftoverTemporaries(dir.path());
    EXPECT_EQ(temporaries(dir), stay);
    for (const auto& n : users) EXPECT_EQ(dir.read(n), "the user's\n") << n;
    EXPECT_EQ(outside.read("victim"), "keep\n");
    EXPECT_EQ(outside.read("shared"), "keep\n");

    // Once its writer lets go, the other run's temporary is a leftover.
    ::close(heldFd);
    removeLeftoverTemporaries(dir.path());
    EXPECT_FALSE(dir.exists(held));
    EXPECT_TRUE(dir.exists(name));
    open.printf("the open one\n");
    ASSERT_TRUE(open.close());
    EXPECT_EQ(dir.read("result"), "the open one\n");
}

// A temporary is locked while it is written, also against a second open in the same process; the
// lock goes with the temporary's name.
TEST(TextFile, ATemporaryIsLockedUntilItHasTakenItsName) {
    ScratchDir dir;
    TextFile f(dir.path() / "result");
    ASSERT_TRUE(f.isOpen());
    const std::set<std::string> own = temporaries(dir);
    ASSERT_EQ(own.size(), 1u);
    const int fd = ::open((dir.path() / *own.begin()).c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    f.printf("whole\n");
    ASSERT_TRUE(f.close());
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
    EXPECT_EQ(dir.read("result"), "whole\n");
}

// One run at a time in a case folder: a second lock on the folder, by another open, finds it in use;
// taking it removes the folder's leftovers.
TEST(TextFile, ACaseFolderIsLockedForOneRun) {
    ScratchDir dir;
    dir.write(".result.part-7-0-89abcdef", "left\n");
    {
        const CaseFolderLock first(dir.path());
        ASSERT_TRUE(first.held());
        EXPECT_FALSE(dir.exists(".result.part-7-0-89abcdef"));
        dir.write(".result.part-7-1-89abcdef", "left while the first run goes on\n");
        const CaseFolderLock second(dir.path());
        EXPECT_FALSE(second.held());
        EXPECT_TRUE(second.inUse());
        EXPECT_TRUE(dir.exists(".result.part-7-1-89abcdef"));
    }
    const CaseFolderLock third(dir.path());
    EXPECT_TRUE(third.held());
}

// A file appended to by its name that has another name too is first made a file of its own: the
// file of the other name keeps what it held, the appended text follows the earlier one.
TEST(TextFile, AppendingNeverWritesThroughAHardLink) {
    ScratchDir dir, outside;
    outside.write("victim", "earlier\n");
    fs::create_hard_link(outside.path() / "victim", dir.path() / "control.nes");
    std::FILE* f = openCaseFile(dir.path() / "control.nes", "a");
    ASSERT_NE(f, nullptr);
    std::fputs("appended\n", f);
    ASSERT_EQ(std::fclose(f), 0);
    EXPECT_EQ(dir.read("control.nes"), "earlier\nappended\n");
    EXPECT_EQ(outside.read("victim"), "earlier\n");
    EXPECT_EQ(fs::hard_link_count(dir.path() / "control.nes"), 1u);
    EXPECT_EQ(fs::hard_link_count(outside.path() / "victim"), 1u);
    EXPECT_TRUE(temporaries(dir).empty());
}

// Only the memory devices and a terminal are written by the name of a file: any other device, by
// the name or behind a link, is refused unopened and the reason says it is a device.
TEST(TextFile, OnlyMemoryDevicesAndTerminalsAreWrittenAsTheyAre) {
    ScratchDir dir;
    fs::create_symlink("/dev/urandom", dir.path() / "result");
    TextFile t(dir.path() / "result");
    EXPECT_FALSE(t.wasOpened());
    EXPECT_EQ(t.error(), kDeviceNotWritten);
    EXPECT_NE(t.reason().find("is a device"), std::string::npos) << t.reason();
    errno = 0;
    EXPECT_EQ(openCaseFile(dir.path() / "result", "a"), nullptr);
    EXPECT_EQ(errno, kDeviceNotWritten);
    EXPECT_EQ(openCaseFile(dir.path() / "result", "w"), nullptr);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "result"));

    for (const char* device : {"/dev/null", "/dev/zero"}) {
        fs::remove(dir.path() / "timeo");
        fs::create_symlink(device, dir.path() / "timeo");
        TextFile m(dir.path() / "timeo");
        m.printf("discarded\n");
        EXPECT_TRUE(m.close()) << device;
        EXPECT_TRUE(fs::is_symlink(dir.path() / "timeo")) << device;
    }

    // A pseudo-terminal: the text reaches the terminal's other side.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) GTEST_SKIP() << "no pseudo-terminal here";
    fs::create_symlink(::ptsname(master), dir.path() / "boogie");
    {
        TextFile term(dir.path() / "boogie");
        ASSERT_TRUE(term.isOpen()) << term.reason();
        term.printf("to the terminal\n");
        EXPECT_TRUE(term.close());
    }
    char got[64] = {};
    const ssize_t n = ::read(master, got, sizeof got - 1);
    EXPECT_GT(n, 0);
    EXPECT_NE(std::string(got).find("to the terminal"), std::string::npos) << got;
    ::close(master);
}

// The files written in place are new files: a hard link by the name keeps the other name's file
// as it was, and so does a symbolic link to a file outside the folder.
TEST(TextFile, InPlaceFilesReplaceHardLinks) {
    ScratchDir dir, outside;
    outside.write("victim", "keep\n");
    fs::create_hard_link(outside.path() / "victim", dir.path() / "timeo");
    std::FILE* f = openCaseFile(dir.path() / "timeo", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("timeo\n", f);
    std::fclose(f);
    EXPECT_EQ(dir.read("timeo"), "timeo\n");
    EXPECT_EQ(outside.read("victim"), "keep\n");
    EXPECT_EQ(fs::hard_link_count(outside.path() / "victim"), 1u);

    fs::create_hard_link(outside.path() / "victim", dir.path() / "result");
    TextFile t(dir.path() / "result", "wb");
    t.printf("result\n");
    ASSERT_TRUE(t.close());
    EXPECT_EQ(dir.read("result"), "result\n");
    EXPECT_EQ(outside.read("victim"), "keep\n");
}

// A name switched again and again between a link to "/dev/null" and a link to a file outside the
// folder while it is written: the device is decided on what was opened, so the outside file is
// never emptied or written, whichever the name holds when it is looked at.
TEST(TextFile, ANameSwitchedBetweenADeviceAndAFileNeverLeadsOutside) {
    ScratchDir dir, outside;
    outside.write("victim", "keep\n");
    const fs::path name = dir.path() / "timeo", swap = dir.path() / "swap";
    std::atomic<bool> done{false};
    std::thread switcher([&] {
        for (unsigned k = 0; !done.load(); ++k) {
            std::error_code ec;
            fs::remove(swap, ec);
            fs::create_symlink(k % 2 == 0 ? fs::path("/dev/null") : outside.path() / "victim", swap, ec);
            fs::rename(swap, name, ec);
        }
    });
    for (int k = 0; k < 3000; ++k) {
        const int kind = k % 3;
        if (kind == 2) {
            TextFile t(name);
            t.printf("result %d\n", k);
            t.close();
        } else if (std::FILE* f = openCaseFile(name, kind == 0 ? "w" : "a")) {
            std::fprintf(f, "timeo %d\n", k);
            std::fclose(f);
        }
    }
    done = true;
    switcher.join();
    EXPECT_EQ(outside.read("victim"), "keep\n");
}

// "wx" makes a file only where nothing has the name: not over a file, a pipe or a link (even one
// to nothing, whose target is never made); a reading mode is not a writer's and opens nothing.
TEST(TextFile, ANewFileOnlyWhereNothingHasTheName) {
    ScratchDir outside, dir;
    std::FILE* f = openCaseFile(dir.path() / "control", "wx");
    ASSERT_NE(f, nullptr);
    std::fputs("new\n", f);
    std::fclose(f);
    EXPECT_EQ(dir.read("control"), "new\n");
    EXPECT_EQ(openCaseFile(dir.path() / "control", "wx"), nullptr);
    EXPECT_EQ(dir.read("control"), "new\n");
    fs::create_symlink(outside.path() / "made", dir.path() / "dangling");
    EXPECT_EQ(openCaseFile(dir.path() / "dangling", "wx"), nullptr);
    EXPECT_FALSE(outside.exists("made"));
    ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0644), 0);
    EXPECT_EQ(openCaseFile(dir.path() / "pipe", "wx"), nullptr);
    EXPECT_EQ(openCaseFile(dir.path() / "control", "r"), nullptr);
}

// A block device, by the name or behind a link, is no output: every door refuses it before it is
// opened (kDeviceNotWritten), and the node and the link stay as they were.
TEST(TextFile, ABlockDeviceIsRefusedUnopened) {
    ScratchDir dir;
    // A loop device number no disk of the machine has: should an open reach it, it would find nothing.
    if (::mknod((dir.path() / "disk").c_str(), S_IFBLK | 0600, ::makedev(7, 250)) != 0)
        GTEST_SKIP() << "no device node can be made here: " << std::strerror(errno);
    fs::create_symlink(dir.path() / "disk", dir.path() / "result");
    for (const char* name : {"disk", "result"}) {
        for (const char* mode : {"w", "wb", "a", "ab"}) {
            SCOPED_TRACE(std::string(name) + " " + mode);
            if (mode[0] == 'w') {
                TextFile t(dir.path() / name, mode);
                EXPECT_FALSE(t.wasOpened());
                EXPECT_EQ(t.error(), kDeviceNotWritten);
            }
            errno = 0;
            EXPECT_EQ(openCaseFile(dir.path() / name, mode), nullptr);
            EXPECT_EQ(errno, kDeviceNotWritten);
        }
    }
    EXPECT_TRUE(fs::is_block_file(fs::symlink_status(dir.path() / "disk")));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "result"));
    EXPECT_EQ(entries(dir), 2u);
}

// The copy that takes the name of a file of two names when it is appended to keeps the file's
// permission bits, whatever the umask: a private file stays private, a shared one shared.
TEST(TextFile, TheCopyOfAFileOfTwoNamesKeepsItsPermissions) {
    const mode_t umaskBefore = ::umask(022);
    for (const mode_t mode : {0600, 0640, 0666, 0700}) {
        SCOPED_TRACE(mode);
        ScratchDir dir, outside;
        outside.write("private", "private text\n");
        ASSERT_EQ(::chmod((outside.path() / "private").c_str(), mode), 0);
        fs::create_hard_link(outside.path() / "private", dir.path() / "boogie");
        std::FILE* f = openCaseFile(dir.path() / "boogie", "a");
        ASSERT_NE(f, nullptr);
        std::fputs("appended\n", f);
        ASSERT_EQ(std::fclose(f), 0);
        struct stat copy {}, original {};
        ASSERT_EQ(::lstat((dir.path() / "boogie").c_str(), &copy), 0);
        ASSERT_EQ(::lstat((outside.path() / "private").c_str(), &original), 0);
        EXPECT_EQ(copy.st_mode & 07777, mode);
        EXPECT_EQ(original.st_mode & 07777, mode);
        EXPECT_EQ(copy.st_nlink, 1u);
        EXPECT_EQ(dir.read("boogie"), "private text\nappended\n");
        EXPECT_EQ(outside.read("private"), "private text\n");
    }
    ::umask(umaskBefore);
}

// What the probe saw when a temporary first had its name.
struct FirstSight {
    int calls = 0;
    bool keptByTheCleanUp = false;
    bool locked = false;
    std::size_t names = 0;  // the names in the folder then
};
FirstSight firstSight;

// Runs the folder's clean-up the moment a temporary has its name, and looks whether it is locked.
void cleanUpAtFirstSight(const fs::path& temporary) {
    ++firstSight.calls;
    removeLeftoverTemporaries(temporary.parent_path());
    firstSight.keptByTheCleanUp = fs::exists(fs::symlink_status(temporary));
    const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    firstSight.locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (fd >= 0) ::close(fd);
    firstSight.names = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(temporary.parent_path())) ++firstSight.names;
}

// A temporary is locked before it first has its name in the folder: made unnamed and linked in,
// or, on a file system that cannot make an unnamed file, made under another name and renamed. A
// clean-up at that very moment (another run taking the folder) takes it for no leftover, for a new
// file and for the copy that an append makes of a file of two names, and no other name stays.
TEST(TextFile, ATemporaryIsLockedBeforeItFirstHasItsName) {
    struct ProbeReset {
        ~ProbeReset() { temporaryProbe = TemporaryProbe{}; }
    } reset;
    for (const bool unnamedFiles : {true, false}) {
        SCOPED_TRACE(unnamedFiles ? "unnamed files" : "no unnamed files");
        temporaryProbe = TemporaryProbe{cleanUpAtFirstSight, unnamedFiles};
        ScratchDir dir, outside;
        dir.write("result", "earlier\n");
        firstSight = {};
        TextFile f(dir.path() / "result");
        ASSERT_TRUE(f.isOpen()) << f.reason();
        f.printf("new\n");
        ASSERT_TRUE(f.close()) << f.reason();
        EXPECT_EQ(firstSight.calls, 1);
        EXPECT_TRUE(firstSight.keptByTheCleanUp);
        EXPECT_TRUE(firstSight.locked);
        EXPECT_EQ(firstSight.names, 2u);  // "result" and the temporary
        EXPECT_EQ(dir.read("result"), "new\n");

        outside.write("shared", "earlier\n");
        fs::create_hard_link(outside.path() / "shared", dir.path() / "boogie");
        firstSight = {};
        std::FILE* a = openCaseFile(dir.path() / "boogie", "a");
        ASSERT_NE(a, nullptr);
        std::fputs("appended\n", a);
        ASSERT_EQ(std::fclose(a), 0);
        EXPECT_EQ(firstSight.calls, 1);
        EXPECT_TRUE(firstSight.keptByTheCleanUp);
        EXPECT_TRUE(firstSight.locked);
        EXPECT_EQ(firstSight.names, 3u);
        EXPECT_EQ(dir.read("boogie"), "earlier\nappended\n");
        EXPECT_EQ(outside.read("shared"), "earlier\n");
        EXPECT_EQ(entries(dir), 2u);
    }
}

// A folder the user may write and enter but not read (another user's, mode 0733) cannot be opened
// to lock it: the lock is neither held nor in use, and its warning names the folder and the reason.
TEST(TextFile, AFolderThatCannotBeOpenedToLockItGivesAWarning) {
    if (::geteuid() != 0) GTEST_SKIP() << "makes a folder of another user and drops to that user";
    ScratchDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0733), 0);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(124);
        const CaseFolderLock lock(dir.path());
        const std::string seen = std::string(lock.held() ? "held " : "") + (lock.inUse() ? "in use " : "") + lock.warning();
        const bool whole = ::write(out[1], seen.data(), seen.size()) == static_cast<ssize_t>(seen.size());
        ::_exit(whole ? 0 : 125);
    }
    ASSERT_GT(pid, 0);
    ::close(out[1]);
    std::string seen;
    char buffer[512];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) seen.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(seen, "Warning: cannot lock the case folder " + dir.path().string() +
                        ": Permission denied; this run cannot tell whether another run uses it\n");
    // Where the folder can be read, the lock is taken and there is no warning.
    const CaseFolderLock lock(dir.path());
    EXPECT_TRUE(lock.held());
    EXPECT_TRUE(lock.warning().empty());
}

}  // namespace
}  // namespace vemto
