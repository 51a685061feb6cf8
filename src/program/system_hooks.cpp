#include "program/system_hooks.h"

#include "model/model.h"
#include "output/output_hooks.h"
#include "sediment/sediment_hooks.h"
#include "waterquality/wq_hooks.h"

namespace vemto {

void wireSystemHooks(Model& m) {
    registerSedimentHooks(m);
    registerWaterQualityHooks(m);
    registerOutputHooks(m);
}

}  // namespace vemto
