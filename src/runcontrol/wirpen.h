// The residual history file "wirpen": created with its header line while "control" is read (F 293)
// and extended by one row per reported iteration of the water-flow runs when F 293 is 1.
#pragma once

#include <array>
#include <optional>

namespace vemto {

struct Model;

// Creates "wirpen" anew in the working directory with its header line. Nothing when it was
// created; the system's error number of the open when the file cannot be created. One created but
// not written in full ends the process with -3, naming it and the reason in "boogie".
std::optional<int> createResidualFile(Model& m);

// Appends the row of the outer iteration `Iter` with the largest residuals of U, V, W, continuity,
// k and epsilon (in that order) when `ResidualFileOption` is 1. Residuals below 1e-90 are written
// as 0. A file that cannot be opened is skipped without a message; a row that cannot be written in
// full ends the process with -3, naming the file and the reason in "boogie".
void appendResidualRow(Model& m, const std::array<double, 6>& residuals);

}  // namespace vemto
