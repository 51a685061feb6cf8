/*
 * Finds the highest-numbered special block and may substitute the slide time step and inner
 * iteration count. It then narrows the region: through the compute-block list in steady sediment
 * runs, or through the grid's cell and surface ranges in transient runs. The saved values are put
 * back after WaterSolve.
 */
#include "sediment/slide_movement.h"

#include "flow/drivers/water_solve.h"
#include "grid/blocks.h"
#include "model/model.h"

namespace vemto {

void SlideMovement(Model& m) {
    Grid& g = m.grid;
    Parameters& p = m.par;
    int k = 0;
    for (int b = 1; b <= lastBlock(g); ++b)
        if (block(g, b).BlockSpecial > 0) k = b;
    if (k == 0) return;
    const double timeStep = p.TimeStep, simTime = m.run.SimTime;
    const int inner = p.InnerIterMax;
    if (p.SlideMoveOption > 0) {
        p.TimeStep = p.SlideMoveFactor;
        p.InnerIterMax = p.SlideMoveOption;
    }
    const BlockRecord& r = block(g, k);
    if (p.TransientSediment == 0) {
        // ComputeBlocks[1] is cleared before block k is set, so k = 1 still ends up switched on. A
        // block beyond kMaxComputeBlocks leaves the list untouched.
        if (k <= Parameters::kMaxComputeBlocks) {
            p.NoComputeBlocks = k;
            p.ComputeBlocks[1] = 0;
            p.ComputeBlocks[static_cast<std::size_t>(k)] = 1;
        }
    } else {
        g.CellRangeFirst = r.BlockFirstCell;
        // With this option, the range starts later by the number of the block's bed cells minus
        // one.
        if (p.InterpOption339 != 0) g.CellRangeFirst += r.BlockLastBedCell - r.BlockFirstBedCell;
        g.CellRangeLast = r.BlockLastCell;
        g.SurfRangeFirst = r.BlockFirstSurface;
        g.SurfRangeLast = r.BlockLastSurface;
    }
    {
        FlagDuring slideRun(m.run.SlideRunFlag, 1);
        WaterSolve(m);
    }
    p.TimeStep = timeStep;
    m.run.SimTime = simTime;
    p.InnerIterMax = inner;
}

}  // namespace vemto
