/*
 * Reads the three optional boundary-data files into the model's boundary state: a vertical profile
 * for a cyclic inflow, inflow values per boundary index and level, and sediment sources in space.
 * readBoundaryFiles calls the readers in a fixed order and empties the time-series output records
 * before the inspace file is read. Each reader opens its file under a FileAtWork bearing the
 * file's name. An absent file is logged or passed over, while bad data ends the run through
 * failWith with a message and a negative code. The inspace reader dispatches on single letters to
 * the B, T and C helpers, and C writes into the latest step that a T opened.
 */
#include "runcontrol/boundary_files.h"

#include <algorithm>

#include "runcontrol/formatted_reader.h"
#include "runcontrol/input_file.h"
#include "model/model.h"

namespace vemto {
namespace {

constexpr long kMaxInflowLines = 600000;
constexpr int kInspaceCharacters = 60000;
constexpr int kMaxInflowIndex = kInflowIndexes - 1;  // 499
// Levels above 49 are refused, although the tables hold levels 0..50.
constexpr int kMaxInflowLevel = 49;

// The "inspace" B data set: constant sources of one sediment size.
void readInspaceConstant(Model& m, FormattedReader& in) {
    BoundaryState& bc = m.bc;
    if (m.par.OptionF294 > 0)
        failWith(m,
                 "Error in inspace file or F 294 data set: The B data set in the inspace\n"
                 "file can not be used with the F 294 data set in the control file\n",
                 -12);
    int s = 0;
    // The size must lie in 1..NoSizes and below kInspaceSizes, so it indexes the 51-row table.
    // With NoSizes 8, a size of 9 fails with code -8.
    if (in.scan(" %d", &s) != 1 || s <= 0 || s > m.par.NoSizes || s >= kInspaceSizes)
        failWith(m, "Error in reading the inspace file, not correct first integer on the B data set\n", -8);
    auto& sources = bc.InspaceSources[static_cast<std::size_t>(s)];
    // Only entries 1..10 are filled; element 0 stays unused.
    for (std::size_t e = 1; e <= 10; ++e)
        if (in.scan(" %lf", &sources[e]) != 1)
            failWith(m, "Error in reading the inspace file, not enough data on the B data set\n", -8);
}

// The "inspace" T data set: the next time step.
void readInspaceTime(Model& m, FormattedReader& in) {
    BoundaryState& bc = m.bc;
    if (m.par.OptionF294 <= 0)
        failWith(m,
                 "Error in reading inspace file, the T data set has to be used together with the F 294 data set\n",
                 -9);
    double t = 0.0;
    if (in.scan(" %lf", &t) != 1)
        failWith(m, "Error in reading the inspace file, not enough data on the T data set\n", -8);
    const int n = bc.NoInspaceSteps;
    // Equal times pass; only a decrease fails.
    if (n > 0 && t < bc.InspaceTimes[n - 1])
        failWith(m, format("Error in reading inspace file, time steps has to increase for time step %d\n", n), -11);
    // One past the highest index of the times array, or 0 when it is not allocated.
    const long capacity = bc.InspaceTimes.allocated() ? bc.InspaceTimes.hi() + 1 : 0;
    // The step count is bounded by both F 294 + 2 and the array's room. For example, F 294 = 3
    // with room 0..4 accepts five T data sets, and a sixth fails with -10.
    if (n >= std::min(m.par.OptionF294 + 2L, capacity))
        failWith(m, "Error in reading inspace file, increase F 294 integer\n", -10);
    bc.InspaceTimes[n] = t;
    bc.NoInspaceSteps = n + 1;
}

// The "inspace" C data set: the sources of one sediment size at the latest time step.
void readInspaceStep(Model& m, FormattedReader& in) {
    BoundaryState& bc = m.bc;
    if (m.par.OptionF294 <= 0)
        failWith(m,
                 "Error in reading inspace file, the C data set has to be used together with the F 294 data set\n",
                 -9);
    // The sources belong to a time step: a T data set must come first.
    if (bc.NoInspaceSteps <= 0 || !bc.InspaceValues.allocated())
        failWith(m, "Error in reading inspace file, the C data set has to come after a T data set\n", -9);
    const int step = bc.NoInspaceSteps - 1;
    const double time = bc.InspaceTimes[step];
    int s = 0;
    // The size is also checked against the second dimension of InspaceValues, so the store below
    // stays in range.
    if (in.scan(" %d", &s) != 1 || s <= 0 || s > m.par.NoSizes || s > bc.InspaceValues.hi2())
        failWith(m,
                 "Error in reading the inspace file, not correct first integer on the C data set\n" +
                     format("for time step %lf\n\n", time),
                 -8);
    for (int e = 1; e <= 10; ++e)
        if (in.scan(" %lf", &bc.InspaceValues(step, s, e)) != 1)
            failWith(m,
                     "Error in reading the inspace file, not enough data on the C data set\n" +
                         format("for time step %lf, size no: %d, point no: %d\n\n", time, s, e),
                     -8);
}

}  // namespace

void readCyclicFile(Model& m) {
    BoundaryState& bc = m.bc;
    const int nk = m.par.NoGridLinesK;
    // The profile tables hold every level of the grid.
    const std::size_t levels = std::max<std::size_t>(kCyclicLevels, static_cast<std::size_t>(std::max(nk, 0)) + 2);
    for (std::vector<double>* t : {&bc.CyclicU, &bc.CyclicK, &bc.CyclicEps})
        if (t->size() < levels) t->resize(levels, 0.0);
    // The resize above happens even when the file is skipped: when a cyclic inflow is already set
    // or option 174 is not above 0.
    if (bc.CyclicInflow != 0 || m.par.MetricOption174 <= 0) return;

    const FileAtWork atWork(m, "cyclic");
    auto in = openInput(m, "cyclic");
    if (!in) {
        logText(m, "Have not used cyclic file\n");
        return;
    }
    // A line that breaks off or carries another point number than its level ends the profile
    // before its values are stored: the levels read are the ones from 1 up to the line before.
    int levelsRead = 0;
    for (int k = 1; k <= nk; ++k) {
        int point = 0;
        double u = 0.0, kinen = 0.0, eps = 0.0;
        // A level whose line breaks off or carries another point number stops the loop before its
        // values are stored.
        if (in->scan("%d %lf %lf %lf\n", &point, &u, &kinen, &eps) != 4 || point != k) break;
        const auto kk = static_cast<std::size_t>(k);
        bc.CyclicU[kk] = u;
        bc.CyclicK[kk] = kinen;
        bc.CyclicEps[kk] = eps;
        levelsRead = k;
    }
    logf(m, "Have read %d points from cyclic file\n", levelsRead);
    // A single level is logged but does not switch the cyclic inflow on.
    if (levelsRead > 1) bc.CyclicInflow = 1;
}

void readInflowFile(Model& m) {
    BoundaryState& bc = m.bc;
    const FileAtWork atWork(m, "inflow");
    auto in = openInput(m, "inflow");
    if (!in) {
        logText(m, "Have not used inflow file\n");
        return;
    }
    long lines = 0;
    // Reading stops after kMaxInflowLines lines, or at the first line whose letter and two indexes
    // do not scan.
    while (lines < kMaxInflowLines) {
        char letter = 0;
        int i = 0, k = 0;
        if (in->scan("%c %d %d", &letter, &i, &k) != 3) break;
        if (letter != 'D') failWith(m, "Error in reading inflow file, the D data set has to be used\n", -8);
        if (i > kMaxInflowIndex || k > kMaxInflowLevel)
            failWith(m, format("Error in reading inflow file, too large indexes in inflow file: %d %d\n", i, k), -2);
        if (i < 0 || k < 0)
            failWith(m, format("Error in reading inflow file, negative indexes in inflow file: %d %d\n", i, k), -2);
        double u = 0.0, v = 0.0, w = 0.0, kinen = 0.0, eps = 0.0;
        if (in->scan("%lf %lf %lf %lf %lf\n", &u, &v, &w, &kinen, &eps) != 5)
            failWith(m,
                     format("Error in reading inflow file for line: %d %d\n", i, k) +
                         "Note that five floating point numbers must be given\n",
                     -3);
        // The checks above keep i in 0..499 and k in 0..49, inside the tables.
        const auto ii = static_cast<std::size_t>(i), ik = static_cast<std::size_t>(k);
        bc.InflowU[ii][ik] = u;
        bc.InflowV[ii][ik] = v;
        bc.InflowW[ii][ik] = w;
        bc.InflowK[ii][ik] = kinen;
        bc.InflowEps[ii][ik] = eps;
        // The maxima only grow from their previous values; they are not reset here.
        bc.InflowMaxI = std::max(bc.InflowMaxI, i);
        bc.InflowMaxK = std::max(bc.InflowMaxK, k);
        ++lines;
    }
    logf(m, "Have read %ld points in a %d x %d array from inflow file\n", lines, bc.InflowMaxI, bc.InflowMaxK);
}

void resetTimeoRecords(Model& m) {
    BoundaryState& bc = m.bc;
    bc.NoTimeoRecords = 0;
    // Records 1..20 are reset; record 0 is left as it was.
    for (int r = 1; r <= kMaxTimeoRecords; ++r) {
        TimeoRecord& t = bc.TimeoRecords[static_cast<std::size_t>(r)];
        t = TimeoRecord{};
        // Letters of items 0..24 become blanks; the last three of the 28 letter slots stay '\0'
        // from the reset.
        std::fill(t.TimeoLetter.begin(), t.TimeoLetter.begin() + kMaxTimeoItems, ' ');
    }
}

void readInspaceFile(Model& m) {
    BoundaryState& bc = m.bc;
    const FileAtWork atWork(m, "inspace");
    auto in = openInput(m, "inspace");
    if (!in) return;
    // The A data set can only stand at the very start; any other first character is passed over.
    if (in->get() == 'A') {
        int option = 0;
        // The option must be a positive integer.
        if (in->scan("%d", &option) != 1 || option <= 0)
            failWith(m, "Error in reading the inspace file, the A data set has to be used with an integer\n", -8);
        bc.InspaceOption = option;
    }
    // The limit counts only the characters taken here (letters and separators), not the numbers
    // that the helpers read.
    for (int looked = 0; looked < kInspaceCharacters; ++looked) {
        const int c = in->get();
        if (c == FormattedReader::kEof) break;
        if (c == 'B') readInspaceConstant(m, *in);
        else if (c == 'T') readInspaceTime(m, *in);
        else if (c == 'C') readInspaceStep(m, *in);
    }
    logText(m, "Inspace file read: \n");
}

void readBoundaryFiles(Model& m) {
    // The cyclic reader runs first, so its tables are sized before any later step.
    readCyclicFile(m);
    readInflowFile(m);
    resetTimeoRecords(m);
    readInspaceFile(m);
}

}  // namespace vemto
