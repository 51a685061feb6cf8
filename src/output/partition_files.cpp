#include "output/partition_files.h"

#include "runcontrol/not_available.h"

namespace vemto {

void WriteKoosurfMpi(Model& m) { notAvailable(m, "WriteKoosurfMpi"); }

}  // namespace vemto
