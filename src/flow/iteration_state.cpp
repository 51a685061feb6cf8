// The wall-clock stamps of a water-flow run.
#if defined(_OPENMP)
#include <omp.h>
#else
#include <chrono>
#endif

#include "model/model.h"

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


}  // namespace vemto
