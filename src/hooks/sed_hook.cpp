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
    if (void* f = library.symbol(name)) slot = reinterpret_cast<T>(f);
}

}  // namespace

bool loadSedimentLibrary(std::string& why, const std::filesystem::path& folder) {
    static std::mutex mutex;
    static std::unique_ptr<ExtensionLibrary> loaded;
    static std::string failure;
    const std::lock_guard<std::mutex> lock(mutex);
    if (loaded) return true;
    if (!failure.empty()) {
        why = failure;
        return false;
    }
    const std::filesystem::path file =
        (folder.empty() ? pluginFolder() : folder) / extensionFileName(kSedimentLibrary);
    auto library = std::make_unique<ExtensionLibrary>(file);
    if (!library->open()) {
        failure = why = file.string() + ": " + library->error();
        return false;
    }
    SedimentHooks& h = sedimentHooks();
    install(*library, "computeShear", h.computeShear);
    install(*library, "computeCriticalShear", h.computeCriticalShear);
    install(*library, "computeCriticalShear3", h.computeCriticalShear3);
    install(*library, "computeBedSlopeCorrection", h.computeBedSlopeCorrection);
    install(*library, "computeBedSlopeCorrection1", h.computeBedSlopeCorrection1);
    install(*library, "computeBedConcentration", h.computeBedConcentration);
    install(*library, "computeBedConcentration1", h.computeBedConcentration1);
    install(*library, "computeBedConcentration3", h.computeBedConcentration3);
    install(*library, "computeBedForms", h.computeBedForms);
    install(*library, "computeBedRoughness", h.computeBedRoughness);
    loaded = std::move(library);
    return true;
}

}  // namespace vemto
