// Surface flow flags: each surface classified as interior, open boundary or wall, with its
// orientation sign, the partition sides, cut tiny faces, nested-item and discharge-group faces.
#pragma once

namespace vemto {

struct Model;

// Sets Fflagflow and Fsign of surfaces 1..NoSurfaces from the side codes of the geometry, opens
// the partition sides of block 1 (F 308), cuts interior faces below F 193 (F 159 fifth value 5 or
// 6), opens nested-item and discharge-group faces and counts the cells below the inflow faces
// (DgFaceLevel). Run by metric after the side codes are set.
void SetSurfaceFlags(Model& m);

}  // namespace vemto
