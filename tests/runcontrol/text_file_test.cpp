// Result files written under a temporary name: a complete file takes its target's place, a file
// that is never closed or whose writes failed leaves the earlier file as it was, links by the
// target's name are replaced (or refused for appending), not written through, and temporaries
// left by killed runs neither block a run nor pile up.
#include "runcontrol/text_file.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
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
// the same), so a later run may choose the very name. The leftovers with the next serial numbers
// of this process are passed over, and the first result that takes its place removes every
// leftover whose process is gone or is this one; a temporary still open, one of a living process
// and a link of that pattern stay.
TEST(TextFile, TemporariesLeftByKilledRunsNeitherBlockNorPileUp) {
    ScratchDir dir, outside;
    outside.write("victim", "keep\n");
    TextFile open(dir.path() / "result");
    ASSERT_TRUE(open.isOpen());
    const std::set<std::string> own = temporaries(dir);
    ASSERT_EQ(own.size(), 1u);
    const std::string stem = ".result.part-" + std::to_string(::getpid()) + "-";
    ASSERT_EQ(own.begin()->rfind(stem, 0), 0u) << *own.begin();
    const unsigned serial = static_cast<unsigned>(std::stoul(own.begin()->substr(stem.size())));

    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    for (unsigned k = 1; k <= 8; ++k) dir.write(stem + std::to_string(serial + k), "left by a killed run\n");
    dir.write(".result.part-" + std::to_string(child) + "-0", "left by a run that has ended\n");
    dir.write(".control.part-" + std::to_string(child) + "-3", "of another name\n");
    const std::string living = ".result.part-" + std::to_string(::getppid()) + "-0";
    dir.write(living, "a run that writes now\n");
    const std::string link = ".result.part-" + std::to_string(child) + "-1";
    fs::create_symlink(outside.path() / "victim", dir.path() / link);

    TextFile f(dir.path() / "result");
    ASSERT_TRUE(f.isOpen()) << f.reason();
    f.printf("new\n");
    ASSERT_TRUE(f.close());
    EXPECT_EQ(dir.read("result"), "new\n");
    EXPECT_EQ(temporaries(dir), (std::set<std::string>{*own.begin(), living, link}));
    EXPECT_EQ(outside.read("victim"), "keep\n");
    open.printf("the open one\n");
    ASSERT_TRUE(open.close());
    EXPECT_EQ(dir.read("result"), "the open one\n");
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

}  // namespace
}  // namespace vemto
