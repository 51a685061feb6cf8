// The bed concentration with its physics from the sediment extension library (F 111): bed shear,
// critical shear, slope factor, concentration, bed forms and roughness come from the library's
// functions, or from their built-in rules where no library provides them.
#pragma once

namespace vemto {

struct Model;

// BpotentialConc of every size at every wet column of the blocks with an active bed, Bd90,
// BbedFormHeight and (F 90 at least 2) Broughness; with F 285 = 3 also BElapsedTime and
// BCornerMean. Loads "sedhook" from the plugin folder on first use.
void concRijnDLL(Model& m);

}  // namespace vemto
