#include "runcontrol/text_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "model/model.h"

namespace vemto {

TemporaryProbe temporaryProbe;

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

// The devices written as they are by the name of a file: the memory devices that discard what is
// written or refuse it (/dev/null, /dev/zero, /dev/full: major 1, minors 3, 5 and 7) and a
// terminal (a pseudo-terminal, a virtual console, the process's own terminal). Any other device (a
// disk, a tape, a serial line, the kernel's memory or log) is no output, and is not even opened:
// opening some of them acts (a tape rewinds when it is closed).
bool memoryDevice(dev_t device) {
    const unsigned kind = major(device), unit = minor(device);
    return kind == 1 && (unit == 3 || unit == 5 || unit == 7);
}
bool terminalNumber(dev_t device) {
    const unsigned kind = major(device), unit = minor(device);
    return (kind >= 136 && kind <= 143) || (kind == 5 && unit <= 1) || (kind == 4 && unit < 64);
}
// Decided on the opened descriptor: the device numbers, and for a terminal isatty.
bool writableDevice(int fd, const struct stat& st) {
    if (!S_ISCHR(st.st_mode)) return false;
    return memoryDevice(st.st_rdev) || (terminalNumber(st.st_rdev) && ::isatty(fd) == 1);
}

// A name opened as it is: a device that may be written (writableDevice), by the name or behind a
// link, and, where `pipes`, a pipe in the folder that someone reads.
struct AsItIs {
    int fd = -1;      // the opened descriptor, -1 when the name is written as a new file
    int refused = 0;  // the error number of a pipe nobody reads, or kDeviceNotWritten
};

// Opens the name without creating or emptying anything and decides on what was opened, never on
// the name: a name changed in between never leads to a file, and a file opened here (by a link
// that now leads to one) is closed again unwritten. Only a name that is a link, a device or a pipe
// is opened at all.
AsItIs openAsItIs(const std::filesystem::path& path, int flags, bool pipes) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    const bool pipe = pipes && S_ISFIFO(st.st_mode);
    if (!pipe && !S_ISCHR(st.st_mode) && !S_ISBLK(st.st_mode) && !S_ISLNK(st.st_mode)) return {};
    // What the name leads to: a device that is no output (any block device, a character device
    // other than a memory device or a terminal) is refused before it is opened.
    struct stat to {};
    if (::stat(path.c_str(), &to) == 0 &&
        (S_ISBLK(to.st_mode) || (S_ISCHR(to.st_mode) && !memoryDevice(to.st_rdev) && !terminalNumber(to.st_rdev))))
        return {-1, kDeviceNotWritten};
    const int fd = ::open(path.c_str(), flags | O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | (pipe ? O_NOFOLLOW : 0));
    if (fd < 0) return {-1, pipe ? errno : 0};
    if (::fstat(fd, &st) == 0) {
        if (writableDevice(fd, st) || (pipe && S_ISFIFO(st.st_mode))) return {fd, 0};
        if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
            ::close(fd);
            return {-1, kDeviceNotWritten};
        }
    }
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

// The random part of this process's temporaries' names.
const std::string& processSuffix() {
    static const std::string suffix = randomSuffix();
    return suffix;
}

bool allDigits(std::string_view s, std::size_t most) {
    if (s.empty() || s.size() > most) return false;
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// True for a name of the writer's own form ".<name>.part-<process id>-<serial>-<8 hex digits>"
// (digits where digits are, the hexadecimal digits as the writer writes them).
bool temporaryName(const std::string& name) {
    const std::size_t at = name.rfind(".part-");
    if (name.size() < 2 || name[0] != '.' || at == std::string::npos || at < 2) return false;
    const std::string_view rest = std::string_view(name).substr(at + 6);
    const std::size_t first = rest.find('-');
    if (first == std::string_view::npos || !allDigits(rest.substr(0, first), 10)) return false;
    const std::string_view tail = rest.substr(first + 1);
    const std::size_t second = tail.find('-');
    if (second == std::string_view::npos || !allDigits(tail.substr(0, second), 10)) return false;
    const std::string_view hex = tail.substr(second + 1);
    if (hex.size() != 8) return false;
    for (const char c : hex)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Removes one leftover temporary when it is one: a regular file with no other name, of the user,
// that no writer holds (the writer keeps an exclusive lock on it until it takes its name, and a
// lock holds between processes of any process-id space and between two opens in one process).
void removeIfLeftover(int folder, const std::string& name) {
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {}, now {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        now.st_dev == st.st_dev && now.st_ino == st.st_ino)
        ::unlinkat(folder, name.c_str(), 0);
    ::close(fd);
}

// The error numbers of a file system (or kernel) that cannot make an unnamed file in a folder.
bool noUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// A new file of the name `other` (not of the writer's form, so no clean-up ever takes it), opened
// for writing with `flags` added; -1 with errno when none can be made.
int createOtherNamed(const std::filesystem::path& other, int flags) {
    return ::open(other.c_str(), flags | O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0666);
}

// Gives the locked file `fd` the name `name`, never in place of anything that has it (EEXIST): an
// unnamed file is linked in, a file of the name `other` is renamed. -1 with errno when it cannot.
int giveName(int fd, const std::filesystem::path& other, const std::filesystem::path& name) {
    if (other.empty()) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
    }
    if (::renameat2(AT_FDCWD, other.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return -1;
    // A file system that cannot rename without replacing: the name is looked at first.
    struct stat st {};
    if (::lstat(name.c_str(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(other.c_str(), name.c_str());
}

// Creates a new temporary beside `target`, named ".<target>.part-<process id>-<serial>-<random>",
// opened for writing (with `flags` added) and locked until it has taken its target's name; -1
// with errno when none can be made. It is locked before it has its name, so that no clean-up
// ever finds it unlocked: made unnamed in the folder (O_TMPFILE) and linked in, or, where the
// file system cannot, made under its name with ".new" added and renamed. A temporary left by a
// killed run may carry the very name (process ids repeat in a container): then another random
// part is chosen.
int createTemporary(const std::filesystem::path& target, int flags, std::filesystem::path& temporary) {
    static std::atomic<unsigned> serial{0};
    const std::string stem = "." + target.filename().string() + ".part-" + std::to_string(::getpid()) + "-";
    const auto nameOf = [&](int attempt) {
        std::filesystem::path name = target;
        name.replace_filename(stem + std::to_string(serial.fetch_add(1)) + "-" +
                              (attempt == 0 ? processSuffix() : randomSuffix()));
        return name;
    };
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::filesystem::path other;  // empty while the file is unnamed
    int fd = -1;
    if (temporaryProbe.unnamedFiles) {
        fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC | flags, 0666);
        if (fd < 0 && !noUnnamedFiles(errno)) return -1;
    }
    // Drops a file that never took its name.
    const auto drop = [&] {
        const int e = errno;
        if (!other.empty()) ::unlink(other.c_str());
        ::close(fd);
        fd = -1;
        errno = e;
    };
    constexpr int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        temporary = nameOf(attempt);
        if (fd < 0) {
            other = temporary;
            other += ".new";
            fd = createOtherNamed(other, flags);
            if (fd < 0) {
                other.clear();
                if (errno == EEXIST) continue;
                return -1;
            }
        }
        ::flock(fd, LOCK_EX | LOCK_NB);
        if (giveName(fd, other, temporary) == 0) {
            if (temporaryProbe.named) temporaryProbe.named(temporary);
            return fd;
        }
        if (errno == EEXIST) continue;
        // An unnamed file that cannot be linked in (no /proc) is made again under another name.
        const bool unnamed = other.empty();
        drop();
        if (!unnamed) return -1;
    }
    if (fd >= 0) {
        errno = EEXIST;
        drop();
    }
    return -1;
}

// A file appended to by its name that has another name too (a hard link someone made) is first
// replaced by a copy of its own, so that the file of the other name is never written. -1 with
// errno when it cannot be replaced (a folder the user may not change).
int copyOfItsOwn(const std::filesystem::path& path, const struct stat& shared) {
    const int from = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (from < 0) return -1;
    struct stat st {};
    if (::fstat(from, &st) != 0 || st.st_dev != shared.st_dev || st.st_ino != shared.st_ino) {
        ::close(from);
        errno = EAGAIN;
        return -1;
    }
    std::filesystem::path temporary;
    const int to = createTemporary(path, O_APPEND, temporary);
    // The copy keeps the permission bits of the file it copies (a private file stays private).
    bool copied = to >= 0 && ::fchmod(to, st.st_mode & 0777) == 0;
    char buffer[65536];
    for (ssize_t n; copied && (n = ::read(from, buffer, sizeof buffer)) != 0;)
        copied = n > 0 && ::write(to, buffer, static_cast<std::size_t>(n)) == n;
    int e = errno;
    ::close(from);
    if (copied && ::rename(temporary.c_str(), path.c_str()) != 0) {
        e = errno;
        copied = false;
    }
    if (to >= 0) {
        if (!copied) {
            ::unlink(temporary.c_str());
            ::close(to);
        }
    }
    errno = e;
    return copied ? to : -1;
}

std::FILE* openForAppending(const std::filesystem::path& path, const char* mode) {
    const int fd = ::open(path.c_str(), O_CREAT | O_APPEND | O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0666);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink <= 1) return streamOf(fd, mode);
    const int own = copyOfItsOwn(path, st);
    const int e = errno;
    ::close(fd);
    errno = e;
    return own < 0 ? nullptr : streamOf(own, mode);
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
    if (append) return openForAppending(path, mode);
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

std::string writeErrorText(int error) {
    if (error == kDeviceNotWritten)
        return "it is a device; only /dev/null, /dev/zero, /dev/full and a terminal are written by the name of a file";
    return error != 0 ? std::strerror(error) : std::string();
}

std::string withReason(std::string_view message, int error) {
    const std::string reason = writeErrorText(error);
    return withReason(message, reason.empty() ? std::string("unknown reason") : reason);
}

std::string withReason(std::string_view message, const std::string& why) {
    if (why.empty()) return std::string(message);
    const std::size_t end = message.find_last_not_of('\n') + 1;
    return std::string(message.substr(0, end)) + ": " + why + std::string(message.substr(end));
}

void removeLeftoverTemporaries(const std::filesystem::path& folder) {
    const std::filesystem::path dir = folder.empty() ? "." : folder;
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (temporaryName(name)) names.push_back(std::move(name));
    }
    for (const std::string& name : names) removeIfLeftover(fd, name);
    ::close(fd);
}

CaseFolderLock::CaseFolderLock(const std::filesystem::path& folder) {
    const std::filesystem::path dir = folder.empty() ? "." : folder;
    fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        const int e = errno;
        std::error_code ec;
        std::filesystem::path shown = std::filesystem::absolute(dir, ec).lexically_normal();
        if (!shown.has_filename() && shown.has_relative_path()) shown = shown.parent_path();  // "/case/." is "/case"
        warning_ = "Warning: cannot lock the case folder " + (ec ? dir : shown).string() + ": " + std::strerror(e) +
                   "; this run cannot tell whether another run uses it\n";
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        held_ = true;
        removeLeftoverTemporaries(dir);
        return;
    }
    // Another run holds the folder. A file system without locks (some network file systems)
    // cannot tell: the run goes on as before.
    inUse_ = errno == EWOULDBLOCK;
    ::close(fd_);
    fd_ = -1;
}

CaseFolderLock::~CaseFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}


TextFile::TextFile(const std::filesystem::path& path, const char* mode) : path_(path) {
    if (!isNewFileMode(mode)) {
        file_ = openCaseFile(path, mode);
        if (!file_) fail();
        opened_ = file_ != nullptr;
        return;
    }
    // A memory device or a terminal is written as it is, any other device refused; a pipe by the
    // name is replaced like a file.
    const AsItIs device = openAsItIs(path, 0, false);
    if (device.refused != 0) {
        failed_ = true;
        error_ = device.refused;
        noteWriteFailure(path, error_);
        return;
    }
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
    std::filesystem::path temporary;
    const int fd = createTemporary(path, 0, temporary);
    file_ = fd < 0 ? nullptr : streamOf(fd, mode);
    if (!file_) {
        const int e = errno;
        if (fd >= 0) ::unlink(temporary.c_str());
        errno = e;
        fail();
        noteWriteFailure(path, error_);
        return;
    }
    opened_ = true;
    target_ = path;
    temporary_ = std::move(temporary);
}

TextFile::~TextFile() {
    if (!file_) return;
    // Never completed: the target keeps what it held. The temporary loses its name while it is
    // still locked.
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    std::fclose(file_);
}

void TextFile::fail() {
    if (!failed_) error_ = errno;
    failed_ = true;
}

std::string TextFile::reason() const { return writeErrorText(error_); }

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
    // A temporary stays locked until it has its name: a second descriptor of it keeps the lock
    // after the stream is closed.
    const int held = temporary_.empty() ? -1 : ::fcntl(::fileno(file_), F_DUPFD_CLOEXEC, 0);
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
    if (held >= 0) ::close(held);
    temporary_.clear();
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
    // The file that ends the run is the one an interface names (takeWriteFailure), not a table
    // skipped earlier because it could not be opened.
    firstWriteFailure = {m.run.file(w.file), w.error};
    if (w.error == kDeviceNotWritten) {
        logf(m, "Error: '%s' is a device; only /dev/null, /dev/zero, /dev/full and a terminal are written by the name of a file\n",
             w.file.c_str());
        endProcess(m, code);
    }
    const std::string text = writeErrorText(w.error);
    const char* reason = text.empty() ? "unknown reason" : text.c_str();
    if (w.opened)
        logf(m, "Error: could not write the whole file '%s': %s\n", w.file.c_str(), reason);
    else
        logf(m, "Error: cannot open file '%s' for writing: %s\n", w.file.c_str(), reason);
    endProcess(m, code);
}

}  // namespace vemto
