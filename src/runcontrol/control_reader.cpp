#include "runcontrol/control_reader.h"

#include <algorithm>
#include <utility>

#include "runcontrol/after_reading.h"
#include "runcontrol/boundary_files.h"
#include "runcontrol/input_file.h"
#include "runcontrol/datasets.h"

namespace vemto {

// ---------------------------------------------------------------------------------------------
// DataSetReader

void DataSetReader::noteStop(FormattedReader::Stop stop, int item) {
    if (count > 0) values_ += count;
    if (stop == FormattedReader::Stop::None || firstStop_ != FormattedReader::Stop::None) return;
    firstStop_ = stop;
    firstStopValue_ = values_ + 1;
    (void)item;
    stopChar_ = in.peek();
}

std::string DataSetReader::valueProblem() const {
    using Stop = FormattedReader::Stop;
    if (firstStop_ == Stop::None) return {};
    const std::string head = inputErrorText();
    const bool missing = firstStop_ == Stop::End ||
                         (firstStop_ == Stop::NoValue && stopChar_ >= 'A' && stopChar_ <= 'Z');
    if (missing) return head + format(": value %d is missing\n", firstStopValue_);
    return head + format(": value %d is not a number\n", firstStopValue_);
}

std::string DataSetReader::errorText(std::string_view end) const {
    return format("Error for %c %d in control", letter, number).append(end);
}

std::string DataSetReader::inputErrorText(std::string_view end) const {
    std::string head = letter == 'T' ? std::string("Input error for T in control")
                                     : format("Input error for %c %d in control", letter, number);
    return head.append(end);
}

void DataSetReader::fail(std::string_view message, int code) { failWith(m, message, code); }

void DataSetReader::warn(std::string_view message) { logText(m, message); }

// ---------------------------------------------------------------------------------------------
// DataSetTable

void DataSetTable::add(char letter, int number, DataSetHandler h) {
    auto& v = byNumber_[slot(letter)];
    if (number < 0 || number > kMaxNumber) return;
    if (v.size() <= static_cast<std::size_t>(number)) v.resize(static_cast<std::size_t>(number) + 1, nullptr);
    v[static_cast<std::size_t>(number)] = h;
}

void DataSetTable::addLetter(char letter, DataSetHandler h) { byLetter_[slot(letter)] = h; }

void DataSetTable::addWithoutNumber(char letter, DataSetHandler h) { noNumber_[slot(letter)] = h; }

bool DataSetTable::isFirstPassLetter(char c) const {
    switch (c) {
    case 'F': case 'G': case 'H': case 'I': case 'K': case 'L': case 'M':
    case 'N': case 'P': case 'Q': case 'S': case 'T': case 'W':
        return true;
    default:
        return false;
    }
}

bool DataSetTable::hasNumber(char letter) const { return letter != 'T'; }

DataSetHandler DataSetTable::find(char letter, int number) const {
    if (letter < 'A' || letter > 'Z') return nullptr;
    const auto& v = byNumber_[slot(letter)];
    if (number >= 0 && static_cast<std::size_t>(number) < v.size() && v[static_cast<std::size_t>(number)])
        return v[static_cast<std::size_t>(number)];
    return byLetter_[slot(letter)];
}

DataSetHandler DataSetTable::findWithoutNumber(char letter) const {
    if (letter < 'A' || letter > 'Z') return nullptr;
    return noNumber_[slot(letter)];
}

const DataSetTable& dataSetTable() {
    static const DataSetTable table = [] {
        DataSetTable t;
        registerDataSetsF001(t);
        registerDataSetsF050(t);
        registerDataSetsF120(t);
        registerDataSetsF200(t);
        registerDataSetsF280(t);
        registerDataSetsF340(t);
        registerDataSetsG(t);
        registerDataSetsKWP(t);
        registerDataSetsHILMNST(t);
        registerDataSetsQ(t);
        return t;
    }();
    return table;
}

// ---------------------------------------------------------------------------------------------
// The first pass

namespace {

// The line (from 1) of the input that holds the byte at pos, and that line's text without its end.
int lineNumber(const FormattedReader& in, std::size_t pos) {
    const std::string_view t = in.text().substr(0, pos);
    return 1 + static_cast<int>(std::count(t.begin(), t.end(), '\n'));
}

std::string lineText(const FormattedReader& in, std::size_t pos) {
    const std::string_view t = in.text();
    const std::size_t from = pos == 0 ? 0 : t.rfind('\n', pos - 1) + 1;
    std::size_t to = t.find('\n', from);
    if (to == std::string_view::npos) to = t.size();
    std::string line(t.substr(from, std::min<std::size_t>(to - from, 60)));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

// A hint on input that the reader passes over, for the user at the terminal: handed to the run's
// WarningReport only (vemto-batch prints it on stderr). The log keeps only what the reading
// itself writes there: a passed-over line is a comment of the file.
void hint(Model& m, const std::string& text) {
    if (m.run.WarningReport) m.run.WarningReport(text);
}

// True when a number follows the byte at pos after blanks and tabs: a digit, or a sign or a point
// before one.
bool numberFollows(const FormattedReader& in, std::size_t pos) {
    const std::string_view t = in.text();
    std::size_t k = pos + 1;
    while (k < t.size() && (t[k] == ' ' || t[k] == '\t')) ++k;
    const auto digit = [&](std::size_t at) { return at < t.size() && t[at] >= '0' && t[at] <= '9'; };
    if (k < t.size() && (t[k] == '-' || t[k] == '+')) ++k;
    if (k < t.size() && t[k] == '.') ++k;
    return digit(k);
}

// A line that starts with a letter that starts no data set but is followed by numbers, as a data
// set is: a small letter that names a data set ("f 16 0.05"), or a capital that names none
// ("Z 3 1.0"). Prose comments, the label lines of the programs' own files and the desktop's
// "no values given" get no hint.
void hintLineNotRead(Model& m, const DataSetTable& table, const FormattedReader& in, std::size_t pos, char c) {
    const bool small = c >= 'a' && c <= 'z';
    const char capital = small ? static_cast<char>(c - 'a' + 'A') : c;
    const bool namesDataSet = table.isFirstPassLetter(capital) || capital == 'B';
    if (small ? !namesDataSet : (c < 'A' || c > 'Z' || namesDataSet)) return;
    if (!numberFollows(in, pos)) return;
    hint(m, format("Warning: line %d of control, \"%s\": %s starts no data set; the line is passed over%s\n",
                   lineNumber(in, pos), lineText(in, pos).c_str(),
                   format(small ? "the small letter %c" : "the letter %c", c).c_str(),
                   small ? " (data-set letters are capitals)" : ""));
}

// After a data set: a comma right behind a digit where its reading stopped is a decimal comma;
// the value before it was taken and the rest passed over.
void warnDecimalComma(Model& m, FormattedReader& in, char letter, int number) {
    const std::size_t pos = in.position();
    const std::string_view t = in.text();
    if (pos == 0 || pos + 1 >= t.size() || t[pos] != ',') return;
    const auto digit = [](char x) { return x >= '0' && x <= '9'; };
    if (!digit(t[pos - 1]) || !digit(t[pos + 1])) return;
    logWarning(m, format("Warning: %c %d in control (line %d) has a decimal comma: the value was read up to the comma "
                         "and the rest of the line passed over (write a decimal point)\n",
                         letter, number, lineNumber(in, pos)));
}

// After a data set: a real number where it reads a whole number ("F 33 10 2.5" runs 2 inner
// iterations) is read as before, with a hint.
void hintRealsReadAsWhole(Model& m, FormattedReader& in, char letter, int number, std::size_t pos) {
    for (const FormattedReader::RealReadAsWhole& r : in.takeRealsReadAsWhole())
        hint(m, format("Warning: %c %d: %s read as %ld, a whole number is expected (line %d of control)\n", letter,
                       number, r.text.c_str(), r.read, lineNumber(in, pos)));
}

bool atLineStart(const FormattedReader& in) {
    const std::size_t pos = in.position();
    return pos == 0 || in.text()[pos - 1] == '\n';
}

}  // namespace

void readDataSets(Model& m, FormattedReader& in) {
    const DataSetTable& table = dataSetTable();
    in.watchWholeNumbers(true);
    bool lineStart = true;  // no character but blanks yet on the current line
    for (;;) {
        lineStart = lineStart || atLineStart(in);
        const std::size_t pos = in.position();
        const int c = in.get();
        // The end of the file, or a byte of value 255, ends the pass; the byte with a warning, as
        // the data sets after it are not read.
        if (c == FormattedReader::kEof) break;
        if (c == 255) {
            warnEndOfFileByte(m, "control", in.text(), pos);
            break;
        }
        const bool first = lineStart && c != ' ' && c != '\t' && c != '\r' && c != '\n';
        if (c != ' ' && c != '\t' && c != '\r') lineStart = false;
        if (!table.isFirstPassLetter(static_cast<char>(c))) {  // passed over
            if (first) hintLineNotRead(m, table, in, pos, static_cast<char>(c));
            continue;
        }
        const char letter = static_cast<char>(c);

        if (!table.hasNumber(letter)) {
            if (DataSetHandler h = table.findWithoutNumber(letter)) {
                DataSetReader r(m, in, letter, 0);
                h(r);
            }
            in.takeRealsReadAsWhole();  // the title is text
            continue;
        }

        int number = 0;
        if (in.scan(" %d", &number) != 1) {
            // A data-set letter must be followed by its number; a capital letter of this kind in a
            // comment starts a data set too, so say so.
            failWith(m,
                     format("Input error in control: the data-set letter %c is not followed by a number\n"
                            "(a capital data-set letter in a comment starts a data set)\n",
                            letter),
                     1);
        }
        DataSetHandler h = table.find(letter, number);
        if (!h) {  // a number that the letter does not handle: its values are passed over
            in.takeRealsReadAsWhole();
            hint(m, format("Warning: %c %d in control (line %d) is no data set of this program; its values are "
                           "passed over\n",
                           letter, number, lineNumber(in, pos)));
            continue;
        }
        DataSetReader r(m, in, letter, number);
        h(r);
        const std::string problem = r.valueProblem();
        if (!problem.empty()) failWith(m, problem, 1);
        warnDecimalComma(m, in, letter, number);
        hintRealsReadAsWhole(m, in, letter, number, pos);
    }
}

void kread(Model& m) {
    // 1. A new run log.
    if (!m.run.log.create(m.run.file("boogie"))) {
        setStatus(m, "cannot open file 'boogie' ");
        endProcess(m, -3);
    }
    // 2. The control file.
    std::string unopened;
    auto control = openInputOrWhy(m, "control", unopened, kControlFileBytes);
    if (!control) {
        setStatus(m, "cannot open file 'control' ");
        logText(m, withReason("Error, cannot open file 'control'\n", unopened));
        endProcess(m, -4);
    }
    // 3. Status lines and the head of the log.
    setStatus(m, " Reading data file    ");
    m.run.RoutineText.set(" In kread         ");
    logText(m, "VEMTO 2 2016 output file.\n");
    logText(m, "In kread \n\n");
    if (!m.run.FolderLockWarning.empty()) logText(m, std::exchange(m.run.FolderLockWarning, std::string()));
    m.run.ResidualHeaderLogged = false;
    // 4. Every parameter to its default; the discharge groups to theirs, the block records cleared.
    m.par = Parameters{};
    m.out.ExportBedLayer = 1;
    m.out.ShieldsDisplayMode = 0;
    m.run.PauseFlag.store(0);  // F 156 gives its start value
    for (DischargeGroup& g : m.bc.DischargeGroups) g = DischargeGroup{};
    if (m.grid.Blocks.size() < static_cast<std::size_t>(kBlockRecords)) m.grid.Blocks.resize(kBlockRecords);
    std::fill(m.grid.Blocks.begin(), m.grid.Blocks.begin() + kBlockRecords, BlockRecord{});
    m.out.NoInterpolPoints = -1;  // the profile points are read again
    m.bed.VegDataRead = 0;        // and "vegdata"
    // 5. The data sets, in file order.
    readDataSets(m, *control);
    control.reset();
    // 6. Checks, structured arrays, B data sets and the default grid.
    completeAfterReading(m);
    // 7. The boundary-data files.
    readBoundaryFiles(m);
    // 8. Done.
    m.run.log.close();
    setStatus(m, " Have read data file    ");
}

}  // namespace vemto
