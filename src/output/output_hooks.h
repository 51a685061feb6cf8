// The registration of the result writers that the flow drivers call (flow/driver_hooks.h).
#pragma once

namespace vemto {

struct Model;

// Sets the result writers and exports of DriverHooks in m.it.hooks.
void registerOutputHooks(Model& m);

}  // namespace vemto
