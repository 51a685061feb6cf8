// Local grid modification during a water-flow run (F 395): the bed cell with the largest k
// residual is deepened so that its corners lie at least a given depth below the water level.
#pragma once

namespace vemto {

struct Model;

void ModifyGrid(Model& m);

}  // namespace vemto
