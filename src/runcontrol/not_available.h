// The end of a run that asks for a routine this version of the program does not contain.
#pragma once

namespace vemto {

struct Model;

// Appends "<routine> is not available in this version\n" to the log and ends the process with
// exit code -99.
[[noreturn]] void notAvailable(Model& m, const char* routine);

}  // namespace vemto
