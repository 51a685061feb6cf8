#include "runcontrol/timei.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "runcontrol/formatted_reader.h"
#include "runcontrol/input_file.h"
#include "model/model.h"
#include "runcontrol/run_kind.h"

namespace vemto {

namespace {

// Columns of the concentration table of a row (0..19).
constexpr int kConcColumns = 20;
// Time difference within which a D, Q or C data set belongs to a row.
constexpr double kSameTime = 1e-4;
// Code of a concentration block wider than the table.
constexpr int kBlockTooWide = 104;

// The message lines of an error code, after "Error in timei file: code %d\n".
std::string codeMessage(int code, int sizes, int groups) {
    switch (code) {
    case 8: return "Have not read five floats on the I data set, or the time is negative\n";
    case 9: return "The times on the data set are not in increasing order\n";
    case 10: return "Not read enough numbers on the data set\n";
    case 11:
        return "Too many time steps given in the timei file. Use F 81 in the control file or increase its existing "
               "value\n";
    case 12: return "Have not read three wind parameters on the I data set\n";
    case 13: return "Have not read irradiance parameter on the I data set\n";
    case 15: return "The times on the I/J and D data sets are not the same\n";
    case 20: return "Not read enough concentration numbers on the C data set\n";
    case 30: return "Not read enough discharge numbers on the Q data set\n";
    case 63: return "Have not read time step on the Q data set\n";
    case 64: return "Have not read time step on the C data set\n";
    case 65: return "Have not read three numbers on the H data set\n";
    case 101:
        return "Not read enough sediment concentrations on the I data set\n" +
               format("The number of floats should be %d * %d (sediment sizes * number of inflow groups)\n", sizes, groups);
    case 102: return "Have not read 9 discharges on the D data set\n";
    case 103:
        return "Not read enough sediment concentrations on the J data set\n" +
               format("The number of floats should be %d * %d (sediment sizes * number of inflow groups)\n", sizes, groups);
    case kBlockTooWide:
        return format("The sediment concentrations of %d sizes * %d inflow groups need %d columns; the time table "
                      "holds %d\n", sizes, groups, sizes * groups, kConcColumns - 1);
    default: return "";
    }
}

class TimeiReader {
public:
    TimeiReader(Model& m, FormattedReader& r) : bc_(m.bc), p_(m.par), r_(r) {
        transient_ = transientRun(p_);
        for (int g = 1; g <= 9; ++g) {
            const DischargeGroup& d = bc_.DischargeGroups[static_cast<std::size_t>(g)];
            if (d.DgInflow == 1 && d.DgNoFaces >= 1) ++inflowGroups_;
        }
        const int records = std::min<int>(p_.NoQRecords, static_cast<int>(p_.QRecords.size()));
        for (int k = 0; k < records; ++k) {
            const int c = p_.QRecords[static_cast<std::size_t>(k)].code;
            for (int w : {42, 51, 132, 151, 152, 161, 162, 272, 281, 282, 6100})
                if (c == w) wq_ = true;
            if (c == 1060) wq1_ = true;
        }
        rowLimit_ = p_.TimeiLength;
    }

    int inflowGroups() const { return inflowGroups_; }
    // Where a byte 0xFF ended the reading as the end of the file; npos when none did.
    std::size_t endByte() const { return endByte_; }

    // Reads the data sets until the end, the character limit or the first error; the code.
    int readAll() {
        const long limit = static_cast<long>(p_.TimeiLength) * 3000;
        for (long n = 0; n < limit; ++n) {
            const int ch = r_.get();
            if (ch == FormattedReader::kEof) break;
            if (ch == 0xFF) {
                endByte_ = r_.position() - 1;
                break;
            }
            int code = 0;
            switch (ch) {
            case 'H': code = lineH(); break;
            case 'I': code = lineIJ(false); break;
            case 'J': code = lineIJ(true); break;
            case 'M': code = lineMN(false); break;
            case 'N': code = lineMN(true); break;
            case 'D': code = lineD(); break;
            case 'Q': code = lineQ(); break;
            case 'C': code = lineC(); break;
            case 'O': code = lineO(); break;
            default: continue;
            }
            if (code != 0) return code;
        }
        return 0;
    }

private:
    bool real(double& v) { return r_.scan("%lf", &v) == 1; }
    bool reals(double* v, int n) {
        bool all = true;
        for (int k = 0; k < n; ++k) all = real(v[k]) && all;
        return all;
    }

    // The n leading values of a row line: failCode when they are not all read or the time is
    // negative; 9, which replaces it, when the time is below that of the row before.
    int leading(double* v, int n, int failCode) {
        int got = 0;
        for (; got < n && real(v[got]); ++got) {}
        int code = got < n || v[0] < 0.0 ? failCode : 0;
        if (got >= 1 && bc_.NoTimei > 0 && v[0] < bc_.TimeiTime[bc_.NoTimei - 1]) code = 9;
        return code;
    }

    // Appends the row being made; code 11 replaces the line's code when it is beyond F 81.
    int makeRow(int code) {
        ++bc_.NoTimei;
        return bc_.NoTimei > rowLimit_ ? 11 : code;
    }
    int row() const { return bc_.NoTimei; }

    // The concentration block of the inflow groups into row k: columns NoSizes * gi + s.
    bool concBlock(int k) {
        bool all = true;
        for (int gi = 0; gi < inflowGroups_; ++gi)
            for (int s = 1; s <= p_.NoSizes; ++s) {
                double v = 0.0;
                if (!real(v)) all = false;
                bc_.TimeiConc(k, p_.NoSizes * gi + s) = v;
            }
        return all;
    }
    bool blockFits() const { return static_cast<long>(p_.NoSizes) * inflowGroups_ <= kConcColumns - 1; }

    bool windWanted() const { return transient_ && p_.WindSpeed > 1e-10; }
    bool wind(int k) {
        double w[3] = {0.0, 0.0, 0.0};
        if (!reals(w, 3)) return false;
        for (int c = 0; c < 3; ++c) bc_.TimeiWind(k, c) = w[c];
        return true;
    }
    // The water-quality values: 13 or 14 when one is wanted and not read.
    int wqValues(int k, bool second) {
        double v = 0.0;
        if (wq_) {
            if (!real(v)) return 13;
            bc_.TimeiWqValue2[k] = v;
        }
        if (second && wq1_) {
            if (!real(v)) return 14;
            bc_.TimeiWqValue1[k] = v;
        }
        return 0;
    }
    // The concentrations of the M data sets of "control".
    bool mConcentrations(int k) {
        bool all = true;
        for (int c = 0; c < std::min(p_.NoMDataSets, kConcColumns); ++c) {
            double v = 0.0;
            if (!real(v)) all = false;
            bc_.TimeiConc(k, c) = v;
        }
        return all;
    }

    int lineH() {
        double v[3] = {0.0, 0.0, 0.0};
        if (const int code = leading(v, 3, 65)) return code;
        const int k = row();
        bc_.TimeiTime[k] = v[0];
        bc_.TimeiLevel2[k] = v[1];
        bc_.TimeiLevel[k] = v[2];
        bc_.TimeiStepFlag = 0;
        return makeRow(0);
    }

    // I (five leading values) and J (six, the last the time step).
    int lineIJ(bool j) {
        const int n = j ? 6 : 5;
        double v[6] = {};
        int code = leading(v, n, 8);
        if (code) return code;
        const bool block = p_.TransientSediment > 0;
        if (block && !blockFits()) return kBlockTooWide;
        const int k = row();
        bc_.TimeiTime[k] = v[0];
        bc_.TimeiFlow(k, 0) = v[1];
        bc_.TimeiFlow(k, 1) = v[2];
        bc_.TimeiLevel2[k] = v[3];
        bc_.TimeiLevel[k] = v[4];
        if (j) bc_.TimeiStepLength[k] = v[5];
        if (block && !concBlock(k)) code = j ? 103 : 101;
        if (!j && windWanted() && !wind(k)) return 12;
        if (j && v[5] < 0.0) code = 12;
        if (const int wq = wqValues(k, false)) return wq;
        bc_.TimeiStepFlag = j ? 1 : 0;
        return makeRow(code);
    }

    // M (time and time step) and N (also the nine group discharges and the reference level).
    int lineMN(bool nLine) {
        double v[2] = {0.0, 0.0};
        int code = leading(v, 2, 8);
        if (code) return code;
        const int k = row();
        bc_.TimeiTime[k] = v[0];
        bc_.TimeiStepLength[k] = v[1];
        if (nLine) {
            for (int g = 1; g <= 9; ++g) {
                double q = 0.0;
                if (!real(q)) code = 10;
                bc_.TimeiFlow(k, g) = q;
            }
            if (p_.SurfUpdateSwitch >= 1 || p_.RefGroup >= 1) {
                double level = 0.0;
                if (!real(level)) return 14;
                bc_.TimeiLevel[k] = level;
            }
            if (transient_) bc_.TimeiActive = 1;
        }
        if (windWanted() && !wind(k)) return 12;
        if (!mConcentrations(k)) code = 10;
        if (v[1] < 0.0) code = 12;
        if (const int wq = wqValues(k, true)) return wq;
        bc_.TimeiStepFlag = 1;
        return makeRow(code);
    }

    // The row a D or Q line fills: 11 beyond F 81, 15 when there is no such row or its time differs.
    int fillRow(int k, double t) const {
        if (k >= rowLimit_) return 11;
        if (k >= bc_.NoTimei || std::fabs(t - bc_.TimeiTime[k]) > kSameTime) return 15;
        return 0;
    }

    int lineD() {
        double t = 0.0;
        if (!real(t)) return 8;
        if (transient_) bc_.TimeiActive = 1;
        if (!dMakesRows_ && !dSeen_ && bc_.NoTimei == 0) dMakesRows_ = true;
        dSeen_ = true;
        int k = 0;
        if (dMakesRows_) {
            // Rows made by D lines keep their times in increasing order, as those of the other lines.
            if (bc_.NoTimei > 0 && t < bc_.TimeiTime[bc_.NoTimei - 1]) return 9;
            k = row();
        } else {
            if (const int c = fillRow(dqRow_, t)) return c;
            k = dqRow_;
        }
        double q[9] = {};
        int code = reals(q, 9) ? 0 : 102;
        const bool levelWanted = p_.SurfUpdateSwitch > 0 || p_.RefGroup > 0;
        double level = 0.0;
        if (levelWanted) {
            if (!real(level)) return 14;
        } else if (code == 102) {
            return 14;
        }
        if (dMakesRows_) bc_.TimeiTime[k] = t;
        for (int g = 1; g <= 9; ++g) bc_.TimeiFlow(k, g) = q[g - 1];
        if (levelWanted) bc_.TimeiLevel[k] = level;
        if (dMakesRows_) return makeRow(code);
        ++dqRow_;
        return code;
    }

    int lineQ() {
        double t = 0.0;
        if (!real(t)) return 63;
        if (transient_) bc_.TimeiActive = 1;
        if (const int c = fillRow(dqRow_, t)) return c;
        double q[9] = {};
        const int code = reals(q, 9) ? 0 : 30;
        for (int g = 1; g <= 9; ++g) bc_.TimeiFlow(dqRow_, g) = q[g - 1];
        ++dqRow_;
        return code;
    }

    int lineC() {
        double t = 0.0;
        if (!real(t) || t < 0.0) return 64;
        if (const int c = fillRow(cRow_, t)) return c;
        if (!blockFits()) return kBlockTooWide;
        const int code = concBlock(cRow_) ? 0 : 20;
        ++cRow_;
        return code;
    }

    int lineO() {
        if (bc_.NoTimeoRecords >= kMaxTimeoRecords) return 7;
        TimeoRecord& rec = bc_.TimeoRecords[static_cast<std::size_t>(bc_.NoTimeoRecords + 1)];
        rec = TimeoRecord{};
        ++bc_.NoTimeoRecords;
        double start = 0.0;
        int items = 0;
        if (r_.scan("%lf %d", &start, &items) != 2 || items > kMaxTimeoItems || items < 0) return 1;
        rec.TimeoStart = start;
        if (start < 0.0) return 2;
        int code = 0;
        if (bc_.NoTimeoRecords > 1 && start < bc_.TimeoRecords[static_cast<std::size_t>(bc_.NoTimeoRecords - 1)].TimeoStart)
            code = 3;
        for (int n = 0; n < items; ++n) {
            if (const int c = item(rec, n)) return c;
            rec.TimeoNoItems = n + 1;
        }
        return code;
    }

    // One item of an output record: its letter, number and the integers the letter takes.
    int item(TimeoRecord& rec, int n) {
        char letter = 0;
        int number = 0;
        if (r_.scan(" %c %d", &letter, &number) != 2 || number < 0) return 4;
        const auto s = static_cast<std::size_t>(n);
        int extra = 0;
        switch (letter) {
        case 'p': case 'v': case 'u': case 'w': case 'f': case 'a': case 'k': case 'e': case 'd': case 't':
        case 'm': case 'Q':
            break;
        case 'c':
            if (r_.scan("%d", &extra) != 1 || extra < 0 || extra > p_.NoSizes) return 6;
            rec.TimeoSize[s] = extra;
            break;
        case 'q':
            if (r_.scan("%d", &extra) != 1 || extra < 0 || extra > p_.NoComponents - 1) return 17;
            rec.TimeoSize[s] = extra;
            break;
        case 'h': case 'z':
            if (r_.scan("%d", &extra) != 1) return 4;
            rec.TimeoI[s] = number;
            rec.TimeoJ[s] = extra;
            break;
        default: return 5;
        }
        rec.TimeoLetter[s] = letter;
        rec.TimeoNumber[s] = number;
        // The rest of the line.
        for (int ch = r_.get(); ch != FormattedReader::kEof && ch != '\n'; ch = r_.get()) {}
        return 0;
    }

    BoundaryState& bc_;
    const Parameters& p_;
    FormattedReader& r_;
    bool transient_ = false;
    bool wq_ = false, wq1_ = false;
    int inflowGroups_ = 0;
    int rowLimit_ = 0;
    std::size_t endByte_ = std::string_view::npos;
    bool dSeen_ = false, dMakesRows_ = false;
    int dqRow_ = 0;  // the next row of the D and Q data sets that fill rows
    int cRow_ = 0;   // the next row of the C data sets
};

// The table's arrays, rows 0 .. F 81, when the run did not make them (a run that is not transient)
// or made them too small. False when they are newly allocated (and so all zero), true when the
// arrays of an earlier allocation are kept.
bool ensureTable(Model& m) {
    BoundaryState& bc = m.bc;
    const long rows = m.par.TimeiLength;
    if (!bc.TimeiTime.allocated() || bc.TimeiTime.hi() < rows) {
        for (Array1<double>* a : {&bc.TimeiTime, &bc.TimeiStepLength, &bc.TimeiLevel2, &bc.TimeiLevel, &bc.TimeiWqValue2,
                                  &bc.TimeiWqValue1})
            a->allocate(0, rows);
        bc.TimeiConc.allocate(0, rows, 0, kConcColumns - 1);
        bc.TimeiWind.allocate(0, rows, 0, 2);
        bc.TimeiFlow.allocate(0, rows, 0, 9);
        return false;
    }
    return true;
}

// Empties the rows an earlier reading can have filled (0 .. its row count, within the table), so
// that none of its rows remains. Rows never filled are still zero as allocated: a large F 81
// capacity costs neither time nor memory until rows are read into it.
void clearTable(BoundaryState& bc, long filledRows, long capacity) {
    const long last = std::min(filledRows, capacity);
    for (long k = 0; k <= last; ++k) {
        bc.TimeiTime[k] = bc.TimeiStepLength[k] = bc.TimeiLevel2[k] = bc.TimeiLevel[k] = 0.0;
        bc.TimeiWqValue2[k] = bc.TimeiWqValue1[k] = 0.0;
        for (int c = 0; c < kConcColumns; ++c) bc.TimeiConc(k, c) = 0.0;
        for (int c = 0; c < 3; ++c) bc.TimeiWind(k, c) = 0.0;
        for (int c = 0; c < 10; ++c) bc.TimeiFlow(k, c) = 0.0;
    }
}

}  // namespace

int ReadTimei(Model& m) {
    BoundaryState& bc = m.bc;
    const long filledBefore = bc.NoTimei;
    bc.NoTimei = 0;
    bc.NoTimeoRecords = 0;

    // The reader looks at no more than 3000 characters per row of F 81.
    const std::uint64_t useful = static_cast<std::uint64_t>(std::max(m.par.TimeiLength, 0)) * 3000 + (1 << 20);
    std::optional<FormattedReader> file = openInput(m, "timei", std::max(useful, inputByteLimit(m)));
    if (!file) {
        setStatus(m, "have not used 'timei' file ");
        return 0;
    }
    if (ensureTable(m)) clearTable(bc, filledBefore, m.par.TimeiLength);

    TimeiReader reader(m, *file);
    const int code = reader.readAll();
    if (reader.endByte() != std::string_view::npos) warnEndOfFileByte(m, "timei", file->text(), reader.endByte());
    file.reset();
    if (code == 0) return 0;

    std::string text = format("Error in timei file: code %d\n", code);
    text += codeMessage(code, m.par.NoSizes, reader.inflowGroups());
    logText(m, text);
    if (code == 11) setStatus(m, "Error in 'timei': use F 81 or increase its value");
    else setStatus(m, format("Error in 'timei' file: code %d ", code));
    text = format("Have read %d data sets from timei file: \n", bc.NoTimei);
    for (int k = 0; k < std::min(bc.NoTimei, m.par.TimeiLength + 1); ++k) {
        text += format("%lf ", bc.TimeiTime[k]);
        for (int g = 1; g <= 9; ++g) text += format(" %lf", bc.TimeiFlow(k, g));
        text += "\n";
    }
    logText(m, text);
    return code;
}

TimeiWeight timeiWeight(const BoundaryState& bc, double t) {
    return tableWeight([&bc](int r) { return bc.TimeiTime[r]; }, bc.NoTimei, t);
}

}  // namespace vemto
