/*
 * Four helpers for the partitioned loops of the equation steps: whether the face-flux final steps
 * have nothing to do, a loop's partition count, the current equation's residual summed over
 * partitions, and the wall laws run per partition between a serial preparation and a serial
 * finish.
 */
#include "flow/steps/step_partitions.h"

#include "flow/terms/wall_laws.h"
#include "runcontrol/thread_count.h"
#include "solvers/residuals.h"

namespace vemto {

bool FaceFluxFinalStepsIdle(const Model& m) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    return !(g.NestItemSurface.allocated() && g.NoNestItems > 0) && p.SplitFaceFlag == 0 && p.SurfaceFluxLimit != 4 &&
           p.FreeSurfaceOption != 50 && p.OptionF226 != 1 && p.BlockJoinMode != 1 && p.BlockJoinMode != 2;
}

int stepParts(const Model& m, bool serialSwitch) {
    return threadParts(m.par.NoThreads, serialSwitch);
}

void StepResidual(Model& m, int parts) {
    const int eq = m.eq.iEquation;
    double& r = m.eq.MaxResidual[static_cast<std::size_t>(eq)];
    // Zeroed first so that the threaded form adds the parts onto 0.
    r = 0.0;
    const int first = m.grid.CellRangeFirst, last = m.grid.CellRangeLast;
    if (parts <= 1) {
        ComputeResidual(m, first, last);
        return;
    }
    std::vector<double>& part = m.it.PartResidual;
    // Partitions use slots 1 .. parts and slot 0 stays unused; the vector is reassigned only when
    // it is too short.
    if (static_cast<int>(part.size()) < parts + 1) part.assign(static_cast<std::size_t>(parts) + 1, 0.0);
#pragma omp parallel for num_threads(parts) schedule(static)
    for (int p = 1; p <= parts; ++p) {
        const CellSpan s = partitionOf(first, last, parts, p);
        part[static_cast<std::size_t>(p)] = ComputeResidualPart(m, s.first, s.last);
    }
    endIfDeferred(m);
    // Summed in fixed partition order, so the total does not depend on which thread finished
    // first.
    for (int p = 1; p <= parts; ++p) r += part[static_cast<std::size_t>(p)];
}

void StepWallLaws(Model& m, int parts) {
    PrepareWallLaws(m);
    forCellParts(m, parts, [&m](int a, int b) { WallLaws(m, a, b); });
    FinishWallLaws(m);
}

}  // namespace vemto
