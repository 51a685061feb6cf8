#include "sediment/bed_budget.h"

#include "runcontrol/not_available.h"

namespace vemto {

void BedContinuityFluxes(Model& m, double) { notAvailable(m, "BedContinuityFluxes"); }
void BedContinuityFallVelocity(Model& m, double) { notAvailable(m, "BedContinuityFallVelocity"); }
void TSC1(Model& m, double) { notAvailable(m, "TSC1"); }
void BedContinuityLayers(Model& m) { notAvailable(m, "BedContinuityLayers"); }
void ErosionLayers(Model& m, int, int, double) { notAvailable(m, "ErosionLayers"); }
void PrintTscFractionError(Model& m, int, int, int, int, double, double, double, const double*) {
    notAvailable(m, "PrintTscFractionError");
}
void PrintSumGWarning(Model& m, int, double, double) { notAvailable(m, "PrintSumGWarning"); }
void PrintErosionBelowFixedBed(Model& m, int, double, double) { notAvailable(m, "PrintErosionBelowFixedBed"); }

}  // namespace vemto
