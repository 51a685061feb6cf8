// The eddy viscosity Cgamma and the vertical eddy viscosity CvertGamma of the turbulence models,
// with the stratification damping, the slide-run viscosities, the near-bed vertical rules and
// the column terms of bed forms and rheology; or both values from the turbulence library.
#pragma once

#include "solvers/partitions.h"

namespace vemto {

struct Grid;
struct Model;

// Partition p of `parts` of first..last with its bounds moved up to the next bottom cell of a
// column, so that every partition holds whole water columns: the partitions of the cell steps.
CellSpan columnPartition(const Grid& g, int first, int last, int parts, int p);

// Cgamma and CvertGamma of the cells first..last: the cell steps on NoThreads partitions aligned
// to water columns, then the steps that reach whole blocks and columns once.
void ComputeEddyViscosity(Model& m, int first, int last);
// The cell steps for the cells first..last, one partition of the whole computation
// wholeFirst..wholeLast. The partition must hold whole water columns.
void EddyViscosityPart(Model& m, int first, int last, int wholeFirst, int wholeLast);
// The steps run once per computation of the eddy viscosity over wholeFirst..wholeLast: the slide
// viscosity of the block cells outside it, the column terms over the current cell range, and the
// slide-block viscosity when the range ends at the last cell.
void EddyViscosityOnce(Model& m, int wholeFirst, int wholeLast);
// False when EddyViscosityOnce changes nothing whatever its range: no slide viscosity, no column
// terms, no slide block (or the library computes the values); true when it may change values.
bool EddyViscosityOnceWorks(const Model& m);
// Cgamma from the strain- and rotation-dependent Cmu (turbulence model 17) for cells first..last.
void EddyViscosityStrainCmu(Model& m, int first, int last);

// The shear velocity of the wind (m/s) at the current time, by F 73.
double windShearVelocity(const Model& m);

}  // namespace vemto
