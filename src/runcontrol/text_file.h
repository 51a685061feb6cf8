// A result file opened for writing that remembers every failed write, so a writer can tell a
// file that was written in full from one that was cut short (a full disk, a removed folder). A
// new file ("w", "wb") is written beside its target under a temporary name and takes the
// target's place when it is closed complete: a run that stops in the middle (an error, a crash,
// Ctrl-C) leaves the earlier file as it was, and a link by the target's name (symbolic or hard)
// is replaced, never written through (a case folder may come from someone else). The one
// exception is a memory device (/dev/null, /dev/zero, /dev/full) or a terminal by the name or
// behind a link, which overwrites no file and is written in place; it is decided on what was
// opened, so a name that changes in between never leads to a file outside the folder. Any other
// device by the name is refused. Also the lock that keeps a second run out of a case folder.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace vemto {

struct Model;

// The one way a file is opened for writing. Opens a file of the case folder with the C library's
// modes, without following a symbolic link by that name and without waiting on a pipe: "w" and
// "wb" make a new file in place of whatever has the name (a link is replaced; a pipe in the folder
// is written as it is when someone reads it, else refused), "a" and "ab" refuse a symbolic link
// (nullptr, as for a file that cannot be opened) and first replace a file that has another name
// too (a hard link) by a copy of its own, and "wx" creates a new file only where nothing has the
// name (not even a dangling link). A memory device or a terminal by the name or behind a link is
// written as it is for "w", "wb", "a" and "ab"; any other device is refused (errno
// kDeviceNotWritten). Reading modes are not opened here (nullptr). On nullptr, errno holds the
// reason.
std::FILE* openCaseFile(const std::filesystem::path& path, const char* mode);

// The error number of a device by the name of an output that is not written (neither a memory
// device nor a terminal): no system error has it.
inline constexpr int kDeviceNotWritten = 0x10000;

// The reason of a failed open or write for messages: the system's text of the error number
// ("No space left on device"), or what kDeviceNotWritten means; empty for 0.
std::string writeErrorText(int error);

// A message about a file that could not be opened or written, with the reason of `error`
// (writeErrorText, "unknown reason" for 0) joined to its sentence before the line ends that close
// it: "Error in opening braided file\n\n" becomes "Error in opening braided file: Is a
// directory\n\n".
std::string withReason(std::string_view message, int error);
// The same with the reason as text (the reading door's reason of an input that is there but cannot
// be opened); `message` as it stands when `why` is empty (the input is missing).
std::string withReason(std::string_view message, const std::string& why);

// The first file of the calling thread that could not be opened for writing (openCaseFile,
// TextFile) or written in full (TextFile::close) since the last takeWriteFailure, with the
// system's error number (errno) of the call that failed; an empty file when none failed. Returns
// it and starts afresh: an interface takes it before and after a writer to name the file and the
// reason of a failure the writer reports only by its status or log line.
struct FailedWrite {
    std::filesystem::path file;
    int error = 0;
};
FailedWrite takeWriteFailure();

// Removes the temporaries that runs killed while they wrote (SIGKILL, a time-out, a file-size
// limit) left in the folder: the files named in the writer's own form
// ".<name>.part-<process id>-<serial>-<8 hexadecimal digits>" that are regular files with no other
// name, belong to the user and that no writer holds locked. Anything else of a like name (a
// user's ".notes.part-3-of-7", a link) stays.
void removeLeftoverTemporaries(const std::filesystem::path& folder);

// Where the tests look into the making of a temporary: `named`, when set, is called the moment a
// temporary first has its name in the folder, and `unnamedFiles` false makes temporaries as on a
// file system that cannot make an unnamed file (O_TMPFILE). Set only while no writer works.
struct TemporaryProbe {
    void (*named)(const std::filesystem::path& temporary) = nullptr;
    bool unnamedFiles = true;
};
extern TemporaryProbe temporaryProbe;

// One run at a time in a case folder: an exclusive lock on the folder, held while the object
// lives. When the lock is taken the folder's leftover temporaries are removed. inUse() is true
// when another run (of this or another process) holds it; on a file system that cannot lock,
// neither held() nor inUse() is true and the run goes on. A folder that cannot be opened to lock
// it (one the user may write and enter but not read) is not locked either and the run goes on,
// but warning() says so.
class CaseFolderLock {
public:
    explicit CaseFolderLock(const std::filesystem::path& folder);
    ~CaseFolderLock();
    CaseFolderLock(const CaseFolderLock&) = delete;
    CaseFolderLock& operator=(const CaseFolderLock&) = delete;
    bool held() const { return held_; }
    bool inUse() const { return inUse_; }
    // "Warning: cannot lock the case folder <folder>: <reason>; this run cannot tell whether
    // another run uses it\n" when the folder could not be opened to lock it, else empty.
    const std::string& warning() const { return warning_; }

private:
    int fd_ = -1;
    bool held_ = false;
    bool inUse_ = false;
    std::string warning_;
};

class TextFile {
public:
    // Opens `path` for writing ("w", or "wb" for binary data, or "a" to append). A folder or a
    // file without write permission by that name cannot be opened, as with std::fopen.
    TextFile(const std::filesystem::path& path, const char* mode = "w");
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    explicit operator bool() const { return isOpen(); }
    // True once the file was opened, also after close(): a failure then is one of writing.
    bool wasOpened() const { return opened_; }

    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void write(const void* data, std::size_t size);
    std::FILE* handle() { return file_; }

    // Closes the file; true when it was open and every write and the close succeeded, and a new
    // file has taken its target's place.
    bool close();

    // Why the file could not be opened or written in full: the system's error number of the first
    // failure (the open, a write, the close or the rename), 0 while there was none.
    int error() const { return error_; }
    // writeErrorText(error()): the system's text ("No space left on device"), empty while there
    // was none.
    std::string reason() const;

private:
    void fail();

    std::FILE* file_ = nullptr;
    bool failed_ = false;
    bool opened_ = false;
    int error_ = 0;
    std::filesystem::path path_;       // the name it was opened by
    std::filesystem::path target_;     // the file's name; empty when it is written in place
    std::filesystem::path temporary_;  // the name it is written under until it is complete
};

// The report of a result file that cannot be created, or, for the writers whose status text says
// "cannot open" for both, that could not be written in full: the status text "cannot open file
// '<shown>' " (the name the user knows the file by), the line "Error: cannot open file '<name>' for
// writing: <reason>" (or "Error: could not write the whole file '<name>': <reason>") in "boogie",
// and the end of the process with `code`.
[[noreturn]] void endOnUnopenedFile(Model& m, const TextFile& file, std::string_view name, std::string_view shown,
                                    int code);

// Closes a written result file. When a write or the close failed (a full disk) the file is never
// announced as written: the status text "cannot write file '<name>' ", the line
// "Error: could not write the whole file '<name>': <reason>" in "boogie", and the end of the
// process with `code`.
void closeOrEnd(Model& m, TextFile& file, std::string_view name, int code);

// Keeps the name of a result file that could not be opened or written in full, and why, as the
// run's LastWriteFailure: for the callers of writers that only return a code (a task letter, a
// command of the desktop program).
void recordWriteFailure(Model& m, const TextFile& file, std::string_view name);

// Ends the process with `code` after a writer reported the run's LastWriteFailure: the line of
// endOnUnopenedFile or of closeOrEnd (with the file's name and the reason) in "boogie". That file
// is then the calling thread's failure for takeWriteFailure, whatever failed before it.
[[noreturn]] void endOnWriteFailure(Model& m, int code);

}  // namespace vemto
