// The platform side of the extension libraries: the program's own plugin folder, and opening a
// shared library from it with the look-up of the functions it exports.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vemto {

// The folder "plugins" next to the running program. Extension libraries are loaded from there
// only, never from the working directory, which holds user input. Empty when the location of the
// program cannot be found.
std::filesystem::path pluginFolder();

// The file name of the extension library `stem` on this platform ("freesurfhook" gives
// "freesurfhook.so").
std::string extensionFileName(std::string_view stem);

// An open shared library. Libraries stay loaded until the process ends: the hook tables keep
// pointers into them.
class ExtensionLibrary {
public:
    // Opens the file; on failure the library is not open and error() says why.
    explicit ExtensionLibrary(const std::filesystem::path& file);
    bool open() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }
    // The address of the exported function `name`, nullptr when the library has none.
    void* symbol(const char* name) const;

private:
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace vemto
