#include "flow/steps/momentum_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "flow/step_fixture.h"

namespace vemto {
namespace {

using test::kStepForms;
using test::StepCase;

// Both driver forms leave the residuals of the solved equations, FirstPassDone and CinvAp: in a
// cell without walls the U equation's central coefficient is the sum of its neighbour
// coefficients (which V and W share) divided by RelaxVel. With the fourth value of F 69 set W
// is not solved: its residual and values stay.
TEST(MomentumStep, LeavesResidualsAndInverseCentralCoefficient) {
    for (const StepForm& form : kStepForms) {
        for (int vertical : {0, 1}) {
            StepCase k(0.5, [&](Parameters& p) { p.VerticalFromContinuity = vertical; });
            Model& m = k.m;
            k.fill(m.flow.Cw, [](int c) { return 1e-3 * c; });
            m.eq.MaxResidual = {-1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0};
            SimpleVelocities(m, 1, form);
            EXPECT_EQ(m.it.FirstPassDone, 1);
            for (int eq = 1; eq <= 3; ++eq) {
                const double r = m.eq.MaxResidual[static_cast<std::size_t>(eq)];
                if (eq == 3 && vertical) {
                    EXPECT_EQ(r, -1.0);
                } else {
                    EXPECT_TRUE(std::isfinite(r) && r >= 0.0) << "equation " << eq << ": " << r;
                }
            }
            EXPECT_GT(m.eq.MaxResidual[1], 0.0);  // the flow meets the end walls
            if (vertical) {
                for (int c = 1; c <= m.grid.NoCells; ++c) ASSERT_EQ(m.flow.Cw[c], 1e-3 * c);
            }
            const EquationSystem& e = m.eq;
            int checked = 0;
            for (int c = 1; c <= m.grid.NoCells; ++c) {
                if (!k.interior(c)) continue;
                const double sum = e.Cae[c] + e.Caw[c] + e.Can[c] + e.Cas[c] + e.Cat[c] + e.Cab[c];
                EXPECT_NEAR(e.CinvAp[c] * sum / m.flow.RelaxVel, 1.0, 1e-12) << "cell " << c;
                ++checked;
            }
            EXPECT_GT(checked, 0);
        }
    }
}

// F 327 = 1: in columns that are thin against their plan size every cell of the column gets the
// column mean of CinvAp, in the serial and the threaded form alike; without it the wall cells
// of a column differ from its middle cell.
TEST(MomentumStep, ThinColumnsShareTheirMeanInverseCentralCoefficient) {
    for (const StepForm& form : kStepForms) {
        for (int option : {0, 1}) {
            for (int threads : {0, 3}) {
                StepCase k(0.5, [&](Parameters& p) {
                    p.EddyOptionF327 = option;
                    p.NoThreads = threads;
                    p.OmpRegionSwitch[8] = 1;
                }, 100.0);
                Model& m = k.m;
                SimpleVelocities(m, 1, form);
                const Grid& g = m.grid;
                for (int b = 1; b <= g.NoBedCells; ++b) {
                    const int bottom = g.Bcellb[b], middle = g.Ccellt[bottom], top = g.Ccellt[middle];
                    const Array1<double>& inv = m.eq.CinvAp;
                    if (option == 1) {
                        EXPECT_EQ(inv[bottom], inv[middle]) << b;
                        EXPECT_EQ(inv[top], inv[middle]) << b;
                    } else {
                        EXPECT_NE(inv[bottom], inv[middle]) << b;
                    }
                }
            }
        }
    }
}

// Without solver sweeps the velocities stay, so two runs assemble the same system: relaxation
// with a divides the central coefficient by a and adds (1 - a) Cap phi (new Cap) to the source.
TEST(MomentumStep, RelaxationDividesCapAndShiftsTheSource) {
    for (const StepForm& form : kStepForms) {
        auto run = [&form](double a) {
            auto k = std::make_unique<StepCase>(0.5, [](Parameters& p) {
                for (int eq = 1; eq <= 3; ++eq) p.EqIterations[static_cast<std::size_t>(eq)] = 0;
            });
            Model& m = k->m;
            k->fill(m.flow.Cw, [](int c) { return 1e-3 * (c % 7) - 2e-3; });
            m.flow.RelaxVel = a;
            m.flow.InvRelaxVel = 1.0 / a;
            SimpleVelocities(m, 1, form);
            return k;
        };
        const auto full = run(1.0), relaxed = run(0.4);
        const EquationSystem &e1 = full->m.eq, &e2 = relaxed->m.eq;
        for (int c = 1; c <= full->m.grid.NoCells; ++c) {
            EXPECT_NEAR(e2.Cap[c], e1.Cap[c] / 0.4, 1e-12 * e2.Cap[c]) << c;
            const double want = e1.Csource[c] + 0.6 * e2.Cap[c] * full->m.flow.Cw[c];
            EXPECT_NEAR(e2.Csource[c], want, 1e-12 * (std::fabs(want) + e2.Cap[c])) << c;
        }
    }
}

// Water at rest without a pressure gradient stays at rest; a flow along a channel that is
// symmetric across its centre line stays symmetric (U even, V odd) when every system is solved
// to convergence (a single sweep in cell order is not symmetric).
TEST(MomentumStep, StillWaterStaysStillAndSymmetryHolds) {
    for (const StepForm& form : kStepForms) {
        StepCase still(0.0);
        still.iterate(form, 3);
        for (int c = 1; c <= still.m.grid.NoCells; ++c) {
            ASSERT_EQ(still.m.flow.Cu[c], 0.0) << c;
            ASSERT_EQ(still.m.flow.Cv[c], 0.0) << c;
            ASSERT_EQ(still.m.flow.Cw[c], 0.0) << c;
        }
        StepCase flow(0.5, [](Parameters& p) {
            for (int eq : {1, 2, 3, 4, 5, 6}) p.EqIterations[static_cast<std::size_t>(eq)] = 400;
        });
        flow.iterate(form, 3);
        const FlowState& f = flow.m.flow;
        for (int c = 1; c <= flow.m.grid.NoCells; ++c) {
            const int x = flow.mirror(c);
            ASSERT_GT(x, 0) << c;
            EXPECT_NEAR(f.Cu[c], f.Cu[x], 1e-12) << c;
            EXPECT_NEAR(f.Cv[c], -f.Cv[x], 1e-12) << c;
            EXPECT_NEAR(f.Cw[c], f.Cw[x], 1e-12) << c;
            EXPECT_NEAR(f.Ckinen[c], f.Ckinen[x], 1e-12) << c;
        }
    }
}

// The threaded forms assemble the same terms as the serial one: with wind, Coriolis, sediment and
// temperature buoyancy, dead-end damping and a second-order k scheme, two and four partitions
// give the serial fields (the solver itself runs serially through G 50).
TEST(MomentumStep, ThreadCountDoesNotChangeTheFlow) {
    auto configure = [](int threads) {
        return [threads](Parameters& p) {
            p.NoThreads = threads;
            p.OmpRegionSwitch[8] = 1;
            p.WindSpeed = 8.0;
            p.WindDirX = 0.6;
            p.WindDirY = 0.8;
            p.CoriolisOn = 1;
            p.CoriolisParam = 1e-4;
            p.BuoyancyCoeff = 0.01;
            p.NoSizes = 1;
            p.TempBuoyancyOn = 1;
            p.WaterTemperature = 10.0;
            p.NoComponents = 1;
            p.WindTurbOption = 1;
            p.EqScheme[5] = 1;
        };
    };
    auto run = [&](const StepForm& form, int threads) {
        StepCase k(0.4, configure(threads));
        Model& m = k.m;
        for (int c = 1; c <= m.grid.NoCells; ++c) {
            m.sed.Cconc(0, c) = 1e-3 * (c % 5);
            m.wq.Ccomponent(0, c) = 12.0 + 0.1 * (c % 3);
            m.grid.CdampFlag[c] = c % 11 == 0 ? 1 : 0;
        }
        k.iterate(form, 3);
        return k.fields();
    };
    for (const StepForm& form : kStepForms) {
        const std::vector<double> serial = run(form, 0);
        for (int threads : {2, 4}) {
            const std::vector<double> threaded = run(form, threads);
            ASSERT_EQ(threaded.size(), serial.size());
            for (std::size_t i = 0; i < serial.size(); ++i)
                ASSERT_NEAR(threaded[i], serial[i], 1e-12 * std::max(1e-6, std::fabs(serial[i])))
                    << "value " << i << " with " << threads << " threads";
        }
    }
}

}  // namespace
}  // namespace vemto
