/*
 * Keeps the process-wide table of sediment functions and fills it from the "sedhook" library. The
 * load goes through a function-local LibraryOnce, and its callback looks up ten symbol names,
 * setting a slot only when the library exports that name. A name the library lacks leaves its slot
 * as it was, so the caller's built-in rule stays in use for it.
 */
#include "hooks/sed_hook.h"

#include <memory>
#include <mutex>

#include "hooks/extension_library.h"

namespace vemto {

const char* const kSedimentLibrary = "sedhook";

SedimentHooks& sedimentHooks() {
    static SedimentHooks hooks;
    return hooks;
}

namespace {

template <class T>
void install(const ExtensionLibrary& library, const char* name, T& slot) {
    // A missing symbol leaves the slot unchanged; the cast turns the loader's untyped address into
    // the slot's pointer type, so the export must have exactly the signature of that type.
    if (void* f = library.symbol(name)) slot = reinterpret_cast<T>(f);
}

}  // namespace

bool loadSedimentLibrary(std::string& why, const std::filesystem::path& folder) {
    // Static, so it is built once, on the first call, with the library's stem.
    static LibraryOnce library(kSedimentLibrary);
    return library.load(why, folder, [](const ExtensionLibrary& l, std::string&) {
        SedimentHooks& h = sedimentHooks();
        install(l, "computeShear", h.computeShear);
        install(l, "computeCriticalShear", h.computeCriticalShear);
        install(l, "computeCriticalShear3", h.computeCriticalShear3);
        install(l, "computeBedSlopeCorrection", h.computeBedSlopeCorrection);
        install(l, "computeBedSlopeCorrection1", h.computeBedSlopeCorrection1);
        install(l, "computeBedConcentration", h.computeBedConcentration);
        install(l, "computeBedConcentration1", h.computeBedConcentration1);
        install(l, "computeBedConcentration3", h.computeBedConcentration3);
        install(l, "computeBedForms", h.computeBedForms);
        install(l, "computeBedRoughness", h.computeBedRoughness);
        // The callback always reports success, even when no name was found, and leaves its error
        // text untouched.
        return true;
    });
}

}  // namespace vemto
