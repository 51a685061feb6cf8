/*
 * Reads the plan of "bagger" while DredgeLast is -1 (no data set read yet) and starts "bag_res"
 * with a header line. A T record opens a data set with its time window, level and first area; L
 * sets a new level and adds an area to the latest set; N adds an area. On each call, every set
 * whose window strictly holds SimTime moves the columns of its areas a share of the way toward its
 * level through Bmove, and one line of time and summed change is appended to "bag_res".
 */
#include "sediment/dredging.h"

#include <algorithm>
#include <optional>

#include "model/model.h"
#include "runcontrol/formatted_reader.h"
#include "runcontrol/input_file.h"
#include "runcontrol/run_log.h"
#include "runcontrol/text_file.h"

namespace vemto {

namespace {

// Reads the data sets of "bagger" into the plan; L or N before the first T is refused like a
// level or an area that cannot be read, with data set number 0.
void readPlan(Model& m, FormattedReader& in) {
    MorphologyExtrasState& x = m.morph;
    x.DredgeSets.clear();
    x.DredgeLast = -1;
    // The 1-based number of the latest set; 0 before any T.
    const auto number = [&] { return x.DredgeLast + 1; };
    const auto readLevel = [&] {
        double level = 0.0;
        // An L before any T fails with -4, just as an unreadable level does.
        if (x.DredgeLast < 0 || in.scan("%lf", &level) != 1)
            failWith(m, format("Error for L data set no. %d in bagger file\n", number()), -4);
        x.DredgeSets.back().level = level;
    };
    const auto readArea = [&] {
        std::array<int, 4> a{};
        const int stored = x.DredgeLast < 0 ? 0 : static_cast<int>(x.DredgeSets.back().areas.size());
        const bool read = x.DredgeLast >= 0 && in.scan("%d %d %d %d", &a[0], &a[1], &a[2], &a[3]) == 4;
        // An area is first i, last i, first j, last j. The first lines must be at least 2 because
        // the column mean reads lines i-1 and j-1, and the last lines may not pass NoGridLinesI or
        // NoGridLinesJ.
        if (!read || a[0] < 2 || a[2] < 2 || a[1] < a[0] || a[3] < a[2] || a[1] > m.par.NoGridLinesI ||
            a[3] > m.par.NoGridLinesJ)
            failWith(m, format("Error for N data set no. %d, %d in bagger file\n", number(), stored), -5);
        x.DredgeSets.back().areas.push_back(a);
    };
    constexpr std::size_t kMaxCharacters = 10000000;
    // Characters other than T, L and N are skipped; reading stops after 10 million characters even
    // if the file goes on.
    while (!in.atEnd() && in.position() < kMaxCharacters) {
        const int c = in.get();
        if (c == 'T') {
            x.DredgeSets.emplace_back();
            ++x.DredgeLast;
            DredgeSet& d = x.DredgeSets.back();
            if (in.scan("%lf %lf", &d.start, &d.end) != 2 || d.start > d.end)
                failWith(m, format("Error for T data set no. %d in bagger file\n", number()), -5);
            readLevel();
            readArea();
        } else if (c == 'L') {
            readLevel();
            readArea();
        } else if (c == 'N') {
            readArea();
        }
    }
}

}  // namespace

void Dredging(Model& m) {
    MorphologyExtrasState& x = m.morph;
    if (x.DredgeLast == -1) {
        const FileAtWork atWork(m, "bagger");
        std::string unopened;
        std::optional<FormattedReader> in = openInputOrWhy(m, "bagger", unopened);
        if (!in) failWith(m, withReason("Could not open 'baggger' file\n", unopened), -8);
        {
            const FileAtWork results(m, "bag_res");
            TextFile res(m.run.file("bag_res"));
            if (!res) failWith(m, withReason("Could not open 'bag_res' file\n", res.reason()), -9);
            res.printf("Time [sec], Volume [m3]\n\n");
            closeOrEnd(m, res, "bag_res", -3);
        }
        readPlan(m, *in);
    }
    const Grid& g = m.grid;
    const double now = m.run.SimTime;
    for (const DredgeSet& d : x.DredgeSets) {
        // Strict bounds: nothing moves at exactly the start or end time.
        if (!(d.start < now && now < d.end)) continue;
        // f is the share of the remaining gap closed per step, capped at 1; e.g. TimeStep 10 and
        // window 100 to 600 give f = 0.02, so a column 1 m above the level moves -0.02, then 2% of
        // the smaller remaining gap next step.
        const double f = std::min(m.par.TimeStep / (d.end + 1e-20 - d.start), 1.0);
        double V = 0.0;
        for (const std::array<int, 4>& a : d.areas)
            for (long i = a[0]; i <= a[1]; ++i)
                for (long j = a[2]; j <= a[3]; ++j) {
                    // The column's bed as the mean of its four corner points.
                    const double z = 0.25 * (g.GridZ(i, j, 1) + g.GridZ(i - 1, j, 1) + g.GridZ(i, j - 1, 1) +
                                             g.GridZ(i - 1, j - 1, 1));
                    const double dz = (d.level - z) * f;
                    m.bed.Bmove[g.pointbed(i, j)] += dz;
                    // V sums the level changes of all the set's columns.
                    V += dz;
                }
        // Each active set reopens "bag_res" in append mode and adds its own line.
        const FileAtWork results(m, "bag_res");
        TextFile res(m.run.file("bag_res"), "a");
        if (!res) failWith(m, withReason("Could not open 'bag_res' file\n", res.reason()), -10);
        res.printf("%lf %lf\n", now, V);
        closeOrEnd(m, res, "bag_res", -3);
    }
}

}  // namespace vemto
