/*
 * Logs the named routine as unavailable, then ends the process through endProcess with code -99.
 */
#include "runcontrol/not_available.h"

#include "model/model.h"

namespace vemto {

void notAvailable(Model& m, const char* routine) {
    logf(m, "%s is not available in this version\n", routine);
    endProcess(m, -99);
}

}  // namespace vemto
