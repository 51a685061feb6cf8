/*
 * Moves the corner points of the cells of wet columns that lack neighbour cells, so that shallow
 * corners are slid, cut or lowered, and trims the level counts of shallow grid points.
 * ApplyDepthRules picks, by the grid algorithm and F 235, SetPointCoordinates, then
 * ApplyDepthRuleColumns or ApplyDepthRulePoints, then AlignInflowPoints. Each pass builds a Column
 * for every wet column and moves points through Rules::follow, slide and collapse. Columns are
 * visited in order, so a rule that reads a point's current position sees the moves made earlier.
 * LimitShallowCornerCells changes GridNoLevels instead.
 */
#include "grid/blocks.h"
#include "grid/point_coordinates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "grid/cell_index.h"
#include "model/model.h"

namespace vemto {

namespace {

// Neighbours of a column, seen from its reference cell.
enum Nb : int { NbS, NbE, NbN, NbW, NbSW, NbSE, NbNE, NbNW, NbCount };
constexpr unsigned bit(Nb n) { return 1u << n; }

struct Xy {
    double x = 0.0, y = 0.0;
};

// A wet column (i, j) of a block with what the rules read of it.
struct Column {
    int block = 0;
    int i = 0, j = 0;
    int bottom = 0;  // lowest cell
    int top = 0;     // highest cell
    std::array<int, NbCount> nb{};
    std::array<double, 5> d{};  // water depth at corners 1..4
    std::array<int, 9> P{};     // corner points 1..8 of the bottom cell
    std::array<long, 5> gi{}, gj{};  // grid point of corners 1..4
};

// The rules share the model, the threshold depth b, the first minimum depth A and the number of
// levels; every index they derive is checked against the arrays.
class Rules {
public:
    // b_ follows MinDepthRule: 0 gives 0, 1 and 4 give MinDepths[0], 3 gives MinDepths[1], and any
    // other value gives half of MinDepths[0] (rule 2 with MinDepths[0] = 0.4 gives 0.2). A_ is
    // always MinDepths[0].
    explicit Rules(Model& m) : m_(m), g_(m.grid), nk_(m.par.NoGridLinesK) {
        const auto& p = m.par;
        A_ = p.MinDepths[0];
        switch (p.MinDepthRule) {
            case 0: b_ = 0.0; break;
            case 1:
            case 4: b_ = p.MinDepths[0]; break;
            case 3: b_ = p.MinDepths[1]; break;
            default: b_ = 0.5 * p.MinDepths[0]; break;
        }
    }

    double b() const { return b_; }
    double A() const { return A_; }
    int nk() const { return nk_; }
    Model& m() { return m_; }
    Grid& g() { return g_; }

    // A cell number the maps do not hold becomes 0, so a chain of neighbour reads ends at 0
    // instead of leaving the arrays.
    int cell(long c) const { return isMappedCell(g_, c) ? static_cast<int>(c) : 0; }
    int next(const Array1<int>& map, int c) const { return c > 0 ? cell(map[c]) : 0; }

    double z(long i, long j, long k) const { return g_.GridZ.contains(i, j, k) ? g_.GridZ(i, j, k) : 0.0; }
    // Level nk minus level 1. It is negative when level 1 lies above level nk, and 0 outside
    // GridZ.
    double depth(long i, long j) const { return z(i, j, nk_) - z(i, j, 1); }
    int levels(long i, long j) const { return g_.GridNoLevels.contains(i, j) ? g_.GridNoLevels(i, j) : 0; }
    void setLevels(long i, long j, int v) {
        if (g_.GridNoLevels.contains(i, j)) g_.GridNoLevels(i, j) = v;
    }
    // The bottom cell of column (i, j) where the neighbour maps hold its row, else 0.
    int mappedBottomCell(long i, long j) const {
        // Level 0 of GridZ holds the column's bottom cell number, stored as a double.
        return g_.GridZ.contains(i, j, 0) ? cell(static_cast<long>(g_.GridZ(i, j, 0))) : 0;
    }

    // Calls f(cell, n) for the cells of a column from its bottom cell up, n = 0, 1, 2, ...
    template <class F>
    void walkUp(int bottom, F&& f) const {
        int n = 0;
        // n is 0 at the bottom cell. The count limit stops the walk after NoCells + 1 steps even
        // if Ccellt leads back into the column.
        for (int c = bottom; c > 0 && n <= g_.NoCells; c = next(g_.Ccellt, c), ++n) f(c, n);
    }

    // Point 0 and numbers above Px.hi() are refused: reads give 0 and writes do nothing.
    bool validPoint(int p) const { return p > 0 && p <= g_.Px.hi(); }
    double pz(int p) const { return validPoint(p) ? g_.Pz[p] : 0.0; }
    void setZ(int p, double zv) {
        if (validPoint(p)) g_.Pz[p] = zv;
    }
    void lowerZ(int p, double cap) { setZ(p, std::min(pz(p), cap)); }
    void raiseZ(int p, double floor) { setZ(p, std::max(pz(p), floor)); }
    void setXy(int p, Xy v) {
        if (validPoint(p)) {
            g_.Px[p] = v.x;
            g_.Py[p] = v.y;
        }
    }
    Xy pos(int p) const { return validPoint(p) ? Xy{g_.Px[p], g_.Py[p]} : Xy{}; }

    // Not bounds-checked here, because makeColumn made sure GridX holds (i − 1, j − 1) and (i, j).
    Xy grid(const Column& col, int c) const { return {g_.GridX(col.gi[c], col.gj[c]), g_.GridY(col.gi[c], col.gj[c])}; }

    // The lower corner c of the bottom cell goes to v and the upper corner c + 4 of every cell
    // of the column follows.
    void follow(const Column& col, int c, Xy v) {
        // Sets the bottom cell's lower and upper corner c. The cells above change only their upper
        // corner c + 4.
        setXy(col.P[c], v);
        walkUp(col.bottom, [&](int cc, int) { setXy(cornerMap(g_, c + 4)[cc], v); });
    }

    // The lower corner c slides along its edge toward t to where the depth equals b, at most the
    // fraction of F 89.
    void slide(const Column& col, int c, int t) {
        // f is the share of the edge from grid corner c to grid corner t at which the depth
        // interpolates to b: d[c] = 0.1, d[t] = 0.5 and b = 0.2 give f = 0.25. The result is
        // measured from the grid points, so a later slide of the same corner replaces an earlier
        // one.
        const double f = std::min((b_ - col.d[c]) / (col.d[t] - col.d[c]), m_.par.LevelFactor89);
        const Xy gc = grid(col, c), gt = grid(col, t);
        follow(col, c, {(1 - f) * gc.x + f * gt.x, (1 - f) * gc.y + f * gt.y});
    }

    // The vertical line at corner c collapses to the top of the column.
    void collapse(const Column& col, int c, double margin) {
        // Every corner c above the bottom cell's lower one takes the height of the top of the
        // column. The bottom cell's lower corner is raised to at least top − margin: a top of 10,
        // a margin of 0.2 and a bed corner at 9 give 9.8.
        const double top = pz(cornerMap(g_, c + 4)[col.top]);
        setZ(cornerMap(g_, c + 4)[col.bottom], top);
        raiseZ(col.P[c], top - margin);
        walkUp(col.bottom, [&](int cc, int n) {
            if (n == 0) return;
            setZ(cornerMap(g_, c)[cc], top);
            setZ(cornerMap(g_, c + 4)[cc], top);
        });
    }

    // True when none of the masked neighbours exists. present is true when all of them exist, and
    // a mask of 0 passes both.
    bool open(const Column& col, unsigned mask) const {
        for (int n = 0; n < NbCount; ++n)
            if ((mask & (1u << n)) && col.nb[n] != 0) return false;
        return true;
    }
    bool present(const Column& col, unsigned mask) const {
        for (int n = 0; n < NbCount; ++n)
            if ((mask & (1u << n)) && col.nb[n] == 0) return false;
        return true;
    }

    // Calls f(column) for every column with cells of the grid's blocks (records with BlockExtra
    // 1 skipped), j outer and i inner; with `inner` only the columns off the block's outer lines.
    template <class F>
    void forEachColumn(bool inner, F&& f) {
        const int last = lastBlock(g_);
        for (int b = 1; b <= last; ++b) {
            const BlockRecord& r = g_.Blocks[b];
            if (r.BlockExtra == 1) continue;
            const int d = inner ? 1 : 0;
            for (int j = r.BlockJFirst + d; j <= r.BlockJLast - d; ++j)
                for (int i = r.BlockIFirst + d; i <= r.BlockILast - d; ++i) {
                    // A fresh Column is built on every visit, so its depths come from GridZ as it
                    // stands when the column is reached.
                    Column col;
                    if (makeColumn(b, i, j, col)) f(col);
                }
        }
    }

private:
    bool makeColumn(int block, int i, int j, Column& col) {
        // Columns without cells, without grid points (i − 1, j − 1) and (i, j) in GridX, or
        // without a mapped bottom cell are not visited.
        if (!g_.GridNoCells.contains(i, j) || g_.GridNoCells(i, j) < 1) return false;
        if (!g_.GridX.contains(i - 1, j - 1) || !g_.GridX.contains(i, j)) return false;
        col.block = block;
        col.i = i;
        col.j = j;
        col.bottom = mappedBottomCell(i, j);
        if (col.bottom == 0) return false;
        walkUp(col.bottom, [&](int c, int) { col.top = c; });
        // With WetDryGridFlag 1 the neighbours are those of the top cell; otherwise they are those
        // of the bottom cell.
        const int ref = m_.par.WetDryGridFlag == 1 ? col.top : col.bottom;
        auto& n = col.nb;
        n[NbS] = next(g_.Ccells, ref);
        n[NbE] = next(g_.Ccelle, ref);
        n[NbN] = next(g_.Ccelln, ref);
        n[NbW] = next(g_.Ccellw, ref);
        // The diagonal is the west neighbour's south neighbour or, when that is missing, the south
        // neighbour's west neighbour. The other three diagonals follow the same pattern.
        n[NbSW] = next(g_.Ccells, n[NbW]) ? next(g_.Ccells, n[NbW]) : next(g_.Ccellw, n[NbS]);
        n[NbSE] = next(g_.Ccells, n[NbE]) ? next(g_.Ccells, n[NbE]) : next(g_.Ccelle, n[NbS]);
        n[NbNE] = next(g_.Ccelln, n[NbE]) ? next(g_.Ccelln, n[NbE]) : next(g_.Ccelle, n[NbN]);
        n[NbNW] = next(g_.Ccelln, n[NbW]) ? next(g_.Ccelln, n[NbW]) : next(g_.Ccellw, n[NbN]);
        // Corners 1..4 are the grid points (i − 1, j − 1), (i, j − 1), (i, j) and (i − 1, j);
        // index 0 is unused.
        col.gi = {0, i - 1, i, i, i - 1};
        col.gj = {0, j - 1, j - 1, j, j};
        for (int c = 1; c <= 4; ++c) col.d[c] = depth(col.gi[c], col.gj[c]);
        for (int c = 1; c <= 8; ++c) col.P[c] = cornerMap(g_, c)[col.bottom];
        return true;
    }

    Model& m_;
    Grid& g_;
    int nk_;
    double b_ = 0.0;
    double A_ = 0.0;
};

// --- SetPointCoordinates -------------------------------------------------------------------

struct EdgeMove {
    int c, t;
    unsigned open;
    unsigned present;
};
// In each row, corner c slides along its edge toward t when d[c] < b < d[t], the open neighbours
// are all absent and the present one exists. Row 1 moves corner 1 along the west edge toward
// corner 4 when S and SW are missing and W exists.
constexpr EdgeMove kEdgeMoves[8] = {
    {1, 4, bit(NbS) | bit(NbSW), bit(NbW)}, {2, 3, bit(NbS) | bit(NbSE), bit(NbE)},
    {4, 1, bit(NbN) | bit(NbNW), bit(NbW)}, {3, 2, bit(NbN) | bit(NbNE), bit(NbE)},
    {1, 2, bit(NbW) | bit(NbSW), bit(NbS)}, {4, 3, bit(NbW) | bit(NbNW), bit(NbN)},
    {2, 1, bit(NbE) | bit(NbSE), bit(NbS)}, {3, 4, bit(NbE) | bit(NbNE), bit(NbN)},
};

struct SideRule {
    unsigned side;  // the neighbour on the side
    int a, b;       // the side's two corners
    unsigned openA, presentA;  // corner a takes corner b's position
    unsigned openB, presentB;  // otherwise corner b takes corner a's
};
// Row 1 is the west side, with corners 1 and 4. Corner 1 takes corner 4's place when S and SW are
// absent and NW and N exist; otherwise corner 4 takes corner 1's place when N and NW are absent
// and SW and S exist.
constexpr SideRule kSideRules[4] = {
    {bit(NbW), 1, 4, bit(NbS) | bit(NbSW), bit(NbNW) | bit(NbN), bit(NbN) | bit(NbNW), bit(NbSW) | bit(NbS)},
    {bit(NbS), 1, 2, bit(NbW) | bit(NbSW), bit(NbSE) | bit(NbE), bit(NbE) | bit(NbSE), bit(NbSW) | bit(NbW)},
    {bit(NbE), 2, 3, bit(NbS) | bit(NbSE), bit(NbNE) | bit(NbN), bit(NbN) | bit(NbNE), bit(NbSE) | bit(NbS)},
    {bit(NbN), 4, 3, bit(NbW) | bit(NbNW), bit(NbNE) | bit(NbE), bit(NbE) | bit(NbNE), bit(NbNW) | bit(NbW)},
};

struct CornerRule {
    unsigned open;  // the two sides and the diagonal at the corner
    int u, v;       // the corners along its two edges
};
// Row c lists the neighbours that must be absent at corner c and its two adjacent corners u and v.
// Row 0 is unused.
constexpr CornerRule kCornerRules[5] = {
    {0, 0, 0},
    {bit(NbS) | bit(NbW) | bit(NbSW), 2, 4},
    {bit(NbS) | bit(NbE) | bit(NbSE), 1, 3},
    {bit(NbN) | bit(NbE) | bit(NbNE), 2, 4},
    {bit(NbN) | bit(NbW) | bit(NbNW), 3, 1},
};

struct BedRaise {
    Nb diagonal;
    Nb sideA;
    int uA;
    Nb sideB;
    int uB;
};
// Row c holds the diagonal at corner c and, for each side at that corner, the adjacent corner
// whose height becomes the floor. Row 0 is unused.
constexpr BedRaise kBedRaises[5] = {
    {NbS, NbS, 0, NbS, 0},
    {NbSW, NbS, 4, NbW, 2},
    {NbSE, NbS, 3, NbE, 1},
    {NbNE, NbN, 2, NbE, 4},
    {NbNW, NbN, 1, NbW, 3},
};

// True when the column lies at the block's corner on the side of corner c; for example, c = 1
// needs i = BlockIFirst and j = BlockJFirst.
bool isBlockCorner(const BlockRecord& r, const Column& col, int c) {
    const int i = (c == 1 || c == 4) ? r.BlockIFirst : r.BlockILast;
    const int j = (c == 1 || c == 2) ? r.BlockJFirst : r.BlockJLast;
    return col.i == i && col.j == j;
}

double dist2(Xy a, Xy b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

void edgeMoves(Rules& r, const Column& col) {
    const double b = r.b();
    for (const EdgeMove& mv : kEdgeMoves) {
        // Both comparisons are strict, so a corner at exactly depth b does not move.
        if (!(col.d[mv.c] < b && b < col.d[mv.t])) continue;
        if (!r.open(col, mv.open) || !r.present(col, mv.present)) continue;
        r.slide(col, mv.c, mv.t);
        // With F 235 = 15, every cell's lower corner c is then kept at or below the bottom cell's
        // upper corner at t.
        if (r.m().par.OptionF235 == 15) {
            const double cap = r.pz(col.P[mv.t + 4]);
            r.walkUp(col.bottom, [&](int c, int) { r.lowerZ(cornerMap(r.g(), mv.c)[c], cap); });
        }
    }
}

void sideRules(Rules& r, const Column& col) {
    for (const SideRule& s : kSideRules) {
        // Both corners of the side must be shallower than A and the side neighbour must exist. The
        // target is the other corner's current position, including moves already made for this
        // column.
        if (!(col.d[s.a] < r.A() && col.d[s.b] < r.A()) || !r.present(col, s.side)) continue;
        if (r.open(col, s.openA) && r.present(col, s.presentA))
            r.follow(col, s.a, r.pos(col.P[s.b]));
        else if (r.open(col, s.openB) && r.present(col, s.presentB))
            r.follow(col, s.b, r.pos(col.P[s.a]));
    }
}

void cornerColumns(Rules& r, const Column& col) {
    const double b = r.b();
    const BlockRecord& blk = r.g().Blocks[col.block];
    for (int c = 1; c <= 4; ++c) {
        const CornerRule& k = kCornerRules[c];
        if (!r.open(col, k.open)) continue;
        const double dc = col.d[c], du = col.d[k.u], dv = col.d[k.v];
        // When both adjacent corners are deeper than b, the slide goes toward the nearer grid
        // corner, or toward v on a tie. When only one is deeper, it goes toward that one.
        if (dc < b && du > b && dv > b) {
            const Xy gc = r.grid(col, c);
            const bool towardU = dist2(gc, r.grid(col, k.u)) < dist2(gc, r.grid(col, k.v));
            r.slide(col, c, towardU ? k.u : k.v);
        } else if (dc < b && du > b && dv < b) {
            r.slide(col, c, k.u);
        } else if (dc < b && dv > b && du < b) {
            r.slide(col, c, k.v);
        } else if (r.m().par.MinDepthRule == 4 && !isBlockCorner(blk, col, c)) {
            const Xy g2 = r.grid(col, 2), g4 = r.grid(col, 4);
            r.follow(col, c, {0.5 * (g2.x + g4.x), 0.5 * (g2.y + g4.y)});
        }
    }
}

void bedRaises(Rules& r, const Column& col) {
    const double b = r.b();
    for (int c = 1; c <= 4; ++c) {
        const BedRaise& k = kBedRaises[c];
        // Needs the diagonal absent and corner c deeper than b. Each absent side whose corner u is
        // shallower than b then lifts corner c of every cell to at least the height of u's lower
        // point.
        if (col.nb[k.diagonal] != 0 || !(col.d[c] > b)) continue;
        for (auto [side, u] : {std::pair{k.sideA, k.uA}, std::pair{k.sideB, k.uB}}) {
            if (col.nb[side] != 0 || !(col.d[u] < b)) continue;
            const double floor = r.pz(col.P[u]);
            r.walkUp(col.bottom, [&](int cc, int) { r.raiseZ(cornerMap(r.g(), c)[cc], floor); });
        }
    }
}

// --- ApplyDepthRuleColumns -----------------------------------------------------------------

struct CutCase {
    unsigned open, present;
    int shallowA, shallowB;  // corners shallower than b
    int cut;                 // the corner that is cut
    int nearA, nearB;        // method 1 takes nearA when strictly nearer, else nearB
    int opposite;            // method 2 pulls toward it
};
// Row 1 applies when S and E are absent, W is present and corners 1 and 3 are shallower than b.
// Corner 2 is then moved to 1 or 3, or pulled toward 4.
constexpr CutCase kCutCases[4] = {
    {bit(NbS) | bit(NbE), bit(NbW), 1, 3, 2, 1, 3, 4},               // south-east
    {bit(NbS) | bit(NbW), 0, 2, 4, 1, 2, 4, 3},                      // south-west
    {bit(NbN) | bit(NbW), bit(NbS) | bit(NbE), 1, 3, 4, 3, 1, 2},    // north-west
    {bit(NbN) | bit(NbE), bit(NbS), 2, 4, 3, 2, 4, 1},               // north-east
};

struct OpenCorner {
    int mark;        // the corner and its Ctrekant code
    unsigned open;   // the two sides and the diagonal at it
    int nextA, nextB;
    int opposite;
};
constexpr OpenCorner kOpenCorners[4] = {
    {1, bit(NbS) | bit(NbW) | bit(NbSW), 2, 4, 3},
    {2, bit(NbS) | bit(NbE) | bit(NbSE), 1, 3, 4},
    {4, bit(NbN) | bit(NbW) | bit(NbNW), 1, 3, 2},
    {3, bit(NbN) | bit(NbE) | bit(NbNE), 2, 4, 1},
};

void cutCorner(Rules& r, const Column& col) {
    const auto& p = r.m().par;
    const double b = r.b();
    // Only the first case whose neighbours and depths match is applied, hence the return at the
    // end of the loop body.
    for (const CutCase& k : kCutCases) {
        if (!r.open(col, k.open) || !r.present(col, k.present)) continue;
        if (!(col.d[k.shallowA] < b && col.d[k.shallowB] < b)) continue;
        const Xy here = r.pos(col.P[k.cut]);
        Xy to;
        // A negative depth at the cut corner, or a DepthRuleMethod above 0, puts the corner on the
        // nearer current position of nearA or nearB, with nearB on a tie.
        if (col.d[k.cut] < 0 || p.DepthRuleMethod > 0) {
            const Xy a = r.pos(col.P[k.nearA]), bb = r.pos(col.P[k.nearB]);
            to = dist2(here, a) < dist2(here, bb) ? a : bb;
        } else {
            // The corner keeps the share gf of its own position and takes 1 − gf of the opposite
            // corner's. Since min/b < 1, gf runs from 0.45 to just under 0.9. Shallow depths 0.1
            // and 0.3 with b = 0.4 give 0.25, raised to 0.5, so gf = 0.45 and the corner moves 55%
            // of the way.
            const double gf = 0.9 * std::max(std::min(col.d[k.shallowA], col.d[k.shallowB]) / b, 0.5);
            const Xy o = r.pos(col.P[k.opposite]);
            to = {gf * here.x + (1 - gf) * o.x, gf * here.y + (1 - gf) * o.y};
        }
        // A one-cell column under F 235 = 23 first lowers the opposite lower corner to at least 3b
        // below its upper corner.
        if (r.g().GridNoCells(col.i, col.j) == 1 && p.OptionF235 == 23)
            r.lowerZ(col.P[k.opposite], r.pz(col.P[k.opposite + 4]) - 3 * b);
        r.follow(col, k.cut, to);
        // With DepthRuleOption 1, the cut corner's vertical line also collapses, with margin b.
        if (p.DepthRuleOption == 1) r.collapse(col, k.cut, b);
        return;
    }
}

void openCornerMark(Rules& r, const Column& col) {
    const auto& p = r.m().par;
    const double b = r.b();
    Grid& g = r.g();
    for (const OpenCorner& k : kOpenCorners) {
        // Needs both sides and the diagonal at the corner absent, and both adjacent corners
        // shallower than b. Only the first match is marked.
        if (!r.open(col, k.open) || !(col.d[k.nextA] < b && col.d[k.nextB] < b)) continue;
        g.Ctrekant[col.bottom] = k.mark;
        const int o = k.mark;
        // F 235 = 14 lowers the adjacent lower corners to at least b below their upper corners,
        // and the opposite corner to at least 2b below its upper corner.
        if (p.OptionF235 == 14) {
            r.lowerZ(col.P[k.nextA], r.pz(col.P[k.nextA + 4]) - b);
            r.lowerZ(col.P[k.nextB], r.pz(col.P[k.nextB + 4]) - b);
            r.lowerZ(col.P[k.opposite], r.pz(col.P[k.opposite + 4]) - 2 * b);
        } else if (p.OptionF235 == 15) {
            double lowest = r.pz(col.P[5]);
            for (int c = 6; c <= 8; ++c) lowest = std::min(lowest, r.pz(col.P[c]));
            r.setZ(col.P[o + 4], lowest);
            r.lowerZ(col.P[o], lowest);
            r.lowerZ(col.P[k.opposite], r.pz(col.P[k.opposite + 4]) - g.Croughness[col.bottom]);
        }
        return;
    }
}

void roughCorner(Rules& r, const Column& col) {
    Grid& g = r.g();
    const double rough = g.Croughness[col.bottom];
    // rr is compared with the mean of the corner depths, each counted from 0 up: depths 0.1, 0.05,
    // 0.3 and 0.2 give a mean of 0.1625.
    const double rr = std::max(r.m().par.Roughness, rough);
    const auto& d = col.d;
    const double mean = (std::max(d[1], 0.0) + std::max(d[2], 0.0) + std::max(d[3], 0.0) + std::max(d[4], 0.0)) / 4;
    if (!(rr > mean)) return;
    const double m12 = std::max({d[2], d[1], 0.0});
    int c = 0;
    // A corner 3 or 4 deeper than 1, 2 and 0 wins, with 4 chosen only when strictly deeper than 3,
    // so the depths above pick 3.
    if (d[3] > m12 || d[4] > m12)
        c = d[4] > d[3] ? 4 : 3;
    else if (d[4] > m12)
        c = 4;
    else if (d[1] > 0 && !(d[2] > std::max(d[1], 0.0)))
        c = 1;
    else if (d[2] > std::max(d[1], 0.0))
        c = 2;
    // The depth used is 0.2 of the cell's own roughness, not of rr.
    if (c) r.lowerZ(col.P[c], r.pz(col.P[c + 4]) - 0.2 * rough);
}

void outwardSlope(Rules& r, const Column& col) {
    const auto& d = col.d;
    // Runs only when at least one corner depth is negative.
    if (!(d[1] < 0 || d[2] < 0 || d[3] < 0 || d[4] < 0)) return;
    const int i = col.i, j = col.j;
    // For each corner, the three grid points just outside the column around it, with the diagonal
    // one first.
    const long out[5][3][2] = {
        {},
        {{i - 2, j - 2}, {i - 1, j - 2}, {i - 2, j - 1}},
        {{i + 1, j - 2}, {i, j - 2}, {i + 1, j - 1}},
        {{i + 1, j + 1}, {i + 1, j}, {i, j + 1}},
        {{i - 2, j + 1}, {i - 1, j + 1}, {i - 2, j}},
    };
    Grid& g = r.g();
    for (int c = 1; c <= 4; ++c) {
        if (!(d[c] > r.b())) continue;
        double sum = 0.0;
        int count = 0;
        for (const auto& q : out[c])
            if (r.levels(q[0], q[1]) > 1) {
                sum += r.depth(q[0], q[1]);
                ++count;
            }
        // zc is never positive. The outside points with more than one level are averaged with
        // count + 0.5 as divisor, which also covers count 0. For example, d[c] = 0.5 with outside
        // depths 1.0 and 1.5 gives 0.5 − 2.5 / 2.5 = −0.5.
        const double zc = std::min(d[c] - sum / (count + 0.5), 0.0);
        // The shift fades up the column: with n0 = 4 the lower corners move by −0.5, −0.375, −0.25
        // and −0.125.
        const double n0 = std::max(r.levels(col.gi[c], col.gj[c]), g.GridNoCells(col.i, col.j));
        r.walkUp(col.bottom, [&](int cc, int n) {
            const int p = cornerMap(g, c)[cc];
            r.setZ(p, r.pz(p) + (1 - n / n0) * zc);
        });
    }
}

void dryColumnCorners(Rules& r, const Column& col) {
    static constexpr int kOrder[4] = {3, 1, 2, 4};
    static constexpr unsigned kSides[5] = {0, bit(NbS) | bit(NbW), bit(NbS) | bit(NbE),
                                           bit(NbN) | bit(NbE), bit(NbN) | bit(NbW)};
    for (int c : kOrder) {
        if (!r.open(col, kSides[c])) continue;
        bool othersShallow = true;
        for (int o = 1; o <= 4; ++o)
            if (o != c && !(col.d[o] < r.A())) othersShallow = false;
        // The point is set, not only lowered: the lower corner ends exactly A below its upper
        // corner when both sides at the corner are open and the three other corners are shallower
        // than A.
        if (othersShallow) r.setZ(col.P[c], r.pz(col.P[c + 4]) - r.A());
    }
}

// Pairs the open-corner marks of neighbouring one-cell columns into the codes of the cell pairs
// and triples.
void pairMarks(Rules& r) {
    Grid& g = r.g();
    Array1<int>& T = g.Ctrekant;
    auto marked = [&](int c, int v) { return c > 0 && T[c] == v; };
    for (int k = 1; k <= g.NoCells && k <= T.hi(); ++k) {
        if (T[k] == 1) {
            const int e = r.next(g.Ccelle, k), n = r.next(g.Ccelln, k);
            // Corner 1 with an east cell marked 2 forms the triple 13, 14, 24 when the north cell
            // is marked 4, and the pair 5, 6 otherwise.
            if (marked(e, 2)) {
                if (marked(n, 4)) {
                    T[k] = 13, T[e] = 14, T[n] = 24;
                } else {
                    T[k] = 5, T[e] = 6;
                }
            }
            // After either east case the north cell no longer reads 4, so this branch runs only
            // when the east test failed.
            if (marked(n, 4)) {
                const int ne = r.next(g.Ccelle, n);
                if (marked(ne, 3)) {
                    T[k] = 23, T[n] = 22, T[ne] = 21;
                } else {
                    T[k] = 12, T[n] = 11;
                }
            }
        } else if (T[k] == 3) {
            const int s = r.next(g.Ccells, k), w = r.next(g.Ccellw, k);
            // Corner 3 with a south cell marked 2 forms a triple with a west cell marked 4, else
            // with a south-west cell marked 1, else the pair 8, 7.
            if (marked(s, 2)) {
                const int sw = r.next(g.Ccellw, s);
                if (marked(w, 4)) {
                    T[k] = 19, T[s] = 18, T[w] = 20;
                } else if (marked(sw, 1)) {
                    T[k] = 17, T[s] = 16, T[sw] = 15;
                } else {
                    T[k] = 8, T[s] = 7;
                }
            }
            // A west cell still marked 4 here means the south test failed, since with it the west
            // cell would have joined the triple.
            if (marked(w, 4)) T[k] = 9, T[w] = 10;
        }
    }
}

// --- LimitShallowCornerCells ---------------------------------------------------------------

void lowerBedBelowTop(Rules& r, long i, long j) {
    Grid& g = r.g();
    if (!g.GridZ.contains(i, j, r.nk()) || !g.GridZ.contains(i, j, 1)) return;
    // Lowers level 1 until level nk lies more than A above it.
    g.GridZ(i, j, 1) = std::min(g.GridZ(i, j, 1), g.GridZ(i, j, r.nk()) - r.A() - 1e-6);
}

void limitTo2(Rules& r, long i, long j) { r.setLevels(i, j, std::min(r.levels(i, j), 2)); }

}  // namespace

void ApplyDepthRules(Model& m) {
    const auto& p = m.par;
    const int a = p.GridAlgorithm;
    // Only GridAlgorithm 2–4, 11–13, 30–40 and values above 99 apply the rules, and only with
    // Cbedcell allocated and MinDepthRule above 0.
    const bool depthLaw = (a >= 2 && a <= 4) || (a >= 11 && a <= 13) || (a >= 30 && a <= 40) || a > 99;
    if (!depthLaw || !m.grid.Cbedcell.allocated() || p.MinDepthRule <= 0) return;
    // With F 235 below 51 the points move first. Below 30 the column rules follow, 50 or 51 gives
    // the point rules, and 30 to 49 stops after SetPointCoordinates.
    if (p.OptionF235 < 51) SetPointCoordinates(m);
    if (p.OptionF235 < 30)
        ApplyDepthRuleColumns(m);
    else if (p.OptionF235 == 50 || p.OptionF235 == 51)
        ApplyDepthRulePoints(m);
    if (p.InflowPointAlign == 1) AlignInflowPoints(m);
}

void SetPointCoordinates(Model& m) {
    Rules r(m);
    Grid& g = m.grid;
    const int nk = r.nk();
    // MinDepthRule 2 first raises level nk of grid point (i − 1, j) of every column to at least
    // level 1 + A, before any Column reads its depths.
    if (m.par.MinDepthRule == 2) {
        const int last = lastBlock(g);
        for (int b = 1; b <= last; ++b) {
            const BlockRecord& k = g.Blocks[b];
            if (k.BlockExtra == 1) continue;
            for (int j = k.BlockJFirst; j <= k.BlockJLast; ++j)
                for (int i = k.BlockIFirst; i <= k.BlockILast; ++i)
                    if (g.GridZ.contains(i - 1, j, nk) && g.GridZ.contains(i - 1, j, 1))
                        g.GridZ(i - 1, j, nk) = std::max(g.GridZ(i - 1, j, nk), g.GridZ(i - 1, j, 1) + r.A());
        }
    }
    const int option2 = m.par.GridArmOption2;
    // For each column, in this order: edge slides, side joins under GridArmOption2 6, corner
    // slides, then bed raises under GridArmOption2 7.
    r.forEachColumn(false, [&](const Column& col) {
        edgeMoves(r, col);
        if (option2 == 6) sideRules(r, col);
        cornerColumns(r, col);
        if (option2 == 7) bedRaises(r, col);
    });
}

void ApplyDepthRuleColumns(Model& m) {
    Rules r(m);
    const auto& p = m.par;
    const int option = p.OptionF235;
    r.forEachColumn(false, [&](const Column& col) {
        const int cells = m.grid.GridNoCells(col.i, col.j);
        // Multi-cell columns always get the corner cut, while one-cell columns get it only with F
        // 235 below 29. One-cell columns with F 235 from 1 to 28 also get an open-corner mark.
        if (cells > 1 || option < 29) cutCorner(r, col);
        if (cells == 1 && option >= 1 && option <= 28) openCornerMark(r, col);
        if (option == 16) roughCorner(r, col);
        if (option == 17) outwardSlope(r, col);
        if (p.DryColumnRule == 2) dryColumnCorners(r, col);
    });
    // The marks are paired only after all columns are done.
    if (option >= 1 && option <= 30) pairMarks(r);
}

void ApplyDepthRulePoints(Model& m) {
    Rules r(m);
    // Row c gives corner c itself 0.35, and every row sums to 1.
    static constexpr double kWeights[5][5] = {
        {},
        {0, 0.35, 0.25, 0.15, 0.25},
        {0, 0.25, 0.35, 0.15, 0.25},
        {0, 0.15, 0.25, 0.35, 0.25},
        {0, 0.25, 0.15, 0.25, 0.35},
    };
    r.forEachColumn(true, [&](const Column& col) {
        int c = 0;
        // The first match wins: 1 with S and W absent; 2 with S and E absent and W present; 3 with
        // S present and N and E absent; 4 with S and E present and N and W absent.
        if (r.open(col, bit(NbS) | bit(NbW)))
            c = 1;
        else if (r.open(col, bit(NbS) | bit(NbE)) && r.present(col, bit(NbW)))
            c = 2;
        else if (r.present(col, bit(NbS)) && r.open(col, bit(NbN) | bit(NbE)))
            c = 3;
        else if (r.present(col, bit(NbS) | bit(NbE)) && r.open(col, bit(NbN) | bit(NbW)))
            c = 4;
        if (c == 0) return;
        Xy v;
        // A weighted mean of the four grid corners; for example, corner 1 of the unit square goes
        // to (0.4, 0.4).
        for (int k = 1; k <= 4; ++k) {
            const Xy gk = r.grid(col, k);
            v.x += kWeights[c][k] * gk.x;
            v.y += kWeights[c][k] * gk.y;
        }
        r.follow(col, c, v);
        if (m.par.DepthRuleOption == 1) r.collapse(col, c, r.b());
    });
}

void AlignInflowPoints(Model& m) {
    Rules r(m);
    Grid& g = m.grid;
    // Only block record 1 is searched, along grid line i − 1 before its first column.
    if (g.NoBlocks < 1) return;
    const BlockRecord& blk = g.Blocks[1];
    const int i = blk.BlockIFirst;
    auto place = [&](int bottom, int lower, int upper, Xy v) {
        r.setXy(cornerMap(g, lower)[bottom], v);
        r.walkUp(bottom, [&](int c, int) { r.setXy(cornerMap(g, upper)[c], v); });
    };
    for (int grp = 1; grp <= 9; ++grp) {
        const DischargeGroup& dg = m.bc.DischargeGroups[grp];
        if (dg.DgInflow != 1 || dg.DgNoPoints <= 0) continue;
        const std::size_t n = std::min({static_cast<std::size_t>(dg.DgNoPoints), dg.DgPointX.size(), dg.DgPointY.size()});
        for (std::size_t q = 0; q < n; ++q) {
            const double x = dg.DgPointX[q], y = dg.DgPointY[q];
            for (int f = blk.BlockJFirst; f <= blk.BlockJLast; ++f) {
                if (!g.GridX.contains(i - 1, f - 1) || !g.GridX.contains(i - 1, f)) continue;
                const Xy mm{g.GridX(i - 1, f - 1), g.GridY(i - 1, f - 1)};
                const Xy o{g.GridX(i - 1, f), g.GridY(i - 1, f)};
                // A face matches when its midpoint lies within 0.001 of the discharge point,
                // measured as |dx| + |dy|.
                if (!(std::fabs(x - 0.5 * (mm.x + o.x)) + std::fabs(y - 0.5 * (mm.y + o.y)) < 0.001)) continue;
                // The column at the face takes both face ends, and its neighbours at f − 1 and f +
                // 1 take the end they share with it.
                if (const int c = r.mappedBottomCell(i, f)) {
                    place(c, 1, 5, mm);
                    place(c, 4, 8, o);
                }
                if (const int c = r.mappedBottomCell(i, f - 1)) place(c, 4, 8, mm);
                if (const int c = r.mappedBottomCell(i, f + 1)) place(c, 1, 5, o);
            }
        }
    }
}

void LimitShallowCornerCells(Model& m, int i0, int i1, int j0, int j1) {
    Rules r(m);
    const auto& p = m.par;
    const double A = r.A();
    auto GN = [&](long x, long y) { return r.levels(x, y); };
    auto d = [&](long x, long y) { return r.depth(x, y); };

    // When both grid points of one diagonal are shallower than A, the other two corners keep at
    // most 2 levels. Columns where no corner has more than one level are skipped.
    if (p.ShallowCornerLimit == 1) {
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                if (std::max({GN(i - 1, j - 1), GN(i, j - 1), GN(i, j), GN(i - 1, j)}) <= 1) continue;
                if (d(i, j) < A && d(i - 1, j - 1) < A) {
                    limitTo2(r, i, j - 1);
                    limitTo2(r, i - 1, j);
                }
                if (d(i - 1, j) < A && d(i, j - 1) < A) {
                    limitTo2(r, i, j);
                    limitTo2(r, i - 1, j - 1);
                }
            }
    }

    // A pair of grid points (x, y) and (x + dx, y + dy) along one grid line; (ax, ay) steps
    // across the line.
    auto raisePair = [&](long x, long y, long dx, long dy) {
        r.setLevels(x, y, 2);
        r.setLevels(x + dx, y + dy, 2);
        lowerBedBelowTop(r, x, y);
        lowerBedBelowTop(r, x + dx, y + dy);
    };
    // Pairs along i come first, at y from j0 + 1 to j1 − 1, stepping across in j. Pairs along j
    // follow, stepping across in i.
    auto sweepPairs = [&](auto&& test) {
        for (int y = j0 + 1; y <= j1 - 1; ++y)
            for (int x = i0 + 1; x <= i1; ++x) test(x, y, 1, 0, 0, 1);
        for (int y = j0 + 1; y <= j1; ++y)
            for (int x = i0 + 1; x <= i1 - 1; ++x) test(x, y, 0, 1, 1, 0);
    };
    const int arm = p.GridArmOption;
    // A pair of one-level points with more than one level at all four points beside it gets 2
    // levels and a bed more than A below its top.
    if (arm == 2 || arm == 3 || arm == 11) {
        sweepPairs([&](long x, long y, long dx, long dy, long ax, long ay) {
            if (GN(x, y) == 1 && GN(x + dx, y + dy) == 1 && GN(x - ax, y - ay) > 1 &&
                GN(x + ax, y + ay) > 1 && GN(x + dx - ax, y + dy - ay) > 1 && GN(x + dx + ax, y + dy + ay) > 1)
                raisePair(x, y, dx, dy);
        });
    }
    // A pair whose depths have opposite signs and a sum below 0.1A is cut to one level each.
    if (arm == 3) {
        sweepPairs([&](long x, long y, long dx, long dy, long, long) {
            const double a = d(x, y), b = d(x + dx, y + dy);
            if (((a > 0 && b < 0) || (a < 0 && b > 0)) && a + b < 0.1 * A) {
                r.setLevels(x, y, 1);
                r.setLevels(x + dx, y + dy, 1);
            }
        });
    }
    // A pair of one-level points between one-level points along the line, with a multi-level point
    // on each side, gets 2 levels.
    if (arm == 11 || arm == 12) {
        sweepPairs([&](long x, long y, long dx, long dy, long ax, long ay) {
            if (GN(x, y) == 1 && GN(x + dx, y + dy) == 1 && GN(x - dx, y - dy) <= 1 &&
                GN(x + 2 * dx, y + 2 * dy) <= 1 &&
                (GN(x + ax, y + ay) > 1 || GN(x + dx + ax, y + dy + ay) > 1) &&
                (GN(x - ax, y - ay) > 1 || GN(x + dx - ax, y + dy - ay) > 1))
                raisePair(x, y, dx, dy);
        });
    }
    // Unless DumpOption is 2, a grid point with levels whose four direct neighbours have at most
    // one level is cut to one level.
    if (p.DumpOption != 2) {
        for (int y = j0 - 1; y <= j1; ++y)
            for (int x = i0 - 1; x <= i1; ++x)
                if (GN(x, y) > 0 && GN(x - 1, y) <= 1 && GN(x + 1, y) <= 1 && GN(x, y - 1) <= 1 &&
                    GN(x, y + 1) <= 1)
                    r.setLevels(x, y, 1);
    }
    // Grid lines i0 − 1, i1, j0 − 1 and j1 take at least the levels of the line next to them, with
    // the i lines done first.
    if (p.DryColumnOption == 2) {
        for (int y = j0; y <= j1; ++y) {
            r.setLevels(i0 - 1, y, std::max(GN(i0 - 1, y), GN(i0, y)));
            r.setLevels(i1, y, std::max(GN(i1, y), GN(i1 - 1, y)));
        }
        for (int x = i0; x <= i1; ++x) {
            r.setLevels(x, j0 - 1, std::max(GN(x, j0 - 1), GN(x, j0)));
            r.setLevels(x, j1, std::max(GN(x, j1), GN(x, j1 - 1)));
        }
    }
    // A column with cells whose four corner depths sum below 0 caps all four corners at 2 levels.
    if (p.GridAlgorithm == 114) {
        Grid& g = m.grid;
        for (int y = j0; y <= j1; ++y)
            for (int x = i0; x <= i1; ++x) {
                if (!g.GridNoCells.contains(x, y) || g.GridNoCells(x, y) < 1) continue;
                if (d(x - 1, y - 1) + d(x, y - 1) + d(x, y) + d(x - 1, y) < 0) {
                    limitTo2(r, x - 1, y - 1);
                    limitTo2(r, x, y - 1);
                    limitTo2(r, x, y);
                    limitTo2(r, x - 1, y);
                }
            }
    }
}

}  // namespace vemto
