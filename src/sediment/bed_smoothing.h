// Follow-up routines of the bed change: smoothing of the bed levels (F 144) and the bed levels at
// outflow boundaries (F 222).
#pragma once

namespace vemto {

struct Model;

// Smooths the bed by the mode of F 144 (first value) with the factor of its second value: 5 works
// on the column changes Bmove before they are placed; 1, 3, 6, 9 and 10 on the point levels after.
void SmoothBedLevels(Model& m);

// Keeps the outflow bed from rising into the water (F 222 = 1) or pins boundary bed levels to the
// reference level of field 0 (2: inflow and outflow sides, 3: outflow columns).
void AdjustOutflowBedLevels(Model& m);

}  // namespace vemto
