// The solver of the suspended-sediment equation of one size fraction: five symmetric Gauss-Seidel
// passes over the current cell range, serial, column-partitioned or in chunks on threads, and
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
// - otherwise: without threads (F 206 0, or the serial flag of G 50) the serial sweeps; with
//   threads chunks of about 4096 cells, each swept in place and reading the other chunks' cells
//   from a copy taken before the half-sweep, shared out over F 206 threads: the chunks follow from
//   the range alone, so every thread count gives the same values.
// The 13-point form (second-order scheme of the current equation) uses the general arrays;
// the 7-point form the size's CapSize, CatSize, CabSize and Csources rows (the general arrays
// when there is one size and no per-size table).
void solver2(Model& m, int k);

}  // namespace vemto
