#include "sediment/slide_freeze.h"

#include "runcontrol/not_available.h"

namespace vemto {

void FreezeSlide(Model& m) { notAvailable(m, "FreezeSlide"); }

}  // namespace vemto
