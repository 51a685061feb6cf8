// The block-wise free-surface update (F 36 = 1 and 11 to 19, and the slide runs) with the two level
// post-processors that the surface updates share: line profiles and smoothing.
#pragma once

namespace vemto {

struct Model;

// The limits of the levels along the grid lines of block b by F 178, and the extra slope pass of
// F 361. Points are updated in place, so a later point sees the new levels of earlier ones.
void SurfaceLineProfile(Model& m, int b);

// The free-surface update of block `block` (mode: every caller passes 0).
void surface_tfs(Model& m, int mode, int block);
// SmoothSurfaceLevels is declared with the free-surface update.

}  // namespace vemto
