#include "runcontrol/structured_arrays.h"

#include <algorithm>
#include <climits>
#include <initializer_list>

#include "model/model.h"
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

}  // namespace vemto
