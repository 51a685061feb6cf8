// Opening an input file of the case for one of the text readers: a file that is missing is
// reported as missing; one that is there but cannot be opened, a file larger than its format can
// hold for the run's grid and capacities, or one with a byte that is not text, ends the run with its
// message and kExitInputRefused (or the reader's own code, with the reason, for a needed file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runcontrol/formatted_reader.h"
#include "runcontrol/text_file.h"

namespace vemto {

struct Model;

// Exit code of a run that met an input file it refuses to read (too large for its format, or
// not text).
constexpr int kExitInputRefused = -20;

// The limit of "control": no list of data sets comes near it.
constexpr std::uint64_t kControlFileBytes = std::uint64_t{64} << 20;
// No size limit: for files whose reader stops at its own record limit whatever the grid
// ("geodata", the input of the grid itself); such files are still checked for bytes that are
// not text.
constexpr std::uint64_t kNoInputSizeLimit = UINT64_MAX;

// The default limit of an input file: 1 KiB per cell, surface and point of the F 65 capacities
// and per node of the G 1 grid lines, at least 64 MiB. No text format of the system gives a
// cell, a surface, a point or a grid node a kilobyte; a larger file holds nothing a run can use.
std::uint64_t inputByteLimit(const Model& m);

// Opens the input file `name` of the working directory. nullopt when it is missing (no such name).
// A file that is there but cannot be opened (no permission, a folder, a pipe, a device, a link to
// nothing or in a loop) is the user's and is never taken as missing: it ends the process with
// kExitInputRefused, as a file with more than maxBytes bytes (0: inputByteLimit) or with a byte
// that is not text does, after the status text "cannot read file '<name>' " and the line "Error:
// the file '<name>' cannot be read: <why>" in "boogie" (which vemto-batch prints on stderr).
std::optional<FormattedReader> openInput(Model& m, std::string_view name, std::uint64_t maxBytes = 0);

// As openInput, for an input whose reader ends the run with a code of its own when the file is not
// there: nullopt also for a file that is there but cannot be opened, with `unopened` the reason
// (empty when the file is missing), so that the reader's own message and code can give it.
std::optional<FormattedReader> openInputOrWhy(Model& m, std::string_view name, std::string& unopened,
                                              std::uint64_t maxBytes = 0);

// True when the input file `name` is there and can be opened; false when it is missing; a file
// that is there but cannot be opened is refused as openInput refuses it.
bool inputIsThere(Model& m, std::string_view name);

// The status text of openInput's refusal of the file `name`: "cannot read file '<name>' ".
std::string inputRefusedStatus(std::string_view name);

// The readers of "control" and "timei" take a byte 0xFF for the end of the file, as a formatted
// scan of the C library does. Where one stopped there, at byte `pos` of the file's `text`: the
// warning "Warning: the byte 0xFF at line <l>, column <c> of "<name>" ends the reading of the
// file: the rest of the file was not read" in "boogie" and on stderr; the run goes on.
void warnEndOfFileByte(Model& m, std::string_view name, std::string_view text, std::size_t pos);

}  // namespace vemto
