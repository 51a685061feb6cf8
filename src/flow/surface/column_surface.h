// The water columns' hydraulics (depth, Froude number, critical level, mean pressure) and the
// column surface of F 36 = 50, which carries a level change per column and moves the grid points
// by it.
#pragma once

namespace vemto {

struct Model;

// The neighbour coefficient of a face with mass flux F (kg/s, positive into the cell) at the
// column Froude number Fr: downstream below Fr 1, upstream above, blended near 1, never below
// 5 % of |F|.
double FroudeUpwindWeight(double F, double Fr);

// The level change of column k by the mass flux F (kg/s) over one time step.
double SurfaceTimeSource(const Model& m, int k, double F);

// The weight of cell c for grid point (i, j): by the angle between the cell's velocity and the
// direction to the point, towards upstream points in subcritical and downstream points in
// supercritical columns.
double SurfacePointWeight(const Model& m, int c, long i, long j);

// The column surface of F 36 = 50: moves the grid points by the level changes of the columns.
void SurfaceFromCellLevels(Model& m);
// ColumnHydraulics(m, first, last) and SurfaceColumnCoefficients(m) are declared with the
// free-surface update (flow/surface/free_surface.h).

}  // namespace vemto
