// The wall-function treatment of F 305 = 1: friction of every wall surface on the velocity
// parallel to it, wall production and dissipation of k and the wall value of epsilon per wall
// direction, from one roughness per cell and the law of the wall of F 15 (or of the wall-law
// library with F 120).
#pragma once

#include "grid/grid_model.h"
#include "grid/surface_flags.h"
#include "model/model.h"
#include "runcontrol/arrays.h"

namespace vemto {

struct Model;

// Clears Cap and Csource of the cells first..last that have a wall surface, then adds the wall
// terms of the current equation. Writes only the rows of its range. With F 120 and no wall-law
// library loaded the run ends (exit code -1).
void WallFunctions(Model& m, int first, int last);
// The friction of the wall surface surf[c] on the momentum equation of c, wall distance D[c].
void WallFrictionMomentum(Model& m, int c, const Array1<int>& surf, const Array1<double>& D);
// The wall production and dissipation of k in c for the wall distance D[c].
void WallTermKinen(Model& m, int c, const Array1<double>& D);
// Fixes epsilon of c at its wall value for the wall distance D[c] (several directions average).
void WallTermEpsilon(Model& m, int c, const Array1<double>& D);
// u+ for y+ and r = y / (ks + 1e-20) by the law of F 15 (rough 0, smooth 5, transitional 8; any
// other type the rough law), or from the wall-law library with F 120 when it gives a positive
// value. Only the smooth law at y+ = 0 gives 0.
double LawOfTheWall(const Model& m, double yplus, double r);

// Helpers shared with the wall laws.
// True when surface s is a wall (a closed surface).
inline bool isWall(const Grid& g, int s) { return g.Fflagflow[s] == -1; }
// True when any of the six surfaces of cell c is a wall.
inline bool hasWallSurface(const Grid& g, int c) { return cellHasWall(g, c); }
// Sets Cap and Csource to 0 in every cell of first..last that has a wall surface.
void clearWallRows(Model& m, int first, int last);
// F / u+, the wall shear per unit area and velocity at wall distance y. u+ = 0 occurs only inside
// the viscous sublayer at y+ = 0 (k = 0), where u+ = y+ makes this 1000 nu / y: that limit.
double wallShearFactor(double F, double uplus, double y);
// Friction coefficient a of wall surface s on the momentum equation of c: Cap += a and
// Csource += a (u . n) n_i, so that it acts on the velocity parallel to the wall. With horizontal
// only the horizontal parts of u and n count (side walls of the wall laws).
// The row of one cell while its wall surfaces add their friction: Cap and Csource held in
// registers from `of` to `store`, with the cell's velocity read once.
struct WallFrictionRow {
    double ap, source, u, v, w;
    int eq;
    static WallFrictionRow of(const Model& m, int c) {
        return {m.eq.Cap[c], m.eq.Csource[c], m.flow.Cu[c], m.flow.Cv[c], m.flow.Cw[c], m.eq.iEquation};
    }
    void add(const Grid& g, int s, double a, bool horizontal) {
        const double nx = g.FbedVecX[s], ny = g.FbedVecY[s], nz = horizontal ? 0.0 : g.FdistZ[s];
        const double ni = eq == 1 ? nx : eq == 2 ? ny : nz;
        ap += a;
        source += a * (u * nx + v * ny + w * nz) * ni;
    }
    void store(Model& m, int c) const {
        m.eq.Cap[c] = ap;
        m.eq.Csource[c] = source;
    }
};

inline void addWallFriction(Model& m, int c, int s, double a, bool horizontal) {
    WallFrictionRow row = WallFrictionRow::of(m, c);
    row.add(m.grid, s, a, horizontal);
    row.store(m, c);
}

}  // namespace vemto

