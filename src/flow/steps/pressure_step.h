// The pressure-correction step of a SIMPLE inner iteration: coefficients and continuity defect,
// the p' solve, the SIMPLE corrections and the pressure and vertical-flux limits.
#pragma once

#include "flow/steps/step_form.h"

namespace vemto {

struct Model;

// One pressure-correction pass of inner iteration `inner` in the form of the calling driver.
void SimplePressure(Model& m, int inner, const StepForm& form);

// Cells with a nested partner (CnestPartner) take U, V and W blended with the partner's by the
// weight of F 66.
void BlendNestedPartners(Model& m);
// ContinuityDefect, MaxCellDefect and MaxResCell from Csource of the current cell range (the
// first cell of the largest |defect|; 1 when all are 0).
void ContinuityTotals(Model& m);

}  // namespace vemto
