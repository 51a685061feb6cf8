// The SIMPLE corrections: the solved pressure correction p' applied to the face fluxes, the cell
// velocities, the column levels of the column-storage mode and the pressure, by the correction
// type of F 157; and the clip of p' at the dry edges of block 1.
#pragma once

#include <functional>

namespace vemto {

struct Model;

// The corrections of the surfaces firstSurface..lastSurface and the cells firstCell..lastCell;
// inner is the caller's inner iteration (the all-outflow warning is logged on the last one).
void SimpleCorrections(Model& m, int inner, int firstSurface, int lastSurface, int firstCell, int lastCell);

// The same over the current ranges split into `parts` partitions. The steps that reach beyond a
// partition run on the calling thread: the edge clip before the partitions start, the all-outflow
// reversal after every flux is corrected, the top-cell pressures of F 36 = 11 after every pressure
// is; so the result is that of the serial call.
// With `beside`, and when the partitions of the fluxes and cells run in one parallel region (no
// F 258 shortcut, no all-outflow reversal), one thread calls beside() while the others correct the
// surfaces and cells in parts - 1 partitions (the corrections of a surface or cell do not depend
// on the partitions); true when beside() was called. beside must not touch what the corrections
// read or write.
bool SimpleCorrectionsPartitioned(Model& m, int inner, int parts, const std::function<void()>& beside = {});

// p' at the cells of block 1 with one to three horizontal neighbours held within
// 981 sqrt(column area) of the range of their neighbours' p'.
void ClipDryEdgeValues(Model& m);

}  // namespace vemto
