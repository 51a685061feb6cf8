// A folder where the run expects a file: an input folder is not taken for a missing file: a reader
// that ends the run on a missing file ends it with the same code and message, followed by the
// reason, and one that passes over a missing file refuses the folder (-20); a folder named "boogie"
// is a log that cannot be opened.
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

TEST(UnreadablePaths, AFolderInPlaceOfAnInputFileIsNotTakenForAMissingFile) {
    struct Case {
        const char* name;
        const char* control;  // nullptr: the case is the missing "control"
        bool channel;         // the case reads the channel's "unstruc"
        int code;             // of the missing file
        int folderCode;       // of the folder
    };
    const Case cases[] = {
        {"control", nullptr, false, -4, -4},
        {"unstruc", "F 2 UWX\n", false, 2, -20},  // no grid: the water-flow run is refused
        {"koosurf", "G 1 14 7 7 1\nF 2 YX\n", false, -4, -4},
        {"fracres", "G 1 6 5 4 2\nF 37 1\nF 2 X\n", false, 1, -20},
        {"bedrough", "G 1 14 7 7 1\nF 65 2000 3000 3000 100 100\nF 90 1\nF 2 UX\n", true, -5, -5},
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
        EXPECT_EQ(got.code, c.folderCode) << got.log;
        if (c.folderCode == c.code) {
            // The missing file's last line, with the reason before its line ends.
            const std::size_t cut = expected.log.find_last_not_of('\n') + 1;
            EXPECT_EQ(got.log, expected.log.substr(0, cut) + ": not a regular file" + expected.log.substr(cut));
        } else {
            EXPECT_NE(got.log.find(std::string("Error: the file '") + c.name + "' cannot be read: not a regular file\n"),
                      std::string::npos)
                << got.log;
        }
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
