// Helpers of the tests of the data sets F 280 to F 396: read a "control" text and look at what its
// data sets wrote to the run log.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runcontrol/control_reader.h"
#include "support/test_support.h"

namespace vemto::test {

struct ControlOutcome {
    std::optional<int> code;  // exit code, nullopt when the reader returned
    std::string log;          // what the data sets wrote to the run log
};

// The pass over the data sets alone, from the defaults: the steps after reading (checks of
// combinations, arrays, boundary files) cannot disturb what a data set does.
inline ControlOutcome readControlText(Model& m, const ScratchDir& dir, const std::string& control) {
    ControlOutcome out;
    dir.write("control", control);
    m.run.dir = dir.path();
    m.par = Parameters{};
    FormattedReader in(control);
    out.code = endCodeOf(m, [&](Model& mm) { readDataSets(mm, in); });
    out.log = dir.read("boogie");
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
