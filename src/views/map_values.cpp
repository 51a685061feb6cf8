/*
 * Computes the value the map shows for each PlotVariable letter, either for a water column reached
 * from its shown cell or for a structured grid point. Every read goes through the local get
 * overloads, so an unallocated array or an out-of-range index gives 0 (T{}) instead of a fault.
 * Column helpers walk the vertical links Ccellt (up) and Ccellb (down), each walk capped at a step
 * count. MapCellValue dispatches on the letter. mapLetterArraysPresent tells the map whether to
 * stop early. mapBlockRange and the two shown-cell functions pick the columns and the cell of each
 * column that the drawing paths read.
 */
#include "views/map_values.h"

#include <algorithm>
#include <cmath>

#include "grid/blocks.h"
#include "grid/cell_index.h"
#include "model/model.h"
#include "views/view_state.h"

namespace vemto {

namespace {

template <class T>
T get(const Array1<T>& a, long i) {
    // The value-initialised T{} is 0 for int, so a missing Ccellt/Ccellb entry reads as "no next
    // cell" in step.
    return (a.allocated() && i >= a.lo() && i <= a.hi()) ? a[i] : T{};
}
double get(const Array2<double>& a, long i, long j) { return a.contains(i, j) ? a(i, j) : 0.0; }
double get(const Array3<double>& a, long i, long j, long k) { return a.contains(i, j, k) ? a(i, j, k) : 0.0; }

// The next cell through `next` (Ccellt or Ccellb); 0 when there is none.
int step(const Model& m, const Array1<int>& next, int c) {
    const int k = get(next, c);
    return cellOrZero(m.grid, k);
}

// The last cell of at most `steps` steps from c through `next`.
int walk(const Model& m, const Array1<int>& next, int c, long steps) {
    for (long n = 0; n < steps; ++n) {
        const int k = step(m, next, c);
        // Stopping at 0 keeps c on the last real cell, so walk returns c itself when there is no
        // neighbour or steps is 0 or negative. For example, 3 steps up from a cell with one cell
        // above returns that cell.
        if (k == 0) break;
        c = k;
    }
    return c;
}

// The cap of NoCells steps reaches the end of any chain of distinct cells, and it ends the loop in
// any case.
int bottomOf(const Model& m, int c) { return walk(m, m.grid.Ccellb, c, m.grid.NoCells); }
int topOf(const Model& m, int c) { return walk(m, m.grid.Ccellt, c, m.grid.NoCells); }

// For example, u = 3 and v = 4 give 5.
double speed(const Model& m, int c) {
    const double u = get(m.flow.Cu, c), v = get(m.flow.Cv, c);
    return std::sqrt(u * u + v * v);
}

// Calls f(cell) for c and every cell above it (at most NoCells cells).
template <class F>
void upwards(const Model& m, int c, F&& f) {
    // f is called for c first. With c == 0 it is never called. Otherwise it runs until a link
    // gives 0 or NoCells calls have been made.
    for (int n = 0; c != 0 && n < m.grid.NoCells; ++n, c = step(m, m.grid.Ccellt, c)) f(c);
}

// Number of cells, height and sum of speeds of c's whole column.
struct ColumnSums {
    // Beyond the three named sums, h is twice the Ckdist sum, spKdist sums speed × Ckdist, and
    // kdist sums Ckdist, which together give the Ckdist-weighted mean speed.
    double n = 0, h = 0, s = 0, spKdist = 0, kdist = 0;
};
ColumnSums columnSums(const Model& m, int c) {
    ColumnSums t;
    // Starting from the bottom cell makes the sums cover the whole column whichever cell of it c
    // is.
    upwards(m, bottomOf(m, c), [&](int k) {
        const double kd = get(m.grid.Ckdist, k), sp = speed(m, k);
        t.n += 1;
        t.h += 2 * kd;
        t.s += sp;
        t.spKdist += sp * kd;
        t.kdist += kd;
    });
    return t;
}

// The grain size of the bed for the sieve fraction of the display, in bed layer `layer`.
double sieveGrainSize(const Model& m, const DisplayState& d, long layer, long b) {
    const int n = m.par.NoSizes;
    const auto& dia = m.par.SedDiameter;
    // Sizes are used 1-based here: D(s) reads SedDiameter[s], and any s outside the vector gives
    // 0.
    const auto D = [&](int s) { return (s >= 0 && s < static_cast<int>(dia.size())) ? dia[static_cast<std::size_t>(s)] : 0.0; };
    const auto F = [&](int s) { return get(m.bed.BSedDistrib, layer, s, b); };
    const double p = d.PlotSieveFraction;
    double sum = 0.0;
    int s = n;
    // Walks the size classes from the largest (s = n) downward. The cumulative fraction is checked
    // at each class's midpoint (half of F(s) added), and the loop stops once it passes p or s
    // reaches 1.
    for (int k = 0; k < n; ++k) {
        sum += F(s) / 2;
        if (sum > p || s == 1) break;
        sum += F(s) / 2;
        --s;
    }
    // The first midpoint already above p, or a single size, gives the largest diameter. A sum that
    // never reached p gives the smallest.
    if (n == 1 || s == n) return D(n);
    if (p > sum) return D(1);
    // Interpolates between the midpoints of s+1 and s, which are (F(s)+F(s+1))/2 apart. For
    // example, with n 3, F(3) 0.2, F(2) 0.5, F(1) 0.3 and p 0.5, the loop stops at s 1 with sum
    // 0.85, and t = 0.7/0.8 = 0.875, giving 0.875·D(2) + 0.125·D(1).
    const double t = std::clamp(2 * (sum - p) / (F(s) + F(s + 1) + 1e-20), 0.0, 1.0);
    return t * D(s + 1) + (1 - t) * D(s);
}

// Collects up to eight cells from the top of c's column downward and weights component 0 of each
// with fixed factors. The factors exist only for NoGridLinesK 12 or 20; any other value gives 0.
double componentContrast(const Model& m, int c) {
    const auto& c0 = m.wq.Ccomponent;
    int cells[8];
    cells[0] = topOf(m, c);
    // Past the bottom cell the walk stays on cell 0, whose slot holds no model value.
    for (int k = 1; k < 8; ++k) cells[k] = cells[k - 1] == 0 ? 0 : step(m, m.grid.Ccellb, cells[k - 1]);
    const auto C = [&](int k) { return get(c0, 0, cells[k]); };
    if (m.par.NoGridLinesK == 12) return -0.222 * C(0) - 0.639 * C(1) + 0.444 * C(2) + 0.417 * C(3);
    if (m.par.NoGridLinesK == 20)
        return -0.1667 * C(1) - 0.5 * C(2) - 0.3333 * C(3) + 0.4167 * C(4) + 0.0833 * C(5) + 0.4167 * C(6) + 0.0833 * C(7);
    return 0.0;
}

}  // namespace

double MapCellValue(const Model& m, const DisplayState& d, char letter, int c) {
    const Grid& g = m.grid;
    const FlowState& f = m.flow;
    const BedState& bed = m.bed;
    // Every bed-array read below uses c's Cbedcell entry as its index.
    const long b = get(g.Cbedcell, c);
    const long layer = d.PlotBedLayer;
    // A negative NoSizes is treated as 0, so size then stays 0.
    const long size = std::clamp(d.PlotSize, 0, std::max(0, m.par.NoSizes));
    switch (letter) {
    case 'A': {
        const ColumnSums t = columnSums(m, c);
        // Column height times mean speed times 1e6. For example, 2 cells, h 4 and speed sum 3 give
        // 4 × 1.5e6 = 6e6. A column with no cells gives 0.
        return t.h * (t.s * 1e6 / (t.n + 1e-20));
    }
    // The bed slope is the angle whose cosine is FdistZ of the bottom cell's Csurfb face. FdistZ 1
    // gives 0 degrees.
    case 'B': return std::acos(get(g.FdistZ, get(g.Csurfb, bottomOf(m, c)))) * kMapDegrees;
    case 'C': {
        const int lo = bottomOf(m, c), hi = topOf(m, c);
        const double ub = get(f.Cu, lo), vb = get(f.Cv, lo), ut = get(f.Cu, hi), vt = get(f.Cv, hi);
        // The signed angle from the bottom velocity to the top velocity is asin of their cross
        // product over the product of their lengths, in −90..90. Bottom (1, 0) and top (0, 1) give
        // about +90.
        return std::asin((ub * vt - vb * ut) / std::sqrt((ub * ub + vb * vb) * (ut * ut + vt * vt) + 1e-20)) * kMapDegrees;
    }
    case 'D': {
        const ColumnSums t = columnSums(m, c);
        return t.spKdist / (t.kdist + 1e-20);
    }
    case 'E': return get(f.Cepsilon_res, c);
    case 'F': {
        const ColumnSums t = columnSums(m, c);
        // Mean column speed over sqrt(9.81·h). For example, 2 cells, speed sum 2 and h 0.4 give 1
        // / 1.981 ≈ 0.505.
        return t.s / (t.n * std::sqrt(9.81 * t.h) + 1e-20);
    }
    case 'G': return get(bed.Bgroundwater, b);
    case 'H': return std::sqrt(get(f.Cu_res, c) * get(f.Cu_res, c) + get(f.Cv_res, c) * get(f.Cv_res, c));
    case 'I': return get(f.CvertGamma, c);
    case 'J': {
        double k = 0.0;
        // Takes the largest Ckinen from c upward, starting from 0, so all-negative values give 0.
        upwards(m, c, [&](int cell) { k = std::max(k, get(f.Ckinen, cell)); });
        return k;
    }
    case 'K': return get(f.Ckinen_res, c);
    case 'L': return get(bed.BSedDistrib, layer, 0, b);
    case 'N': return get(bed.BsolidFraction, layer, b);
    case 'O': return get(m.sed.BpotentialConc, size, b);
    case 'P': return get(f.Cporosity, c);
    case 'Q': return get(bed.BchangeDefect, b);
    case 'R': return get(f.Cpres_res, c);
    case 'S':
        // Only ShieldsDisplayMode 1 to 4 read bed arrays; any other mode shows 0.
        switch (m.out.ShieldsDisplayMode) {
        case 1: return std::atan(1 / get(bed.BshieldsUp, b)) * kMapDegrees;
        case 2: return std::atan(1 / get(bed.BshieldsDown, b)) * kMapDegrees;
        case 3: return get(bed.BslopeLimiter, b);
        case 4: return std::atan(get(bed.BsandslideSlope, b)) * kMapDegrees;
        default: return 0.0;
        }
    // PlotStressComponent is not clamped; a component outside Cstress reads as 0 through get.
    case 'T': return get(f.Cstress, m.out.PlotStressComponent, c);
    case 'W': return get(f.Cw_res, c);
    case 'a': return sieveGrainSize(m, d, layer, b);
    case 'b': return get(bed.BbedFormHeight, b);
    case 'c': return get(m.sed.Cconc, size, c);
    case 'd': return get(f.Cgamma, c);
    case 'e': return get(f.Cepsilon, c);
    case 'f': return get(bed.BSedDistrib, layer, size, b);
    case 'h': {
        double h = 0.0;
        upwards(m, c, [&](int cell) { h += 2 * get(g.Ckdist, cell); });
        // Unlike the column sums, the depth here is twice the Ckdist sum from c upward only, not
        // from the column bottom.
        return get(g.Croughness, c) / (h + 1e-20);
    }
    case 'i': {
        int n = 0;
        upwards(m, c, [&](int) { ++n; });
        return n;
    }
    case 'j': return get(bed.Bcohesion, layer, b);
    case 'k': return get(f.Ckinen, c);
    case 'l': {
        double t = 0.0;
        for (int k = 0; k < m.par.NoBedLayers; ++k) t += get(bed.BSedDistrib, k, 0, b);
        return t;
    }
    // Nonzero only for a cell with no cell below it.
    case 'm': return get(g.Ccellb, c) == 0 ? 300 * get(f.Ckinen, c) : 0.0;
    case 'p': return get(f.Cpres, c);
    case 'q': return get(m.wq.Ccomponent, std::clamp(d.PlotWQComponent, 0, std::max(0, m.par.NoComponents - 1)), c);
    case 'r': return get(g.Croughness, c);
    case 'u': return speed(m, c);
    case 'w': return get(f.Cw, c);
    case 'x': return componentContrast(m, c);
    default: return 0.0;
    }
}

// Letters that read a bed array also need Cbedcell, since it supplies the bed index. Letters not
// listed return true because their reads fall back to 0.
bool mapLetterArraysPresent(const Model& m, char letter) {
    const Grid& g = m.grid;
    const FlowState& f = m.flow;
    const BedState& bed = m.bed;
    const bool bedCells = g.Cbedcell.allocated();
    switch (letter) {
    case 'G': return bedCells && bed.Bgroundwater.allocated();
    case 'L': case 'l': case 'f': case 'a': return bedCells && bed.BSedDistrib.allocated();
    case 'N': return bedCells && bed.BsolidFraction.allocated();
    case 'O': return bedCells && m.sed.BpotentialConc.allocated();
    case 'Q': return bedCells && bed.BchangeDefect.allocated();
    case 'S':
        switch (m.out.ShieldsDisplayMode) {
        case 1: return bedCells && bed.BshieldsUp.allocated();
        case 2: return bedCells && bed.BshieldsDown.allocated();
        case 3: return bedCells && bed.BslopeLimiter.allocated();
        case 4: return bedCells && bed.BsandslideSlope.allocated();
        default: return true;
        }
    case 'b': return bedCells && bed.BbedFormHeight.allocated();
    case 'j': return bedCells && bed.Bcohesion.allocated();
    case 'h': return bedCells;
    case 'E': return f.Cepsilon_res.allocated();
    case 'H': return f.Cu_res.allocated() && f.Cv_res.allocated();
    case 'K': return f.Ckinen_res.allocated();
    case 'R': return f.Cpres_res.allocated();
    case 'W': return f.Cw_res.allocated();
    case 'T': return f.Cstress.allocated();
    case 'P': return f.Cporosity.allocated();
    case 'q': case 'x': return m.wq.Ccomponent.allocated();
    case 'c': return m.sed.Cconc.allocated();
    // 'M' reads GridPointFields slot 6, so the first index must reach 6.
    case 'M': return g.GridPointFields.allocated() && g.GridPointFields.hi1() >= 6;
    default: return true;
    }
}

bool isGridPointLetter(char letter) {
    switch (letter) {
    case 'M': case 's': case 't': case 'v': case 'y': case 'z': return true;
    default: return false;
    }
}

double MapGridPointValue(const Model& m, char letter, long i, long j) {
    const Grid& g = m.grid;
    const long top = m.par.NoGridLinesK;
    switch (letter) {
    case 'z': return get(g.GridZ, i, j, 1);
    case 'v': return get(g.GridZ, i, j, top);
    case 'y': return get(g.GridZ, i, j, top) - get(g.GridZ, i, j, 1);
    case 't': return get(g.GridZ, i, j, 1) - get(g.GridPointFields, 3, i, j);
    case 's': return get(g.GridPointFields, 1, i, j);
    case 'M': return get(g.GridPointFields, 6, i, j);
    default: return 0.0;
    }
}

bool mapBlockRange(const Model& m, const DisplayState& d, int b, MapBlockRange& out) {
    const BlockRecord& r = block(m.grid, b);
    if (r.BlockExtra != 0 || r.BlockShow != 1 || (d.CurrentBlock != 0 && d.CurrentBlock != b)) return false;
    out = {r.BlockIFirst, r.BlockILast, r.BlockJFirst, r.BlockJLast};
    const auto& range = m.par.PlotRange;
    // A PlotRange whose first value is not above 0 leaves the whole block. Otherwise the range,
    // widened by one line on each side, is intersected with the block. For example, block i 1..50
    // with range 10..20 gives i 9..21. Ranges that do not overlap leave i0 > i1, which means no
    // columns.
    if (range[0] > 0) {
        out.i0 = std::max<long>(out.i0, range[0] - 1), out.i1 = std::min<long>(out.i1, range[1] + 1);
        out.j0 = std::max<long>(out.j0, range[2] - 1), out.j1 = std::min<long>(out.j1, range[3] + 1);
    }
    return true;
}

int squareShownCell(const Model& m, int bottomCell, int plotLevel) {
    // PlotLevel 1 or less returns the bottom cell itself.
    return walk(m, m.grid.Ccellt, bottomCell, static_cast<long>(plotLevel) - 1);
}

int contourShownCell(const Model& m, int topCell, int plotLevel) {
    // For example, NoGridLinesK 12 and PlotLevel 11 step once below the top cell. PlotLevel at or
    // above NoGridLinesK keeps the top cell.
    return walk(m, m.grid.Ccellb, topCell, static_cast<long>(m.par.NoGridLinesK) - plotLevel);
}

}  // namespace vemto
