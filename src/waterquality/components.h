// Transport of the water-quality components with their process terms.
#pragma once

namespace vemto {

struct Model;

void SolveComponents(Model& m);

}  // namespace vemto
