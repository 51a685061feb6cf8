/*
 * Gives ReadUnstructure a body that hands the call to notAvailable.
 */
#include "runcontrol/grid_files.h"

#include "runcontrol/not_available.h"

namespace vemto {

int ReadUnstructure(Model& m) { notAvailable(m, "ReadUnstructure"); }

}  // namespace vemto
