/*
 * TransientTerm ignores its cell range and hands its own name to notAvailable.
 */
#include "flow/transient_term.h"

#include "runcontrol/not_available.h"

namespace vemto {

void TransientTerm(Model& m, int, int) { notAvailable(m, "TransientTerm"); }

}  // namespace vemto
