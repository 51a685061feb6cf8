/*
 * Keeps the process-wide flocculation function pointer, which stays null until
 * loadFlocculationLibrary installs a library's computeFlocculation2.
 */
#include "hooks/aggr_hook.h"

#include <memory>
#include <mutex>

#include "hooks/extension_library.h"

namespace vemto {

const char* const kFlocculationLibrary = "aggrhook";

FlocculationHook& flocculationHook() {
    static FlocculationHook hook = nullptr;
    return hook;
}

bool loadFlocculationLibrary(std::string& why, const std::filesystem::path& folder) {
    static LibraryOnce library(kFlocculationLibrary);
    // A library lacking computeFlocculation2 is refused and the hook stays null; LibraryOnce gives
    // that refusal to every later call.
    return library.load(why, folder, [](const ExtensionLibrary& l, std::string& refused) {
        void* f = l.symbol("computeFlocculation2");
        if (!f) {
            refused = "no computeFlocculation2";
            return false;
        }
        flocculationHook() = reinterpret_cast<FlocculationHook>(f);
        return true;
    });
}

}  // namespace vemto
