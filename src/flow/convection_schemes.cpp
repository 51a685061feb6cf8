/*
 * Both convection routines pass the model and their own name to notAvailable and ignore the
 * surface range.
 */
#include "flow/convection_schemes.h"

#include "runcontrol/not_available.h"

namespace vemto {

void ComputeCoefficientsSOU(Model& m, int, int) { notAvailable(m, "ComputeCoefficientsSOU"); }
void LimiterSource(Model& m, int, int) { notAvailable(m, "LimiterSource"); }

}  // namespace vemto
