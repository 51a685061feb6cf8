// A closed channel ready for the equation steps of a SIMPLE iteration: velocities, k and
// epsilon of a developed flow, the face fluxes of those velocities and residual norms of 1.
#pragma once

#include <functional>
#include <vector>

#include "flow/flow_fixture.h"
#include "flow/steps/step_form.h"

namespace vemto::test {

// The two forms of the equation steps: the default driver's and the modular driver's.
inline constexpr StepForm kStepForms[] = {kDefaultDriverSteps, kModularDriverSteps};

struct StepCase : FlowCase {
    // Block 1 of 5 x 4 columns of 3 cells, 1 m deep, on a plan grid of spacing dx; every cell
    // gets velocity (u, 0, 0), k 0.01 and epsilon 0.001, pressure 0; the face fluxes are computed
    // from them.
    explicit StepCase(double u, const std::function<void(Parameters&)>& configure = {}, double dx = 1.0);

    // `inners` inner iterations of the SIMPLE steps as the drivers run them: the momentum step,
    // the pressure correction and the two turbulence steps, in the given form.
    void iterate(const StepForm& form, int inners);

    // Cu, Cv, Cw, Ckinen and Cepsilon of cells 1 .. NoCells, one after another.
    std::vector<double> fields() const;

    // The cell at the mirror image of c across the channel's centre line j (0 when none).
    int mirror(int c) const;
};

}  // namespace vemto::test
