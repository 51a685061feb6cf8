#include "runcontrol/timei.h"

#include "runcontrol/not_available.h"

namespace vemto {

int ReadTimei(Model& m) { notAvailable(m, "ReadTimei"); }

}  // namespace vemto
