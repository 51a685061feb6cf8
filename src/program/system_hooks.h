// The wiring of a model for a run of the system: the routines of the rooms above flow that the
// flow drivers reach through the model's table (flow/driver_hooks.h). A model that is not
// wired keeps the table's stand-ins, which end the run as routines this version does not contain;
// unit tests of one routine rely on them.
#pragma once

namespace vemto {

struct Model;

// Registers the sediment, water-quality and output routines in m.it.hooks.
void wireSystemHooks(Model& m);

}  // namespace vemto
