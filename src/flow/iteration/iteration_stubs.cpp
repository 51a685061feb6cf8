// Entry points of the water-flow steps whose routines this version does not contain yet.
#if defined(_OPENMP)
#include <omp.h>
#else
#include <chrono>
#endif

#include "flow/iteration/convergence.h"
#include "runcontrol/model.h"
#include "runcontrol/not_available.h"

namespace vemto {

void stampTimer(Model& m, int index) {
    if (index < 0 || index >= static_cast<int>(m.it.OmpTimer.size())) return;
#if defined(_OPENMP)
    m.it.OmpTimer[index] = omp_get_wtime();
#else
    m.it.OmpTimer[index] =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
#endif
}

int CheckConvergence(Model& m, int) { notAvailable(m, "CheckConvergence"); }
void ReportDivergence(Model& m) { notAvailable(m, "ReportDivergence"); }

}  // namespace vemto
