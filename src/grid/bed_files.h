// The per-column and per-cell input that the grid files do not carry: the bed roughness
// ("bedrough"), the bed-slope parameters ("bedangle") and the water fraction of an OpenFOAM result
// ("alpha1") with the water levels it gives.
#pragma once

namespace vemto {

struct Model;

// Sets the roughness of every structured water column from F 16 (or the Strickler coefficient of
// W 1) and then from the lines "B i j ks" of "bedrough". A missing file with F 90 = 1 ends the
// process with -5.
void ReadBedrough(Model& m);

// Sets the slope parameters of every water column from F 109 and the critical slope, then from the
// lines "i j up down limiter slide" (angles in degrees) of "bedangle", and marks them as given per
// bed cell (F 274 becomes 2). Does nothing without the file.
void ReadBedangle(Model& m);

// Reads the water fraction of every cell from the OpenFOAM field file "alpha1" into row 0 of the
// concentrations and turns it into the water levels of the columns and grid points of block 1.
// Ends the process with -88 without the file, -89 when its cell count is missing or differs from
// the grid, -90 when a value is missing.
void ReadAlpha1(Model& m);

}  // namespace vemto
