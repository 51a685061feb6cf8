/*
 * Stores the water-quality source and step routines in m.it.hooks, where the flow drivers call
 * them.
 */
#include "waterquality/wq_hooks.h"

#include "model/model.h"
#include "waterquality/components.h"

namespace vemto {

void registerWaterQualityHooks(Model& m) {
    m.it.hooks.ComputeComponentSources = ComputeComponentSources;
    m.it.hooks.SolveComponentsStep = SolveComponentsStep;
}

}  // namespace vemto
