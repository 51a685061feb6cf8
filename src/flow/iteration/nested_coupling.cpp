/*
 * Defines CoupleNestedBlocks, which only hands the model and its name to notAvailable.
 */
#include "flow/iteration/nested_coupling.h"

#include "runcontrol/not_available.h"

namespace vemto {

void CoupleNestedBlocks(Model& m) { notAvailable(m, "CoupleNestedBlocks"); }

}  // namespace vemto
