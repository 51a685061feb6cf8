// The one object that holds all shared state of a run; each member is owned by the subsystem that
// declares it. Routines take `Model& m` first; tests build a Model of their own. The model holds
// state only: the program's top (src/program) wires its hooks and drives the run.
#pragma once

#include "flow/equation_system.h"
#include "flow/flow_state.h"
#include "flow/iteration_state.h"
#include "grid/grid_model.h"
#include "output/output_state.h"
#include "runcontrol/boundary_state.h"
#include "runcontrol/input_state.h"
#include "runcontrol/parameters.h"
#include "runcontrol/run_state.h"
#include "sediment/bed_state.h"
#include "sediment/morphology_extras_state.h"
#include "sediment/sediment_state.h"
#include "waterquality/wq_state.h"

namespace vemto {

struct Model {
    RunState run;          // directory, log, status texts, progress and pause flags
    Parameters par;        // the parameter set of "control"
    Grid grid;             // the unstructured grid
    FlowState flow;        // flow variables, time levels, face fluxes, free surface per column
    EquationSystem eq;     // the equation being solved and the solver work arrays
    IterationState it;     // residual summary, continuity totals and flags of a water-flow run
    BoundaryState bc;      // discharge groups and time series
    SedimentState sed;     // suspended sediment
    BedState bed;          // the bed per water column
    MorphologyExtrasState morph;  // groundwater, sand slide, dredging and dune state between calls
    WaterQualityState wq;  // water-quality components
    OutputState out;       // result files and exports kept between writes
    InputState input;      // flags of the state readers and the measured bed points
};

}  // namespace vemto
