#include "runcontrol/text_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <utility>

#include "model/model.h"

namespace vemto {

namespace {

bool isNewFileMode(const char* mode) { return std::strcmp(mode, "w") == 0 || std::strcmp(mode, "wb") == 0; }

// A stream on an opened descriptor, which blocks from now on as usual.
std::FILE* streamOf(int fd, const char* mode) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, mode);
    if (!f) {
        const int e = errno;
        ::close(fd);
        errno = e;
    }
    return f;
}

// Opens without following a link and without waiting: a pipe by the name that nobody reads
// fails at once (ENXIO) instead of blocking the run.
std::FILE* openDescriptor(const std::filesystem::path& path, int flags, const char* mode) {
    const int fd = ::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0666);
    return fd < 0 ? nullptr : streamOf(fd, mode);
}

// A name opened as it is: a character device, by the name or behind a link, and, where `pipes`,
// a pipe in the folder that someone reads.
struct AsItIs {
    int fd = -1;      // the opened descriptor, -1 when the name is written as a new file
    int refused = 0;  // the error number of a pipe that cannot be written (nobody reads it)
};

// Opens the name without creating or emptying anything and decides on what was opened, never on
// the name: a name changed in between never leads to a file, and a file opened here (by a link
// that now leads to one) is closed again unwritten. Only a name that is a link, a device or a pipe
// is opened at all.
AsItIs openAsItIs(const std::filesystem::path& path, int flags, bool pipes) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    const bool pipe = pipes && S_ISFIFO(st.st_mode);
    if (!pipe && !S_ISCHR(st.st_mode) && !S_ISLNK(st.st_mode)) return {};
    const int fd = ::open(path.c_str(), flags | O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | (pipe ? O_NOFOLLOW : 0));
    if (fd < 0) return {-1, pipe ? errno : 0};
    if (::fstat(fd, &st) == 0 && (S_ISCHR(st.st_mode) || (pipe && S_ISFIFO(st.st_mode)))) return {fd, 0};
    ::close(fd);
    return {};
}

// Where the name cannot be replaced (a folder the user may not change), a regular file that has no
// other name (one link) is emptied and written in place: nothing outside the folder shares it.
// Anything else stays refused with `unlinkError`, the reason the name could not be replaced.
std::FILE* fileOfItsOwn(const std::filesystem::path& path, const char* mode, int unlinkError) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && ::ftruncate(fd, 0) == 0)
        return streamOf(fd, mode);
    if (fd >= 0) ::close(fd);
    errno = unlinkError;
    return nullptr;
}

// What std::fopen would refuse stays refused when a new file takes the name: a folder, or a file
// the user may not write. The error number, 0 when the name may be replaced.
int refusal(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return 0;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    return ::access(path.c_str(), W_OK) != 0 ? errno : 0;
}

// The temporaries of this process that are not yet renamed or removed, and the folders whose
// leftover temporaries have been removed.
std::mutex temporariesMutex;
std::set<std::string> openTemporaries;
std::set<std::string> clearedFolders;

void forgetTemporary(const std::filesystem::path& temporary) {
    std::lock_guard lock(temporariesMutex);
    openTemporaries.erase(temporary.native());
}

// Eight hexadecimal digits that another run does not choose alike.
std::string randomSuffix() {
    unsigned value = 0;
    try {
        value = std::random_device{}();
    } catch (...) {
        value = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&value) ^ static_cast<std::uintptr_t>(::getpid()));
    }
    char b[16];
    std::snprintf(b, sizeof b, "%08x", value);
    return b;
}

// The process that wrote a temporary named ".<target>.part-<process id>-<more>", 0 when the name
// is not one.
long ownerOf(const std::string& name) {
    const std::size_t at = name.rfind(".part-");
    if (name.empty() || name[0] != '.' || at == std::string::npos || at < 2) return 0;
    long pid = 0;
    std::size_t k = at + 6;
    for (; k < name.size() && name[k] >= '0' && name[k] <= '9'; ++k) {
        pid = pid * 10 + (name[k] - '0');
        if (pid > INT_MAX) return 0;
    }
    return k > at + 6 && k + 1 < name.size() && name[k] == '-' ? pid : 0;
}

// Removes the temporaries that runs killed while they wrote (SIGKILL, a time-out, a file-size
// limit) left in the folder, once per folder and process: the regular files of the temporaries'
// pattern whose process is gone, or that carry this process's id (ids repeat in a container) and
// are none of its own open temporaries. A link or anything else of that name is left alone.
void removeLeftovers(const std::filesystem::path& folder) {
    std::lock_guard lock(temporariesMutex);
    if (!clearedFolders.insert(folder.native()).second) return;
    const pid_t self = ::getpid();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const long owner = ownerOf(name);
        if (owner <= 0) continue;
        const std::filesystem::path leftover = folder / name;
        const bool gone = owner == self ? openTemporaries.count(leftover.native()) == 0
                                        : ::kill(static_cast<pid_t>(owner), 0) != 0 && errno == ESRCH;
        struct stat st {};
        if (gone && ::lstat(leftover.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(leftover.c_str());
    }
}

thread_local FailedWrite firstWriteFailure;

void noteWriteFailure(const std::filesystem::path& path, int error) {
    if (firstWriteFailure.file.empty()) firstWriteFailure = {path, error};
}

// The opening of openCaseFile.
std::FILE* openCaseFileOnce(const std::filesystem::path& path, const char* mode) {
    const bool append = std::strcmp(mode, "a") == 0 || std::strcmp(mode, "ab") == 0;
    if (std::strcmp(mode, "wx") == 0) return openDescriptor(path, O_CREAT | O_EXCL, "w");
    if (!isNewFileMode(mode) && !append) {
        errno = EINVAL;
        return nullptr;
    }
    const AsItIs device = openAsItIs(path, append ? O_APPEND : 0, true);
    if (device.fd >= 0) return streamOf(device.fd, mode);
    if (device.refused != 0) {
        errno = device.refused;
        return nullptr;
    }
    if (append) return openDescriptor(path, O_CREAT | O_APPEND, mode);
    // A new file in place of whatever has the name: a hard link to a file elsewhere loses its
    // name here instead of having its file emptied and written.
    if (const int e = refusal(path)) {
        errno = e;
        return nullptr;
    }
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return fileOfItsOwn(path, mode, errno);
    return openDescriptor(path, O_CREAT | O_EXCL, mode);
}

}  // namespace

std::FILE* openCaseFile(const std::filesystem::path& path, const char* mode) {
    std::FILE* f = openCaseFileOnce(path, mode);
    if (!f) {
        const int e = errno;
        noteWriteFailure(path, e);
        errno = e;
    }
    return f;
}

FailedWrite takeWriteFailure() { return std::exchange(firstWriteFailure, {}); }

TextFile::TextFile(const std::filesystem::path& path, const char* mode) : path_(path) {
    if (!isNewFileMode(mode)) {
        file_ = openCaseFile(path, mode);
        if (!file_) fail();
        opened_ = file_ != nullptr;
        return;
    }
    // A character device is written as it is; a pipe by the name is replaced like a file.
    const AsItIs device = openAsItIs(path, 0, false);
    if (device.fd >= 0) {
        file_ = streamOf(device.fd, mode);
        if (!file_) fail();
        opened_ = file_ != nullptr;
        return;
    }
    if (const int e = refusal(path)) {
        failed_ = true;
        error_ = e;
        noteWriteFailure(path, e);
        return;
    }
    // A name no other temporary has: a temporary left by a killed run may carry this process's id
    // and serial number (process ids repeat in a container), and then a random part is added.
    static std::atomic<unsigned> serial{0};
    const std::string stem = "." + path.filename().string() + ".part-" + std::to_string(::getpid()) + "-";
    constexpr int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::filesystem::path temporary = path;
        temporary.replace_filename(stem + std::to_string(serial.fetch_add(1)) +
                                   (attempt > 0 ? "-" + randomSuffix() : std::string()));
        {
            // Known as this process's own before it exists, so that no removal of leftovers
            // takes it for one.
            std::lock_guard lock(temporariesMutex);
            openTemporaries.insert(temporary.native());
        }
        file_ = openDescriptor(temporary, O_CREAT | O_EXCL, mode);
        if (file_) {
            opened_ = true;
            target_ = path;
            temporary_ = std::move(temporary);
            return;
        }
        const int e = errno;
        forgetTemporary(temporary);
        errno = e;
        if (e != EEXIST) break;
    }
    fail();
    noteWriteFailure(path, error_);
}

TextFile::~TextFile() {
    if (!file_) return;
    std::fclose(file_);
    // Never completed: the target keeps what it held.
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        forgetTemporary(temporary_);
    }
}

void TextFile::fail() {
    if (!failed_) error_ = errno;
    failed_ = true;
}

std::string TextFile::reason() const { return error_ != 0 ? std::strerror(error_) : std::string(); }

void TextFile::printf(const char* format, ...) {
    if (!file_) return;
    va_list args;
    va_start(args, format);
    if (std::vfprintf(file_, format, args) < 0) fail();
    va_end(args);
}

void TextFile::write(const void* data, std::size_t size) {
    if (!file_) return;
    if (size > 0 && std::fwrite(data, 1, size, file_) != size) fail();
}

bool TextFile::close() {
    if (!file_) return false;
    if (std::fflush(file_) != 0 || std::ferror(file_)) fail();
    if (std::fclose(file_) != 0) fail();
    file_ = nullptr;
    if (temporary_.empty()) {
        if (failed_) noteWriteFailure(path_, error_);
        return !failed_;
    }
    // rename replaces a link by the target's name, not the file it points to.
    if (failed_ || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail();
        ::unlink(temporary_.c_str());
    }
    forgetTemporary(temporary_);
    temporary_.clear();
    if (!failed_) removeLeftovers(target_.parent_path());
    if (failed_) noteWriteFailure(path_, error_);
    return !failed_;
}

void recordWriteFailure(Model& m, const TextFile& file, std::string_view name) {
    m.run.LastWriteFailure = WriteFailure{std::string(name), file.wasOpened(), file.error()};
}

void endOnUnopenedFile(Model& m, const TextFile& file, std::string_view name, std::string_view shown, int code) {
    recordWriteFailure(m, file, name);
    setStatus(m, "cannot open file '" + std::string(shown) + "' ");
    endOnWriteFailure(m, code);
}

void closeOrEnd(Model& m, TextFile& file, std::string_view name, int code) {
    if (file.close()) return;
    recordWriteFailure(m, file, name);
    setStatus(m, "cannot write file '" + std::string(name) + "' ");
    endOnWriteFailure(m, code);
}

void endOnWriteFailure(Model& m, int code) {
    const WriteFailure& w = m.run.LastWriteFailure;
    const char* reason = w.error != 0 ? std::strerror(w.error) : "unknown reason";
    if (w.opened)
        logf(m, "Error: could not write the whole file '%s': %s\n", w.file.c_str(), reason);
    else
        logf(m, "Error: cannot open file '%s' for writing: %s\n", w.file.c_str(), reason);
    endProcess(m, code);
}

}  // namespace vemto
