// The boundary treatment of the current equation at the top cells of the water columns.
#pragma once

namespace vemto {

struct Model;

// The top-cell boundary treatment of the current equation by F 357 over the cells first..last.
void SurfaceBoundaryCoefficients(Model& m, int first, int last);

}  // namespace vemto
