/*
 * Defines FroudeLimit, which only hands the model and its name to notAvailable.
 */
#include "flow/froude_limit.h"

#include "runcontrol/not_available.h"

namespace vemto {

void FroudeLimit(Model& m) { notAvailable(m, "FroudeLimit"); }

}  // namespace vemto
