// The wall terms of the momentum, k and epsilon equations: friction at every wall surface, k
// production and dissipation and the fixed epsilon per wall direction.
#pragma once

namespace vemto {

struct Model;

// Serial work before the partitions add their wall terms (the shared roughness).
void PrepareWallLaws(Model& m);
// The wall terms of equation iEquation for the cells first .. last; partitions may run it at
// the same time.
void WallLaws(Model& m, int first, int last);
// Serial work after every partition has added its wall terms (the shallow-column block).
void FinishWallLaws(Model& m);

}  // namespace vemto
