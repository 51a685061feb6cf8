// The sections that the grid files "unstruc" and "alldata" share: a checked reader of their
// values, and the points, cells, surfaces, blocks, connections, groups and nested-grid items.
#pragma once

#include <string>
#include <utility>

#include "grid/grid_model.h"
#include "runcontrol/formatted_reader.h"
#include "runcontrol/run_log.h"

namespace vemto {

struct Model;

// Every value of a grid file ("unstruc", "alldata") is checked as it is read: a file that ends
// early, a value that is not a number, a number outside its range or data beyond the last section
// ends the process with a message that names the value (exit code -1 unless the file's reader
// gives another), so that no computation starts on a partial grid.
class UnstrucReader {
public:
    UnstrucReader(Model& m, FormattedReader& r, std::string name, int failCode = -1)
        : m_(m), r_(r), name_(std::move(name)), failCode_(failCode) {}

    [[noreturn]] void fail(const std::string& what) {
        logf(m_, "Error reading the '%s' file: %s\n", name_.c_str(), what.c_str());
        endProcess(m_, failCode_);
    }

    // Why the last value could not be read, for the value described.
    std::string whyNot(const std::string& what) const {
        if (r_.lastStop() == FormattedReader::Stop::End) return "the file ends before " + what;
        return what + " is not a number";
    }

    // Reads an integer; the description is made only for the message.
    template <class Describe>
    int integer(Describe&& what) {
        int v = 0;
        if (r_.scan("%d", &v) != 1) fail(whyNot(what()));
        return v;
    }
    template <class Describe>
    int index(int lo, int hi, Describe&& what) {
        const int v = integer(what);
        if (v < lo || v > hi) fail(format("%s is %d, outside %d to %d", what().c_str(), v, lo, hi));
        return v;
    }
    template <class Describe>
    double real(Describe&& what) {
        double v = 0.0;
        if (r_.scan("%lf", &v) != 1) fail(whyNot(what()));
        return v;
    }
    // True when only white space is left.
    bool atEnd() {
        r_.skipWhite();
        return r_.atEnd();
    }

    FormattedReader& in() { return r_; }
    const std::string& name() const { return name_; }

private:
    Model& m_;
    FormattedReader& r_;
    std::string name_;
    int failCode_;
};

// A describer of a value for the messages: format(fmt, a, b) when it is needed.
inline auto described(const char* fmt, int a = 0, int b = 0) {
    return [=] { return format(fmt, a, b); };
}

// The block records that a grid file may fill: 1..99 of the table.
inline constexpr int kFileBlocks = kBlockRecords - 1;

// The counts of the header: none negative, the blocks within the table, and the lists within the
// F 65 capacities, each keeping its last element free as the grid builders do, so that a full file
// never writes past an array. A list beyond its capacity sets the status text, appends firstLine
// and the two lines that ask for larger F 65 values, and ends the process with exit code -5.
void checkHeaderCounts(UnstrucReader& u, Model& m, const char* status, const std::string& firstLine);

// Points 1..NoPoints: x, y and z.
void readPoints(UnstrucReader& u, Grid& g);
// The twenty integers of cell c: corner points 1-8, surfaces s, e, n, w, b, t, neighbours s, e,
// n, w, b, t, each checked against the counts of the file.
void readCellMaps(UnstrucReader& u, Grid& g, int c);
// Surfaces 1..NoSurfaces: corner points 2, 3, 4, 1, then the cells on the two sides.
void readSurfaces(UnstrucReader& u, Grid& g);
// Blocks 1..NoBlocks. Returns 0, or -54 / -55 for a block beyond the last j / i line of G 1; then
// the log names the lines the blocks reach, the G 1 values and the smallest that would fit.
int readBlocks(UnstrucReader& u, Model& m);
void readConnections(UnstrucReader& u, Grid& g);
// Discharge groups 1..9; the area points from version 1 on. With lastLevelCheck the highest level
// of a group is checked against the grid's levels (F 276).
void readDischargeGroups(UnstrucReader& u, Model& m, int version, bool lastLevelCheck);
void readSurfaceSources(UnstrucReader& u, Model& m);
void readNestItems(UnstrucReader& u, Model& m, int version);
// The discharges of F 237 (times 1000) and the boundary flags of F 263 replace those of the file;
// with inflowOverride also the inflow group of F 340.
void applyControlOverrides(Model& m, bool inflowOverride);

}  // namespace vemto
