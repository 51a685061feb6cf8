#include "runcontrol/formatted_reader.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <stdexcept>

namespace vemto {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens a regular file for reading. The stream library would open a folder and then throw on the
// first read; C stdio reports every failure as a return value.
File openRegular(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    return File(std::fopen(file.c_str(), "rb"));
}

}  // namespace

bool isReadableFile(const std::filesystem::path& file) { return openRegular(file) != nullptr; }

std::optional<FormattedReader> FormattedReader::open(const std::filesystem::path& file) {
    File in = openRegular(file);
    if (!in) return std::nullopt;
    std::string bytes;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec) bytes.reserve(static_cast<std::size_t>(size));
    char block[65536];
    std::size_t n = 0;
    while ((n = std::fread(block, 1, sizeof block, in.get())) > 0) bytes.append(block, n);
    if (std::ferror(in.get())) return std::nullopt;
    return FormattedReader(std::move(bytes));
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
    pos_ += n;
    v = x;
    return Stop::None;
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
