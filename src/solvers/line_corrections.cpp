#include "grid/blocks.h"
#include "solvers/line_corrections.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "model/model.h"
#include "solvers/stencil.h"

namespace vemto {

namespace {

constexpr double kFixedCap = 1e15;

// The work arrays hold at least elements 0..n. They are made with the model arrays; a grid whose
// lines outnumber them (blocks joined along j) or a run that did not make them gets them here,
// once, rather than an overrun.
void ensureLength(Array1<double>& a, long n) {
    if (a.contains(n) && a.lo() == 0) return;
    a.allocate(0, std::max<long>(n, a.allocated() ? a.hi() : 0));
}

// The lowest cell of column (i, j) as GridZ level 0 stores it, 0 when it has none. Unlike the
// grid's bottomCell it does not test the number against NoCells.
int storedBottomCell(const Grid& g, int i, int j) {
    if (!g.GridZ.contains(i, j, 0)) return 0;
    const int b = static_cast<int>(g.GridZ(i, j, 0));
    return b > 0 ? b : 0;
}

// The seven-point residual of cell c.
double residual7(const EquationSystem& e, const Grid& g, const double* phi, int c) {
    return e.Cae[c] * phi[g.Ccelle[c]] + e.Caw[c] * phi[g.Ccellw[c]] + e.Can[c] * phi[g.Ccelln[c]] +
           e.Cas[c] * phi[g.Ccells[c]] + e.Cat[c] * phi[g.Ccellt[c]] + e.Cab[c] * phi[g.Ccellb[c]] + e.Csource[c] -
           e.Cap[c] * phi[c];
}

// The sums of one grid line: central, link to the previous line, link to the next line, residual.
struct LineSums {
    double A = 0.0, L = 0.0, U = 0.0, R = 0.0;
};

// The direction of the lines: j-lines (constant j, running in i) link to the previous line through
// Cas and to the next through Can, and keep Cae and Caw inside the line; i-lines the other way.
enum class Lines { J, I };

// Adds the cells of column (i, j) to the sums of its line. lowInside / highInside: the column's
// link toward lower / higher i (j-lines) or j (i-lines) stays inside the line.
void addColumn(const Model& m, Lines dir, int i, int j, bool lowInside, bool highInside, LineSums& s) {
    const Grid& g = m.grid;
    const EquationSystem& e = m.eq;
    const double* phi = e.Cf.cells();
    for (int c = storedBottomCell(g, i, j); c > 0; c = g.Ccellt[c]) {
        if (!(e.Cap[c] < kFixedCap)) continue;
        double a = e.Cap[c] - e.Cat[c] - e.Cab[c];
        if (dir == Lines::J) {
            if (highInside) a -= e.Cae[c];
            if (lowInside) a -= e.Caw[c];
            s.L += e.Cas[c];
            s.U += e.Can[c];
        } else {
            if (highInside) a -= e.Can[c];
            if (lowInside) a -= e.Cas[c];
            s.L += e.Caw[c];
            s.U += e.Cae[c];
        }
        s.A += a;
        s.R += residual7(e, g, phi, c);
    }
}

void addToColumn(Model& m, int i, int j, double corr) {
    const Grid& g = m.grid;
    double* phi = m.eq.Cf.cells();
    for (int c = storedBottomCell(g, i, j); c > 0; c = g.Ccellt[c]) phi[c] += corr;
}

// One step of the recurrence of the line correction at index n.
void recurrence(double* P, double* Q, int n, const LineSums& s) {
    double D = s.A - P[n - 1] * s.L;
    if (std::fabs(D / (s.A + 1e-20)) < 1e-10) D = 1e30;
    P[n] = s.U / D;
    Q[n] = (Q[n - 1] * s.L + s.R) / D;
}

// The sums of line j (columns i = IFirst..ILast) or line i (columns j = JFirst..JLast) of block b.
LineSums blockLine(const Model& m, const BlockRecord& b, Lines dir, int n) {
    LineSums s;
    if (dir == Lines::J)
        for (int i = b.BlockIFirst; i <= b.BlockILast; ++i)
            addColumn(m, dir, i, n, i != b.BlockIFirst, i != b.BlockILast, s);
    else
        for (int j = b.BlockJFirst; j <= b.BlockJLast; ++j)
            addColumn(m, dir, n, j, j != b.BlockJFirst, j != b.BlockJLast, s);
    return s;
}

void correctBlockLine(Model& m, const BlockRecord& b, Lines dir, int n, double corr) {
    if (dir == Lines::J)
        for (int i = b.BlockIFirst; i <= b.BlockILast; ++i) addToColumn(m, i, n, corr);
    else
        for (int j = b.BlockJFirst; j <= b.BlockJLast; ++j) addToColumn(m, n, j, corr);
}

// The blocks that the line corrections treat: the grid's own blocks whose bed is active.
std::vector<int> treatedBlocks(const Grid& g) {
    std::vector<int> r;
    for (int k = 1; k <= g.NoBlocks && k < static_cast<int>(g.Blocks.size()); ++k) {
        const BlockRecord& b = block(g, k);
        if (b.BlockExtra == 0 && b.BlockBedActive == 1) r.push_back(k);
    }
    return r;
}

// Mode 0: each block on its own, its recurrence starting from zero at the line before its first.
void blockLinesSeparate(Model& m, const std::vector<int>& blocks, Lines dir) {
    Grid& g = m.grid;
    double* P = m.eq.BlockCorrWork2.data();
    double* Q = m.eq.BlockCorrWork1.data();
    for (int k : blocks) {
        const BlockRecord& b = block(g, k);
        const int lo = dir == Lines::J ? b.BlockJFirst : b.BlockIFirst;
        const int hi = dir == Lines::J ? b.BlockJLast : b.BlockILast;
        if (lo > hi || lo < 1) continue;
        P[lo - 1] = Q[lo - 1] = 0.0;
        for (int n = lo; n <= hi; ++n) recurrence(P, Q, n, blockLine(m, b, dir, n));
        double c = 0.0;
        for (int n = hi; n >= lo; --n) {
            c = c * P[n] + Q[n];
            correctBlockLine(m, b, dir, n, c);
        }
    }
}

// Mode 1, j-lines: the lines of all treated blocks one system, block after block.
void joinedJLines(Model& m, const std::vector<int>& blocks) {
    Grid& g = m.grid;
    double* P = m.eq.BlockCorrWork2.data();
    double* Q = m.eq.BlockCorrWork1.data();
    P[1] = Q[1] = 0.0;
    int n = 1;
    for (int k : blocks) {
        const BlockRecord& b = block(g, k);
        for (int j = b.BlockJFirst; j <= b.BlockJLast; ++j) recurrence(P, Q, ++n, blockLine(m, b, Lines::J, j));
    }
    double c = 0.0;
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        const BlockRecord& b = block(g, *it);
        for (int j = b.BlockJLast; j >= b.BlockJFirst; --j, --n) {
            c = c * P[n] + Q[n];
            correctBlockLine(m, b, Lines::J, j, c);
        }
    }
}

// Mode 1, i-lines across the whole grid: line k holds the columns (k, j) of every grid block
// that has line k. The first line and column of the grid are the lowest of the treated blocks.
void joinedILines(Model& m, const std::vector<int>& blocks) {
    Grid& g = m.grid;
    double* P = m.eq.BlockCorrWork2.data();
    double* Q = m.eq.BlockCorrWork1.data();
    int imin = blocks.empty() ? 2 : g.Blocks[static_cast<std::size_t>(blocks[0])].BlockIFirst;
    int imax = 2, jmin = imin;
    for (int k : blocks) {
        const BlockRecord& b = block(g, k);
        imax = std::max(imax, b.BlockILast);
        imin = std::min(imin, b.BlockIFirst);
        jmin = std::min(jmin, b.BlockJFirst);
    }
    imin = std::max(imin, 1);
    const int jTop = g.Blocks[static_cast<std::size_t>(g.NoBlocks)].BlockJLast;
    auto gridBlocks = [&](int i, auto&& f) {
        for (int k = 1; k <= g.NoBlocks; ++k) {
            const BlockRecord& b = block(g, k);
            if (b.BlockExtra == 0 && i >= b.BlockIFirst && i <= b.BlockILast) f(b);
        }
    };
    P[imin - 1] = Q[imin - 1] = 0.0;
    for (int i = imin; i <= imax; ++i) {
        LineSums s;
        gridBlocks(i, [&](const BlockRecord& b) {
            for (int j = b.BlockJFirst; j <= b.BlockJLast; ++j)
                addColumn(m, Lines::I, i, j, j != jmin, j != jTop, s);
        });
        recurrence(P, Q, i, s);
    }
    double c = 0.0;
    for (int i = imax; i >= imin; --i) {
        c = c * P[i] + Q[i];
        gridBlocks(i, [&](const BlockRecord& b) {
            for (int j = b.BlockJFirst; j <= b.BlockJLast; ++j) addToColumn(m, i, j, c);
        });
    }
}

// The recurrence arrays of the column solves hold at least elements 0..n.
void ensureTdma(Model& m, long n) {
    ensureLength(m.eq.TdmaP, n);
    ensureLength(m.eq.TdmaQ, n);
}

// The vertical tridiagonal recurrence over the cells first..last, the horizontal neighbours'
// values from Cf; the back substitution starts from Q at the last cell.
void solveColumnRun(Model& m, int first, int last) {
    const Grid& g = m.grid;
    const EquationSystem& e = m.eq;
    double* phi = e.Cf.cells();
    double* P = m.eq.TdmaP.data();
    double* Q = m.eq.TdmaQ.data();
    P[first - 1] = Q[first - 1] = 0.0;
    for (int c = first; c <= last; ++c) {
        const double D = e.Cap[c] - P[c - 1] * e.Cab[c] + 1e-20;
        P[c] = e.Cat[c] / D;
        Q[c] = (e.Can[c] * phi[g.Ccelln[c]] + e.Cas[c] * phi[g.Ccells[c]] + e.Cae[c] * phi[g.Ccelle[c]] +
                e.Caw[c] * phi[g.Ccellw[c]] + e.Csource[c] + e.Cab[c] * Q[c - 1]) /
               D;
    }
}

}  // namespace

void BlockCorrection(Model& m) {
    const Parameters& p = m.par;
    const EquationSystem& e = m.eq;
    const int mode = p.BlockCorrectionMode;
    if (usesFarTerms(m) && e.Caee.allocated()) return;
    if (p.SplitFaceFlag != 0 || (mode != 0 && mode != 1)) return;
    const Grid& g = m.grid;
    const std::vector<int> blocks = treatedBlocks(g);
    if (blocks.empty()) return;
    long lines = 2;
    for (int k : blocks) {
        const BlockRecord& b = block(g, k);
        lines = std::max<long>({lines, b.BlockILast + 1L, b.BlockJLast + 1L});
    }
    long joined = 1;
    for (int k : blocks) {
        const BlockRecord& b = block(g, k);
        joined += std::max(b.BlockJLast - b.BlockJFirst + 1, 0);
    }
    for (int k = 1; k <= g.NoBlocks; ++k) lines = std::max<long>(lines, g.Blocks[static_cast<std::size_t>(k)].BlockILast + 1L);
    lines = std::max(lines, joined + 1);
    ensureLength(m.eq.BlockCorrWork1, lines);
    ensureLength(m.eq.BlockCorrWork2, lines);
    if (mode == 0) {
        blockLinesSeparate(m, blocks, Lines::J);
        blockLinesSeparate(m, blocks, Lines::I);
    } else {
        joinedJLines(m, blocks);
        joinedILines(m, blocks);
    }
}

void ColumnTDMA(Model& m) {
    const Grid& g = m.grid;
    int first = g.CellRangeFirst, last = g.CellRangeLast;
    if (usesFarTerms(m) && m.eq.Caee.allocated()) {
        first = 1;
        last = g.NoCells;
    }
    if (first > last || first < 1) return;
    ensureTdma(m, last);
    solveColumnRun(m, first, last);
    double* phi = m.eq.Cf.cells();
    const double* P = m.eq.TdmaP.data();
    const double* Q = m.eq.TdmaQ.data();
    // The last cell has no top link inside the range unless the range ends inside a column.
    phi[last] = (P[last] != 0.0 ? phi[last + 1] * P[last] : 0.0) + Q[last];
    for (int c = last - 1; c >= first; --c) phi[c] = phi[c + 1] * P[c] + Q[c];
}

void BlockColumnTDMA(Model& m) {
    const Grid& g = m.grid;
    ensureTdma(m, g.NoCells);
    double* phi = m.eq.Cf.cells();
    for (int k = 1; k <= g.NoBlocks && k < static_cast<int>(g.Blocks.size()); ++k) {
        const BlockRecord& b = block(g, k);
        if (b.BlockLevel != 0 || b.BlockIFirst > b.BlockILast) continue;
        for (int i = b.BlockILast; i >= b.BlockIFirst; --i)
            for (int j = b.BlockJFirst; j <= b.BlockJLast; ++j) {
                const int bottom = storedBottomCell(g, i, j);
                if (bottom == 0) continue;
                int top = bottom;
                while (g.Ccellt[top] > 0) top = g.Ccellt[top];
                if (top - bottom <= 3) continue;
                solveColumnRun(m, bottom, top);
                const double* P = m.eq.TdmaP.data();
                const double* Q = m.eq.TdmaQ.data();
                phi[top] = Q[top];
                for (int c = top - 1; c >= bottom; --c) phi[c] = phi[c + 1] * P[c] + Q[c];
            }
    }
}

void BlockCorrectionSections(Model& m) {
    const Grid& g = m.grid;
    if (g.NoBlocks < 1) return;
    const BlockRecord& b = g.Blocks[1];
    if (b.BlockIFirst > b.BlockILast || b.BlockIFirst < 1) return;
    const EquationSystem& e = m.eq;
    ensureTdma(m, b.BlockILast + 1L);
    double* P = m.eq.TdmaP.data();
    double* Q = m.eq.TdmaQ.data();
    double* phi = m.eq.Cf.cells();
    P[b.BlockIFirst] = 1.0;
    Q[b.BlockIFirst] = 0.0;
    for (int s = b.BlockIFirst; s <= b.BlockILast; ++s) {
        double A = 0.0, W = 0.0, E = 0.0, R = 0.0;
        for (int j = b.BlockJFirst; j <= b.BlockJLast; ++j) {
            const int c = storedBottomCell(g, s, j);
            if (c == 0) continue;
            A += e.Cap[c] - e.Can[c] - e.Cas[c];
            W += e.Caw[c];
            E += e.Cae[c];
            R += e.Cae[c] * phi[g.Ccelle[c]] + e.Caw[c] * phi[g.Ccellw[c]] + e.Can[c] * phi[g.Ccelln[c]] +
                 e.Cas[c] * phi[g.Ccells[c]] + e.Csource[c] - e.Cap[c] * phi[c];
        }
        const double l = P[s] * W + 1e-30 - A;
        P[s + 1] = -E / l;
        Q[s + 1] = -(R + Q[s] * W) / l;
    }
    Q[b.BlockILast] = 0.0;
    Q[b.BlockILast - 1] = 0.0;
    double c = 0.0;
    for (int s = b.BlockILast; s >= b.BlockIFirst; --s) {
        c = c * P[s + 1] + Q[s + 1];
        for (int j = b.BlockJFirst; j <= b.BlockJLast; ++j)
            if (const int cell = storedBottomCell(g, s, j); cell > 0) phi[cell] += c;
    }
}

}  // namespace vemto
