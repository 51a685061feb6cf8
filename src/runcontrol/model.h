// The one object that holds all shared state of a run; each member is owned by the subsystem that
// declares it. Routines take `Model& m` first; tests build a Model of their own.
#pragma once

#include "grid/grid_model.h"
#include "runcontrol/boundary_state.h"
#include "runcontrol/parameters.h"
#include "runcontrol/run_state.h"
#include "sediment/sediment_state.h"

namespace vemto {

struct Model {
    RunState run;       // directory, log, status texts, progress and pause flags
    Parameters par;     // the parameter set of "control"
    Grid grid;          // the unstructured grid
    BoundaryState bc;   // discharge groups and time series
    SedimentState sed;  // suspended sediment
};

}  // namespace vemto
