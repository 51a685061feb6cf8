#include "output/unstruc_writer.h"

#include "runcontrol/not_available.h"

namespace vemto {

int WriteUnstruc(Model& m) { notAvailable(m, "WriteUnstruc"); }

void WriteUnstrucNumbered(Model& m) { notAvailable(m, "WriteUnstrucNumbered"); }

}  // namespace vemto
