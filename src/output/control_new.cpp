#include "output/control_new.h"

#include "runcontrol/run_log.h"

namespace vemto {

// Called from inside the capacity reports of the grid builders, which end the run with their own
// exit code: the missing writer is named in the log and the report goes on.
void WriteControlNew(Model& m) { logText(m, "WriteControlNew is not available in this version\n"); }

}  // namespace vemto
