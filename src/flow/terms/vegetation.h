// The resistance of vegetation in the flow equations, from the plant data of "vegdata".
#pragma once

namespace vemto {

struct Model;

// Adds the vegetation terms of the current equation to Cap and Csource of the whole grid, reading
// "vegdata" at the first call of a run and setting the porosity of the cells at the current time.
void VegetationSource(Model& m);

}  // namespace vemto
