/*
 * Reports an array index outside its range on stderr and in the last run log, then aborts.
 */
#include "runcontrol/arrays.h"

#include <cstdio>
#include <cstdlib>

#include "runcontrol/run_log.h"

namespace vemto {

void reportIndexOutOfRange(int dimension, int dimensions, long index, long lo, long hi) noexcept {
    char line[200];
    std::snprintf(line, sizeof line,
                  "Program fault: index %d of a %d-index array is %ld, outside its range %ld..%ld\n", dimension,
                  dimensions, index, lo, hi);
    std::fputs(line, stderr);
    appendToLastLog(line);
    // abort ends the process without unwinding, so nothing is thrown out of a parallel region.
    std::abort();
}

}  // namespace vemto
