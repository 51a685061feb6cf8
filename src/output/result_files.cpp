#include "output/result_files.h"

#include "runcontrol/not_available.h"

namespace vemto {

void WriteResultFiles(Model& m) { notAvailable(m, "WriteResultFiles"); }

}  // namespace vemto
