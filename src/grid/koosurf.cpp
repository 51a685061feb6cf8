#include "grid/koosurf.h"
#include "runcontrol/structured_arrays.h"

#include <algorithm>
#include <optional>
#include <string>

#include "runcontrol/formatted_reader.h"
#include "runcontrol/input_file.h"
#include "model/model.h"

namespace vemto {

namespace {

// At most this many lines are read from the file.
constexpr long kMaxLines = 10000000;

struct Line {
    int i = 0, j = 0;
    double x = 0, y = 0, bed = 0, water = 0;
};

// Calls f(line) for each line of six values, up to the first line that does not give six.
template <class F>
void forEachLine(FormattedReader& r, F&& f) {
    for (long n = 0; n < kMaxLines; ++n) {
        Line l;
        if (r.scan("%d %d %lf %lf %lf %lf\n", &l.i, &l.j, &l.x, &l.y, &l.bed, &l.water) != 6) return;
        f(l);
    }
}

}  // namespace

std::string koosurfGivesNoBlock(const std::string& name, long points, int maxI, int maxJ) {
    if (points == 0)
        return format("Error in the %s file: no grid point could be read (a line gives i, j, x, y, the bed level "
                      "and the top level)\n",
                      name.c_str());
    if (maxI < 2 || maxJ < 2)
        return format("Error in the %s file: its grid points give no column: the largest i is %d and the largest j "
                      "%d, and both must be 2 or more\n",
                      name.c_str(), maxI, maxJ);
    return {};
}

void ReadKoosurf(Model& m) {
    Grid& g = m.grid;
    const Parameters& p = m.par;

    const FileAtWork atWork(m, "koosurf");
    std::string unopened;
    std::optional<FormattedReader> file = openInputOrWhy(m, "koosurf", unopened);
    if (!file) failWith(m, withReason("Error, can not open koosurf file\n", unopened), -4);
    int maxI = 0, maxJ = 0;
    long points = 0;
    forEachLine(*file, [&](const Line& l) {
        maxI = std::max(maxI, l.i);
        maxJ = std::max(maxJ, l.j);
        ++points;
    });
    // A file that gives no block would leave a block without columns and a grid without cells.
    if (const std::string refusal = koosurfGivesNoBlock("koosurf", points, maxI, maxJ); !refusal.empty())
        failWith(m, refusal, -4);

    // In 64 bits: an index of the file may be the largest int.
    if (maxI > p.NoGridLinesI - 2L || maxJ > p.NoGridLinesJ - 2L) {
        logText(m, "Error, increase the G 1 values in control file and try again\n");
        logf(m, "The two first integers on G 1 data set should be at least %ld %ld\n", maxI + 2L, maxJ + 2L);
        endProcess(m, -4);
    }
    // The structured grid is made when the control file is read; a caller that reads the points
    // before that gets it made here.
    if (!g.GridX.allocated() && AllocateStructuredArrays(m) != 0)
        failWith(m, "Could not allocate enough memory", -3);

    // The new block; the table grows when it is full.
    const int b = g.NoBlocks + 1;
    if (b >= static_cast<int>(g.Blocks.size())) g.Blocks.resize(static_cast<std::size_t>(b) + 1);
    BlockRecord& r = g.Blocks[static_cast<std::size_t>(b)];
    r.BlockIFirst = 2;
    r.BlockILast = maxI;
    r.BlockJFirst = 2;
    r.BlockJLast = maxJ;
    r.BlockKFirst = 1;
    r.BlockKLast = p.NoGridLinesK;
    r.BlockNestLevel = 0;
    r.BlockAux1 = 1;
    r.BlockAux2 = 0;
    r.BlockAux3 = 1;
    r.BlockBoxDepth = 0.0;
    r.BlockBoxTop = 0.0;
    r.BlockShow = 1;
    g.NoBlocks = b;
    g.CurrentBlock = b;

    file = openInput(m, "koosurf");
    if (!file) return;
    const int nk = p.NoGridLinesK;
    forEachLine(*file, [&](const Line& l) {
        if (l.i < 0 || l.i > p.NoGridLinesI + 1L || l.j < 0 || l.j > p.NoGridLinesJ + 1L) return;
        if (l.i > g.GridX.hi1() || l.j > g.GridX.hi2() || l.i > g.GridZ.hi1() || l.j > g.GridZ.hi2() ||
            nk < 1 || nk > g.GridZ.hi3())
            return;
        g.GridX(l.i, l.j) = l.x;
        g.GridY(l.i, l.j) = l.y;
        g.GridZ(l.i, l.j, 1) = l.bed;
        g.GridZ(l.i, l.j, nk) = l.water;
    });
}

}  // namespace vemto
