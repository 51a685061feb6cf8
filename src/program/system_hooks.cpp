#include "model/model.h"

#include "output/output_hooks.h"
#include "sediment/sediment_hooks.h"
#include "waterquality/wq_hooks.h"

namespace vemto {

Model::Model() {
    registerSedimentHooks(*this);
    registerWaterQualityHooks(*this);
    registerOutputHooks(*this);
}

}  // namespace vemto
