#include "runcontrol/input_file.h"

#include <algorithm>
#include <string>

#include "model/model.h"

namespace vemto {

std::uint64_t inputByteLimit(const Model& m) {
    const Parameters& p = m.par;
    const auto positive = [](long long v) { return static_cast<std::uint64_t>(std::max(v, 0LL)); };
    const std::uint64_t nodes = positive(static_cast<long long>(p.NoGridLinesI) + 3) *
                                positive(static_cast<long long>(p.NoGridLinesJ) + 3) *
                                positive(static_cast<long long>(p.NoGridLinesK) + 3);
    const std::uint64_t items = positive(p.MaxCeller) + positive(p.MaxFlater) + positive(p.MaxPoints) + nodes;
    constexpr std::uint64_t kPerItem = 1024, kFloor = std::uint64_t{64} << 20;
    return std::max(kFloor, items > UINT64_MAX / kPerItem ? UINT64_MAX : items * kPerItem);
}

std::optional<FormattedReader> openInput(Model& m, std::string_view name, std::uint64_t maxBytes) {
    std::string refusal;
    auto r = FormattedReader::openText(m.run.file(name), maxBytes == 0 ? inputByteLimit(m) : maxBytes, refusal);
    if (r || refusal.empty()) return r;
    const std::string shown(name);
    setStatus(m, "cannot read file '" + shown + "' ");
    logf(m, "Error: the file '%s' cannot be read: %s\n", shown.c_str(), refusal.c_str());
    endProcess(m, kExitInputRefused);
}

}  // namespace vemto
