// The free-surface update and the depth-integrated column coefficients, as the water-flow
// drivers call them, with the level routines the update hands its work to.
#pragma once

namespace vemto {

struct Model;
struct SurfaceReference;
template <class T>
class Array1;

// Moves the water surface by the algorithm of F 36 and regenerates the grid under it.
void surface(Model& m);
// The level of the time table (a column of "timei") at time t.
double TimeTableLevel(const Model& m, const Array1<double>& level, double t);
// Saves the flow fields of cells first..last as the previous step and regenerates the grid, its
// geometry, the water columns (carrying the fields over) and the face fluxes under the moved levels.
// A new grid that does not fit the arrays ends the run after the grid build's capacity report.
void RegenerateGridUnderSurface(Model& m, int first, int last);
// The tail of a surface update: the results before the regeneration, then (unless a transient
// sediment run keeps its grid, F 37 without F 166 = 1) the previous steps shifted, the grid
// regenerated over the cell range, the coarse levels rebuilt (F 168) and the results after it.
void RegenerateAfterSurfaceUpdate(Model& m);
// What both surface updates do once the levels have moved: the smoothing (F 154), the levels from
// the wet area (F 371) and the relaxation of shallow points (F 379) where set, the regeneration,
// and the column storage levels cleared where the storage term is on.
void SettleMovedLevels(Model& m);
// The column coefficients of the depth-integrated surface equation (F 36 = 50).
void SurfaceColumnCoefficients(Model& m);

// The level routines and alternative updates that surface calls.
void FindWetArea(Model& m);                                  // F 371
void PointLevelsFromCells(Model& m);                         // F 371
void surfaceAlternative(Model& m);                           // F 323
void surface2DLL(Model& m);                                  // F 116 = 1 .. 9
void BlockMeanPressure(Model& m);                            // F 238 = 4
void ColumnHydraulics(Model& m, int firstBed, int lastBed);  // F 36 = 7 .. 9, F 233 = 6, 7
void SurfaceLevelEquation(Model& m, const SurfaceReference& ref);  // F 36 = 4, 7, 8, 9
void Surface2DCoefficients(Model& m);                        // F 36 = 5, 6
void FixSurfaceCells(Model& m, int refCell, double level);  // F 36 = 10
void SetSurfaceLevels(Model& m, double level);               // F 187
void SetNestedWaterLevels(Model& m);                         // F 238 = 3, 5
void SmoothSurfaceLevels(Model& m);                          // F 154
void SurfaceLevelsRelax(Model& m);                           // F 379

}  // namespace vemto
