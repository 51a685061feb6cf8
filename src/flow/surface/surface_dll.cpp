// The free-surface update through the surface extension library (F 116 = 1 .. 9): with F 36 = 4
// a five-point level equation whose side coefficients and sources come from the library's
// computeSurfaceCoefficients, solved and spread over the grid points; then the optional edge copy
// (F 187 = 1) and smoothing (F 154 = 1), and the regeneration of the grid under the new levels.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "flow/surface/free_surface.h"
#include "flow/surface/level_correction.h"
#include "flow/surface/level_updates.h"
#include "flow/surface/surface_alternative.h"
#include "grid/surface_columns.h"
#include "hooks/freesurf_hook.h"
#include "model/model.h"
#include "runcontrol/run_kind.h"
#include "runcontrol/run_log.h"
#include "runcontrol/run_state.h"
#include "solvers/solver.h"

namespace vemto {

namespace {

using namespace columns;

constexpr double kFixed = 1e20;  // central coefficient that fixes a value

// A block of the structured grid whose levels the free surface moves (BlockLevel 0, G 26 = 1).
// The appended records (the copy and column levels) repeat index ranges of the grid blocks and
// take no part: their columns and points would be counted twice.
bool surfaceBlock(const Model& m, int b) { return flagged(m, b) && block(m.grid, b).BlockExtra == 0; }

// Visits every position i = BlockIFirst-1 .. BlockILast, j = BlockJFirst-1 .. BlockJLast of the
// surface blocks, in block order, i outer and j inner.
template <class F>
void forSurfacePositions(const Model& m, F&& f) {
    for (int b = 1; b <= lastBlock(m.grid); ++b) {
        if (!surfaceBlock(m, b)) continue;
        const BlockRecord& r = block(m.grid, b);
        for (long i = r.BlockIFirst - 1; i <= r.BlockILast; ++i)
            for (long j = r.BlockJFirst - 1; j <= r.BlockJLast; ++j) f(i, j);
    }
}

// The grid points already handled in one pass, so that a point on the line that two blocks share
// moves once.
class PointMarks {
public:
    explicit PointMarks(const Array3<double>& z)
        : lo1_(z.lo1()), lo2_(z.lo2()), n2_(z.hi2() - z.lo2() + 1),
          seen_(static_cast<std::size_t>(std::max(0L, (z.hi1() - z.lo1() + 1) * n2_))) {}
    // True the first time (i, j) is asked for.
    bool first(long i, long j) {
        unsigned char& s = seen_[static_cast<std::size_t>((i - lo1_) * n2_ + (j - lo2_))];
        const bool was = s != 0;
        s = 1;
        return !was;
    }

private:
    long lo1_, lo2_, n2_;
    std::vector<unsigned char> seen_;
};

// The cell array handed to the library by its base address (element 0), nullptr when absent.
const double* base(const Array1<double>& a) { return a.contains(0) ? &a[0] : nullptr; }

// The library's function, loaded on first use. The process ends when no library provides it.
SurfaceCoefficientsHook surfaceCoefficients(Model& m) {
    if (SurfaceCoefficientsHook hook = freeSurfaceHooks().computeSurfaceCoefficients) return hook;
    std::string why;
    if (loadFreeSurfaceLibrary(why)) {
        if (SurfaceCoefficientsHook hook = freeSurfaceHooks().computeSurfaceCoefficients) return hook;
        why = "it has no function computeSurfaceCoefficients";
    }
    logf(m,
         "Error: F 116 with F 36 = 4 takes the water levels from the free-surface extension library,\n"
         "which cannot be used: %s\n",
         why.c_str());
    setStatus(m, "Error: no free-surface extension library");
    endProcess(m, -1);
}

void writeResults(Model& m, const char* caption) {
    if (m.par.ResultFromIter == 0 || m.par.ResultFromIter >= m.run.Iter) return;
    m.run.ResultCaption.set(caption);
    m.it.hooks.WriteResultFiles(m);
}

// The level equation of F 36 = 4 on the bottom cells of the water columns, solved in Cf, with
// the level change of every grid point. False when the reference column is dry and nothing moved.
class LibraryLevelEquation {
public:
    explicit LibraryLevelEquation(Model& model)
        : m(model), g(model.grid), f(model.flow), e(model.eq), p(model.par), K(model.par.NoGridLinesK) {}

    bool run() {
        const int refBottom = bottomCell(g, p.iPres, p.jPres);
        if (refBottom == 0) {
            // No level to refer to: the dry-reference stop of the free-surface update.
            DryReferenceCell(m);
            return false;
        }
        zRef = topLevel(g, TopCellOf(m, refBottom));
        if (m.bc.NoTimei > 0) zRef = TimeTableLevel(m, m.bc.TimeiLevel, m.run.SimTime);
        hook = surfaceCoefficients(m);
        clear();
        if (g.GridZ.contains(p.iPres, p.jPres, K + 1)) g.GridZ(p.iPres, p.jPres, K + 1) = zRef;
        assemble();
        fixReference(refBottom);
        for (int x = 0; x <= g.NoCells; ++x) e.Cf[x] = 2.0 * e.Csource[x] / (e.Cap[x] + 1e-30);
        solver(m);
        moveLevels();
        return true;
    }

private:
    Model& m;
    Grid& g;
    FlowState& f;
    EquationSystem& e;
    const Parameters& p;
    const int K;
    double zRef = 0.0;
    SurfaceCoefficientsHook hook = nullptr;

    // Every row empty with a small central coefficient; the far coefficients of a second-order
    // scheme too, so that the solver sees the five-point equation only.
    void clear() {
        for (int x = 0; x <= g.NoCells; ++x) {
            e.Caw[x] = e.Cas[x] = e.Can[x] = e.Cae[x] = e.Cat[x] = e.Cab[x] = e.Csource[x] = 0.0;
            e.Cap[x] = 1e-4;
            e.Cf[x] = 0.0;
        }
        for (Array1<double>* a : {&e.Caee, &e.Caww, &e.Cann, &e.Cass, &e.Catt, &e.Cabb})
            if (a->allocated())
                for (int x = 0; x <= g.NoCells && a->contains(x); ++x) (*a)[x] = 0.0;
    }

    // The equation of every water column once, at its bottom cell.
    void assemble() {
        std::vector<unsigned char> done(static_cast<std::size_t>(g.NoCells) + 1, 0);
        forSurfacePositions(m, [&](long i, long j) {
            const int c = bottomCell(g, i, j);
            if (c == 0 || done[static_cast<std::size_t>(c)] != 0) return;
            done[static_cast<std::size_t>(c)] = 1;
            column(c);
        });
    }

    void column(int c) {
        const int t0 = TopCellOf(m, c);
        // With F 64 the neighbours are taken at the level of the top cell of a column of more cells.
        const int x = (p.WetDryGridFlag == 1 && t0 != c) ? t0 : c;
        double H = 0.0, Q2 = 0.0;
        for (int y = c, guard = 0; y > 0 && y <= g.NoCells && guard < g.NoCells; y = g.Ccellt[y], ++guard) {
            H += g.Ckdist[y];
            Q2 += (f.Cu[y] * f.Cu[y] + f.Cv[y] * f.Cv[y]) * g.Ckdist[y];
        }
        const double Fr = H > 0.0 ? std::sqrt(Q2 / (2.0 * H * 9.81 * H)) : 0.0;
        const double inv = 1.0 / std::sqrt(f.Cu[t0] * f.Cu[t0] + 1e-20 + f.Cv[t0] * f.Cv[t0]);
        const std::array<int, 4> side{via(g.Ccellw, x), via(g.Ccelle, x), via(g.Ccells, x), via(g.Ccelln, x)};
        const std::array<Array1<double>*, 4> coefficient{&e.Caw, &e.Cae, &e.Cas, &e.Can};
        for (std::size_t k = 0; k < 4; ++k) {
            const int tk = TopCellOf(m, side[k]);
            if (tk <= 0) continue;
            const double nan = std::numeric_limits<double>::quiet_NaN();
            double out[2] = {nan, nan};  // a result the library does not write stays non-finite
            hook(base(f.Cpres), base(g.Cxcenter), base(g.Cycenter), base(f.Cu), base(f.Cv), base(g.Ckdist),
                 base(g.Czcenter), Fr, inv, base(f.Ckinen), out, tk, side[k], t0, c);
            if (!std::isfinite(out[0]) || !std::isfinite(out[1])) badResult(c, tk, out);
            (*coefficient[k])[c] = out[0];
            e.Csource[c] += out[1];
        }
        const double sum = e.Caw[c] + e.Cae[c] + e.Cas[c] + e.Can[c] + 1e-20;
        switch (p.SurfDllOption) {
        case 2:
        case 4:
            // Point-wise: every column changes by its own source over its coefficients.
            e.Cap[c] = sum;
            e.Caw[c] = e.Cae[c] = e.Cas[c] = e.Can[c] = 0.0;
            break;
        case 3: e.Cap[c] = 2.0 * sum; break;
        default: e.Cap[c] = sum; break;
        }
    }

    [[noreturn]] void badResult(int c, int tk, const double* out) {
        logf(m,
             "Error in surface2DLL: computeSurfaceCoefficients gave %lg and %lg for cell %d towards cell %d\n"
             "The free-surface extension library must write two finite numbers\n",
             out[0], out[1], c, tk);
        setStatus(m, "Error: free-surface extension library gave no finite coefficients");
        endProcess(m, -1);
    }

    // The reference column and the bottom cells of the reference group's faces fixed to the change
    // that brings them to the reference level.
    void fixReference(int refBottom) {
        auto fix = [&](int c) {
            e.Csource[c] = (zRef - topLevel(g, TopCellOf(m, c))) * kFixed;
            e.Cap[c] = kFixed;
        };
        fix(refBottom);
        if (p.RefGroup <= 0 || p.RefGroup > 9) return;
        const DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(p.RefGroup)];
        for (int k = 0; k < faceCount(d); ++k) {
            const int c = faceCell(g, d.DgFaces[static_cast<std::size_t>(k)]);
            if (c > 0 && g.Ccellb[c] <= 0) fix(c);
        }
    }

    // Every grid point moves by the relaxed mean change of its corner columns.
    void moveLevels() {
        e.Cf[0] = 0.0;  // a missing corner adds nothing
        PointMarks marks(g.GridZ);
        forSurfacePositions(m, [&](long i, long j) {
            if (!g.GridZ.contains(i, j, K + 1) || !marks.first(i, j)) return;
            std::array<int, 4> c = CornerColumns(g, i, j);
            if (c[0] == 0 && c[1] == 0 && c[2] == 0 && c[3] == 0) return;
            const int n = CompleteCornerColumns(g, c);
            const double sum = e.Cf[c[0]] + e.Cf[c[1]] + e.Cf[c[2]] + e.Cf[c[3]];
            g.GridZ(i, j, K) += p.SurfRelax * sum / n;
            g.GridZ(i, j, K + 1) = g.GridZ(i, j, K);
        });
    }
};

// F 187 = 1: a column on the edge of the wet area gets the levels of its opposite edge at its
// open edge, north-south first, else east-west.
void copyEdgeLevels(Model& m) {
    Grid& g = m.grid;
    const int K = m.par.NoGridLinesK;
    auto bed = [&](long i, long j) {
        const int c = bottomCell(g, i, j);
        return c > 0 ? g.Cbedcell[c] : 0;
    };
    auto copy = [&](long ti, long tj, long fi, long fj) {
        if (!g.GridZ.contains(ti, tj, K + 1) || !g.GridZ.contains(fi, fj, K)) return;
        g.GridZ(ti, tj, K) = g.GridZ(fi, fj, K);
        g.GridZ(ti, tj, K + 1) = g.GridZ(ti, tj, K);
    };
    forSurfacePositions(m, [&](long i, long j) {
        if (bottomCell(g, i, j) == 0) return;
        const int N = bed(i, j + 1), S = bed(i, j - 1);
        if (N == 0 && S > 0) {
            copy(i, j, i, j - 1);
            copy(i - 1, j, i - 1, j - 1);
        } else if (S == 0 && N > 0) {
            copy(i, j - 1, i, j);
            copy(i - 1, j - 1, i - 1, j);
        } else {
            const int E = bed(i + 1, j), W = bed(i - 1, j);
            if (E == 0 && W > 0) {
                copy(i, j, i - 1, j);
                copy(i, j - 1, i - 1, j - 1);
            } else if (W == 0 && E > 0) {
                copy(i - 1, j, i, j);
                copy(i - 1, j - 1, i, j - 1);
            }
        }
    });
}

// F 154 = 1: the work slots of the inner grid lines smoothed in place towards their neighbours
// (three on the first and last line in j), each new value copied into the level at once.
void smoothLevels(Model& m) {
    Grid& g = m.grid;
    const int K = m.par.NoGridLinesK;
    const double F = m.par.SmoothFactor;
    for (int b = 1; b <= lastBlock(g); ++b) {
        if (!surfaceBlock(m, b)) continue;
        const BlockRecord& r = block(g, b);
        const long IF = r.BlockIFirst, IL = r.BlockILast, JF = r.BlockJFirst, JL = r.BlockJLast;
        if (!g.GridZ.contains(IF - 1, JF - 1, K + 1) || !g.GridZ.contains(IL, JL, K + 1)) continue;
        auto zp = [&](long i, long j) -> double& { return g.GridZ(i, j, K + 1); };
        auto set = [&](long i, long j, double v) { zp(i, j) = g.GridZ(i, j, K) = v; };
        for (long i = IF; i <= IL - 1; ++i) {
            for (long j = JF; j <= JL - 1; ++j)
                set(i, j, (1 - F) * zp(i, j) + F * 0.25 * (zp(i - 1, j) + zp(i, j - 1) + zp(i + 1, j) + zp(i, j + 1)));
            set(i, JF - 1, (1 - F) * zp(i, JF - 1) + F * 0.3333333 * (zp(i - 1, JF - 1) + zp(i + 1, JF - 1) + zp(i, JF)));
            set(i, JL, (1 - F) * zp(i, JL) + F * 0.3333333 * (zp(i - 1, JL) + zp(i + 1, JL) + zp(i, JL - 1)));
        }
    }
}

}  // namespace

void surface2DLL(Model& m) {
    Parameters& p = m.par;
    // The drivers advance the time of a transient run at every outer step; here only the steps
    // of a steady run count, so that no step is counted twice.
    if (p.TransientSediment == 0 && p.FreeSurfaceOption >= 2 && !transientRun(m.par)) m.run.SimTime += p.TimeStep;
    if (p.FreeSurfaceOption == 4 && !LibraryLevelEquation(m).run()) return;
    if (p.SurfResetOption == 1) copyEdgeLevels(m);
    if (p.SmoothOption == 1) smoothLevels(m);
    writeResults(m, "Written from surface2DLL, before grid update");
    if (p.TransientSediment != 0) {
        m.it.SurfaceChanged = 1;
        return;
    }
    RegenerateGridUnderSurface(m, 1, m.grid.NoCells);
    writeResults(m, "Written from surface2DLL, after grid update");
    m.it.SurfaceChanged = 1;
}

}  // namespace vemto
