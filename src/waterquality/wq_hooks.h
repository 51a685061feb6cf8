// The registration of the water-quality routines that the flow drivers call
// (flow/driver_hooks.h).
#pragma once

namespace vemto {

struct Model;

// Sets the component sources and the component step in m.it.hooks.
void registerWaterQualityHooks(Model& m);

}  // namespace vemto
