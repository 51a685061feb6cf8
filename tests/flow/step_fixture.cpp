/*
 * Sets up a 5 x 4 channel of 3-cell columns with uniform fields and computed face fluxes, runs the
 * SIMPLE steps on it in a chosen form, and lets tests compare the results. fields flattens the
 * five solved fields in a fixed order, and mirror pairs cells across the channel for symmetry
 * checks.
 */
#include "flow/step_fixture.h"

#include <cmath>

#include "flow/terms/face_fluxes.h"
#include "flow/steps/momentum_step.h"
#include "flow/steps/pressure_step.h"
#include "flow/steps/turbulence_step.h"

namespace vemto::test {

StepCase::StepCase(double u, const std::function<void(Parameters&)>& configure, double dx)
    : FlowCase(5, 4, 3, configure, 1.0, dx, dx) {
    fill(m.flow.Cu, [u](int) { return u; });
    fill(m.flow.Ckinen, [](int) { return 0.01; });
    fill(m.flow.Cepsilon, [](int) { return 0.001; });
    // Equations 1 to 6 start with residual norm 1.
    for (int eq = 1; eq <= 6; ++eq) m.eq.ResidualNorm[static_cast<std::size_t>(eq)] = 1.0;
    // The fluxes are taken from the velocities just filled, over every surface.
    ComputeFaceFluxes(m, 1, m.grid.NoSurfaces);
}

void StepCase::iterate(const StepForm& form, int inners) {
    for (int k = 1; k <= inners; ++k) {
        SimpleVelocities(m, k, form);
        // The drivers give the pressure pass the field they entered with, the pressure correction.
        m.eq.Cf = m.eq.CfStorage;
        SimplePressure(m, k, form);
        // The k and epsilon steps (equations 5 and 6) follow the pressure correction.
        SimpleTurbulence(m, 5, k, form);
        SimpleTurbulence(m, 6, k, form);
    }
}

std::vector<double> StepCase::fields() const {
    std::vector<double> v;
    for (const Array1<double>* a : {&m.flow.Cu, &m.flow.Cv, &m.flow.Cw, &m.flow.Ckinen, &m.flow.Cepsilon})
        for (int c = 1; c <= m.grid.NoCells; ++c) v.push_back((*a)[c]);
    return v;
}

int StepCase::mirror(int c) const {
    const Grid& g = m.grid;
    // The image of y is ylo + yhi - y; with centres from 0.5 to 3.5, a cell at 1.5 maps to one at
    // 2.5 with the same x and z, within 1e-9.
    double ylo = g.Cycenter[1], yhi = g.Cycenter[1];
    for (int x = 1; x <= g.NoCells; ++x) {
        ylo = std::min(ylo, g.Cycenter[x]);
        yhi = std::max(yhi, g.Cycenter[x]);
    }
    for (int x = 1; x <= g.NoCells; ++x)
        if (std::fabs(g.Cxcenter[x] - g.Cxcenter[c]) < 1e-9 && std::fabs(g.Czcenter[x] - g.Czcenter[c]) < 1e-9 &&
            std::fabs(g.Cycenter[x] - (ylo + yhi - g.Cycenter[c])) < 1e-9)
            return x;
    return 0;
}

}  // namespace vemto::test
