// The coupling of the equations of nested blocks with the coarse block around them.
#pragma once

namespace vemto {

struct Model;

// Couples the assembled equation of the nested blocks to the coarse cells (F 261 11 to 19).
void CoupleNestedBlocks(Model& m);

}  // namespace vemto
