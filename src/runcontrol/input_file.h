// Opening an input file of the case for one of the text readers: a file that is missing is
// reported as missing; a file larger than its format can hold for the run's grid and capacities,
// or one with a byte that is not text, ends the run with its message and kExitInputRefused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runcontrol/formatted_reader.h"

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

// Opens the input file `name` of the working directory. nullopt when it is missing (not there,
// not a regular file, unreadable). A file with more than maxBytes bytes (0: inputByteLimit), or
// with a byte that is not text, ends the process with kExitInputRefused after the status text
// "cannot read file '<name>' " and the line "Error: the file '<name>' cannot be read: <why>" in
// "boogie" (which vemto-batch prints on stderr).
std::optional<FormattedReader> openInput(Model& m, std::string_view name, std::uint64_t maxBytes = 0);

// The status text of openInput's refusal of the file `name`: "cannot read file '<name>' ".
std::string inputRefusedStatus(std::string_view name);

// The readers of "control" and "timei" take a byte 0xFF for the end of the file, as a formatted
// scan of the C library does. Where one stopped there, at byte `pos` of the file's `text`: the
// warning "Warning: the byte 0xFF at line <l>, column <c> of "<name>" ends the reading of the
// file: the rest of the file was not read" in "boogie" and on stderr; the run goes on.
void warnEndOfFileByte(Model& m, std::string_view name, std::string_view text, std::size_t pos);

}  // namespace vemto
