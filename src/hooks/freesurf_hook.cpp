#include "hooks/freesurf_hook.h"

namespace vemto {

FreeSurfaceHooks& freeSurfaceHooks() {
    static FreeSurfaceHooks hooks;
    return hooks;
}

}  // namespace vemto
