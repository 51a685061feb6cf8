// Levels tied to a given level or discharge: the stage-discharge sections of G 28, the move of the
// grid points towards the reference level, and the level difference of two columns by pressure.
#pragma once

namespace vemto {

struct Model;

// Fixes the level equation at the columns of every G 28 section to the level of its rating curve,
// (Q / a)^(1/b) + c, from the discharge Q through the section: adds 1e30 to Cap of each column's
// bottom cell and sets its Csource to the level times 1e30. Flow against the section's direction
// counts as no discharge (the level is c).
void StageDischargeLevels(Model& m);

// Moves GridZ[i][j][K] and its work slot of every grid point of the flagged blocks towards the
// level that ZRef and the corner pressures imply (9810 Pa per metre), blended between two
// reference points when G 6 names a second one, with the Froude floor of F 132 and the slope band
// of F 148.
void SurfaceReferenceLevel(Model& m);

// The level difference between the top cells a and b, x metres apart in plan: the difference of
// their surface levels plus the pressure-head difference, the latter limited to a slope of
// SurfLevelLimit (F 246).
double LevelFromPressure(const Model& m, int a, int b, double x);

}  // namespace vemto
