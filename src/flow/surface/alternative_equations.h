// The level equations of the alternative free-surface update (F 323): one two-dimensional equation
// per water column, on the column's bottom cell, for the level change (F 36 = 4, 7, 8) or the level
// itself with Strickler conveyances between the columns (F 36 = 9).
#pragma once

namespace vemto {

struct Model;

// F 36 = 4: five points (the side columns) with the limiting depth of steep or supercritical
// columns; ends by fixing the reference columns (FixReferenceValue).
void SurfacePressureEquation(Model& m);

// F 36 = 7: nine points with the Froude limits of F 246, the targets of F 233 and the coefficient
// options of F 352 and F 283. The caller fixes the reference columns.
void SurfaceLimitLevels(Model& m);

// F 36 = 8: nine points with targets from the top-cell pressures; ends by fixing the reference
// columns.
void SurfaceCoefficientPass(Model& m);

// F 36 = 9: the linearised Strickler conveyance of every side between two columns, per plan area
// of each column, the time term of F 322 / F 292, and the start levels (the mean of the four corner
// levels) in Cf. The caller fixes the reference columns.
void SurfaceEquationCoefficients(Model& m);

// F 322 second value 1, after SurfaceEquationCoefficients: the difference of the normal velocities
// on the two sides of every west and south face, depth-integrated, as level sources of the two
// columns.
void SurfaceColumnSums(Model& m);

}  // namespace vemto
