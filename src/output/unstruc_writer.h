// The grid file "unstruc" (versions 2, 3 and 4) with its companion files, plain or numbered.
#pragma once

namespace vemto {

struct Model;

int WriteUnstruc(Model& m);
void WriteUnstrucNumbered(Model& m);

}  // namespace vemto
