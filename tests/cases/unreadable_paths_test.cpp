// A folder where the run expects a file: an input folder reads as a missing file, each reader
// giving its own message and code; a folder named "boogie" is a log that cannot be opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/grid_files_text.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::ScratchDir;

struct Ended {
    int code = 0;
    std::string log;
};

Ended batchRun(const ScratchDir& dir) {
    const auto r = test::runBatch(dir.path());
    return {r.exitCode, dir.read("boogie")};
}

TEST(UnreadablePaths, AFolderInPlaceOfAnInputFileReadsAsAMissingFile) {
    struct Case {
        const char* name;
        const char* control;  // nullptr: the case is the missing "control"
        bool channel;         // the case reads the channel's "unstruc"
        int code;
    };
    const Case cases[] = {
        {"control", nullptr, false, -4},
        {"unstruc", "F 2 UWX\n", false, 2},  // no grid: the water-flow run is refused
        {"koosurf", "G 1 14 7 7 1\nF 2 YX\n", false, -4},
        {"fracres", "G 1 6 5 4 2\nF 37 1\nF 2 X\n", false, 1},
        {"bedrough", "G 1 14 7 7 1\nF 65 2000 3000 3000 100 100\nF 90 1\nF 2 UX\n", true, -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir missing, folder;
        if (c.control) {
            missing.write("control", c.control);
            folder.write("control", c.control);
        }
        if (c.channel) {
            missing.write("unstruc", test::ChannelFile{}.text());
            folder.write("unstruc", test::ChannelFile{}.text());
        }
        std::filesystem::create_directory(folder.path() / c.name);
        const Ended expected = batchRun(missing);
        const Ended got = batchRun(folder);
        EXPECT_EQ(expected.code, c.code) << expected.log;
        EXPECT_EQ(got.code, expected.code);
        EXPECT_EQ(got.log, expected.log);
    }
}

TEST(UnreadablePaths, AFolderNamedBoogieIsALogThatCannotBeOpened) {
    ScratchDir dir;
    dir.write("control", "F 2 X\n");
    std::filesystem::create_directory(dir.path() / "boogie");
    const auto r = test::runBatch(dir.path());
    EXPECT_EQ(r.exitCode, -3);
    EXPECT_EQ(r.stderrText, "vemto-batch: the run ended with exit code -3\n"
                            "vemto-batch: no run log: \"boogie\" in " + std::filesystem::canonical(dir.path()).string() +
                            " is a folder\n");
}

}  // namespace
}  // namespace vemto
