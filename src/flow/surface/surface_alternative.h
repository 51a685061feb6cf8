// The alternative free-surface update (F 323, and the groundwater model): the reference check with
// its own reference levels ZRef and ZRef2, the level algorithm of F 36 built from the level
// routines, and the tail steps that regenerate the grid under the moved surface.
#pragma once

namespace vemto {

struct Model;
template <class T>
class Array1;

// surfaceAlternative(m) is declared with the free-surface update (flow/surface/free_surface.h).

// Finds the reference cell (the top cell of column iPres, jPres, or the middle face of its outflow
// group), counts the update and sets ZRef, ZRef2, RefPressure and RefPressure2 by the data sets and
// the time table of "timei". A dry reference cell without an outflow group writes the message and
// waits at pause point 11 (a batch run ends with -5 instead); the update then has no reference, and
// the function returns false.
bool CheckReferenceCell(Model& m);

// The reference level of the time table at time t: interpolated between the rows around t, the
// last row's level after the table and the first row's level before it.
double ReferenceTableLevel(const Model& m, const Array1<double>& level, double t);

// The open sides of the columns on the faces of the reference's outflow group take ZRef.
void SurfaceFillEdgePoints(Model& m);

// F 128: -1 clears the pressure; 2 raises the pressure of columns upstream of a supercritical face
// to the floor that the reference level and the velocity heads imply.
void SurfacePressureByOption(Model& m);

// The reference handling that both surface updates share, each with its own reference level:
// the message of a dry reference cell without an outflow group and pause point 11 (nobody releases
// a pause in a batch run, so there the run ends with -5 instead of waiting); the outflow group (1 ..
// 9, with faces) whose faces hold the reference cell, a later match winning; the open sides of that
// group's columns set to `level`; and the pressure floor of F 128 = 2 upstream of every
// supercritical face between two columns, from the reference level zRef and pressure pRef.
void DryReferenceCell(Model& m);
void FindSurfaceGroup(Model& m, int cell);
void FillOutflowEdge(Model& m, double level);
void SupercriticalPressureFloor(Model& m, double zRef, double pRef);

// F 271 = 3 or 4: the solved column levels kept in Bsurflevel (3), or averaged into it (4).
void SurfaceCopyLevels(Model& m);

// The water volume of the flagged blocks: the cell volumes of all their columns (m3).
double SurfaceColumnSum(const Model& m);

}  // namespace vemto
