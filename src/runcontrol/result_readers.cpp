/*
 * ReadFracres only passes its own name to notAvailable and does nothing else.
 */
#include "runcontrol/result_readers.h"

#include "runcontrol/not_available.h"

namespace vemto {

int ReadFracres(Model& m) { notAvailable(m, "ReadFracres"); }

}  // namespace vemto
