// The Froude limit of supercritical water columns.
#pragma once

namespace vemto {

struct Model;

// Per water column whose Froude number exceeds 1: the pressure and the current solution variable
// of its cells set to their column means (F 93). Over the columns of ActiveWaterColumns: the
// sediment range in a sediment run, every column in a flow run.
void FroudeLimit(Model& m);

}  // namespace vemto
