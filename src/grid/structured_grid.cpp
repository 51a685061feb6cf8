#include "grid/blocks.h"
#include "grid/structured_grid.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>

#include "runcontrol/model.h"
#include "runcontrol/model_arrays.h"

namespace vemto {
namespace {

// True when the product of the factors (each 1 or more) stays within a 32-bit count.
bool fitsCount(std::initializer_list<long long> factors) {
    long long product = 1;
    for (long long f : factors) {
        if (f > INT_MAX / product) return false;
        product *= f;
    }
    return true;
}

// The element counts of the arrays over the grid points, the water columns and the profile views
// must fit the 32-bit counts and indexes that the grid code works with.
bool gridFitsCounts(const Parameters& p) {
    const long long ni = p.NoGridLinesI, nj = p.NoGridLinesJ, nk = p.NoGridLinesK;
    const long long nr = std::max(ni, nj) + 2, nc = std::max(nj, nk) + 2;
    return fitsCount({ni + 2, nj + 2, nk + 2}) && fitsCount({7, ni + 2, nj + 2}) &&
           fitsCount({ni + 3, nj + 3}) && fitsCount({nr, nc, 3});
}

int outOfMemory(Model& m, double bytes) {
    logf(m, "Allocated %lf Mbyte when out of memory\n", bytes * 1e-6);
    m.run.log.close();
    return -1;
}

}  // namespace

int AllocateStructuredArrays(Model& m) {
    const Parameters& p = m.par;
    Grid& g = m.grid;

    openLogOrEnd(m);
    setStatus(m, "Initializing arrays");

    // The level table of the vertical distribution holds 997 levels; nothing is made beyond it.
    if (p.NoGridLinesK > ParamsG::kMaxZdistribLevels)
        failWith(m, format("Error - increase zdistrib array, nz = %lld\n", p.NoGridLinesK + 2LL), -2);
    if (!gridFitsCounts(p))
        failWith(m,
                 format("Input error for G 1 in control: %d x %d grid lines with %d levels are more grid "
                        "points than a 32-bit count holds\n",
                        p.NoGridLinesI, p.NoGridLinesJ, p.NoGridLinesK),
                 1);

    // Arrays beyond the memory of the computer fail like an allocation that ran out of memory.
    const double memory = computerMemoryBytes();
    MadeArrays made;
    makeArrayGroups(m, ArrayGroup::StructuredGrid, ArrayGroup::StructuredGrid, made, memory);
    if (made.failed) return outOfMemory(m, made.bytes);

    logf(m, "Have allocated %12.2lf Mbytes structured arrays\n", made.bytes * 1e-6);

    // The "inspace" tables, not counted in the line above. When the table of sources fails, the
    // count reported is that of the structured arrays; when the times fail, nothing is reported.
    makeArrayGroups(m, ArrayGroup::Inspace, ArrayGroup::Inspace, made, memory);
    if (made.failed) {
        if (made.failedInTable) return outOfMemory(m, made.bytes);
        m.run.log.close();
        return -1;
    }

    for (long i = 0; i <= p.NoGridLinesI; ++i)
        for (long j = 0; j <= p.NoGridLinesJ; ++j) g.GridOutflag(i, j) = 0;

    setStatus(m, "Initiation of arrays o.k");
    m.run.log.close();
    return 0;
}

void ComputeGridCellAreas(Model& m) {
    Grid& g = m.grid;
    if (!g.GridCellArea.allocated() || !g.GridX.allocated() || !g.GridY.allocated()) return;
    const int blocks = lastBlock(g);
    for (int b = 1; b <= blocks; ++b) {
        const BlockRecord& r = block(g, b);
        if (r.BlockLevel != 0) continue;  // appended levels share the plan of the grid
        // A cell needs its four corners inside the grid-point arrays.
        const long iFirst = std::max<long>(r.BlockIFirst, g.GridX.lo1() + 1);
        const long iLast = std::min<long>(r.BlockILast, g.GridX.hi1());
        const long jFirst = std::max<long>(r.BlockJFirst, g.GridX.lo2() + 1);
        const long jLast = std::min<long>(r.BlockJLast, g.GridX.hi2());
        for (long i = iFirst; i <= iLast; ++i)
            for (long j = jFirst; j <= jLast; ++j) {
                const double d1x = g.GridX(i, j) - g.GridX(i - 1, j - 1);
                const double d1y = g.GridY(i, j) - g.GridY(i - 1, j - 1);
                const double d2x = g.GridX(i - 1, j) - g.GridX(i, j - 1);
                const double d2y = g.GridY(i - 1, j) - g.GridY(i, j - 1);
                const double area = 0.5 * std::fabs(d1x * d2y - d1y * d2x);
                g.GridCellArea(i, j) = area < 1e-20 ? 0.0 : area;
            }
    }
}

}  // namespace vemto
