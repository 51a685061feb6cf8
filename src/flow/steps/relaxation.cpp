/*
 * Copies the K 3 factors 1, 4, 5 and 6 into the working relaxation factors of the flow state,
 * bounding them when asked.
 */
#include "flow/steps/relaxation.h"

#include "model/model.h"

namespace vemto {

void RelaxationFromK3(Model& m, RelaxationSet which, bool bounded) {
    const auto& a = m.par.EqRelax;
    FlowState& f = m.flow;
    auto factor = [bounded](double v, double low) { return !bounded || (v > low && v < 2.0) ? v : low; };
    f.RelaxVel = factor(a[1], 0.001);
    // Taken after the bound, so with `bounded` it is finite.
    f.InvRelaxVel = 1.0 / f.RelaxVel;
    f.RelaxPres = factor(a[4], 0.001);
    // k and epsilon keep their previous factors.
    if (which == RelaxationSet::VelocityPressure) return;
    f.RelaxK = factor(a[5], 0.01);
    f.RelaxEps = factor(a[6], 0.01);
}

}  // namespace vemto
