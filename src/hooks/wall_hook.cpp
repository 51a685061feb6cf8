/*
 * One process-wide slot for the wall-law function, empty until a library sets it.
 */
#include "hooks/wall_hook.h"

namespace vemto {

WallHooks& wallHooks() {
    static WallHooks hooks;
    return hooks;
}

}  // namespace vemto
