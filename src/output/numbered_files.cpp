/*
 * Builds zero-padded numbered file names and finds the first one not yet in the run's directory;
 * the Model overload searches with SeriesNameTaken as its test, which looks for a regular file.
 */
#include "output/numbered_files.h"

#include <filesystem>

#include "runcontrol/formatted_reader.h"
#include "model/model.h"

namespace vemto {

std::string SeriesName(std::string_view prefix, int n, int width, std::string_view suffix) {
    std::string digits = std::to_string(n);
    std::string name(prefix);
    // Pads only when the number is shorter than the width: 7 at width 3 gives "007", and 1234
    // gives "1234".
    if (static_cast<int>(digits.size()) < width) name.append(static_cast<std::size_t>(width) - digits.size(), '0');
    name += digits;
    name += suffix;
    return name;
}

std::string FirstFreeSeriesName(const std::function<bool(const std::string&)>& taken, std::string_view prefix,
                                int width, std::string_view suffix) {
    constexpr int kLastNumber = 999999;
    for (int n = 0;; ++n) {
        std::string name = SeriesName(prefix, n, width, suffix);
        // Number 999999 is returned without asking `taken`, so the loop always ends.
        if (n >= kLastNumber || !taken(name)) return name;
    }
}

bool SeriesNameTaken(const Model& m, const std::string& name) {
    std::error_code ec;
    // With the error_code form, a failed check counts as not taken instead of throwing.
    return std::filesystem::is_regular_file(m.run.file(name), ec);
}

std::string FirstFreeSeriesName(const Model& m, std::string_view prefix, int width, std::string_view suffix) {
    return FirstFreeSeriesName([&m](const std::string& name) { return SeriesNameTaken(m, name); }, prefix, width,
                               suffix);
}

bool InterimResultsOn(const Model& m) { return m.par.ResultInterval != 0 || m.par.ResultFromIter != 0; }

}  // namespace vemto
