/*
 * Points the flow drivers' hook table at the sediment routines, so drivers reach the slide,
 * groundwater and freeze code through m.it.hooks.
 */
#include "sediment/sediment_hooks.h"

#include "model/model.h"
#include "sediment/groundwater.h"
#include "sediment/sand_slide.h"
#include "sediment/slide_freeze.h"
#include "sediment/slide_models.h"

namespace vemto {

void registerSedimentHooks(Model& m) {
    // Each assignment replaces any earlier hook, so a repeated call stores the same functions
    // again.
    DriverHooks& h = m.it.hooks;
    h.SlideModel0 = SlideModel0;
    h.SlideModel1 = SlideModel1;
    h.SlideModel2 = SlideModel2;
    h.SlideModel3 = SlideModel3;
    h.Groundwater = Groundwater;
    h.SandSlide = SandSlide;
    h.FreezeSlide = FreezeSlide;
}

}  // namespace vemto
