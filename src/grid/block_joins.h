// Joins across block sides: open sides of top cells joined to the matching side of another
// column, and block sides whose grid lines do not match (F 348).
#pragma once

namespace vemto {

struct Model;

// Joins the open side (1 south, 2 east, 3 north, 4 west) of `cell`, whose corner points are pa
// and pb, to a matching open side of another top cell. 1 after a join, 0 when no partner was
// found, -47 when the list of connecting surfaces is full.
int ConnectUnmatchedSide(Model& m, int pa, int pb, int cell, int side);
// Joins the east side of one block to the west side of another (F 348 = 1 or 2).
void ConnectBlockSides(Model& m);
// Scales the fluxes of the two sides that F 348 joins so that both carry the same total flux.
void SumBlockSideFlux(Model& m);

}  // namespace vemto
