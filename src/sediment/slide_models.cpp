#include "sediment/slide_models.h"

#include "runcontrol/not_available.h"

namespace vemto {

void SlideModel0(Model& m, int) { notAvailable(m, "SlideModel0"); }
void SlideModel1(Model& m, int) { notAvailable(m, "SlideModel1"); }
void SlideModel2(Model& m, int) { notAvailable(m, "SlideModel2"); }
void SlideModel3(Model& m, int) { notAvailable(m, "SlideModel3"); }

}  // namespace vemto
