// The cohesion of the bed layers per water column: a uniform value of F 385, and values per
// column and layer from the file "cohesion".
#pragma once

namespace vemto {

struct Model;

// Fills Bcohesion when F 385 is above 0: every layer of every column of the grid blocks takes the
// F 385 value; with F 385 = 2 the records "i j c1 c0 [c2 ...]" of "cohesion" then set the layers
// of their columns. A missing file ends the process with -20.
void ReadCohesion(Model& m);

}  // namespace vemto
