/*
 * Holds the nested-grid hook table, created with its entry null.
 */
#include "hooks/finegrid_hook.h"

namespace vemto {

FineGridHooks& fineGridHooks() {
    static FineGridHooks hooks;
    return hooks;
}

}  // namespace vemto
