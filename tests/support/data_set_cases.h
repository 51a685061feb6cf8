// Helpers of the data-set tests: read a text of data sets into a model, either with the first pass
// alone (optionally on values already in force, as earlier data sets would leave them) or with the
// whole reader kread, and check tables of refused and accepted cases.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runcontrol/control_reader.h"
#include "support/test_support.h"

namespace vemto::test {

// The two lines kread writes at the start of every new log.
inline const std::string kLogHead = "VEMTO 2 2016 output file.\nIn kread \n\n";

// Values set in the parameters before reading: they stand for data sets earlier in a file (the
// first pass keeps them; kread sets every parameter to its default before it reads).
using Preset = std::function<void(Parameters&)>;

// How a reading ended.
struct DataSetOutcome {
    std::optional<int> code;  // the exit code when the reading ended the run, nullopt when it returned
    std::string log;          // what the data sets wrote to "boogie" (after the head, for kread)
    Parameters par;           // the parameters afterwards
    std::string hints{};      // what the reading handed to the run's WarningReport (stderr of vemto-batch)
};

// Collects in `text` what the reading hands to the model's WarningReport while it lives.
struct CollectedHints {
    explicit CollectedHints(Model& model) : m(model) {
        m.run.WarningReport = [this](std::string_view w) { text += w; };
    }
    ~CollectedHints() { m.run.WarningReport = nullptr; }
    CollectedHints(const CollectedHints&) = delete;
    CollectedHints& operator=(const CollectedHints&) = delete;
    Model& m;
    std::string text;
};

// The first pass over the data sets of the text, into m, with the log in dir.
inline DataSetOutcome readDataSetText(Model& m, const ScratchDir& dir, const std::string& text) {
    m.run.dir = dir.path();
    FormattedReader in(text);
    CollectedHints hints(m);
    const auto code = endCodeOf(m, [&](Model& mm) { readDataSets(mm, in); });
    return {code, dir.read("boogie"), m.par, hints.text};
}

// The text after the head of a log written by kread; a log without that head is a failure.
inline std::string logAfterHead(const std::string& log) {
    if (log.compare(0, kLogHead.size(), kLogHead) != 0) {
        ADD_FAILURE() << "the log does not start with its head:\n" << log;
        return "<no head> " + log;
    }
    return log.substr(kLogHead.size());
}

// What the data sets of the first pass wrote: the log after its head, up to the echo lines that
// the steps after reading begin with ("TurbulenceModel = ...").
inline std::string logOfDataSets(const std::string& log) {
    std::string body = logAfterHead(log);
    const std::string echo = "TurbulenceModel = ";
    std::size_t at = body.compare(0, echo.size(), echo) == 0 ? 0 : body.find("\n" + echo);
    if (at == std::string::npos) return body;
    return body.substr(0, at == 0 ? 0 : at + 1);
}

// The whole reader kread over the text as "control" in dir, into m; the log holds what the data
// sets wrote.
inline DataSetOutcome readControlText(Model& m, const ScratchDir& dir, const std::string& control) {
    CollectedHints hints(m);
    const auto code = readControl(m, dir, control);
    return {code, logOfDataSets(dir.read("boogie")), m.par, hints.text};
}

// Reads the text with one of the two readers above into a fresh model changed by preset.
inline DataSetOutcome readIntoFreshModel(DataSetOutcome (*read)(Model&, const ScratchDir&, const std::string&),
                                         const std::string& text, const Preset& preset) {
    ScratchDir dir;
    Model m;
    if (preset) preset(m.par);
    return read(m, dir, text);
}

// The first pass over the data sets of the text, into a fresh model changed by preset.
inline DataSetOutcome readDataSetText(const std::string& text, const Preset& preset = {}) {
    return readIntoFreshModel(readDataSetText, text, preset);
}

// The whole reader kread over the text, into a fresh model changed by preset.
inline DataSetOutcome readControlText(const std::string& control, const Preset& preset = {}) {
    return readIntoFreshModel(readControlText, control, preset);
}

// One of the two readers above that start from a fresh model: readDataSetText or readControlText.
using TextReader = DataSetOutcome (*)(const std::string&, const Preset&);

// A log without an error message (the warnings some data sets write may stand in it).
inline void expectCleanLog(const std::string& log) { EXPECT_EQ(log.find("rror"), std::string::npos) << log; }

// A text that ends the run with the given log text and exit code.
struct ErrorCase {
    std::string text;
    std::string message;  // what the data sets wrote to the log
    int code = 1;
    Preset preset = {};
};

inline void expectErrors(const std::vector<ErrorCase>& cases, TextReader read = readDataSetText) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const DataSetOutcome out = read(c.text, c.preset);
        EXPECT_EQ(out.code, std::optional<int>(c.code));
        EXPECT_EQ(out.log, c.message);
    }
}

// Adds the cases of data sets F n that refuse every one of the endings ("F n" + " -1\n", ...) with
// "Error for F n in control" + messageEnd and exit code 1.
inline void addRefusedEndings(std::vector<ErrorCase>& cases, const std::vector<int>& numbers,
                              const std::vector<std::string>& endings, const std::string& messageEnd) {
    for (int n : numbers) {
        const std::string head = "F " + std::to_string(n);
        for (const auto& e : endings) cases.push_back({head + e, "Error for " + head + " in control" + messageEnd});
    }
}

// Texts that are read to their end without any message.
inline void expectAccepted(const std::vector<std::string>& texts, TextReader read = readDataSetText) {
    for (const auto& t : texts) {
        SCOPED_TRACE(t);
        const DataSetOutcome out = read(t, {});
        EXPECT_EQ(out.code, std::nullopt);
        EXPECT_EQ(out.log, "");
    }
}

// A text that is read to its end, writes the given log text and leaves parameters that pass check.
struct AcceptedCase {
    std::string text;
    std::function<void(const Parameters&)> check = {};
    std::string log = "";
    Preset preset = {};
};

inline void expectAcceptedCases(const std::vector<AcceptedCase>& cases, TextReader read = readDataSetText) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const DataSetOutcome out = read(c.text, c.preset);
        EXPECT_EQ(out.code, std::nullopt) << out.log;
        if (out.code) continue;
        EXPECT_EQ(out.log, c.log);
        if (c.check) c.check(out.par);
    }
}

// An accepted case whose check compares the values that `stored` picks from the parameters.
using Values = std::vector<double>;

struct StoreCase {
    std::string text;
    std::function<Values(const Parameters&)> stored;
    Values expected;
    std::string log = "";  // what the data sets write to the log
};

inline void expectStored(const std::vector<StoreCase>& cases, TextReader read = readDataSetText) {
    std::vector<AcceptedCase> accepted;
    for (const auto& c : cases)
        accepted.push_back({c.text, [c](const Parameters& p) { EXPECT_EQ(c.stored(p), c.expected); }, c.log});
    expectAcceptedCases(accepted, read);
}

// A table that grows by one record per data set: `capacity` data sets pass, one more ends the run.
struct CapacityCase {
    std::string line;  // one data set, ending with a line break
    int capacity;
    std::string message;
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

// A named value and what it must be: a table of them checks many values at once (the defaults, or
// what a whole control left). Integers and characters are compared as doubles, exactly.
struct NamedValue {
    template <class Actual, class Expected>
    NamedValue(std::string n, Actual a, Expected e)
        : name(std::move(n)), actual(static_cast<double>(a)), expected(static_cast<double>(e)) {}
    std::string name;
    double actual;
    double expected;
};

inline void expectNamedValues(const std::vector<NamedValue>& values) {
    for (const auto& v : values) EXPECT_EQ(v.actual, v.expected) << v.name;
}

}  // namespace vemto::test
