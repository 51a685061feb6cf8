#include "flow/steps/turbulence_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "flow/step_fixture.h"

namespace vemto {
namespace {

using test::kStepForms;
using test::StepCase;

// Without solver sweeps the values stay, so two runs assemble the same system. Free cells are
// relaxed by the rule (Cap / a, Csource += (1 - a) Cap phi); cells fixed by the wall laws
// (central coefficient 1e20 or more) keep their coefficients and their fixed value exactly, for
// k and epsilon in both driver forms. The default driver relaxes with RelaxK and RelaxEps, the
// routine form with the K 3 values.
TEST(TurbulenceStep, RelaxationLeavesWallFixedValues) {
    for (const StepForm& form : kStepForms) {
        for (int eq : {5, 6}) {
            auto run = [&](double a) {
                // The factor the other form would use is set to a different value.
                const bool working = form.turbulence.workingRelaxation;
                auto k = std::make_unique<StepCase>(0.5, [&](Parameters& p) {
                    p.EqIterations[5] = p.EqIterations[6] = 0;
                    p.EqRelax[static_cast<std::size_t>(eq)] = working ? 0.9 : a;
                });
                Model& m = k->m;
                k->fill(eq == 5 ? m.flow.Ckinen : m.flow.Cepsilon, [](int c) { return 1e-3 * (1 + c % 4); });
                m.flow.RelaxK = m.flow.RelaxEps = working ? a : 0.9;
                SimpleTurbulence(m, eq, 1, form);
                return k;
            };
            const auto full = run(1.0), relaxed = run(0.5);
            const EquationSystem &e1 = full->m.eq, &e2 = relaxed->m.eq;
            const Array1<double>& phi = eq == 5 ? full->m.flow.Ckinen : full->m.flow.Cepsilon;
            int fixed = 0;
            for (int c = 1; c <= full->m.grid.NoCells; ++c) {
                if (e1.Cap[c] >= 1e20) {
                    ++fixed;
                    ASSERT_EQ(e2.Cap[c], e1.Cap[c]) << c;
                    ASSERT_EQ(e2.Csource[c], e1.Csource[c]) << c;
                    continue;
                }
                EXPECT_NEAR(e2.Cap[c], e1.Cap[c] / 0.5, 1e-12 * e2.Cap[c]) << c;
                const double want = e1.Csource[c] + 0.5 * e2.Cap[c] * phi[c];
                EXPECT_NEAR(e2.Csource[c], want, 1e-12 * (std::fabs(want) + e2.Cap[c])) << c;
            }
            if (eq == 6) {
                EXPECT_GT(fixed, 0);  // epsilon is fixed at the walls
            }
        }
    }
}

// A solve that ends with fixed epsilon values gives exactly the value the wall law fixed.
TEST(TurbulenceStep, WallFixedEpsilonIsSolvedExactly) {
    for (const StepForm& form : kStepForms) {
        StepCase k(0.5);
        Model& m = k.m;
        m.flow.RelaxEps = 0.5;
        SimpleTurbulence(m, 6, 1, form);
        const EquationSystem& e = m.eq;
        for (int c = 1; c <= m.grid.NoCells; ++c) {
            if (e.Cap[c] >= 1e20) {
                EXPECT_NEAR(m.flow.Cepsilon[c], e.Csource[c] / e.Cap[c], 1e-15 * m.flow.Cepsilon[c]);
            }
        }
    }
}

// After every solve k is at least F 138 and epsilon at least 1e-16 in both forms (no sweeps: the
// values that came in are what the floors see).
TEST(TurbulenceStep, FloorsBoundKAndEpsilon) {
    for (const StepForm& form : kStepForms) {
        StepCase k(0.5, [](Parameters& p) {
            p.EqIterations[5] = p.EqIterations[6] = 0;
            p.MinKinen = 1e-6;
        });
        Model& m = k.m;
        k.fill(m.flow.Ckinen, [](int c) { return c % 3 == 0 ? -1.0 : 0.01; });
        k.fill(m.flow.Cepsilon, [](int c) { return c % 3 == 1 ? -1.0 : (c % 3 == 2 ? 0.0 : 0.001); });
        SimpleTurbulence(m, 5, 1, form);
        SimpleTurbulence(m, 6, 1, form);
        for (int c = 1; c <= m.grid.NoCells; ++c) {
            EXPECT_GE(m.flow.Ckinen[c], 1e-6) << c;
            EXPECT_GE(m.flow.Cepsilon[c], 1e-16) << c;
        }
    }
}

// The residuals of k and epsilon and the wall-clock stamps are left by a step; models 4 to 7
// skip the step, so the residuals and the fields keep their values.
TEST(TurbulenceStep, ResidualsAndSkippedModels) {
    for (const StepForm& form : kStepForms) {
        for (int model : {0, 5}) {
            StepCase k(0.5, [&](Parameters& p) { p.TurbulenceModel = model; });
            Model& m = k.m;
            m.eq.MaxResidual[5] = m.eq.MaxResidual[6] = -1.0;
            const std::vector<double> before = k.fields();
            SimpleTurbulence(m, 5, 1, form);
            SimpleTurbulence(m, 6, 1, form);
            if (model == 5) {
                EXPECT_EQ(m.eq.MaxResidual[5], -1.0);
                EXPECT_EQ(m.eq.MaxResidual[6], -1.0);
                EXPECT_EQ(k.fields(), before);
            } else {
                EXPECT_TRUE(std::isfinite(m.eq.MaxResidual[5]) && m.eq.MaxResidual[5] >= 0.0);
                EXPECT_TRUE(std::isfinite(m.eq.MaxResidual[6]) && m.eq.MaxResidual[6] >= 0.0);
                // k stamps 18 .. 24; epsilon 27 .. 33 in the routine form, 25 in the default driver.
                for (int i = 18; i <= 24; ++i) EXPECT_GT(m.it.OmpTimer[static_cast<std::size_t>(i)], 0.0) << i;
                const bool routine = !form.turbulence.epsilonEndStampOnly;
                for (int i = 25; i <= 33; ++i)
                    EXPECT_EQ(m.it.OmpTimer[static_cast<std::size_t>(i)] > 0.0, routine ? i >= 27 : i == 25) << i;
            }
        }
    }
}

// On threads the inflow's terms join the partitions of the assembly: with an inflow and an
// outflow group, two and four partitions assemble the serial rows of k and epsilon exactly (no
// sweeps, so the threaded solver does not enter), and the residual within rounding.
TEST(TurbulenceStep, ThreadedInflowTermsGiveTheSerialRows) {
    for (const StepForm& form : kStepForms) {
        for (int eq : {5, 6}) {
            auto run = [&](int threads) {
                auto k = std::make_unique<StepCase>(0.5, [&](Parameters& p) {
                    p.NoThreads = threads;
                    p.EqIterations[5] = p.EqIterations[6] = 0;
                });
                Model& m = k->m;
                DischargeGroup& d = test::westGroup(m, 1, 1, 120.0);
                d.GroupKinen = 0.01;
                d.GroupEpsilon = 0.002;
                test::westGroup(m, 3, 0, 40.0);
                SimpleTurbulence(m, eq, 1, form);
                return k;
            };
            const auto serial = run(0);
            const Model& s = serial->m;
            int marked = 0;
            for (int c = 1; c <= s.grid.NoCells; ++c) marked += s.bc.Cgroup[c] != 0;
            ASSERT_GT(marked, 0);
            for (int threads : {2, 4}) {
                const auto threaded = run(threads);
                const Model& t = threaded->m;
                for (int c = 1; c <= s.grid.NoCells; ++c) {
                    ASSERT_EQ(t.eq.Cap[c], s.eq.Cap[c]) << eq << " " << threads << " " << c;
                    ASSERT_EQ(t.eq.Csource[c], s.eq.Csource[c]) << eq << " " << threads << " " << c;
                    ASSERT_EQ(t.bc.Cgroup[c], s.bc.Cgroup[c]) << eq << " " << threads << " " << c;
                }
                const auto r = static_cast<std::size_t>(eq);
                EXPECT_NEAR(t.eq.MaxResidual[r], s.eq.MaxResidual[r], 1e-12 * s.eq.MaxResidual[r]);
            }
        }
    }
}

}  // namespace
}  // namespace vemto
