// Helpers of the tests of the data sets F 280 to F 396: read a "control" text and look at what the
// reader added to the run log after its two head lines.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runcontrol/control_reader.h"
#include "support/test_support.h"

namespace vemto::test {

struct ControlOutcome {
    std::optional<int> code;  // exit code, nullopt when the reader returned
    std::string log;          // the log after "VEMTO 2 2016 output file.\n" and "In kread \n\n"
};

inline ControlOutcome readControlText(Model& m, const ScratchDir& dir, const std::string& control) {
    ControlOutcome out;
    out.code = readControl(m, dir, control);
    const std::string head = "VEMTO 2 2016 output file.\nIn kread \n\n";
    const std::string log = dir.read("boogie");
    EXPECT_EQ(log.substr(0, head.size()), head);
    out.log = log.size() > head.size() ? log.substr(head.size()) : std::string();
    return out;
}

// A case of a data set that must end the run: the control text, the log lines and the exit code.
struct FailCase {
    std::string control;
    std::string message;
    int code = 1;
};

inline void PrintTo(const FailCase& c, std::ostream* os) { *os << '"' << c.control << '"'; }

inline void expectFailure(const FailCase& c) {
    SCOPED_TRACE(c.control);
    ScratchDir dir;
    Model m;
    const ControlOutcome out = readControlText(m, dir, c.control);
    EXPECT_EQ(out.code, c.code);
    EXPECT_EQ(out.log, c.message);
}

}  // namespace vemto::test
