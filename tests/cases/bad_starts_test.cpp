// Bad starts as a user meets them: vemto-batch run in a case folder that is wrong in one way.
// Each ends with its exit code and says why on stderr; input that is only passed over gives a
// hint there (not in "boogie"), and the run goes on.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/case_run.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::ScratchDir;

// The example channel with a short run: its "control" without F 2 and K 1, so that each case
// adds its own.
const std::string kChannelHead = "T Channel\nG 1 23 13 11 1\nF 16 0.05\n";

struct BadStart {
    const char* name;
    std::function<void(const ScratchDir&)> make;  // writes the case into the folder
    int code;                                     // the exit code as the shell's byte, signed
    std::vector<std::string> stderrHas;           // texts that stderr holds
    std::string logHas;                           // a text that "boogie" holds ("" = not checked)
    std::string logLacks{};                       // a text that "boogie" does not hold ("" = not checked)
};

void channel(const ScratchDir& dir, const std::string& control) {
    test::makeCase(dir, {});
    dir.write("control", control);
}

TEST(BadStarts, EachSaysWhyOnStderrWithItsCode) {
    const BadStart cases[] = {
        {"no control", [](const ScratchDir&) {}, -4,
         {"vemto-batch: the run ended with exit code -4\n", "there is no file \"control\" in ",
          "Error, cannot open file 'control'"},
         "Error, cannot open file 'control'\n"},
        {"W before U", [](const ScratchDir& d) { channel(d, kChannelHead + "F 2 WU\nK 1 3 50000\n"); }, 2,
         {"vemto-batch: the run ended with exit code 2\n",
          "Error: task letter W (water flow) needs a grid, but there is none yet: put U",
          " No grid for task letter W  \n"},
         "Error: task letter W (water flow) needs a grid"},
        {"broken unstruc", [](const ScratchDir& d) {
             channel(d, kChannelHead + "F 2 UW\nK 1 3 50000\n");
             d.write("unstruc", "4 x\n");
         },
         -1, {"vemto-batch: the run ended with exit code -1\n", "Error reading the 'unstruc' file"},
         "Error reading the 'unstruc' file"},
        {"data set that does not read", [](const ScratchDir& d) { channel(d, kChannelHead + "F 20 nan\nF 2 UW\n"); },
         1, {"vemto-batch: the run ended with exit code 1\n", "Input error for F 20 in control"}, ""},
        {"unknown data set", [](const ScratchDir& d) {
             channel(d, kChannelHead + "F 2 UW\nF 999 3\nk 1 5\nK 1 3 50000\n");
         },
         0,
         {"vemto-batch: Warning: F 999 in control (line 5) is no data set of this program; its values are passed over\n",
          "vemto-batch: Warning: line 6 of control, \"k 1 5\": the small letter k starts no data set; the line is "
          "passed over (data-set letters are capitals)\n"},
         ""},
        {"decimal comma", [](const ScratchDir& d) { channel(d, kChannelHead + "F 2 UW\nF 16 0,05\nK 1 3 50000\n"); }, 0,
         {"vemto-batch: Warning: F 16 in control (line 5) has a decimal comma: the value was read up to the comma"},
         "Warning: F 16 in control (line 5) has a decimal comma"},
        {"no task", [](const ScratchDir& d) { channel(d, kChannelHead); }, 0,
         {"vemto-batch: Warning: no task was given: F 2 is missing or has no task letter\n"},
         "In kread", "no task was given"},
        {"unstruc made for a larger G 1", [](const ScratchDir& d) {
             channel(d, "T Channel\nG 1 15 9 11 1\nF 16 0.05\nF 2 UW\nK 1 3 50000\n");
         },
         2,
         {"vemto-batch: the run ended with exit code 2\n",
          "Error: the grid of the 'unstruc' file reaches grid line 21 in i and 11 in j, but G 1 gives 15 9\n",
          "The two first integers on G 1 data set should be at least 22 12\n", " Error on 2nd integer, G 1 data set"},
         "The two first integers on G 1 data set should be at least 22 12\n"},
        {"the G 1 that the message asks for", [](const ScratchDir& d) {
             channel(d, "T Channel\nG 1 22 12 11 1\nF 16 0.05\nF 2 UW\nK 1 3 50000\n");
         },
         0, {}, "Iter: 3,", "Error"},
        {"two-dimensional level out of room", [](const ScratchDir& d) {
             channel(d, kChannelHead + "F 2 UW\nF 68 1\nF 65 1900 8000 4000 10 10\nK 1 300 50000\n");
         },
         -1,
         {"vemto-batch: the run ended with exit code -1\n",
          "Error: Unstructured arrays are too small. Increase with the F 65 data set.\n",
          "NoPoints, NoSurfaces, NoCells = 2310 5870 1899\n"},
         "NoPoints, NoSurfaces, NoCells = 2310 5870 1899\n", "Iter: 1,"},
        {"R before the first result", [](const ScratchDir& d) { channel(d, kChannelHead + "F 2 URW\nK 1 3 50000\n"); }, 0,
         {"vemto-batch: Warning: have not been able to open the file 'result' for reading \n"},
         "Warning: have not been able to open the file 'result' for reading \n"},
        {"boogie is a folder", [](const ScratchDir& d) {
             channel(d, kChannelHead + "F 2 UW\n");
             std::filesystem::create_directory(d.path() / "boogie");
         },
         -3, {"vemto-batch: the run ended with exit code -3\n", "vemto-batch: no run log: \"boogie\" in ",
              " is a folder\n"},
         ""},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        c.make(dir);
        const auto r = test::runBatch(dir.path());
        EXPECT_EQ(r.exitCode, c.code) << c.name << "\n" << r.stderrText;
        for (const auto& text : c.stderrHas) {
            EXPECT_NE(r.stderrText.find(text), std::string::npos) << c.name << "\n" << text << "\n---\n" << r.stderrText;
        }
        if (c.code == 0) {
            EXPECT_NE(r.stdoutText.find("exit code 0\n"), std::string::npos) << c.name << r.stdoutText;
        }
        if (!c.logHas.empty()) {
            EXPECT_NE(dir.read("boogie").find(c.logHas), std::string::npos) << c.name;
        }
        if (!c.logLacks.empty()) {
            EXPECT_EQ(dir.read("boogie").find(c.logLacks), std::string::npos) << c.name;
        }
    }
}

// A folder that the user may not write to: where permissions are enforced (not for root), the log
// cannot be created and stderr says so.
TEST(BadStarts, AReadOnlyFolderSaysThatTheLogCannotBeWritten) {
    ScratchDir dir;
    channel(dir, kChannelHead + "F 2 UW\n");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    const bool enforced = ::access(dir.path().c_str(), W_OK) != 0;
    if (!enforced) {
        ::chmod(dir.path().c_str(), 0755);
        GTEST_SKIP() << "permissions are not enforced for this user (root): the folder \"boogie\" case covers it";
    }
    // stdout and stderr go to another folder: this one takes no files.
    ScratchDir out;
    const std::string cmd = "cd '" + dir.path().string() + "' && '" VEMTO_BATCH_EXE "' >'" +
                            (out.path() / "stdout").string() + "' 2>'" + (out.path() / "stderr").string() + "'";
    const int status = std::system(cmd.c_str());
    ::chmod(dir.path().c_str(), 0755);
    const std::string err = out.read("stderr");
    EXPECT_EQ(static_cast<signed char>(WEXITSTATUS(status)), -3) << err;
    EXPECT_NE(err.find("vemto-batch: no run log: \"boogie\" cannot be written in "), std::string::npos) << err;
    EXPECT_NE(err.find("Permission denied"), std::string::npos) << err;
}

}  // namespace
}  // namespace vemto
