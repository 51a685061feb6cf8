/*
 * Holds the free-surface hook table and loads its library once per process, installing whichever
 * of the three functions the library exports.
 */
#include "hooks/freesurf_hook.h"

#include <memory>
#include <mutex>

#include "hooks/extension_library.h"

namespace vemto {

const char* const kFreeSurfaceLibrary = "freesurfhook";

FreeSurfaceHooks& freeSurfaceHooks() {
    static FreeSurfaceHooks hooks;
    return hooks;
}

bool loadFreeSurfaceLibrary(std::string& why, const std::filesystem::path& folder) {
    static std::mutex mutex;
    static std::unique_ptr<ExtensionLibrary> loaded;
    const std::lock_guard<std::mutex> lock(mutex);
    // Only a successful load is remembered: after a failure `loaded` stays empty and the next call
    // tries the file again.
    if (loaded) return true;
    const std::filesystem::path file =
        (folder.empty() ? pluginFolder() : folder) / extensionFileName(kFreeSurfaceLibrary);
    auto library = std::make_unique<ExtensionLibrary>(file);
    if (!library->open()) {
        why = file.string() + ": " + library->error();
        return false;
    }
    FreeSurfaceHooks& hooks = freeSurfaceHooks();
    // A missing export leaves that entry as it was, and the load still counts as successful.
    if (void* f = library->symbol("computeCoeffSurfDLL")) hooks.computeCoeffSurfDLL = reinterpret_cast<CoeffSurfHook>(f);
    if (void* f = library->symbol("computeLimitSurfDLL")) hooks.computeLimitSurfDLL = reinterpret_cast<LimitSurfHook>(f);
    if (void* f = library->symbol("computeSurfaceCoefficients"))
        hooks.computeSurfaceCoefficients = reinterpret_cast<SurfaceCoefficientsHook>(f);
    loaded = std::move(library);
    return true;
}

}  // namespace vemto
