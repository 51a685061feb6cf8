// The parameter set: every value of the data sets of "control", grouped by data-set family.
// Defaults are member initialisers, so `m.par = Parameters{}` resets the whole set.
#pragma once

#include "runcontrol/params_b.h"
#include "runcontrol/params_f001.h"
#include "runcontrol/params_f050.h"
#include "runcontrol/params_f120.h"
#include "runcontrol/params_f200.h"
#include "runcontrol/params_f280.h"
#include "runcontrol/params_f340.h"
#include "runcontrol/params_g.h"
#include "runcontrol/params_hilmnst.h"
#include "runcontrol/params_kwp.h"
#include "runcontrol/params_q.h"
#include "runcontrol/params_shared.h"

namespace vemto {

struct Parameters : ParamsShared,
                    ParamsF001,
                    ParamsF050,
                    ParamsF120,
                    ParamsF200,
                    ParamsF280,
                    ParamsF340,
                    ParamsG,
                    ParamsKWP,
                    ParamsHILMNST,
                    ParamsQ,
                    ParamsB {};

}  // namespace vemto
