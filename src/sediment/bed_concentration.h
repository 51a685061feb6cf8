// Bed concentrations and bed load of the sediment size fractions.
#pragma once

namespace vemto {

struct Model;

void concRijn(Model& m);

}  // namespace vemto
