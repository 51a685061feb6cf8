// Entry points of the water-flow steps whose routines this version does not contain yet.
#if defined(_OPENMP)
#include <omp.h>
#else
#include <chrono>
#endif

#include "flow/iteration/momentum_step.h"
#include "flow/iteration/pressure_step.h"
#include "flow/iteration/turbulence_step.h"
#include "runcontrol/model.h"
#include "runcontrol/not_available.h"

namespace vemto {

void stampTimer(Model& m, int index) {
    // Out-of-range indices are ignored, so no stamp outside OmpTimer is written.
    if (index < 0 || index >= static_cast<int>(m.it.OmpTimer.size())) return;
#if defined(_OPENMP)
    // omp_get_wtime or the steady clock give seconds from an arbitrary start, so only differences
    // between stamps carry meaning.
    m.it.OmpTimer[index] = omp_get_wtime();
#else
    m.it.OmpTimer[index] =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
#endif
}

// The three SIMPLE steps ignore their inner, pass and driver arguments and only hand their name to
// notAvailable.
void SimpleVelocities(Model& m, int, StepDriver) { notAvailable(m, "SimpleVelocities"); }
void SimplePressure(Model& m, int, StepDriver) { notAvailable(m, "SimplePressure"); }
void SimpleTurbulence(Model& m, int, int, StepDriver) { notAvailable(m, "SimpleTurbulence"); }

}  // namespace vemto
