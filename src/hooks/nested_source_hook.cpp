/*
 * One process-wide slot for the nested-grid coupling function, empty at first.
 */
#include "hooks/nested_source_hook.h"

namespace vemto {

NestedSourceHooks& nestedSourceHooks() {
    static NestedSourceHooks hooks;
    return hooks;
}

}  // namespace vemto
