// The bed roughness of the columns of block 1 from the scatter of the measured bed points about
// the bed plane, diffused into the columns without points, and its file "bedrough.new".
#pragma once

namespace vemto {

struct Model;

// 0 when there are no measured points (nothing done), else 1. A "boogie.bed" or "bedrough.new"
// that cannot be written ends the process with -3.
int BedRoughnessFromGeodata(Model& m);

}  // namespace vemto
