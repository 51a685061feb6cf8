/*
 * Builds and solves one equation per water column for the change of its surface level
 * (FreeSurfaceOption 4, 7, 8, 9), then hands the solved changes in Cf to the level updates.
 * SurfaceLevelEquation clears the rows, pins the reference point's work level, and assembles a row
 * at each bottom cell of the flagged blocks with fivePoint, ninePoint or ninePointLimited. It then
 * fixes the reference and nested cells, clears Cf, solves and applies the update. Each row weighs
 * a target level difference per neighbour by ComputeCoeffSurf of the flow cosine and a Froude
 * number, summing the weights into Cap and the weighted targets into Csource. The free functions
 * at the end each build a fresh LevelEquation, so its columns list is not kept.
 */
#include "flow/surface/level_equations.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "flow/surface/free_surface.h"
#include "flow/surface/level_correction.h"
#include "flow/surface/level_updates.h"
#include "flow/surface/stage_sections.h"
#include "flow/surface/surface_coefficients.h"
#include "grid/surface_columns.h"
#include "hooks/freesurf_hook.h"
#include "model/model.h"
#include "runcontrol/run_log.h"
#include "solvers/surface_solver.h"
#include "solvers/surface_value_checks.h"

namespace vemto {

namespace {

// A central coefficient of 1e20 with source 1e20 * v leaves the neighbour terms negligible, so the
// row solves to about v.
constexpr double kFixed = 1e20;            // central coefficient that fixes a value
constexpr double kPressureHead = 1.01937e-4;  // m per Pa

using columns::faceCell;
using columns::via;

double waterLevel(const Grid& g, int t) { return columns::topLevel(g, t); }

// The eight neighbour columns of bottom cell c in the order north, north-west, west, south-west,
// south, south-east, east, north-east; a diagonal through the first side link it can reach.
std::array<int, 8> ninePointNeighbours(const Grid& g, int c) {
    const int n = via(g.Ccelln, c), w = via(g.Ccellw, c), s = via(g.Ccells, c), e = via(g.Ccelle, c);
    auto either = [](int a, int b) { return a > 0 ? a : b; };
    return {n,
            either(via(g.Ccellw, n), via(g.Ccelln, w)),
            w,
            either(via(g.Ccellw, s), via(g.Ccells, w)),
            s,
            either(via(g.Ccelle, s), via(g.Ccells, e)),
            e,
            either(via(g.Ccelle, n), via(g.Ccelln, e))};
}

// The eight coefficient arrays of c's neighbours, in the order of ninePointNeighbours.
std::array<Array1<double>*, 8> ninePointCoefficients(EquationSystem& e) {
    // Index k pairs each array with the neighbour at index k of ninePointNeighbours, so both
    // orders must stay the same.
    return {&e.Can, &e.Cann, &e.Caw, &e.Caww, &e.Cas, &e.Cass, &e.Cae, &e.Caee};
}

// Binds the model parts and the option F and slope limit L at construction; columns records the
// bottom cells assembled, for the storage step.
struct LevelEquation {
    Model& m;
    Grid& g;
    FlowState& f;
    EquationSystem& e;
    const Parameters& p;
    const int F;
    const double L;

    explicit LevelEquation(Model& model)
        : m(model), g(model.grid), f(model.flow), e(model.eq), p(model.par), F(model.par.FreeSurfaceOption),
          L(model.par.SurfLevelLimit) {}

    int bed(int c) const { return g.Cbedcell[c]; }
    double froude(int c) const { return f.Bfroude[bed(c)]; }

    // Option 8: targets from the top-cell pressures between the columns' top cells.
    void ninePoint(int c) {
        const double Fr = froude(c);
        const std::array<int, 8> b = ninePointNeighbours(g, c);
        const int t0 = TopCellOf(m, c);
        const double u = f.Cu[t0], v = f.Cv[t0];
        // The 1e-20 keeps still water from dividing by zero, and the cosine below is then 0.
        const double s = std::sqrt(u * u + 1e-20 + v * v);
        double H = 0.0;
        // H sums the Ckdist of the column walked upwards through Ccellt; the guard stops the walk
        // after NoCells steps.
        for (int x = c, guard = 0; x > 0 && guard < g.NoCells; x = g.Ccellt[x], ++guard) H += g.Ckdist[x];
        // A column without neighbours keeps a tiny nonzero central coefficient.
        e.Cap[c] = 1e-20;
        e.Csource[c] = 0.0;
        const auto coefficients = ninePointCoefficients(e);
        for (int k = 0; k < 8; ++k) {
            double a = 0.0;
            if (const int tk = TopCellOf(m, b[static_cast<std::size_t>(k)])) {
                const double dx = g.Cxcenter[tk] - g.Cxcenter[t0], dy = g.Cycenter[tk] - g.Cycenter[t0];
                const double dinv = 1.0 / std::sqrt(dx * dx + 1e-20 + dy * dy);
                const double cosk = dinv * (dx * u + dy * v) / s;
                const double d = 1.0 / (dinv + 1e-20);
                // The pressure gradient in Pa per m divided by 9810 is a level slope, clamped to
                // ±L and times the distance d to give a level difference.
                const double gk = std::max(-L, std::min(L, (f.Cpres[t0] - f.Cpres[tk]) * dinv / 9810.0)) * d;
                double t = gk + waterLevel(g, tk) - waterLevel(g, t0);
                // Upstream neighbours (negative cosine) may ask for a fall of at most twice H.
                if (cosk < 0.0) t = std::max(t, -2.0 * H);
                a = ComputeCoeffSurf(m, cosk, Fr) * d;
                e.Csource[c] += a * t;
                e.Cap[c] += a;
            }
            (*coefficients[static_cast<std::size_t>(k)])[c] = a;
        }
    }

    // The limiting depth of options 7 and 9 by the method of F 246 (third value).
    double limitDepth(int c, double FrMax, double depth0) const {
        const int method = p.SurfLimitMethod;
        if (method >= 1) {
            // Without the library no limit applies, as with the methods that have no rule.
            const LimitSurfHook hook = freeSurfaceHooks().computeLimitSurfDLL;
            const int s = g.Csurfb[c];
            return hook ? hook(c, method, s > 0 ? g.FdistZ[s] : 1.0, FrMax, g.Croughness[c], depth0) : 0.0;
        }
        // Negative methods scale depth0 once FrMax passes a threshold; e.g. method -7 with FrMax
        // 1.5 and depth0 2 gives 1.5^0.667 * 2 ≈ 2.62.
        switch (method) {
        case -1: return FrMax > 1.0 ? depth0 : 0.0;
        case -2: return FrMax > 1.0 ? 1.1 * depth0 : 0.0;
        case -3:
        case -5: return FrMax > 1.0 ? FrMax * depth0 : 0.0;
        case -4: return FrMax > 0.9 ? depth0 : 0.0;
        case -6: return FrMax > 0.5 ? depth0 : 0.0;
        case -7: return FrMax > 1.0 ? std::pow(FrMax, 0.66666667) * depth0 : 0.0;
        default: return 0.0;
        }
    }

    // The lowest and highest level of the top corners (Cpoint5 .. Cpoint8) of cell x.
    std::pair<double, double> topCorners(int x) const {
        const std::array<double, 4> z{g.Pz[g.Cpoint5[x]], g.Pz[g.Cpoint6[x]], g.Pz[g.Cpoint7[x]], g.Pz[g.Cpoint8[x]]};
        return {*std::min_element(z.begin(), z.end()), *std::max_element(z.begin(), z.end())};
    }

    // The target level difference of options 7 and 9 between column c (top t0) and neighbour bk
    // (top tk), by F 233.
    double limitTarget(int c, int t0, int bk, int tk) const {
        const Array1<double>& pr = f.Cpres;
        const double levels = waterLevel(g, tk) - waterLevel(g, t0);
        // Without Bpressure, options 6 and 7 take zero column pressures.
        auto P = [&](int x) { return f.Bpressure.allocated() ? f.Bpressure[bed(x)] : 0.0; };
        switch (p.SurfPressureOption) {
        case 6: return (P(c) - P(bk)) * kPressureHead + levels;
        case 7: {
            const double dp = (P(c) - P(bk)) * kPressureHead;
            const auto [minK, maxK] = topCorners(tk);
            const auto [min0, max0] = topCorners(t0);
            // Only the part of the head difference beyond the spread of the two top-corner levels
            // counts; e.g. dp = 0.3, minK = 10.0 and max0 = 10.1 give 0.2. Unlike the other
            // options, the current level difference is not added.
            return dp > 0.0 ? std::max(0.0, dp + minK - max0) : std::min(0.0, dp - min0 + maxK);
        }
        // The factor is half the head factor, so the top and bottom pressure differences are
        // averaged.
        case 5: return (pr[t0] + pr[c] - pr[tk] - pr[bk]) * 5.09685e-5 + levels;
        case 1:
        case 2: {
            // column compares the top-to-bottom pressure span of the two columns; option 1
            // subtracts it and option 2 adds it.
            const double column = ((pr[t0] - pr[c]) - pr[tk] + pr[bk]) * kPressureHead;
            return (pr[t0] - pr[tk]) * kPressureHead + (p.SurfPressureOption == 1 ? -column : column) + levels;
        }
        case 3:
        case 4: {
            double column = 0.0;
            // For single-cell columns the top cell is the bottom cell and no column term is taken.
            if (t0 != c && tk != bk)
                column = ((pr[t0] - pr[via(g.Ccellb, t0)]) - pr[tk] + pr[via(g.Ccellb, tk)]) * kPressureHead;
            return (pr[t0] - pr[tk]) * kPressureHead + (p.SurfPressureOption == 3 ? -column : column) + levels;
        }
        default: return (pr[t0] - pr[tk]) * kPressureHead + levels;
        }
    }

    // Options 7 and 9: nine points with the limiting depth and the F 246 coefficient methods.
    void ninePointLimited(int c) {
        double FrMax = froude(c);
        const double depth0 = g.Bdepth[bed(c)];
        const std::array<int, 8> b = ninePointNeighbours(g, c);
        const int t0 = TopCellOf(m, c);
        std::array<double, 8> dist{}, cosine{};
        double S = 0.0;
        for (std::size_t k = 0; k < 8; ++k) {
            const int bk = b[k];
            if (bk == 0) continue;
            const double dx = g.Cxcenter[bk] - g.Cxcenter[c], dy = g.Cycenter[bk] - g.Cycenter[c];
            const int tk = TopCellOf(m, bk);
            const double us = f.Cu[c] + f.Cu[tk], vs = f.Cv[c] + f.Cv[tk];
            dist[k] = std::sqrt(dx * dx + dy * dy);
            // Guarded like the alternative update: still water gives cosine 0, not 0 / 0.
            cosine[k] = (dx * us + dy * vs) / (dist[k] * std::sqrt(us * us + vs * vs) + 1e-20);
            S += std::fabs(cosine[k]);
            // Method -5 takes the largest Froude number of the column and its neighbours.
            if (p.SurfLimitMethod == -5) FrMax = std::max(FrMax, froude(bk));
        }
        e.Cap[c] = 1e-20;
        e.Csource[c] = 0.0;
        S *= 0.5;
        const double dLim = limitDepth(c, FrMax, depth0);
        const auto coefficients = ninePointCoefficients(e);
        for (std::size_t k = 0; k < 8; ++k) {
            const int bk = b[k];
            const int tk = TopCellOf(m, bk);
            double a = 0.0;
            if (tk > 0) {
                double t = limitTarget(c, t0, bk, tk);
                // The target is clamped to a slope of ±L over the distance.
                t = dist[k] * std::max(-L, std::min(L, t / (dist[k] + 1e-20)));
                // Coefficient method 1 raises only the upstream targets to the limiting depth;
                // method 2 raises all of them.
                if ((p.SurfCoeffMethod == 1 && cosine[k] < 0.0) || p.SurfCoeffMethod == 2)
                    t = std::max(t, dLim - depth0);
                a = ComputeCoeffSurf(m, cosine[k], froude(bk));
                e.Csource[c] += t * a;
                e.Cap[c] += a;
                // A supercritical column adds FrMax to its central weight for each lower
                // downstream neighbour.
                if (p.SurfLimitFlag == 1 && FrMax > 1.0 && cosine[k] > 0.0 && waterLevel(g, tk) < waterLevel(g, t0))
                    e.Cap[c] += FrMax;
            }
            (*coefficients[k])[c] = F == 7 ? a : 0.0;
        }
        switch (p.SurfCoeffMethod2) {
        // A tent in FrMax scaled by S: 1 at FrMax 1, 0.5 at 0.95 or 1.05, and nothing below 0.9 or
        // above 1.1. Case 3 is wider, reaching zero at 0.5 and 1.5.
        case 1: e.Cap[c] += S * (FrMax <= 1.0 ? std::max(0.0, 10.0 * FrMax - 9.0) : std::max(0.0, 11.0 - 10.0 * FrMax)); break;
        case 2: e.Cap[c] = std::max(e.Cap[c], 1.0); break;
        case 3:
            e.Cap[c] += S * (FrMax <= 1.0 ? std::max(0.0, 0.2 * (10.0 * FrMax - 5.0))
                                          : std::max(0.0, 0.2 * (15.0 - 10.0 * FrMax)));
            break;
        case 4:
            // Rows with almost no weight are set directly; e.g. FrMax 8 gives the change 4 *
            // depth0 - depth0 = 3 * depth0.
            if (e.Cap[c] < 0.01) {
                e.Csource[c] = depth0 * std::pow(FrMax * FrMax, 0.3333333) - depth0;
                e.Cap[c] = 1.0;
            }
            break;
        default: break;
        }
    }

    // Option 4: five points with the limiting depth of steep or supercritical columns.
    void fivePoint(int c) {
        const int t0 = TopCellOf(m, c);
        // With the wet-dry grid, a column whose top differs from its bottom takes its side links
        // from the top cell.
        const int x = (p.WetDryGridFlag == 1 && t0 != c) ? t0 : c;
        const std::array<int, 4> side{TopCellOf(m, via(g.Ccellw, x)), TopCellOf(m, via(g.Ccelle, x)),
                                      TopCellOf(m, via(g.Ccells, x)), TopCellOf(m, via(g.Ccelln, x))};
        const std::array<Array1<double>*, 4> coefficient{&e.Caw, &e.Cae, &e.Cas, &e.Can};
        double H = 0.0, Q2 = 0.0;
        for (int y = c, guard = 0; y > 0 && guard < g.NoCells; y = g.Ccellt[y], ++guard) {
            H += g.Ckdist[y];
            Q2 += (f.Cu[y] * f.Cu[y] + f.Cv[y] * f.Cv[y]) * g.Ckdist[y];
        }
        // U is the depth-weighted root-mean-square speed over the column, and h is twice the
        // summed Ckdist.
        const double U = std::sqrt(Q2 / H), h = 2.0 * H, Fr = U / std::sqrt(9.81 * h);
        const double u = f.Cu[t0], v = f.Cv[t0];
        const double inv = 1.0 / std::sqrt(u * u + 1e-20 + v * v);
        const int bs = g.Csurfb[c];
        const double nz = bs > 0 ? g.FdistZ[bs] : 1.0, ks = g.Croughness[c];
        double hLim = 0.0;
        if (nz < 0.9 && Fr > 1.0)
            hLim = std::pow(U * h / ((26.0 / std::pow(ks, 0.16666666666666666)) * std::sqrt(std::acos(nz)) + 1e-20), 0.6);
        else if (nz > 0.9 && Fr > 1.0)
            hLim = std::pow(2.0 / std::sqrt(9.81) * U * H, 0.666666673);
        for (std::size_t k = 0; k < 4; ++k) {
            const int tk = side[k];
            if (tk <= 0) continue;
            const double dx = g.Cxcenter[tk] - g.Cxcenter[t0], dy = g.Cycenter[tk] - g.Cycenter[t0];
            const double d = std::sqrt(dx * dx + dy * dy);
            double t = LevelFromPressure(m, tk, t0, d);
            const double cosk = (dx * u + dy * v) * inv / d;
            // Upstream neighbours may not bring the depth below hLim.
            if (cosk < 0.0) t = std::max(t, hLim - h);
            const double fk = ComputeCoeffSurf(m, cosk, Fr);
            (*coefficient[k])[c] += fk / d;
            e.Csource[c] += t * fk / d;
        }
        // The central coefficient is the sum of the four side weights.
        e.Cap[c] = e.Caw[c] + e.Cae[c] + e.Cas[c] + e.Can[c] + 1e-20;
    }

    // The rows of the active cells cleared before the assembly.
    void reset() { ClearLevelEquationRows(m, F != 4); }

    // The column assembly at every bottom cell of the flagged blocks, the row and line of
    // columns before each block included.
    void assemble() {
        forFlaggedPoints(m, g, [this](long i, long j) {
            const int c = bottomCell(g, i, j);
            if (c == 0) return;
            if (F == 4)
                fivePoint(c);
            else if (F == 8)
                ninePoint(c);
            else
                ninePointLimited(c);
            columns.push_back(c);
        });
    }

    // The reference column and the bottom cells of the reference groups' faces fixed to
    // the change that brings them to the reference level.
    void fixReference(const SurfaceReference& ref) {
        const double zRef = f.SurfRefLevel;
        // A reference column that maps to no bottom cell is not fixed.
        if (const int c = bottomCellOf(g, ref.iSurfLocal)) {
            e.Csource[c] = (zRef - waterLevel(g, ref.iSurfLocal)) * kFixed;
            e.Cap[c] = kFixed;
        }
        auto fixGroup = [&](int group, double level) {
            // Only groups 1 to 9 are fixed; any other value fixes nothing.
            if (group <= 0 || group > 9) return;
            const DischargeGroup& d = groupOf(m.bc, group);
            for (int k = 0; k < faceCount(d); ++k) {
                const int c = faceCell(g, faceAt(d, k));
                // Only bottom cells (no cell below) carry a row, so other face cells are skipped.
                if (c == 0 || g.Ccellb[c] != 0) continue;
                e.Csource[c] = (level - waterLevel(g, TopCellOf(m, c))) * kFixed;
                e.Cap[c] = kFixed;
            }
        };
        fixGroup(p.RefGroup, zRef);
        // The second reference group is fixed only for options 7 and 9, to the level z2.
        if (F == 7 || F == 9) fixGroup(p.RefGroup2, ref.z2);
    }

    std::vector<int> columns;  // the bottom cells assembled, in assembly order
};

}  // namespace

void FivePointLevelColumn(Model& m, int c) { LevelEquation(m).fivePoint(c); }
void NinePointLevelColumn(Model& m, int c) { LevelEquation(m).ninePoint(c); }
std::array<int, 8> NinePointNeighbours(const Grid& g, int c) { return ninePointNeighbours(g, c); }
double LevelLimitDepth(Model& m, int c, double Fr, double depth0) { return LevelEquation(m).limitDepth(c, Fr, depth0); }
double LevelLimitTarget(Model& m, int c, int t0, int bk, int tk) { return LevelEquation(m).limitTarget(c, t0, bk, tk); }

void EnsureFarCoefficients(Model& m) {
    EquationSystem& e = m.eq;
    const long hi = e.Cap.hi();
    for (Array1<double>* a : {&e.Caee, &e.Caww, &e.Cass, &e.Cann})
        if (!a->allocated() && !a->allocate(0, hi)) {
            logText(m, "Error: no memory for the coefficient arrays of the nine-point level equation\n");
            endProcess(m, -1);
        }
}

void ClearLevelEquationRows(Model& m, bool ninePoint) {
    Grid& g = m.grid;
    EquationSystem& e = m.eq;
    if (ninePoint) {
        g.Ckdist[0] = 0.0;
        EnsureFarCoefficients(m);
    }
    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
        e.Caw[c] = e.Cas[c] = e.Can[c] = e.Cae[c] = e.Cat[c] = e.Cab[c] = e.Csource[c] = 0.0;
        if (ninePoint) e.Caww[c] = e.Cass[c] = e.Cann[c] = e.Caee[c] = 0.0;
        // A row left unassembled has no neighbours and no source, so it solves to zero change.
        e.Cap[c] = 1e-4;
        e.Cf[c] = 0.0;
    }
}

void SurfaceLevelEquation(Model& m, const SurfaceReference& ref) {
    LevelEquation q(m);
    Grid& g = m.grid;
    EquationSystem& e = m.eq;
    const Parameters& p = m.par;
    const int F = p.FreeSurfaceOption;
    const int K = p.NoGridLinesK;
    q.reset();
    // Except for option 4, the reference point's work level is pinned to the reference level
    // before the assembly.
    if (F != 4 && g.GridZ.contains(p.iPres, p.jPres, K + 1)) g.GridZ(p.iPres, p.jPres, K + 1) = m.flow.SurfRefLevel;
    q.assemble();
    q.fixReference(ref);
    if ((F == 7 || F == 9) && g.NoNestItems > 1 && p.BlockCoupling == 4 && g.CnestLink.allocated())
        for (int c = 1; c <= g.NoCells; ++c)
            if (const int link = g.CnestLink[c]; link > 0 && link <= g.NoCells) {
                e.Cap[c] = kFixed;
                // A nested cell is fixed to its linked cell's Cf as it stood before this solve,
                // since Cf is cleared only afterwards.
                e.Csource[c] = kFixed * e.Cf[link];
            }
    // Option 4 clears every Cf, slot 0 included; the others clear only the cell range.
    if (F == 4)
        for (int c = 0; c <= g.NoCells; ++c) e.Cf[c] = 0.0;
    else
        for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) e.Cf[c] = 0.0;
    SolveSurfaceEquation(m, F == 4 ? 4 : 8);
    const char letter = p.OptionLetterF1;
    if (F == 4 && (letter == 'D' || letter == 'E')) WarnSurfaceValues(m, 2);
    if (F == 8 && letter == 'E') WarnSurfaceValues(m, 3);
    if ((F == 7 || F == 9) && letter == 'E') WarnSurfaceValues(m, 4);
    e.Cf[0] = 0.0;
    // Options 4 and 8 end with the plain update; options 7 and 9 go on to the alternative update,
    // the block update and the storage levels.
    if (F == 4 || F == 8) {
        surfaceUpdate(m);
        return;
    }
    if (p.SurfUpdateAltFlag != 0)
        SurfaceLevelsByOption(m);
    else
        surfaceUpdate(m);
    if (p.SurfBlockOption != 0) SurfaceBlockUpdate(m);
    FlowState& f = m.flow;
    if ((p.SurfaceStorageOff == 3 || p.SurfaceStorageOff == 4) && f.Bsurflevel.allocated())
        for (int c : q.columns) {
            double& level = f.Bsurflevel[g.Cbedcell[c]];
            // Option 3 takes the new change; option 4 averages it with the old level, e.g. 0.2 and
            // 0.4 give 0.3.
            level = p.SurfaceStorageOff == 3 ? e.Cf[c] : 0.5 * (level + e.Cf[c]);
        }
}

}  // namespace vemto
