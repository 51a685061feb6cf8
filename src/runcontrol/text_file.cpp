#include "runcontrol/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <utility>

#include "model/model.h"

namespace vemto {

namespace {

thread_local WriteFailure firstWriteFailure;

void noteWriteFailure(const std::filesystem::path& path, int error) {
    if (firstWriteFailure.file.empty()) firstWriteFailure = {path, error};
}

bool isNewFileMode(const char* mode) { return std::strcmp(mode, "w") == 0 || std::strcmp(mode, "wb") == 0; }

// Opens without following a link and without waiting: a pipe by the name that nobody reads
// fails at once (ENXIO) instead of blocking the run; the descriptor then blocks as usual.
std::FILE* openDescriptor(const std::filesystem::path& path, int flags, const char* mode, bool followLink = false) {
    const int fd = ::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC | O_NONBLOCK | (followLink ? 0 : O_NOFOLLOW), 0666);
    if (fd < 0) return nullptr;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, mode);
    if (!f) ::close(fd);
    return f;
}

enum class LinkKind { None, ToDevice, Other };

// Whether the name is a symbolic link, and whether it leads to a character device ("/dev/null").
LinkKind linkKind(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return LinkKind::None;
    return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) ? LinkKind::ToDevice : LinkKind::Other;
}

// The opening of openCaseFile.
std::FILE* openCaseFileOnce(const std::filesystem::path& path, const char* mode) {
    const bool append = std::strcmp(mode, "a") == 0 || std::strcmp(mode, "ab") == 0;
    if (std::strcmp(mode, "wx") == 0) return openDescriptor(path, O_CREAT | O_EXCL, "w");
    if (!isNewFileMode(mode) && !append) {
        errno = EINVAL;
        return nullptr;
    }
    const LinkKind link = linkKind(path);
    // A link to a character device overwrites no file: "/dev/null" discards a file on purpose.
    if (link == LinkKind::ToDevice) return openDescriptor(path, append ? O_APPEND : O_TRUNC, mode, true);
    if (append) return openDescriptor(path, O_CREAT | O_APPEND, mode);
    if (link == LinkKind::Other) ::unlink(path.c_str());
    return openDescriptor(path, O_CREAT | O_TRUNC, mode);
}

}  // namespace

std::FILE* openCaseFile(const std::filesystem::path& path, const char* mode) {
    std::FILE* f = openCaseFileOnce(path, mode);
    if (!f) noteWriteFailure(path, errno);
    return f;
}

WriteFailure takeWriteFailure() { return std::exchange(firstWriteFailure, {}); }

void TextFile::fail(int error) {
    if (!failed_) error_ = error;
    failed_ = true;
}

TextFile::TextFile(const std::filesystem::path& path, const char* mode) : path_(path) {
    if (!isNewFileMode(mode) || linkKind(path) == LinkKind::ToDevice) {
        file_ = openCaseFile(path, mode);
        return;
    }
    // What std::fopen would refuse stays refused: a folder, or a file the user may not write.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode) &&
        (S_ISDIR(st.st_mode) || ::access(path.c_str(), W_OK) != 0)) {
        noteWriteFailure(path, S_ISDIR(st.st_mode) ? EISDIR : errno);
        return;
    }
    static std::atomic<unsigned> serial{0};
    std::filesystem::path temporary = path;
    temporary.replace_filename("." + path.filename().string() + ".part-" + std::to_string(::getpid()) + "-" +
                               std::to_string(serial.fetch_add(1)));
    file_ = openDescriptor(temporary, O_CREAT | O_EXCL, mode);
    if (!file_) {
        noteWriteFailure(path, errno);
        return;
    }
    target_ = path;
    temporary_ = std::move(temporary);
}

TextFile::~TextFile() {
    if (!file_) return;
    std::fclose(file_);
    // Never completed: the target keeps what it held.
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void TextFile::printf(const char* format, ...) {
    if (!file_) return;
    va_list args;
    va_start(args, format);
    if (std::vfprintf(file_, format, args) < 0) fail(errno);
    va_end(args);
}

void TextFile::write(const void* data, std::size_t size) {
    if (!file_) return;
    if (size > 0 && std::fwrite(data, 1, size, file_) != size) fail(errno);
}

bool TextFile::close() {
    if (!file_) return false;
    if (std::fflush(file_) != 0 || std::ferror(file_)) fail(errno);
    if (std::fclose(file_) != 0) fail(errno);
    file_ = nullptr;
    // rename replaces a symbolic link by the target's name, not the file it points to.
    if (!temporary_.empty() && (failed_ || ::rename(temporary_.c_str(), target_.c_str()) != 0)) {
        fail(errno);
        ::unlink(temporary_.c_str());
    }
    temporary_.clear();
    if (failed_) noteWriteFailure(path_, error_);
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
