// A result file opened for writing that remembers every failed write, so a writer can tell a
// file that was written in full from one that was cut short (a full disk, a removed folder).
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace vemto {

struct Model;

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

// The report of a result file that cannot be created: the status text "cannot open file '<shown>' "
// (the name the user knows the file by), the line "Error: cannot open file '<name>' for writing"
// in "boogie", and the end of the process with `code`.
[[noreturn]] void endOnUnopenedFile(Model& m, std::string_view name, std::string_view shown, int code);

// Closes a written result file. When a write or the close failed (a full disk) the file is never
// announced as written: the status text "cannot write file '<name>' ", the line
// "Error: could not write the whole file '<name>'" in "boogie", and the end of the process with
// `code`.
void closeOrEnd(Model& m, TextFile& file, std::string_view name, int code);

}  // namespace vemto
