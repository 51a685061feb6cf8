#include "runcontrol/text_file.h"

#include <cstdarg>

#include "model/model.h"

namespace vemto {

TextFile::TextFile(const std::filesystem::path& path, const char* mode) : file_(std::fopen(path.c_str(), mode)) {}

TextFile::~TextFile() {
    if (file_) std::fclose(file_);
}

void TextFile::printf(const char* format, ...) {
    if (!file_) return;
    va_list args;
    va_start(args, format);
    if (std::vfprintf(file_, format, args) < 0) failed_ = true;
    va_end(args);
}

void TextFile::write(const void* data, std::size_t size) {
    if (!file_) return;
    if (size > 0 && std::fwrite(data, 1, size, file_) != size) failed_ = true;
}

bool TextFile::close() {
    if (!file_) return false;
    if (std::fflush(file_) != 0 || std::ferror(file_)) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

void endOnUnopenedFile(Model& m, std::string_view name, std::string_view shown, int code) {
    setStatus(m, "cannot open file '" + std::string(shown) + "' ");
    logf(m, "Error: cannot open file '%.*s' for writing\n", static_cast<int>(name.size()), name.data());
    endProcess(m, code);
}

void closeOrEnd(Model& m, TextFile& file, std::string_view name, int code) {
    if (file.close()) return;
    setStatus(m, "cannot write file '" + std::string(name) + "' ");
    logf(m, "Error: could not write the whole file '%.*s'\n", static_cast<int>(name.size()), name.data());
    endProcess(m, code);
}

}  // namespace vemto
