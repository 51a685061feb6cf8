// A channel of 10 x 3 columns of 5 cells built by a run from "koosurf" (letter Y), with two
// discharge groups and a surface-source group, for the tests of the grid and state files; and a
// model that has read "control" and made its arrays, ready to read such a file back.
#pragma once

#include <optional>
#include <string>

#include "model/model.h"
#include "support/test_support.h"

namespace vemto::test {

inline constexpr const char* kChannelControl = "G 1 14 7 7 1\nF 65 2000 3000 3000 100 100\n";

struct BuiltChannel {
    ScratchDir dir;
    Model m;
    BuiltChannel();
};

// "control" read (kChannelControl followed by `control`) and the arrays made.
struct ReadingModel {
    ScratchDir dir;
    Model m;
    explicit ReadingModel(const std::string& control = "");
    // Reads "unstruc" (written into the directory first) with ReadUnstructure: its return value,
    // or the exit code of a process end.
    int readUnstruc(const std::string& text);
};

}  // namespace vemto::test
