#include "sediment/critical_slope.h"

#include "runcontrol/not_available.h"

namespace vemto {

// Both routines only pass their names to notAvailable.
void CriticalSlopeSlide(Model& m) { notAvailable(m, "CriticalSlopeSlide"); }
void BankFailure(Model& m) { notAvailable(m, "BankFailure"); }

}  // namespace vemto
