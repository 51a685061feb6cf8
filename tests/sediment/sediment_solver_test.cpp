#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "flow/flow_fixture.h"
#include "sediment/sediment_solver.h"

namespace vemto {
namespace {

using test::FlowCase;

// Size 2 of three on a 5 x 4 plan of columns of 4 cells, with an assembled equation of fixed
// pseudo-random coefficients (central coefficient 1.05 times the neighbour sum) and start values.
struct Assembled : FlowCase {
    explicit Assembled(const std::function<void(Parameters&)>& configure, int ci = 5, int cj = 4, int n = 4)
        : FlowCase(ci, cj, n, [&configure](Parameters& p) {
              p.NoSizes = 3;
              configure(p);
          }) {
        std::mt19937 random(7);
        std::uniform_real_distribution<double> u(0.1, 1.0);
        EquationSystem& e = m.eq;
        const Grid& g = m.grid;
        for (int c = 1; c <= g.NoCells; ++c) {
            double sum = 0.0;
            for (Array1<double>* a : {&e.Cae, &e.Caw, &e.Can, &e.Cas}) sum += (*a)[c] = u(random);
            sum += e.CatSize(2, c) = u(random);
            sum += e.CabSize(2, c) = u(random);
            e.CapSize(2, c) = 1.05 * sum;
            e.Csources(2, c) = u(random);
            m.sed.Cconc(2, c) = u(random);
        }
        e.Cf = CellField(m.sed.Cconc, 2);
    }
    std::vector<double> solve() {
        solver2(m, 2);
        std::vector<double> v;
        for (int c = 0; c <= m.grid.NoCells; ++c) v.push_back(m.sed.Cconc(2, c));
        return v;
    }
};

std::vector<double> solved(const std::function<void(Parameters&)>& configure) { return Assembled(configure).solve(); }

// The column-partitioned form (F 164 31 or 33) gives the same bits for every F 206 and with the
// serial flag of G 50: whole columns per partition, Jacobi across them.
TEST(Solver2, PartitionedFormDoesNotDependOnThePartitionCount) {
    for (const int number : {31, 33}) {
        const std::vector<double> one = solved([number](Parameters& p) { p.SolverNumber = number; });
        for (const int threads : {2, 3, 4, 7}) {
            EXPECT_EQ(solved([number, threads](Parameters& p) {
                          p.SolverNumber = number;
                          p.NoThreads = threads;
                      }),
                      one)
                << number << " on " << threads;
        }
        EXPECT_EQ(solved([number](Parameters& p) {
                      p.SolverNumber = number;
                      p.NoThreads = 4;
                      p.OmpRegionSwitch[8] = 1;
                  }),
                  one);
    }
}

// The default form on 40 x 40 columns of 8 cells (12,800 cells, three chunks): without threads
// (F 206 0, or the serial flag of G 50) the serial sweeps of F 164 21..29; with threads the chunks
// follow from the range, so 1, 2, 3, 4, 7 and 8 threads give the same bits, run after run, in the
// 7-point and the 13-point form; many calls reach the serial sweeps' fixed point.
TEST(Solver2, DefaultFormGivesTheSameValuesOnAnyThreadCount) {
    for (const bool far : {false, true}) {
        const auto form = [far](int number, int threads, int serialFlag = 0) {
            return [=](Parameters& p) {
                p.SolverNumber = number;
                p.NoThreads = threads;
                p.OmpRegionSwitch[8] = serialFlag;
                if (far) p.EqScheme[7] = 1;
            };
        };
        const auto make = [far](const std::function<void(Parameters&)>& configure) {
            auto a = std::make_unique<Assembled>(configure, 40, 40, 8);
            if (far) {
                // The general arrays with far terms: the 13-point form reads them.
                std::mt19937 random(11);
                std::uniform_real_distribution<double> u(0.05, 0.5);
                EquationSystem& e = a->m.eq;
                for (Array1<double>* x : {&e.Caee, &e.Caww, &e.Cann, &e.Cass, &e.Catt, &e.Cabb})
                    x->allocate(0, a->m.par.MaxCeller);
                for (int c = 1; c <= a->m.grid.NoCells; ++c) {
                    double sum = 0.0;
                    for (Array1<double>* x : {&e.Cae, &e.Caw, &e.Can, &e.Cas, &e.Cat, &e.Cab, &e.Caee, &e.Caww,
                                              &e.Cann, &e.Cass, &e.Catt, &e.Cabb})
                        sum += (*x)[c] = u(random);
                    e.Cap[c] = 1.05 * sum;
                    e.Csource[c] = u(random);
                }
                a->m.eq.iEquation = 7;
            }
            return a;
        };
        const auto solvedWith = [&make](const std::function<void(Parameters&)>& configure) {
            return make(configure)->solve();
        };
        const std::vector<double> serial = solvedWith(form(21, 0));
        EXPECT_EQ(solvedWith(form(0, 0)), serial) << "far " << far;
        EXPECT_EQ(solvedWith(form(0, 4, 1)), serial) << "far " << far;
        const std::vector<double> one = solvedWith(form(0, 1));
        EXPECT_NE(one, serial);
        for (const int threads : {2, 3, 4, 7, 8}) EXPECT_EQ(solvedWith(form(0, threads)), one) << threads << " far " << far;
        EXPECT_EQ(solvedWith(form(0, 8)), one);
        auto a = make(form(0, 8)), b = make(form(21, 0));
        std::vector<double> x, y;
        for (int i = 0; i < 40; ++i) {
            x = a->solve();
            y = b->solve();
        }
        for (std::size_t c = 1; c < x.size(); ++c) ASSERT_NEAR(x[c], y[c], 1e-9 * std::fabs(y[c])) << c;
    }
}

// The bed-exchange form (F 253 = 1): the pick-up of a column is at most what layer 1 gives in one
// step plus the settling flux and at most the potential rate; a layer without the size gives
// none; a layer of zero thickness at most the settling flux.
TEST(Solver2, BedExchangePickupStaysWithinItsBounds) {
    Assembled f([](Parameters& p) {
        p.BedExchangeOption = 1;
        p.TimeStep = 10.0;
        p.FallVelocity[2] = 0.01;
    });
    Model& m = f.m;
    const Grid& g = m.grid;
    const int N = g.NoBedCells;
    // A transient term of 1000 times the neighbour sum and low concentrations, so that the
    // settling flux does not hide the layer's limit.
    for (int c = 1; c <= g.NoCells; ++c) {
        m.eq.CapSize(2, c) *= 1000.0;
        m.eq.Csources(2, c) *= 1e-4;
        m.sed.Cconc(2, c) *= 1e-4;
    }
    for (int b = 1; b <= N; ++b) {
        m.bed.BSedDistrib(1, 0, b) = b % 3 == 0 ? 0.0 : 0.001 * b;  // thickness
        m.bed.BSedDistrib(1, 2, b) = b % 4 == 0 ? 0.0 : 0.5;        // fraction of size 2
        m.sed.BpotentialConc(2, b) = b % 2 == 0 ? 1e-6 : 0.5;
    }
    f.solve();
    int limitedByLayer = 0, limitedByPotential = 0;
    for (int b = 1; b <= N; ++b) {
        const int c = g.Bcellb[b];
        const double A = g.Barea[b], ws = 0.01, fr = m.bed.BSedDistrib(1, 2, b), h = m.bed.BSedDistrib(1, 0, b);
        const double conc = m.sed.Cconc(2, c);
        const double P = m.sed.Bpickup(2, b);
        const double settling = conc * ws * A * 1000.0;
        const double potential = m.sed.BpotentialConc(2, b) * 1000.0 * fr * A * ws;
        SCOPED_TRACE("bed cell " + std::to_string(b));
        if (fr == 0.0) {
            EXPECT_EQ(P, 0.0);
            continue;
        }
        if (h == 0.0) {
            EXPECT_LE(P, settling * (1.0 + 1e-12));
        }
        // The last backward sweep took the value of the cell before its update; the bounds hold
        // up to that last change.
        EXPECT_LE(P, (0.5 / 10.0 * fr * h) * A * 1000.0 + settling * 1.01);
        EXPECT_LE(P, potential);
        if (P == potential) ++limitedByPotential;
        else ++limitedByLayer;
    }
    EXPECT_GT(limitedByLayer, 0);
    EXPECT_GT(limitedByPotential, 0);
}

}  // namespace
}  // namespace vemto
