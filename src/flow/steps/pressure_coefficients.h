// The pressure-correction equation of the SIMPLE method: its neighbour coefficients from the face
// areas and the momentum step's 1/ap, and its source, the continuity defect of every cell with the
// storage terms and the inflow and outflow of the discharge groups.
#pragma once

#include "flow/steps/stage_schedule.h"

namespace vemto {

struct Model;

// The face coefficient 1000 A^2 d of surface s, d the 1/ap of its two cells interpolated to the
// face (each cell's value weighted by the other side's distance weight). Both cells must exist.
double PressureFaceCoefficient(const Model& m, int s);

// Neighbour coefficients of equation 4 over the current surface range (F 184 area floor or larger
// 1/ap, F 271 storage term), then the split faces of the cell range (F 137).
void pressure_coeff(Model& m);

// Csource = the continuity defect (inflow minus outflow, kg/s) of every cell of the range, with
// the column and grid-point storage (F 271, F 287 = 7), the central-coefficient storage (F 284),
// the group discharges DischargeNow and ContinuitySourceSum, the inflow and outflow of the
// discharge groups' faces, the hydrostatic outflow (F 181 with F 234) and the F 373 clamp.
void pressure_fluxes(Model& m);

// pressure_coeff then pressure_fluxes, with the same values for any F 206: on threads the face
// loop of the coefficients and the cell loop of the defects run on the NoThreads partitions (each
// partition taking its surfaces, then its cells), the split faces and the sources on this thread.
void PressureCoefficientsAndSources(Model& m);
// The same as stages of a pass (the face loop after the threads meet).
void appendPressureCoefficientStages(Model& m, StageList& s);

// Adds to Csource the inflow and outflow of every discharge group with faces, as the pressure
// correction of the grid cells takes them (the group discharges now, each group's inflow profile
// or outflow rule), at the cells inside the groups' faces. Sets DischargeNow.
void DischargeGroupFlows(Model& m);

}  // namespace vemto
