#include "hooks/extension_library.h"

#include <dlfcn.h>

#include <system_error>

namespace vemto {

std::filesystem::path pluginFolder() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || program.empty()) return {};
    return program.parent_path() / "plugins";
}

std::string extensionFileName(std::string_view stem) { return std::string(stem) + ".so"; }

ExtensionLibrary::ExtensionLibrary(const std::filesystem::path& file) {
    // A bare name would make the loader search the system's library path: only full paths.
    if (!file.is_absolute()) {
        error_ = "no plugin folder";
        return;
    }
    // RTLD_LOCAL: the library's names do not serve other libraries; RTLD_NOW: a library with
    // unresolved names fails here, not in the middle of a run.
    handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* why = dlerror();
        error_ = why != nullptr ? why : "cannot be opened";
    }
}

void* ExtensionLibrary::symbol(const char* name) const {
    if (handle_ == nullptr) return nullptr;
    return dlsym(handle_, name);
}

}  // namespace vemto
