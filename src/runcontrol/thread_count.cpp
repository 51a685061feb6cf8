/*
 * Takes the OpenMP thread maximum once at load time and bounds each later setting by it.
 */
#include "runcontrol/thread_count.h"

#include <algorithm>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace vemto {
namespace {

const int kRuntimeMaxThreads = [] {
#ifdef _OPENMP
    // At least 1, so the clamp below has low not above high.
    return std::max(omp_get_max_threads(), 1);
#else
    return 1;
#endif
}();

}  // namespace

int runtimeMaxThreads() { return kRuntimeMaxThreads; }

void applyThreadCount(int threads) {
#ifdef _OPENMP
    // A count of 0 or less still gets one thread: clamp(0, 1, max) is 1.
    omp_set_num_threads(std::clamp(threads, 1, kRuntimeMaxThreads));
    omp_set_dynamic(0);
#else
    (void)threads;
#endif
}

}  // namespace vemto
