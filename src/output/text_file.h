// A result file opened for writing that remembers every failed write, so a writer can tell a
// file that was written in full from one that was cut short (a full disk, a removed folder).
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace vemto {

class TextFile {
public:
    // Opens `path` for writing ("w", or "wb" for binary data, or "a" to append).
    TextFile(const std::filesystem::path& path, const char* mode = "w");
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    explicit operator bool() const { return isOpen(); }

    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void write(const void* data, std::size_t size);
    std::FILE* handle() { return file_; }

    // Closes the file; true when it was open and every write and the close succeeded.
    bool close();

private:
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

}  // namespace vemto
