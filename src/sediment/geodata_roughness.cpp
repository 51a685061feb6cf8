#include "sediment/geodata_roughness.h"
#include "runcontrol/not_available.h"
namespace vemto {
int BedRoughnessFromGeodata(Model& m) { notAvailable(m, "x"); }
}
