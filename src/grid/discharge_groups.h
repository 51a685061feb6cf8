// Discharge groups on the present grid: the faces found from each group's area points, the group
// areas and cell marks, and the free-surface reference columns of G 6 and G 62.
#pragma once

namespace vemto {

struct Model;

// a d - b c.
double Determinant2(double a, double b, double c, double d);

// Appends to the face list of group g (1..9) the faces of the boundary column nearest to each of
// its area points, within its vertical level range; marks their cells in Cgroup (+g inflow, -g
// outflow), sums GroupArea and logs the zero-area warning when the list stays empty. Ends the
// process with exit code -1 when the list outgrows its room.
void SetupDischargeGroups(Model& m, int g);

// After a grid change: clears Cgroup, finds the faces of every group with a discharge and area
// points again (shared among the threads with F 206 and F 269), and clears GridRegenerated. A
// group with a discharge whose points find no face gets the zero-area warning and the run goes
// on: a group can fall dry during a run, and the inflow leaves it out while it has no area.
void InterpolateBoundary(Model& m);

// The structured indexes of the free-surface reference columns (G 6, G 62), and the check that
// each reference cell lies in the group named for it. Ends the process with exit code -1 when a
// reference cell has no column, -4 when it is not in its group.
void FindGroupCellIndexes(Model& m);

}  // namespace vemto
