// Formatted reading of the system's text files: a byte buffer read with the rules of C formatted
// scanning (%d, %lf, %c, %s, literals, white-space runs, item counts, end of file), accepting
// only plain decimal numbers ("nan", "inf", hex floats and decimal commas are not numbers), and the
// one opener of the files that are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vemto {

class FormattedReader {
public:
    static constexpr int kEof = -1;

    // Why the last scan stopped before its last item.
    enum class Stop {
        None,       // every item converted
        End,        // end of the input before an item
        NoValue,    // the next character cannot start the item (a letter, punctuation)
        Malformed,  // the item started like a number but is not one ("1e", "--3", "12345678901")
        Literal,    // a literal character of the format did not match
    };

    FormattedReader() = default;
    explicit FormattedReader(std::string bytes);

    // Opens the file for reading (openRegularFile) and reads it whole into memory: nullopt when
    // it cannot be opened or read, when the path is not a regular file (a folder, a pipe, a
    // device: such a path counts as a file that is missing), and when the file ends before the
    // size it had when it was opened. The reader holds its own copy: a file changed or cut short
    // afterwards changes nothing it reads.
    static std::optional<FormattedReader> open(const std::filesystem::path& file);

    // As open, but refuses a file larger than maxBytes before a byte of it is read, and a file
    // that shrinks while it is read: nullopt with `refusal` saying why (empty for a file that is
    // missing or cannot be opened). Where `unopened` is given, it tells the two apart: empty for a
    // name that is not there, the reason for one that is there but cannot be opened ("Permission
    // denied", "not a regular file" for a folder, a pipe or a device, a link to nothing, a loop).
    static std::optional<FormattedReader> openBytes(const std::filesystem::path& file, std::uint64_t maxBytes,
                                                    std::string& refusal, std::string* unopened = nullptr);

    // As openBytes, and refuses a file with a byte that is not text (nonTextByte).
    static std::optional<FormattedReader> openText(const std::filesystem::path& file, std::uint64_t maxBytes,
                                                   std::string& refusal, std::string* unopened = nullptr);

    // The first byte of `bytes` that no text file holds: a NUL or another control character than
    // tab, line feed, vertical tab, form feed, carriage return and the end-of-file mark 0x1A, or
    // DEL. Described as "byte 0x00 at line 3, column 7"; empty when every byte is text. Bytes
    // from 0x80 up (letters of other encodings in titles and comments) are text.
    static std::string nonTextByte(std::string_view bytes);

    // One character, or kEof at the end.
    int get() { return pos_ < buf_.size() ? static_cast<unsigned char>(buf_[pos_++]) : kEof; }
    int peek() const { return pos_ < buf_.size() ? static_cast<unsigned char>(buf_[pos_]) : kEof; }
    // Pushes back the last character read (after a get() that did not return kEof).
    void unget() {
        if (pos_ > 0) --pos_;
    }
    bool atEnd() const { return pos_ >= buf_.size(); }
    std::size_t position() const { return pos_; }
    void seek(std::size_t p) { pos_ = p < buf_.size() ? p : buf_.size(); }
    std::size_t size() const { return buf_.size(); }
    // The whole input, for messages that quote it.
    std::string_view text() const { return buf_; }
    void skipWhite();

    // Scans by the format. Returns the number of items converted and stored, or kEof when the input
    // ended before the first conversion. Pointer types must match the conversions: %d int*,
    // %ld long*, %lf/%le/%lg double*, %f/%e/%g float*, %c char*, %s std::string*; "%*d" and the like
    // convert without storing.
    template <class... P>
    int scan(std::string_view fmt, P*... targets) {
        std::vector<Target> t{Target(targets)...};
        return scanImpl(fmt, t);
    }

    Stop lastStop() const { return stop_; }
    // Number of the item (from 1) at which the last scan stopped.
    int lastStopItem() const { return stopItem_; }

    // A whole number (%d, %ld) read where the input holds a real number: "2.5" and "5e4" are read
    // as 2 and 5, and what follows is left to the next item. Kept while watchWholeNumbers is on (the
    // reader of "control" points them out); a real of the whole number's value ("2.0") is not kept.
    struct RealReadAsWhole {
        std::string text;  // the real number as written
        long read;         // the whole number read from it
    };
    void watchWholeNumbers(bool on) { watchWhole_ = on; }
    std::vector<RealReadAsWhole> takeRealsReadAsWhole() { return std::exchange(realsAsWhole_, {}); }

    // Plain decimal number parsing, used by scan and by callers that take a word apart.
    static bool parseInt(std::string_view s, long& out);
    static bool parseReal(std::string_view s, double& out);

private:
    using Target = std::variant<int*, long*, double*, float*, char*, std::string*>;
    int scanImpl(std::string_view fmt, std::vector<Target>& targets);
    // Reads a number token at the current position (white space already skipped); on failure the
    // position is left at the token's start.
    Stop readInteger(long& v);
    Stop readReal(double& v);
    void noteRealReadAsWhole(std::string_view rest, long read);

    std::shared_ptr<const void> hold_;  // what keeps buf_ alive: a string or the bytes read
    std::string_view buf_;
    std::size_t pos_ = 0;
    Stop stop_ = Stop::None;
    int stopItem_ = 0;
    bool watchWhole_ = false;
    std::vector<RealReadAsWhole> realsAsWhole_;
};

// The one way a file is opened for reading: the name is looked at first and only a regular file is
// opened, without waiting (a pipe or a device by the name of an input is neither opened nor read,
// and a name swapped for one in between is refused on the descriptor). Returns a descriptor that
// the caller closes, or -1 with `why` ("not a regular file", "a symbolic link to a file that is
// not there", or the system's reason).
int openRegularFile(const std::filesystem::path& file, std::string& why);

// True when there is anything by the name: a file of any kind, a folder, or a link (also one to
// nothing or in a loop), and where the folder cannot be searched to tell. False only when no such
// name is there.
bool nameIsThere(const std::filesystem::path& file);

// True when the path names a regular file that can be opened for reading: the test of the readers
// that only ask whether an input file is there.
bool isReadableFile(const std::filesystem::path& file);

inline bool isCSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
inline bool isPrintable(int c) { return c >= ' ' && c <= '~'; }

}  // namespace vemto
