// The platform side of the extension libraries: the program's own plugin folder, and opening a
// shared library from it with the look-up of the functions it exports.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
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

// Why `file` is not a complete shared object of this platform, read from its own headers without
// mapping it: not a regular file, shorter than its ELF header, another class, byte order, machine
// or type, or program headers, segments or the section table that reach beyond the file's size.
// Empty when the file can be handed to the system's loader: that loader maps the segments, and a
// segment beyond the end of the file would stop the process (SIGBUS) on its first use.
std::string sharedObjectProblem(const std::filesystem::path& file);

// An open shared library. Libraries stay loaded until the process ends: the hook tables keep
// pointers into them.
class ExtensionLibrary {
public:
    // Checks the file (sharedObjectProblem) and opens it; on failure the library is not open and
    // error() says why.
    explicit ExtensionLibrary(const std::filesystem::path& file);
    bool open() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }
    // The address of the exported function `name`, nullptr when the library has none.
    void* symbol(const char* name) const;

private:
    void* handle_ = nullptr;
    std::string error_;
};

// An extension library that a process opens at most once: the first call of `load` opens
// "<stem>.so" from `folder` (the plugin folder when empty) and hands it to `install`, which takes
// the functions it wants and may refuse the library with a reason. Every later call gives the
// first call's outcome, with its reason in `why` after a failure.
class LibraryOnce {
public:
    explicit LibraryOnce(const char* stem) : stem_(stem) {}
    bool load(std::string& why, const std::filesystem::path& folder,
              const std::function<bool(const ExtensionLibrary&, std::string&)>& install);

private:
    const char* stem_;
    std::mutex mutex_;
    std::unique_ptr<ExtensionLibrary> loaded_;
    std::string failure_;
};

}  // namespace vemto
