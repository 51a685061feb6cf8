#include "runcontrol/formatted_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <memory>
#include <system_error>
#include <stdexcept>

namespace vemto {

namespace {

// 1 for the bytes that no text file holds.
constexpr std::array<unsigned char, 256> kNotText = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[static_cast<std::size_t>(c)] = 1;
    for (int c : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x1A}) t[static_cast<std::size_t>(c)] = 0;
    t[0x7F] = 1;
    return t;
}();

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Reads `size` bytes of the open regular file into memory: the reader works on its own copy, so
// a file that is cut short or rewritten while the run reads it changes nothing the reader holds.
// False with `refusal` saying so when the file ends before `size` bytes (it shrank since it was
// opened); bytes added after opening are not read. With `text`, each piece read is checked for
// bytes that are not text before the next is read, so a file of NULs is refused at its first
// piece. Memory that cannot be had is the run's out-of-memory (std::bad_alloc), as for any array.
bool readInto(int fd, std::uint64_t size, bool text, std::shared_ptr<const void>& hold, std::string_view& buf,
              std::string& refusal) {
    if (size == 0) return true;
    if (size > SIZE_MAX / 2) throw std::bad_alloc();
    const auto length = static_cast<std::size_t>(size);
    std::shared_ptr<char[]> bytes(new char[length]);
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    std::size_t done = 0;
    while (done < length) {
        const ::ssize_t n = ::read(fd, bytes.get() + done, std::min(kPiece, length - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            refusal = std::string("reading it failed: ") + std::strerror(errno);
            return false;
        }
        if (n == 0) {
            refusal = "the file changed while it was read: it ended after " + std::to_string(done) + " of its " +
                      std::to_string(size) + " bytes";
            return false;
        }
        const std::size_t from = done;
        done += static_cast<std::size_t>(n);
        if (!text) continue;
        bool clean = true;
        for (std::size_t k = from; k < done; ++k) clean = clean && kNotText[static_cast<unsigned char>(bytes[k])] == 0;
        if (!clean) {
            refusal = FormattedReader::nonTextByte(std::string_view(bytes.get(), done));
            return false;
        }
    }
    buf = std::string_view(bytes.get(), length);
    hold = std::move(bytes);
    return true;
}

}  // namespace

int openRegularFile(const std::filesystem::path& file, std::string& why) {
    why.clear();
    // The name is looked at before it is opened: a pipe or a device is never opened at all.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        const int e = errno;
        struct stat link {};
        // A link whose target is not there names no file, but the link itself is the user's.
        if (e == ENOENT && ::lstat(file.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            why = "a symbolic link to a file that is not there";
        else
            why = std::strerror(e);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return -1;
    }
    // Without waiting, and checked again on the descriptor: the name may have been replaced by a
    // pipe in between, which then neither blocks the open nor is read.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        why = std::strerror(errno);
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "not a regular file";
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool nameIsThere(const std::filesystem::path& file) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0) return true;
    return errno != ENOENT && errno != ENOTDIR;
}

bool isReadableFile(const std::filesystem::path& file) {
    std::string why;
    const Descriptor d{openRegularFile(file, why)};
    return d.fd >= 0;
}

FormattedReader::FormattedReader(std::string bytes) {
    auto held = std::make_shared<const std::string>(std::move(bytes));
    buf_ = *held;
    hold_ = std::move(held);
}

namespace {

// Opens and reads `file` for the reader's buffer: false for a file that is missing or cannot be
// opened (refusal empty; `unopened`, where given, gets the reason when the name is there), and for
// one that is refused (refusal saying why).
bool load(const std::filesystem::path& file, std::uint64_t maxBytes, bool text, std::shared_ptr<const void>& hold,
          std::string_view& buf, std::string& refusal, std::string* unopened) {
    refusal.clear();
    if (unopened) unopened->clear();
    std::string why;
    const Descriptor d{openRegularFile(file, why)};
    if (d.fd < 0) {
        if (unopened && nameIsThere(file)) *unopened = why.empty() ? std::string("it could not be opened") : why;
        return false;
    }
    struct stat st {};
    if (::fstat(d.fd, &st) != 0) return false;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > maxBytes) {
        refusal = "the file has " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
                  " that its format can hold for this grid and these capacities";
        return false;
    }
    return readInto(d.fd, size, text, hold, buf, refusal);
}

}  // namespace

std::optional<FormattedReader> FormattedReader::open(const std::filesystem::path& file) {
    std::string refusal;
    return openBytes(file, UINT64_MAX, refusal);
}

std::optional<FormattedReader> FormattedReader::openBytes(const std::filesystem::path& file, std::uint64_t maxBytes,
                                                          std::string& refusal, std::string* unopened) {
    FormattedReader r;
    if (!load(file, maxBytes, false, r.hold_, r.buf_, refusal, unopened)) return std::nullopt;
    return r;
}

std::optional<FormattedReader> FormattedReader::openText(const std::filesystem::path& file, std::uint64_t maxBytes,
                                                         std::string& refusal, std::string* unopened) {
    FormattedReader r;
    if (!load(file, maxBytes, true, r.hold_, r.buf_, refusal, unopened)) return std::nullopt;
    return r;
}

std::string FormattedReader::nonTextByte(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size() && kNotText[static_cast<unsigned char>(bytes[at])] == 0) ++at;
    if (at == bytes.size()) return {};
    std::size_t line = 1, lineStart = 0;
    for (std::size_t k = 0; k < at; ++k)
        if (bytes[k] == '\n') ++line, lineStart = k + 1;
    char b[96];
    std::snprintf(b, sizeof b, "byte 0x%02X at line %zu, column %zu is not text", static_cast<unsigned char>(bytes[at]),
                  line, at - lineStart + 1);
    return b;
}

void FormattedReader::skipWhite() {
    while (pos_ < buf_.size() && isCSpace(static_cast<unsigned char>(buf_[pos_]))) ++pos_;
}

static bool isDigit(int c) { return c >= '0' && c <= '9'; }

// A number written in hexadecimal ("0x1A", "-0X1p3"): not a plain decimal number.
static bool isHexPrefix(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    return i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X');
}

// Length of the longest plain decimal integer at s (sign and digits); 0 when none.
static std::size_t integerLength(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t d = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    return i > d ? i : 0;
}

// Length of the longest plain decimal real at s; 0 when none. Sets malformed when the text starts
// like a number but breaks off (a sign without digits, an exponent without digits).
static std::size_t realLength(std::string_view s, bool& malformed) {
    malformed = false;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t mant = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++mant;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++mant;
    }
    if (mant == 0) {
        malformed = i > 0;  // "+", "-", ".", "-."
        return 0;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        std::size_t e = j;
        while (j < s.size() && isDigit(s[j])) ++j;
        if (j == e) {
            malformed = true;  // "1e", "1e+"
            return 0;
        }
        i = j;
    }
    return i;
}

bool FormattedReader::parseInt(std::string_view s, long& out) {
    std::size_t n = integerLength(s);
    if (n == 0 || n != s.size()) return false;
    std::string t(s);
    errno = 0;
    long v = std::strtol(t.c_str(), nullptr, 10);
    if (errno == ERANGE) return false;
    out = v;
    return true;
}

bool FormattedReader::parseReal(std::string_view s, double& out) {
    bool malformed = false;
    std::size_t n = realLength(s, malformed);
    if (n == 0 || n != s.size()) return false;
    std::string t(s);
    double v = std::strtod(t.c_str(), nullptr);
    if (!std::isfinite(v)) return false;
    out = v;
    return true;
}

FormattedReader::Stop FormattedReader::readInteger(long& v) {
    if (pos_ >= buf_.size()) return Stop::End;
    std::string_view rest(buf_.data() + pos_, buf_.size() - pos_);
    if (isHexPrefix(rest)) return Stop::Malformed;
    std::size_t n = integerLength(rest);
    if (n == 0) {
        char c = rest[0];
        return (c == '+' || c == '-') ? Stop::Malformed : Stop::NoValue;
    }
    std::string t(rest.substr(0, n));
    errno = 0;
    long x = std::strtol(t.c_str(), nullptr, 10);
    if (errno == ERANGE) return Stop::Malformed;
    if (watchWhole_ && n < rest.size() && (rest[n] == '.' || rest[n] == 'e' || rest[n] == 'E'))
        noteRealReadAsWhole(rest, x);
    pos_ += n;
    v = x;
    return Stop::None;
}

void FormattedReader::noteRealReadAsWhole(std::string_view rest, long read) {
    bool malformed = false;
    const std::size_t n = realLength(rest, malformed);
    if (n == 0) return;
    std::string text(rest.substr(0, n));
    if (std::strtod(text.c_str(), nullptr) == static_cast<double>(read)) return;
    realsAsWhole_.push_back({std::move(text), read});
}

FormattedReader::Stop FormattedReader::readReal(double& v) {
    if (pos_ >= buf_.size()) return Stop::End;
    std::string_view rest(buf_.data() + pos_, buf_.size() - pos_);
    if (isHexPrefix(rest)) return Stop::Malformed;
    bool malformed = false;
    std::size_t n = realLength(rest, malformed);
    if (n == 0) return malformed ? Stop::Malformed : Stop::NoValue;
    std::string t(rest.substr(0, n));
    double x = std::strtod(t.c_str(), nullptr);
    if (!std::isfinite(x)) return Stop::Malformed;  // overflow such as 1e999
    pos_ += n;
    v = x;
    return Stop::None;
}

namespace {
[[noreturn]] void badTarget(std::string_view fmt) {
    throw std::logic_error("FormattedReader: format and targets do not match: " + std::string(fmt));
}
}  // namespace

int FormattedReader::scanImpl(std::string_view fmt, std::vector<Target>& targets) {
    stop_ = Stop::None;
    stopItem_ = 0;
    std::size_t ti = 0;
    int converted = 0;
    int item = 0;
    bool inputFailure = false;  // end of input met before the first conversion

    auto fail = [&](Stop why) {
        stop_ = why;
        stopItem_ = item;
        if (why == Stop::End && converted == 0) inputFailure = true;
    };

    for (std::size_t f = 0; f < fmt.size(); ++f) {
        char fc = fmt[f];
        if (isCSpace(static_cast<unsigned char>(fc))) {
            skipWhite();
            continue;
        }
        if (fc != '%') {
            if (pos_ >= buf_.size()) {
                ++item;
                fail(Stop::End);
                break;
            }
            if (buf_[pos_] != fc) {
                ++item;
                fail(Stop::Literal);
                break;
            }
            ++pos_;
            continue;
        }
        ++f;
        if (f >= fmt.size()) badTarget(fmt);
        if (fmt[f] == '%') {
            skipWhite();
            if (pos_ < buf_.size() && buf_[pos_] == '%') {
                ++pos_;
                continue;
            }
            ++item;
            fail(pos_ >= buf_.size() ? Stop::End : Stop::Literal);
            break;
        }
        bool suppress = false;
        if (fmt[f] == '*') {
            suppress = true;
            ++f;
        }
        std::size_t width = 0;
        while (f < fmt.size() && isDigit(fmt[f])) width = width * 10 + static_cast<std::size_t>(fmt[f++] - '0');
        bool isLong = false;
        if (f < fmt.size() && fmt[f] == 'l') {
            isLong = true;
            ++f;
        }
        if (f >= fmt.size()) badTarget(fmt);
        char conv = fmt[f];
        ++item;
        Target* target = nullptr;
        if (!suppress) {
            if (ti >= targets.size()) badTarget(fmt);
            target = &targets[ti++];
        }
        switch (conv) {
        case 'd':
        case 'i':
        case 'u': {
            skipWhite();
            long v = 0;
            Stop s = readInteger(v);
            if (s != Stop::None) {
                fail(s);
                goto done;
            }
            if (target) {
                if (isLong) {
                    if (!std::holds_alternative<long*>(*target)) badTarget(fmt);
                    *std::get<long*>(*target) = v;
                } else {
                    if (!std::holds_alternative<int*>(*target)) badTarget(fmt);
                    if (v < INT_MIN || v > INT_MAX) {
                        fail(Stop::Malformed);
                        goto done;
                    }
                    *std::get<int*>(*target) = static_cast<int>(v);
                }
                ++converted;
            }
            break;
        }
        case 'f':
        case 'e':
        case 'g':
        case 'E':
        case 'G': {
            skipWhite();
            double v = 0;
            Stop s = readReal(v);
            if (s != Stop::None) {
                fail(s);
                goto done;
            }
            if (target) {
                if (isLong) {
                    if (!std::holds_alternative<double*>(*target)) badTarget(fmt);
                    *std::get<double*>(*target) = v;
                } else {
                    if (!std::holds_alternative<float*>(*target)) badTarget(fmt);
                    *std::get<float*>(*target) = static_cast<float>(v);
                }
                ++converted;
            }
            break;
        }
        case 'c': {
            if (pos_ >= buf_.size()) {
                fail(Stop::End);
                goto done;
            }
            char c = buf_[pos_++];
            if (target) {
                if (!std::holds_alternative<char*>(*target)) badTarget(fmt);
                *std::get<char*>(*target) = c;
                ++converted;
            }
            break;
        }
        case 's': {
            skipWhite();
            if (pos_ >= buf_.size()) {
                fail(Stop::End);
                goto done;
            }
            std::string word;
            while (pos_ < buf_.size() && !isCSpace(static_cast<unsigned char>(buf_[pos_])) &&
                   (width == 0 || word.size() < width))
                word.push_back(buf_[pos_++]);
            if (target) {
                if (!std::holds_alternative<std::string*>(*target)) badTarget(fmt);
                *std::get<std::string*>(*target) = std::move(word);
                ++converted;
            }
            break;
        }
        default:
            badTarget(fmt);
        }
    }
done:
    if (ti < targets.size() && stop_ == Stop::None) badTarget(fmt);
    return inputFailure ? kEof : converted;
}

}  // namespace vemto
