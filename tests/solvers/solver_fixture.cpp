/*
 * Builds the channel models used by the solver tests and fills them with random, diagonally
 * dominant equation systems. The constructor runs the configure callback before prepareModel, so
 * arrays are sized for those parameters, then builds the channel and sets range, equation and
 * norms. randomSystem draws from a seeded generator, so each seed repeats the same system. values
 * copies Cf out for before-and-after comparisons.
 */
#include "solvers/solver_fixture.h"

#include <random>
#include <stdexcept>

#include "grid/channel_fixture.h"

namespace vemto::test {

SolverCase::SolverCase(int ci, int cj, int n, const std::function<void(Parameters&)>& configure, int spareCells) {
    if (configure) configure(m.par);
    // Example: 4 x 3 columns of 3 cells plus 10 spare cells gives 46.
    const int cells = ci * cj * n + spareCells;
    prepareModel(m, dir, GridSize{ci + 3, cj + 3, n + 2, cells, 8 * cells, 8 * cells});
    if (!buildChannel(m, ci, cj, n, 1.0)) throw std::runtime_error("channel not built");
    m.grid.CellRangeFirst = 1;
    m.grid.CellRangeLast = m.grid.NoCells;
    m.eq.iEquation = 1;
    m.eq.Cf = m.flow.Cu;
    // With every norm at 1, residuals come out unscaled.
    m.eq.ResidualNorm.fill(1.0);
}

void SolverCase::randomSystem(unsigned seed, bool far) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> coef(0.1, 1.0), farCoef(0.0, 0.2), value(-1.0, 1.0);
    Grid& g = m.grid;
    EquationSystem& e = m.eq;
    const std::pair<Array1<double>*, Array1<int>*> sides[] = {{&e.Cae, &g.Ccelle}, {&e.Caw, &g.Ccellw},
                                                              {&e.Can, &g.Ccelln}, {&e.Cas, &g.Ccells},
                                                              {&e.Cat, &g.Ccellt}, {&e.Cab, &g.Ccellb}};
    const std::pair<Array1<double>*, Array1<int>*> farSides[] = {{&e.Caee, &g.Ccelle}, {&e.Caww, &g.Ccellw},
                                                                 {&e.Cann, &g.Ccelln}, {&e.Cass, &g.Ccells},
                                                                 {&e.Catt, &g.Ccellt}, {&e.Cabb, &g.Ccellb}};
    for (int c = 1; c <= g.NoCells; ++c) {
        double sum = 0.0;
        for (auto [a, nb] : sides) {
            (*a)[c] = (*nb)[c] > 0 ? coef(gen) : 0.0;
            sum += (*a)[c];
        }
        if (far)
            for (auto [a, nb] : farSides) {
                (*a)[c] = (*nb)[(*nb)[c]] > 0 ? farCoef(gen) : 0.0;
                sum += (*a)[c];
            }
        // Adding at least 0.1 to the sum of all neighbour coefficients keeps every row strictly
        // diagonally dominant.
        e.Cap[c] = sum + coef(gen);
        e.Csource[c] = value(gen);
        e.Cf[c] = value(gen);
    }
}

std::vector<double> SolverCase::values() const {
    std::vector<double> v;
    // Index 0 is included, so the vector index equals the cell number.
    for (int c = 0; c <= m.grid.NoCells; ++c) v.push_back(m.eq.Cf[c]);
    return v;
}

}  // namespace vemto::test
