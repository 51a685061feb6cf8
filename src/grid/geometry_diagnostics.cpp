/*
 * Writes two optional geometry diagnostics. BedLevelHistograms finds the vertical range of all
 * cells from their centres and half heights, splits it into 100 equal widths and counts the bed
 * level of each cell without a cell below into 101 bins, which it writes to "cellvol". When a
 * geodata input opens, it then appends a second histogram of the z values of the input's E records
 * over the same bins. LogVerticalCellSize logs the largest, smallest and mean of twice Cdzdk over
 * all cells.
 */
#include "runcontrol/text_file.h"
#include "grid/geometry_diagnostics.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "runcontrol/formatted_reader.h"
#include "runcontrol/geodata.h"
#include "runcontrol/input_file.h"
#include "model/model.h"

namespace vemto {

namespace {

constexpr int kBins = 101;
constexpr long kMaxGeodataPoints = 1000000000L;

using Bins = std::array<double, kBins>;

// Counts a level, given by its height above the bottom of the range, into its bin. A level outside
// the 101 bins (a measured point below the grid or above its highest bin, or a grid without
// vertical extent) is left out.
void count(Bins& bins, double height, double width) {
    // The 1e-6 lifts a level that rounding leaves a hair below a bin edge into that bin; e.g.
    // height 2.0 and width 0.5 give x = 4.000001, bin 4. A zero width gives infinity or NaN, which
    // fails one of the tests below.
    const double x = height / width + 1e-6;
    if (!(x >= 0.0) || !(x < static_cast<double>(kBins))) return;
    bins[static_cast<std::size_t>(x)] += 1.0;
}

void writeBins(TextFile& f, const Bins& bins, double bottom, double width) {
    for (int k = 0; k < kBins; ++k) f.printf("%lf %lf\n", bottom + k * width, bins[static_cast<std::size_t>(k)]);
}

}  // namespace

void BedLevelHistograms(Model& m) {
    const Grid& g = m.grid;
    double top = -100000.0, bottom = 10000.0;
    for (int c = 1; c <= g.NoCells; ++c) {
        top = std::max(top, g.Czcenter[c]);
        bottom = std::min(bottom, g.Czcenter[c] - g.Ckdist[c]);
    }
    // One hundred widths over the range give 101 bins starting at bottom, so a level equal to top
    // falls in bin 100.
    const double width = (top - bottom) / 100.0;

    Bins bins{};
    for (int c = 1; c <= g.NoCells; ++c)
        if (g.Ccellb[c] == 0) count(bins, g.Czcenter[c] - bottom - g.Ckdist[c], width);
    {
        TextFile f(m.run.file("cellvol"), "w");
        if (!f) endOnUnopenedFile(m, f, "cellvol", "cellvol", -3);
        writeBins(f, bins, bottom, width);
        closeOrEnd(m, f, "cellvol", -3);
    }

    auto geodata = openGeodataInput(m, "geodata");
    if (!geodata) return;
    bins.fill(0.0);
    long points = 0;
    double x = 0.0, y = 0.0, z = 0.0;
    while (points < kMaxGeodataPoints && geodata->scan("E %lf %lf %lf\n", &x, &y, &z) == 3) {
        ++points;
        count(bins, z - bottom, width);
    }
    TextFile f(m.run.file("cellvol"), "a");
    if (!f) endOnUnopenedFile(m, f, "cellvol", "cellvol", -3);
    f.printf("No. points used in geodata file: %ld\n", points);
    writeBins(f, bins, bottom, width);
    closeOrEnd(m, f, "cellvol", -3);
}

void LogVerticalCellSize(Model& m) {
    const Grid& g = m.grid;
    double largest = 0.0, smallest = 10000000.0, sum = 0.0;
    for (int c = 1; c <= g.NoCells; ++c) {
        const double v = 2.0 * g.Cdzdk[c];
        largest = std::max(largest, v);
        smallest = std::min(smallest, v);
        sum += v;
    }
    const double average = g.NoCells > 0 ? sum / g.NoCells : 0.0;
    logf(m, "Vertical cell size: Max: %lf, Min: %lf, Average: %lf m\n\n", largest, smallest, average);
}

}  // namespace vemto
