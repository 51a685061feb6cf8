// The solver of the suspended-sediment equation of one size fraction: five symmetric Gauss-Seidel
// passes over the current cell range, serial (on one or more threads) or column-partitioned, and
// a serial form that adds the pick-up from the bed inside the sweeps.
#pragma once

namespace vemto {

struct Model;

// Five passes for size k on the cells CellRangeFirst..CellRangeLast of Cf (which the caller
// points at Cconc row k). The form, first that applies:
// - F 253 = 1: serial sweeps in place that add min(available, potential) pick-up at the lowest
//   cell of each column and leave it in Bpickup[k];
// - F 164 = 31 or 33 (first-order scheme): partitions along whole water columns, Gauss-Seidel
//   along each column and Jacobi across columns through Cfold; the result does not depend on the
//   number of partitions (F 206) as long as no column is cut;
// - F 164 = 21..29: serial sweeps in place;
// - otherwise: the serial sweeps, with F 206 threads sharing the cells of each dependency level
//   of the serial order, so every thread count gives the serial values bit for bit.
// The 13-point form (second-order scheme of the current equation) uses the general arrays;
// the 7-point form the size's CapSize, CatSize, CabSize and Csources rows (the general arrays
// when there is one size and no per-size table).
void solver2(Model& m, int k);

}  // namespace vemto
