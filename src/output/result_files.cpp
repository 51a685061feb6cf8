#include "output/result_files.h"

#include "runcontrol/not_available.h"
#include "runcontrol/run_log.h"

namespace vemto {

void WriteResultFiles(Model& m) { notAvailable(m, "WriteResultFiles"); }

void WriteUnstruc(Model& m) { notAvailable(m, "WriteUnstruc"); }

void WriteAlldata(Model& m) { notAvailable(m, "WriteAlldata"); }

void WriteCompres(Model& m) { notAvailable(m, "WriteCompres"); }

void WriteCon2res(Model& m) { notAvailable(m, "WriteCon2res"); }

void WriteKoosurfMpi(Model& m) { notAvailable(m, "WriteKoosurfMpi"); }

// Called from inside the capacity reports of the grid builders, which end the run with their own
// exit code: the missing writer is named in the log and the report goes on.
void WriteControlNew(Model& m) { logText(m, "WriteControlNew is not available in this version\n"); }

void readres(Model& m) { notAvailable(m, "readres"); }

}  // namespace vemto
