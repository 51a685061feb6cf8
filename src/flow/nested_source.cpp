/*
 * Defines ComputeNestedSource, which only hands the model and its name to notAvailable.
 */
#include "flow/nested_source.h"

#include "runcontrol/not_available.h"

namespace vemto {

void ComputeNestedSource(Model& m) { notAvailable(m, "ComputeNestedSource"); }

}  // namespace vemto
