// The flow step of the slide block: one run of the default water-flow driver restricted to the
// block that holds the slide material, with the slide branches on and the caller's time kept.
#pragma once

namespace vemto {

struct Model;

// Restricts the computation to the highest block flagged as slide block (the restriction stays),
// runs WaterSolve with SlideRunFlag set and the time step of F 326, and restores TimeStep,
// SimTime and InnerIterMax.
void SlideMovement(Model& m);

}  // namespace vemto
