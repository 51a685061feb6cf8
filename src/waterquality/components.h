// Transport of the water-quality components with their process terms.
#pragma once

namespace vemto {

struct Model;

void SolveComponents(Model& m);
// The sources of the component being solved (called by the flow drivers).
void ComputeComponentSources(Model& m);

}  // namespace vemto
