// The partition files "koosurf.mpi%d" and the block imports from "koosurf".
#pragma once

namespace vemto {

struct Model;

void WriteKoosurfMpi(Model& m);

}  // namespace vemto
