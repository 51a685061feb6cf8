// Entry points that the default water-flow driver calls in other units whose routines this
// version does not contain yet: each ends the run loudly (exit code -99) when an option reaches it.
#pragma once

#include "flow/iteration/coupling_variants.h"
#include "flow/iteration/section_fluxes.h"
#include "flow/nested_source.h"
#include "flow/surface/free_surface.h"
#include "grid/multigrid_levels.h"
#include "output/result_files.h"

namespace vemto {

struct Model;

// Grid: local grid modification during a run.
void ModifyGrid(Model& m);
// Flow equations: pressure clamp of a partitioned run.
void ClampPressure(Model& m);
// Slide models on one block.
void SlideModel0(Model& m, int block);
void SlideModel1(Model& m, int block);
void SlideModel2(Model& m, int block);
void SlideModel3(Model& m, int block);
// Water quality: sources of the component being solved.
void ComputeComponentSources(Model& m);
// Degenerate-cell dump.
void BugtrapTrekant(Model& m, int cell, int inner);
// Free surface.
void surface_tfs(Model& m, int mode, int block);
void SurfaceFromCellLevels(Model& m);

}  // namespace vemto
