// Names of numbered result files: a series takes the first number whose file does not exist,
// zero-padded to the width of the series.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vemto {

struct Model;

// prefix + n padded with zeros to `width` digits (3, 4 or 5) + suffix; numbers with more digits
// than the width are written in full.
std::string SeriesName(std::string_view prefix, int n, int width, std::string_view suffix = {});

// True when a file of the series by `name` is there in the run's directory: a regular file, also
// one the user may not read, which the series never writes over. A folder or a pipe by the name
// is no file of the series: writing it fails and ends the run naming it.
bool SeriesNameTaken(const Model& m, const std::string& name);

// The first name of the series, counting from 0, that is not taken (SeriesNameTaken) in the run's
// directory. The search stops at number 999999, whose name is used whether or not it exists.
std::string FirstFreeSeriesName(const Model& m, std::string_view prefix, int width, std::string_view suffix = {});
// The same search with `taken` telling whether a name is in use.
std::string FirstFreeSeriesName(const std::function<bool(const std::string&)>& taken, std::string_view prefix,
                                int width, std::string_view suffix = {});

// True when interim results are asked for ("P 10" or "P 15" non-zero): the writers then use
// numbered names instead of their fixed ones.
bool InterimResultsOn(const Model& m);

}  // namespace vemto
