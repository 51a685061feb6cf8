// Helpers of the data-set tests: read a text of data sets into a fresh model (optionally with
// values already in force) and return how the reading ended and what the log holds.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "runcontrol/control_reader.h"
#include "support/test_support.h"

namespace vemto::test {

struct DataSetOutcome {
    std::optional<int> code;  // the exit code when the reading ended the run
    std::string log;          // everything appended to "boogie"
    Parameters par;           // the parameter set afterwards
};

// Reads the data sets of the text as the first pass over "control" does, starting from the
// defaults changed by preset.
inline DataSetOutcome readDataSetText(const std::string& text,
                                      const std::function<void(Parameters&)>& preset = {}) {
    ScratchDir dir;
    Model m;
    m.run.dir = dir.path();
    if (preset) preset(m.par);
    FormattedReader in(text);
    DataSetOutcome out;
    out.code = endCodeOf(m, [&](Model& mm) { readDataSets(mm, in); });
    out.log = dir.read("boogie");
    out.par = m.par;
    return out;
}

// A data-set text that ends the run with the given log text and exit code.
struct ErrorCase {
    const char* text;
    const char* message;
    int code;
    std::function<void(Parameters&)> preset = {};
};

inline void expectErrors(const std::vector<ErrorCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const DataSetOutcome out = readDataSetText(c.text, c.preset);
        EXPECT_EQ(out.code, std::optional<int>(c.code));
        EXPECT_EQ(out.log, c.message);
    }
}

// A data-set text that is accepted without any message.
inline void expectAccepted(const std::vector<std::string>& texts) {
    for (const auto& t : texts) {
        SCOPED_TRACE(t);
        const DataSetOutcome out = readDataSetText(t);
        EXPECT_EQ(out.code, std::nullopt);
        EXPECT_EQ(out.log, "");
    }
}

// A table that grows by one record per data set: `capacity` data sets pass, one more ends the run.
struct CapacityCase {
    const char* line;  // one data set, ending with a line break
    int capacity;
    const char* message;
    int code;
    std::function<int(const Parameters&)> count;
};

inline void expectCapacities(const std::vector<CapacityCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string text;
        for (int k = 0; k < c.capacity; ++k) text += c.line;
        const DataSetOutcome full = readDataSetText(text);
        EXPECT_EQ(full.code, std::nullopt);
        EXPECT_EQ(full.log, "");
        EXPECT_EQ(c.count(full.par), c.capacity);
        const DataSetOutcome over = readDataSetText(text + c.line);
        EXPECT_EQ(over.code, std::optional<int>(c.code));
        EXPECT_EQ(over.log, c.message);
    }
}

}  // namespace vemto::test
