// Time series of the bed forms: the dunes along a longitudinal section ("dune") and the braiding
// indices and thalweg of the cross-sections of block 1 ("braided", "thalweg").
#pragma once

namespace vemto {

struct Model;

// Appends the mean depth, dune height, crest spacing and crest speed of the F 370 section. A
// "dune" that cannot be written in full ends the process with -3, naming it and the reason.
void WriteDune(Model& m);
// Appends the four braiding indices and the sinuosity, and with F 378 the thalweg points.
void WriteBraidedThalweg(Model& m);

}  // namespace vemto
