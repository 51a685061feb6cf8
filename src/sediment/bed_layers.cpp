#include "sediment/bed_layers.h"

#include "runcontrol/not_available.h"

namespace vemto {

void ErodeFromLayers(Model& m, int, double) { notAvailable(m, "ErodeFromLayers"); }
void DepositIntoLayers(Model& m, int, double) { notAvailable(m, "DepositIntoLayers"); }
void ChangeLayersColumn(Model& m, double, int, int, int, int, int, int, int, int, int, int) {
    notAvailable(m, "ChangeLayersColumn");
}

}  // namespace vemto
