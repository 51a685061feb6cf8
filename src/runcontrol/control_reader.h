// The reader of "control": creates the run log, sets the parameter set to its defaults, reads
// the data sets, each handled by one entry of the data-set table, and then completes the set, makes
// the structured grid and reads the boundary-data files.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "runcontrol/formatted_reader.h"
#include "model/model.h"

namespace vemto {

// What a data-set entry sees while it reads its values: the model, the file position right after
// the data set's number, and the conventions for messages and ends of the run.
class DataSetReader {
public:
    DataSetReader(Model& model, FormattedReader& input, char letter, int number)
        : m(model), p(model.par), in(input), letter(letter), number(number) {}

    Model& m;
    Parameters& p;
    FormattedReader& in;
    const char letter;
    const int number;
    int count = 0;  // values converted by the last scan (-1 at the end of the file)

    // Reads values by a scan format. A value that is missing or malformed is remembered; unless the
    // entry ends the run with its own message first, the reader reports it after the entry.
    template <class... P>
    int scan(std::string_view fmt, P*... targets) {
        count = in.scan(fmt, targets...);
        noteStop(in.lastStop(), in.lastStopItem());
        return count;
    }
    // Reads values that may be absent: nothing is reported when they are.
    template <class... P>
    int scanOptional(std::string_view fmt, P*... targets) {
        count = in.scan(fmt, targets...);
        values_ += count > 0 ? count : 0;
        return count;
    }
    int get() { return in.get(); }
    void unget() { in.unget(); }

    // Appends the message to the log exactly as given, closes the log and ends the run.
    [[noreturn]] void fail(std::string_view message, int code = 1);
    // Appends a warning to the log; reading goes on.
    void warn(std::string_view message);

    // The report of a missing or malformed value, or an empty text when every value was read.
    std::string valueProblem() const;

    // The heads of the refusal messages, followed by `end`: "Error for F 8 in control" and
    // "Input error for G 6 in control" (for T, which has no number: "Input error for T in control").
    std::string errorText(std::string_view end = {}) const;
    std::string inputErrorText(std::string_view end = {}) const;

private:
    void noteStop(FormattedReader::Stop stop, int item);
    int values_ = 0;
    FormattedReader::Stop firstStop_ = FormattedReader::Stop::None;
    int firstStopValue_ = 0;
    int stopChar_ = 0;
};

using DataSetHandler = void (*)(DataSetReader&);

// One handler per data set, found by letter and number; a letter may also have one handler for
// all its numbers (it then receives the number and decides itself).
class DataSetTable {
public:
    static constexpr int kMaxNumber = 999;
    void add(char letter, int number, DataSetHandler h);
    void addLetter(char letter, DataSetHandler h);
    // Letters whose data sets have no number (the title).
    void addWithoutNumber(char letter, DataSetHandler h);

    bool isFirstPassLetter(char c) const;
    bool hasNumber(char letter) const;
    DataSetHandler find(char letter, int number) const;
    DataSetHandler findWithoutNumber(char letter) const;

private:
    static int slot(char letter) { return letter - 'A'; }
    std::array<std::vector<DataSetHandler>, 26> byNumber_{};
    std::array<DataSetHandler, 26> byLetter_{};
    std::array<DataSetHandler, 26> noNumber_{};
};

// The table of every data set of the first pass.
const DataSetTable& dataSetTable();

// Reads "control" from the model's directory into the parameter set (see the unit's header).
void kread(Model& m);

// The first pass over the text of "control": applies every data set in file order.
void readDataSets(Model& m, FormattedReader& in);

}  // namespace vemto
