// Diagnostic writers of the assembled equation of single cells to "boogie".
#pragma once

namespace vemto {

struct Model;

// Writes the equation of the F 218 cell in inner iteration `inner` to "boogie".
void BugtrapDump(Model& m, int inner);

}  // namespace vemto
