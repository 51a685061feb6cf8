// Result files written under a temporary name: a complete file takes its target's place, a file
// that is never closed or whose writes failed leaves the earlier file as it was, and symbolic
// links by the target's name are replaced (or refused for appending), not written through.
#include "runcontrol/text_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
