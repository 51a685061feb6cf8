// The pressure clamp, applied after the pressure is set from the water levels and after an outer
// iteration's pressure correction.
#pragma once

namespace vemto {

struct Model;

// The pressure clamp of F 316 = 8: cells whose pressure lies more than 9810 Pa above that of the
// bottom cell of the reference column (first line of block 1, line j of the clamp options) take
// the reference pressure.
void ClampPressure(Model& m);

}  // namespace vemto
