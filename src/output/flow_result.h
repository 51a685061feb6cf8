// The flow result file "result" (text or binary "resultb") that a later run starts from, and
// its reader, which reads the bed result file first.
#pragma once

namespace vemto {

struct Model;

void WriteResult(Model& m, int variant);
void readres(Model& m);

}  // namespace vemto
