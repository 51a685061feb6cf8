/*
 * Holds the turbulence hook table, created with all four entries null.
 */
#include "hooks/eddy_hook.h"

namespace vemto {

EddyHooks& eddyHooks() {
    static EddyHooks hooks;
    return hooks;
}

}  // namespace vemto
