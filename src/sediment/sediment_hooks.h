// The registration of the sediment routines that the flow drivers call (flow/driver_hooks.h).
#pragma once

namespace vemto {

struct Model;

// Sets the slide models, groundwater, sand slide and slide freeze in m.it.hooks.
void registerSedimentHooks(Model& m);

}  // namespace vemto
