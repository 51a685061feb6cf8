// The bed result file "bedres": per water column the bed cell, roughness, bed-form height and
// grain-size distribution, and its reader.
#pragma once

namespace vemto {

struct Model;

void WriteBedResult(Model& m);
int ReadBedResult(Model& m);

}  // namespace vemto
