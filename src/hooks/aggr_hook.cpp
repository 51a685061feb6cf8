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
        (folder.empty() ? pluginFolder() : folder) / extensionFileName(kFlocculationLibrary);
    auto library = std::make_unique<ExtensionLibrary>(file);
    if (!library->open()) {
        failure = why = file.string() + ": " + library->error();
        return false;
    }
    void* f = library->symbol("computeFlocculation2");
    if (!f) {
        failure = why = file.string() + ": no computeFlocculation2";
        return false;
    }
    flocculationHook() = reinterpret_cast<FlocculationHook>(f);
    loaded = std::move(library);
    return true;
}

}  // namespace vemto
