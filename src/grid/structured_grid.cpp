#include "grid/structured_grid.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>

#include "runcontrol/model.h"

namespace vemto {
namespace {

// Makes arrays one after the other while memory lasts, counting the bytes of every block made.
// An array that exists already is left as it is.
class ArrayMaker {
public:
    double bytes = 0.0;
    bool failed = false;

    template <class A, class... Range>
    void make(A& a, Range... range) {
        if (failed || a.allocated()) return;
        if (!a.allocate(static_cast<long>(range)...)) {
            failed = true;
            return;
        }
        bytes += static_cast<double>(a.bytes());
    }
};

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
    BoundaryState& bc = m.bc;

    if (!m.run.log.openAppend(m.run.file("boogie"))) {
        setStatus(m, "cannot open file 'boogie' ");
        endProcess(m, -3);
    }
    setStatus(m, "Initializing arrays");

    // The level table of the vertical distribution holds 997 levels; nothing is made beyond it.
    if (p.NoGridLinesK > ParamsG::kMaxZdistribLevels)
        failWith(m, format("Error - increase zdistrib array, nz = %d\n", p.NoGridLinesK + 2), -2);
    if (!gridFitsCounts(p))
        failWith(m,
                 format("Input error for G 1 in control: %d x %d grid lines with %d levels are more grid "
                        "points than a 32-bit count holds\n",
                        p.NoGridLinesI, p.NoGridLinesJ, p.NoGridLinesK),
                 1);

    const long ni = p.NoGridLinesI + 1L, nj = p.NoGridLinesJ + 1L, nk = p.NoGridLinesK + 1L;
    const long nr = std::max(p.NoGridLinesI, p.NoGridLinesJ) + 2L;
    const long nc = std::max(p.NoGridLinesJ, p.NoGridLinesK) + 2L;

    ArrayMaker a;
    a.make(g.GridX, 0, ni, 0, nj);
    a.make(g.GridY, 0, ni, 0, nj);
    a.make(g.GridZ, 0, ni, 0, nj, 0, nk);
    a.make(g.EllipticWork1, 0, ni, 0, nj);
    a.make(g.EllipticWork2, 0, ni, 0, nj);
    if (p.SlideSwitch == 0) a.make(g.GridPointFields, 0, 4, 0, ni, 0, nj);
    else if (p.SlideSwitch > 0) a.make(g.GridPointFields, 0, 6, 0, ni, 0, nj);
    a.make(g.GridCellArea, 0, ni, 0, nj);
    a.make(g.GridRoughness, 0, ni, 0, nj);
    a.make(g.ProfileWork1, 0, nr - 1, 0, nc - 1);
    a.make(g.ProfileWork2, 0, nr - 1, 0, nc - 1, 0, 2);
    a.make(g.pointbed, 0, ni, 0, nj);
    a.make(g.GridOutflag, 0, ni, 0, nj);
    a.make(g.GridBedCellOld, 0, ni, 0, nj);
    if (p.BlockCoupling > 0) a.make(g.GridParentIJ, 0, ni, 0, nj, 0, 1);
    if (p.WindowIFirst > 0) {
        // A window whose last J lies below the first line still gets its margin column.
        const long wi = p.WindowILast + 1L, wj = std::max(p.WindowJLast + 1L, 0L);
        for (Array2<double>* w : {&g.WindowSum1, &g.WindowSum2, &g.WindowSum3, &g.WindowSum4})
            a.make(*w, 0, wi, 0, wj);
    }
    if (p.SurfTrendOn > 0) {
        a.make(g.SurfTrendSumP, 0, ni, 0, nj);
        a.make(g.SurfTrendSumNP, 0, ni, 0, nj);
        a.make(g.SurfTrendSumN, 0, ni, 0, nj);
        a.make(g.SurfTrendSumN2, 0, ni, 0, nj);
        a.make(g.SurfTrendN, 0, ni, 0, nj);
    }
    if (a.failed) return outOfMemory(m, a.bytes);

    logf(m, "Have allocated %12.2lf Mbytes structured arrays\n", a.bytes * 1e-6);

    // The "inspace" time steps; every sediment size has its row of sources.
    if (p.OptionF294 > 0) {
        const long steps = p.OptionF294 + 1L;
        const long sizes = std::max(19, p.NoSizes);
        if (!bc.InspaceValues.allocated() && !bc.InspaceValues.allocate(0, steps, 0, sizes, 0, 19))
            return outOfMemory(m, a.bytes);
        if (!bc.InspaceTimes.allocated() && !bc.InspaceTimes.allocate(0, steps)) {
            m.run.log.close();
            return -1;
        }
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
    const int blocks = std::min<int>(g.NoBlocks, static_cast<int>(g.Blocks.size()) - 1);
    for (int b = 1; b <= blocks; ++b) {
        const BlockRecord& r = g.Blocks[static_cast<std::size_t>(b)];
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
