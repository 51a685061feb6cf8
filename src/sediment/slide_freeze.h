// The velocity freeze of slide runs at the end of a pressure-correction pass.
#pragma once

namespace vemto {

struct Model;

// Holds the velocities of the frozen slide cells (F 289 fourth value).
void FreezeSlide(Model& m);

}  // namespace vemto
