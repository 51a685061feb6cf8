// The wall and inflow terms of the fast driver's coupled system (U, V, W, k, epsilon assembled
// at once): the rough law of the wall at every wall surface, and the discharge groups' marks and
// uniform inflow.
#pragma once

namespace vemto {

struct Model;

// Over the current cell range: clears the coupled rows of every cell with a wall surface, then
// per wall surface (east, west, south, north, top, bottom; two walls give two sets) adds the
// friction on the velocity parallel to the wall, the wall production and dissipation of k and a
// fixed epsilon (1e30; several walls average their values). The rough law takes Croughness with
// the suspended-sediment factor at the bottom and the roughness of F 16, read as at least 1e-4,
// at the sides and the top; F 70 = 3 switches to the viscous sublayer below y+ = 11.63. The
// shared F 16 value is left as it is for the ordinary wall laws.
void WallLawsFast(Model& m);

// Clears Cgroup of cells 1..NoCells; marks the cells of the outflow groups' faces with -g; for
// an inflow group with a positive discharge (given, or the "timei" value, a negative series
// value giving way to the given discharge) adds at each face the mass flux m A to the five
// central coefficients of its cell, marks it g and adds m u n A (u = m / 1000, n the face normal
// with its sign) to the U and V sources and m k A and m eps A with the group's k and epsilon to
// the k and epsilon sources. A group without a positive discharge gets nothing and no mark.
void MarkBoundaryCells(Model& m);

}  // namespace vemto
