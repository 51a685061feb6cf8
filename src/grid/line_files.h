// Common rules of the text files with one record per grid point or water column ("koordina",
// "koomin", "bedrough", "bedangle"): the line limit, the per-partition names and the report of
// a file whose reading stopped before its end.
#pragma once

#include <string>
#include <string_view>

namespace vemto {

struct Model;
struct Parameters;
class FormattedReader;

// The most lines such a file gives: 5 x ni x nj with the first two integers of G 1.
long gridLineLimit(const Parameters& p);

// The name of a per-partition file: the name itself when F 308 is 0 or the run splits the grid
// (a letter A in F 2), else the name with ".mpi" and the partition number.
std::string partitionFileName(const Model& m, std::string_view name);

// After the lines of a file were read up to a line that does not hold all its values, or up to
// the line limit: when anything but white space is left (a damaged line, or more lines than the
// limit), warns in the log that the rest of the file was not read, so that a damaged file is
// never taken silently.
void warnUnreadRest(Model& m, std::string_view name, FormattedReader& r, long linesRead, long limit);

}  // namespace vemto
