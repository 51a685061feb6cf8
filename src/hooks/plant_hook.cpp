/*
 * Supplies the built-in vegetation terms and the process-wide table the solver calls them through,
 * so a library can swap any of the three per-cell terms by replacing a pointer. The whole-term
 * function starts empty. The epsilon term is built on the k term, so both scale with the same drag
 * coefficient and density.
 */
#include "hooks/plant_hook.h"

#include <cmath>

namespace vemto {

double builtinVegetationDrag(int, int, double hookParam, double speed, double volume, double, double porosity,
                             double, double, double, double, double, double) {
    // The 500 is the 0.5 rho of the header's formula; fabs makes the term keep its sign whatever
    // the flow direction, e.g. hookParam 1, porosity 0.1, speed -2, volume 0.5 give
    // 500*1*0.1*2*0.5 = 50.
    return 500.0 * hookParam * porosity * std::fabs(speed) * volume;
}

double builtinVegetationKinen(int, int, double hookParam, double speed, double volume, double, double porosity,
                              double, double, double, double, double, double) {
    const double u = std::fabs(speed);
    // With the same inputs, |u|^3 = 8 gives 500*1*0.1*8*0.5 = 200.
    return 500.0 * hookParam * porosity * u * u * u * volume;
}

double builtinVegetationEpsilon(int option, int hookOption, double hookParam, double speed, double volume,
                                double height, double porosity, double k, double epsilon, double q2, double q3,
                                double q4, double q5) {
    // The 1e-20 keeps k = 0 from dividing by zero; with epsilon 0.01 and k 0.1 the k term 200
    // becomes 1.92*0.1*200 = 38.4.
    return 1.92 * epsilon / (k + 1e-20) *
           builtinVegetationKinen(option, hookOption, hookParam, speed, volume, height, porosity, k, epsilon, q2, q3,
                                  q4, q5);
}

PlantHooks& plantHooks() {
    // Built on first call with the three built-in terms and no whole-term function.
    static PlantHooks hooks{builtinVegetationDrag, builtinVegetationKinen, builtinVegetationEpsilon, nullptr};
    return hooks;
}

}  // namespace vemto
