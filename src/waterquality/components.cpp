#include "waterquality/components.h"

#include <cstdio>

#include "flow/drivers/time_loop.h"
#include "flow/split_faces.h"
#include "flow/drivers/run_setup.h"
#include "flow/terms/coefficients.h"
#include "flow/terms/eddy_viscosity.h"
#include "flow/terms/face_fluxes.h"
#include "flow/terms/nested_source.h"
#include "model/model.h"
#include "runcontrol/run_kind.h"
#include "runcontrol/run_log.h"
#include "runcontrol/text_file.h"
#include "runcontrol/thread_count.h"
#include "runcontrol/timei.h"
#include "solvers/solver.h"

namespace vemto {
namespace {

// True when component b is solved with the second-order-upwind scheme (its own equation 8 + b),
// so that its central coefficient carries the far coefficients the solver applies.
bool secondOrderComponent(const Model& m, int b) {
    const std::size_t eq = static_cast<std::size_t>(8 + b);
    return eq < m.par.EqScheme.size() && m.par.EqScheme[eq] == 1 && m.eq.Caee.allocated();
}

// Every value of every component in cells 1..NoCells.
template <class F>
void forComponentCells(Model& m, F&& f) {
    for (int b = 0; b < m.par.NoComponents; ++b)
        if (m.wq.Ccomponent.contains(b, m.grid.NoCells))
            for (int c = 1; c <= m.grid.NoCells; ++c) f(b, c);
}

// Points Cf at component b for two solver calls and back where it pointed.
void solveComponent(Model& m, int b) {
    EquationSystem& e = m.eq;
    const CellField saved = e.Cf;
    e.Cf = CellField(m.wq.Ccomponent, b);
    solver(m);
    solver(m);
    e.Cf = saved;
}

}  // namespace

void SolveComponents(Model& m) {
    const Parameters& p = m.par;
    Grid& g = m.grid;
    EquationSystem& e = m.eq;
    const bool transient = transientRun(p);
    logText(m, "Started components\n");
    StartOnFlowField(m);

    // One set of coefficients, that of equation 8, serves all components.
    e.iEquation = 8;
    ComputeEddyViscosity(m, g.CellRangeFirst, g.CellRangeLast);
    m.run.SimTime = 0.0;
    ComputeCoefficients(m, g.SurfRangeFirst, g.SurfRangeLast);
    // Nothing crosses the water surface by convection or diffusion.
    for (int c = 1; c <= g.NoCells; ++c)
        if (g.Ccellt[c] <= 0) e.Cat[c] = 0.0;

    auto& base = m.wq.BaseCap;
    base.assign(static_cast<std::size_t>(g.NoCells) + 1, 0.0);
    for (int c = 1; c <= g.NoCells; ++c) {
        double ap = e.Cae[c] + e.Caw[c] + e.Cat[c] + e.Cab[c] + e.Cas[c] + e.Can[c];
        if (transient) ap += 1000.0 * g.Cvolume[c] / p.TimeStep;
        base[static_cast<std::size_t>(c)] = ap;
    }
    // A transient run starts from zero concentrations.
    if (transient) forComponentCells(m, [&](int b, int c) { m.wq.Ccomponent(b, c) = 0.0; });
    if (g.NoNestItems > 0) ComputeNestedSource(m);
    if (transient && m.bc.NoTimeoRecords > 0) CreateTimeo(m);

    int passes = 1;
    if (!(p.TimeStep < 1e-8)) {
        passes = p.iterGlobalMax;
        if (passes <= 0) return;
    }
    // A stop writes "compres"; one that cannot be written ends the run -3 naming it, as the
    // results of a stopped water-flow run do.
    static const TimeLoop loop{'C', "Written from components when stopped by the user", [](Model& x) {
                                   if (x.it.hooks.WriteCompres(x) == 1) endOnWriteFailure(x, -3);
                               }};
    for (int n = 0; n < passes; ++n) {
        if (transient) {
            if (m.wq.CcomponentOld.allocated())
                forComponentCells(m, [&](int b, int c) {
                    if (m.wq.CcomponentOld.contains(b, c)) m.wq.CcomponentOld(b, c) = m.wq.Ccomponent(b, c);
                });
            m.run.SimTime += p.TimeStep;
        }
        for (int i = 0; i < p.InnerIterMax; ++i)
            for (int b = 0; b < p.NoComponents; ++b) {
                setStatus(m, format("Loop0 %d %d %d", n, i, b));
                e.iEquation = 8 + b;
                // The far coefficients of the second-order scheme enter exactly when the solver
                // applies them to this component.
                const bool far = secondOrderComponent(m, b);
                for (int c = 1; c <= g.NoCells; ++c) {
                    double ap = base[static_cast<std::size_t>(c)];
                    if (far) ap += e.Caee[c] + e.Cann[c] + e.Cass[c] + e.Caww[c];
                    e.Cap[c] = ap;
                }
                if (transient && m.wq.CcomponentOld.contains(b, g.NoCells)) {
                    for (int c = 1; c <= g.NoCells; ++c)
                        e.Csource[c] = 1000.0 * g.Cvolume[c] * m.wq.CcomponentOld(b, c) / p.TimeStep;
                } else {
                    for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) e.Csource[c] = 0.0;
                }
                ComputeComponentSources(m);
                if (g.NoNestItems > 0) ComputeNestedSource(m);
                if (m.wq.Ccomponent.contains(b, g.NoCells)) solveComponent(m, b);
            }
        EndOfLoopStep(m, loop, n + 1);
    }
}

void SolveComponentsStep(Model& m) {
    const Parameters& p = m.par;
    Grid& g = m.grid;
    EquationSystem& e = m.eq;
    e.iEquation = 8;
    ComputeEddyViscosity(m, g.CellRangeFirst, g.CellRangeLast);
    ComputeFaceFluxes(m, g.SurfRangeFirst, g.SurfRangeLast);
    ComputeCoefficients(m, g.SurfRangeFirst, g.SurfRangeLast);
    if (p.NoComponents <= 0) return;
    const bool transient = transientRun(p);
    for (int b = 0; b < p.NoComponents; ++b) {
        if (!m.wq.Ccomponent.contains(b, g.NoCells)) continue;
        const bool far = p.EqScheme[static_cast<std::size_t>(8 + b)] == 1 && e.Caee.allocated();
        for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
            e.Csource[c] = 0.0;
            double ap = e.Can[c] + e.Cas[c] + e.Cae[c] + e.Caw[c] + e.Cat[c] + e.Cab[c];
            if (far) ap += e.Cann[c] + e.Cass[c] + e.Caee[c] + e.Caww[c] + e.Catt[c] + e.Cabb[c];
            if (p.SplitFaceFlag > 0) ap += splitFaceSum(g, e, c);
            e.Cap[c] = ap;
        }
        e.iEquation = 8 + b;
        if (transient && m.wq.CcomponentOld.contains(b, g.NoCells)) {
            e.Cold = CellField(m.wq.CcomponentOld, b);
            for (int c = g.CellRangeFirst; c <= g.CellRangeLast; ++c) {
                const double t = 1000.0 * g.Cvolume[c] / p.TimeStep;
                e.Cap[c] += t;
                e.Csource[c] += t * m.wq.CcomponentOld(b, c);
            }
        }
        if (g.NoNestItems > 0) ComputeNestedSource(m);
        ComputeComponentSources(m);
        e.Cf = CellField(m.wq.Ccomponent, b);
        solver(m);
        solver(m);
    }
}

void WaterqualityThread(Model& m) {
    RunState& run = m.run;
    // The run shares the equation system with the flow and sediment runs: not beside them.
    if (run.ComputeBusy.load() != 0 || run.SedimentBusy.load() != 0) return;
    int idle = 0;
    if (!run.WaterQualityBusy.compare_exchange_strong(idle, 1)) return;
    struct Release {
        std::atomic<int>& flag;
        ~Release() { flag = 0; }
    } release{run.WaterQualityBusy};
    applyThreadCount(m.par.NoThreads);
    if (transientRun(m.par) && ReadTimei(m) > 0) return;
    SolveComponents(m);
}

}  // namespace vemto
