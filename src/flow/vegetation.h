// The resistance of vegetation in the flow equations, from the plant data of "vegdata".
#pragma once

namespace vemto {

struct Model;

// Adds the vegetation terms of the current equation to Cap and Csource over the current range.
void VegetationSource(Model& m);

}  // namespace vemto
