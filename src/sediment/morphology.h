// The sediment time loop.
#pragma once

namespace vemto {

struct Model;

void morphology_tsc(Model& m);

}  // namespace vemto
