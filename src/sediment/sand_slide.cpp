#include "sediment/sand_slide.h"
#include "runcontrol/not_available.h"
namespace vemto {
void SandSlide(Model& m) { notAvailable(m, "SandSlide"); }
}
