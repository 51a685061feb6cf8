// The sand slide of the slide block: the unstable columns of a slope are found, joined into
// numbered slides, and a new level of the sliding surface is solved for every column of a slide.
#pragma once

namespace vemto {

struct Model;

// One call: stability field, slide labels, sliding-surface levels, acceptance, stopping of stable
// slides and pause point 4.
void SandSlide(Model& m);
// Three forward and backward sweeps of the bed-cell field x over the bed cells first..last with
// the coefficients of the lowest cells, each value limited from above by cap.
void SolveBedCellField(Model& m, double* x, int first, int last, double cap);
// Joins the unstable columns into slides and fills the slide list with each slide's statistics.
void LabelSlideRegions(Model& m);

}  // namespace vemto
