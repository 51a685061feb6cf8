/*
 * Works out the byte limit of an input file from the run's grid and capacities, then opens or
 * checks input files through FormattedReader::openText and openRegularFile. openInputOrWhy is the
 * base: openText gives back a refusal reason and, separately, a reason the file could not be
 * opened. Only the refusal ends the process there. openInput also ends it on the second reason.
 * warnEndOfFileByte turns a byte offset into a line and column for its warning.
 */
#include "runcontrol/input_file.h"

#include <unistd.h>

#include <algorithm>
#include <string>

#include "model/model.h"
#include "runcontrol/run_log.h"

namespace vemto {

// Example: 10 grid lines in each direction and zero capacities give 13*13*13 = 2197 items. That is
// 2197*1024 = 2,249,728 bytes, below the floor, so the limit is 67,108,864.
std::uint64_t inputByteLimit(const Model& m) {
    const Parameters& p = m.par;
    // Negative values count as 0, so a negative capacity adds nothing to the limit.
    const auto positive = [](long long v) { return static_cast<std::uint64_t>(std::max(v, 0LL)); };
    const std::uint64_t nodes = positive(static_cast<long long>(p.NoGridLinesI) + 3) *
                                positive(static_cast<long long>(p.NoGridLinesJ) + 3) *
                                positive(static_cast<long long>(p.NoGridLinesK) + 3);
    const std::uint64_t items = positive(p.MaxCeller) + positive(p.MaxFlater) + positive(p.MaxPoints) + nodes;
    constexpr std::uint64_t kPerItem = 1024, kFloor = std::uint64_t{64} << 20;
    // The product saturates at UINT64_MAX rather than wrapping to a small limit.
    return std::max(kFloor, items > UINT64_MAX / kPerItem ? UINT64_MAX : items * kPerItem);
}

namespace {

[[noreturn]] void refuse(Model& m, std::string_view name, const std::string& why) {
    const std::string shown(name);
    setStatus(m, inputRefusedStatus(name));
    logf(m, "Error: the file '%s' cannot be read: %s\n", shown.c_str(), why.c_str());
    endOnFile(m, name, kExitInputRefused);
}

}  // namespace

std::optional<FormattedReader> openInputOrWhy(Model& m, std::string_view name, std::string& unopened,
                                              std::uint64_t maxBytes) {
    std::string refusal;
    auto r = FormattedReader::openText(m.run.file(name), maxBytes == 0 ? inputByteLimit(m) : maxBytes, refusal,
                                       &unopened);
    // A nullopt with no refusal is passed back, leaving the caller to read `unopened`.
    if (r || refusal.empty()) return r;
    refuse(m, name, refusal);
}

std::optional<FormattedReader> openInput(Model& m, std::string_view name, std::uint64_t maxBytes) {
    std::string unopened;
    auto r = openInputOrWhy(m, name, unopened, maxBytes);
    // An empty `unopened` means the file is missing, which stays nullopt.
    if (!r && !unopened.empty()) refuse(m, name, unopened);
    return r;
}

bool inputIsThere(Model& m, std::string_view name) {
    std::string why;
    const int fd = openRegularFile(m.run.file(name), why);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    // A name that exists but does not open is refused rather than taken as missing.
    if (nameIsThere(m.run.file(name))) refuse(m, name, why);
    return false;
}

std::string inputRefusedStatus(std::string_view name) { return "cannot read file '" + std::string(name) + "' "; }

void warnEndOfFileByte(Model& m, std::string_view name, std::string_view text, std::size_t pos) {
    pos = std::min(pos, text.size());
    const std::string_view before = text.substr(0, pos);
    const long line = 1 + static_cast<long>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n');
    const long column = static_cast<long>(lineStart == std::string_view::npos ? pos + 1 : pos - lineStart);
    const std::string shown(name);
    logWarning(m, format("Warning: the byte 0xFF at line %ld, column %ld of \"%s\" ends the reading of the file: the "
                         "rest of the file was not read\n",
                         line, column, shown.c_str()));
}

}  // namespace vemto
