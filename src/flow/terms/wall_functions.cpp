/*
 * Applies wall functions to the rows of the current equation for a range of cells. WallFunctions
 * first zeroes the rows of cells that have a wall face. For the momentum equations it then adds
 * one friction term per wall face through addWallFriction. For k or epsilon it adds one term per
 * wall direction pair. Each term takes y, y+ and the friction factor from wallCell and u+ from
 * LawOfTheWall, whose hook may replace u+.
 */
#include "flow/terms/wall_functions.h"

#include <algorithm>
#include <cmath>

#include "hooks/wall_hook.h"
#include "model/model.h"
#include "runcontrol/run_log.h"

namespace vemto {

namespace {

// The wall quantities of cell c for the wall distance array D.
struct WallCell {
    double kc;     // k bounded below by F 138
    double y;      // wall distance, at most 1000 m
    double yplus;  // from k as stored
    double r;      // y / roughness
    double F;      // density times friction velocity, times 31.62
};

WallCell wallCell(const Model& m, int c, const Array1<double>& D) {
    const double k = m.flow.Ckinen[c];
    WallCell w;
    w.kc = std::max(k, m.par.MinKinen);
    w.y = std::min(D[c], 1000.0);
    // y+ uses k as stored, not kc, so k = 0 gives y+ = 0, the one case where the smooth law
    // returns u+ = 0.
    w.yplus = std::sqrt(k * 300.0 * 0.001) * w.y * 1e6;
    w.r = w.y / (m.grid.Croughness[c] + 1e-20);
    w.F = std::sqrt(300.0 * w.kc) * 31.62;
    return w;
}

double shearFactor(const WallCell& w, double uplus) { return wallShearFactor(w.F, uplus, w.y); }

}  // namespace

double wallShearFactor(double F, double uplus, double y) { return uplus > 0.0 ? F / uplus : 1000.0 * 1e-6 / y; }

void clearWallRows(Model& m, int first, int last) {
    EquationSystem& e = m.eq;
    for (int c = first; c <= last; ++c) {
        if (!hasWallSurface(m.grid, c)) continue;
        e.Cap[c] = 0.0;
        e.Csource[c] = 0.0;
    }
}

double LawOfTheWall(const Model& m, double yplus, double r) {
    double u = 0.0;
    switch (m.par.WallLawType) {
        // Linear below y+ = 11.63, logarithmic above; e.g. y+ = 100 gives 2.5 ln 900 ≈ 17.0.
        case 5: u = yplus < 11.63 ? yplus : 2.5 * std::log(9.0 * yplus); break;
        case 8: {
            // Since r = y / ks, y+ / r is ks+; e.g. y+ = 200 and r = 10 give ks+ = 20, the
            // transitional branch.
            const double ksplus = yplus / r;
            double g;
            if (ksplus < 2.25) {
                g = 2.5 * std::log(9.0 * yplus);
            } else if (ksplus > 90.0) {
                g = 2.5 * std::log(30.0 * r);
            } else {
                const double lk = std::log(ksplus);
                g = 2.5 * std::log(yplus) + 5.5 + std::sin((lk - 0.811) * 0.4258) * (3.0 - 2.5 * lk);
            }
            // Below y+ = 11.7 the result is scaled linearly toward 0, and the 0.025 floor keeps u+
            // positive for the callers' divisions.
            if (yplus < 11.7) g = g * yplus / 11.7;
            u = std::max(0.025, g);
            break;
        }
        // The rough law, also for a type without a law of its own (F 120 sets 1000).
        default: u = std::max(2.5 * std::log(30.0 * r), m.par.MinUplus); break;
    }
    const WallLawHook hook = wallHooks().computeWallLaws;
    if (m.par.WallLawHookOption > 0 && hook) {
        // Only a positive, finite value can serve as u+: the callers divide by it.
        const double h = hook(m.par.WallLawHookOption, yplus, r);
        if (h > 0.0 && std::isfinite(h)) u = h;
    }
    return u;
}

void WallFrictionMomentum(Model& m, int c, const Array1<int>& surf, const Array1<double>& D) {
    const int s = surf[c];
    const WallCell w = wallCell(m, c, D);
    addWallFriction(m, c, s, shearFactor(w, LawOfTheWall(m, w.yplus, w.r)) * m.grid.Farea[s], false);
}

void WallTermKinen(Model& m, int c, const Array1<double>& D) {
    const FlowState& f = m.flow;
    EquationSystem& e = m.eq;
    const double V = m.grid.Cvolume[c];
    const WallCell w = wallCell(m, c, D);
    const double u = LawOfTheWall(m, w.yplus, w.r);
    // 0.09^0.75 ≈ 0.1643; the term is linear in u+, so a smooth wall at y+ = 0 adds nothing to
    // Cap.
    e.Cap[c] += std::pow(0.09, 0.75) * 1000.0 * std::sqrt(w.kc) * u / w.y * V;
    const double speed2 = f.Cu[c] * f.Cu[c] + f.Cv[c] * f.Cv[c] + f.Cw[c] * f.Cw[c];
    e.Csource[c] += shearFactor(w, u) * speed2 / w.y * V;
}

void WallTermEpsilon(Model& m, int c, const Array1<double>& D) {
    const int model = m.par.TurbulenceModel;
    if (model == 14 || model == 15) return;
    EquationSystem& e = m.eq;
    const WallCell w = wallCell(m, c, D);
    // The 1e30 central coefficient pins epsilon to Csource / Cap; walls in two directions each add
    // 1e30, so epsilon becomes the mean of the two wall values.
    e.Cap[c] += 1e30;
    if (model == 16) {
        e.Csource[c] += 1e30 * w.kc * std::sqrt(w.kc) / (0.21908 * w.y + 1e-20);
    } else {
        // 1.643e29 is 1e30 times 0.09^0.75, which gives epsilon = 0.1643 kc^1.5 / (0.4 y).
        e.Csource[c] += 1.643e29 * w.kc * std::sqrt(w.kc) / (0.4 * w.y);
    }
}

void WallFunctions(Model& m, int first, int last) {
    if (last < first) return;
    // Without the library the rows are left as they are, and the run is ended through endOrDefer.
    if (m.par.WallLawHookOption > 0 && !wallHooks().computeWallLaws) {
        if (logTextOrDefer(m, "Error: F 120 asks for the wall law of the wall-law library, which is not loaded\n"))
            endOrDefer(m, -1);
        return;
    }
    const Grid& g = m.grid;
    // Clearing first makes the wall terms replace earlier terms in these rows; any other equation
    // ends here with its wall rows only cleared.
    clearWallRows(m, first, last);
    const int eq = m.eq.iEquation;
    if (eq >= 1 && eq <= 3) {
        // Each face uses the distance of its own index direction, so the east and west walls both
        // use Cidist.
        const std::pair<const Array1<int>*, const Array1<double>*> sides[] = {
            {&g.Csurfe, &g.Cidist}, {&g.Csurfw, &g.Cidist}, {&g.Csurfs, &g.Cjdist},
            {&g.Csurfn, &g.Cjdist}, {&g.Csurft, &g.Ckdist}, {&g.Csurfb, &g.Ckdist}};
        for (int c = first; c <= last; ++c)
            for (const auto& [surf, D] : sides)
                if (isWall(g, (*surf)[c])) WallFrictionMomentum(m, c, *surf, *D);
    } else if (eq == 5 || eq == 6) {
        for (int c = first; c <= last; ++c) {
            // Walls on both faces of a pair, as in a cell one wide between two walls, still give a
            // single k or epsilon term for that direction.
            const bool walls[3] = {isWall(g, g.Csurfe[c]) || isWall(g, g.Csurfw[c]),
                                   isWall(g, g.Csurfn[c]) || isWall(g, g.Csurfs[c]),
                                   isWall(g, g.Csurft[c]) || isWall(g, g.Csurfb[c])};
            const Array1<double>* D[3] = {&g.Cidist, &g.Cjdist, &g.Ckdist};
            for (int d = 0; d < 3; ++d) {
                if (!walls[d]) continue;
                if (eq == 5) {
                    WallTermKinen(m, c, *D[d]);
                } else {
                    WallTermEpsilon(m, c, *D[d]);
                }
            }
        }
    }
}

}  // namespace vemto
