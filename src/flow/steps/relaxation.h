// The working relaxation factors of the flow equations (FlowState's RelaxVel, InvRelaxVel,
// RelaxPres, RelaxK, RelaxEps), taken from the factors of K 3.
#pragma once

namespace vemto {

struct Model;

// Which working factors a call sets: all five, or those of the velocities and the pressure only
// (the turbulence routine then takes its factors from K 3 itself).
enum class RelaxationSet { All, VelocityPressure };

// Sets the working relaxation factors from K 3. With `bounded`, a factor outside (low, 2) becomes
// its lower bound without a message: 0.001 for the velocities and the pressure, 0.01 for k and
// epsilon. Without it the factors are taken as given, which also undoes the halving of a flush.
void RelaxationFromK3(Model& m, RelaxationSet which, bool bounded);

}  // namespace vemto
