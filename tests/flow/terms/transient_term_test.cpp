#include "flow/terms/transient_term.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "flow/terms/coefficients.h"
#include "flow/steps/equation_assembly.h"
#include "flow/flow_fixture.h"
#include "solvers/gauss_seidel.h"

namespace vemto {
namespace {

using test::FlowCase;

// The forms of the term on one cell of a 3 x 3 x 3 block: Cap and Csource added for given options.
TEST(TransientTerm, FormsOfTheTermOnOneCell) {
    struct Case {
        const char* name;
        int equation, secondOrder, f235, pseudo, iter;
        double weighting, pseudoStep;
        bool degenerate;
        // Expected additions in units of a_t (Cap, Csource), with old = 2, older = 1, current = 5,
        // every neighbour coefficient 0.5 and every neighbour's old value 4; a_p = a_t / 2; plus an
        // absolute part of the source (the explicit neighbour sum).
        double cap, source, extra = 0.0;
    };
    const Case cases[] = {
        {"first-order implicit", 1, 0, 0, 0, 1, 0.0, 0.0, false, 1.0, 2.0},
        {"two-level, linear history", 1, 1, 0, 0, 1, 0.0, 0.0, false, 1.0, 3.0},
        // v = 0.5: v / (1 - v) = 1 times the sum of six coefficients 0.5 at old values 4 (12 / a_t).
        {"weighted", 1, 0, 0, 0, 1, 0.5, 0.0, false, 1.0, 2.0, 12.0},
        {"weighted by a negative F 208", 1, -1, 0, 0, 1, 0.0, 0.0, false, 1.0, 2.0},
        {"pseudo-time 1", 5, 0, 0, 1, 1, 0.0, 2.0, false, 1.5, 2.0 + 2.5},
        {"F 235 1, degenerate velocity cell", 2, 0, 1, 0, 1, 0.0, 0.0, true, 2.0, 4.0},
        {"F 235 1 never touches k", 5, 0, 1, 0, 1, 0.0, 0.0, true, 1.0, 2.0},
        {"F 235 21, degenerate cell held at the iterate", 3, 0, 21, 3, 5, 0.0, 2.0, true, 2.0, 2.0 + 5.0},
        {"F 235 21, ordinary cell: pseudo-time once", 3, 0, 21, 3, 5, 0.0, 2.0, false, 1.5, 2.0 + 2.5},
        {"F 235 21, pseudo 3 before iteration 3", 3, 0, 21, 3, 2, 0.0, 2.0, false, 1.0, 2.0},
        // A weight of 1 has no implicit part: the neighbour sum is left out, nothing divides by 0.
        {"weight 1", 1, 0, 0, 0, 1, 1.0, 0.0, false, 1.0, 2.0},
    };
    for (const Case& k : cases) {
        FlowCase f(3, 3, 3, [&](Parameters& p) {
            p.TimeStep = 1.0;
            p.SecondOrderTime = k.secondOrder;
        });
        Model& m = f.m;
        Parameters& p = m.par;
        p.TimeWeighting = k.weighting;
        p.OptionF235 = k.f235;
        p.PseudoTimeOption = k.pseudo;
        p.PseudoTimeStep = k.pseudoStep;
        m.run.Iter = k.iter;
        Grid& g = m.grid;
        const int c = 14;  // the middle cell
        ASSERT_TRUE(f.interior(c));
        if (!g.Ctrekant.allocated()) g.Ctrekant.allocate(0, g.NoCells);
        g.Ctrekant[c] = k.degenerate ? 1 : 0;
        SelectEquation(m, k.equation);
        EquationSystem& e = m.eq;
        if (!e.ColdOld.allocated()) e.ColdOld = e.Cold;
        for (int i = 1; i <= g.NoCells; ++i) {
            e.Cold[i] = 4.0;
            e.Cf[i] = 5.0;
        }
        e.Cold[c] = 2.0;
        if (k.secondOrder >= 1) e.ColdOld[c] = 1.0;
        for (Array1<double>* a : {&e.Cae, &e.Caw, &e.Can, &e.Cas, &e.Cat, &e.Cab}) (*a)[c] = 0.5;
        e.Cap[c] = e.Csource[c] = 0.0;
        TransientTerm(m, c, c);
        const double at = 1000.0 * g.Cvolume[c] / p.TimeStep;
        EXPECT_NEAR(e.Cap[c], k.cap * at, 1e-9 * at) << k.name;
        EXPECT_NEAR(e.Csource[c], k.source * at + k.extra, 1e-9 * at) << k.name;
    }
}

// Diffusion of the slowest cosine mode along a closed row: T(x, t) = cos(pi x / L) e^(-a (pi/L)^2 t)
// with a = Gamma / 1000 (the equation is in kg). Implicit Euler on the cells decays each step by
// 1 / (1 + a dt lambda) with the discrete eigenvalue lambda = (4 / dx^2) sin^2(pi dx / 2L): the run
// reproduces it to round-off, and the analytic decay within the discretisation error.
TEST(TransientTerm, OneDimensionalDiffusionDecaysLikeTheAnalyticMode) {
    const int n = 40;
    const double L = 4.0, dx = L / n, gamma = 50.0, dt = 0.05;
    const int steps = 20;
    FlowCase f(n, 1, 1, [&](Parameters& p) {
        p.TimeStep = dt;
        p.TurbulenceModel = 4;
        p.MinGamma = gamma;
    }, 1.0, dx, 1.0);
    Model& m = f.m;
    Grid& g = m.grid;
    const double pi = std::acos(-1.0);
    const double x0 = *std::min_element(&g.Cxcenter[1], &g.Cxcenter[1] + n) - 0.5 * dx;
    f.fill(m.flow.Cu, [&](int c) { return std::cos(pi * (g.Cxcenter[c] - x0) / L); });
    const std::vector<double> start = FlowCase::copy(m.flow.Cu, n);
    for (int s = 0; s < steps; ++s) {
        std::copy(&m.flow.Cu[0], &m.flow.Cu[0] + n + 1, &m.flow.CuOld[0]);
        SelectEquation(m, 1);
        ClearNeighbourCoefficients(m, 1, g.NoCells);
        ClearCentralAndSource(m, 1, g.NoCells);
        ComputeCoefficients(m, 1, g.NoSurfaces);
        TransientTerm(m, 1, g.NoCells);
        SumNeighboursIntoCap(m, 1, g.NoCells);
        GaussSeidel(m, 1, g.NoCells, 4000);
    }
    const double a = gamma / 1000.0;
    const double lambda = 4.0 / (dx * dx) * std::pow(std::sin(pi * dx / (2.0 * L)), 2);
    const double discrete = std::pow(1.0 / (1.0 + a * dt * lambda), steps);
    const double analytic = std::exp(-a * pi * pi / (L * L) * dt * steps);
    for (int c = 1; c <= n; ++c) {
        EXPECT_NEAR(m.flow.Cu[c], start[static_cast<std::size_t>(c)] * discrete, 1e-9) << c;
        EXPECT_NEAR(m.flow.Cu[c], start[static_cast<std::size_t>(c)] * analytic, 2e-3) << c;
    }
    EXPECT_LT(discrete, 0.99);  // the mode did decay
}

}  // namespace
}  // namespace vemto
