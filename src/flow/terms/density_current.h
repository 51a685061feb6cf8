// The baroclinic force of density differences on the momentum equations.
#pragma once

namespace vemto {

struct Model;

// Adds the density-current source of the momentum equations (called with 3) to Csource.
void DensityCurrentSource(Model& m, int equations);

}  // namespace vemto
