// The critical-slope slide of the bed points and the bank failure, run after the bed change.
#pragma once

namespace vemto {

struct Model;

// Moves bed points where the bed is steeper than its critical slope (F 56 / F 270, F 198).
void CriticalSlopeSlide(Model& m);

// Fails banks by the mode of F 266.
void BankFailure(Model& m);

}  // namespace vemto
