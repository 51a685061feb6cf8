// The inflow and outflow of the discharge groups in the equation being assembled: each inflow
// face adds its mass flux to the central coefficient of the cell inside it and the flux times
// the inflow value of the variable to the cell's source, like an upstream neighbour; outflow
// cells are only marked.
#pragma once

namespace vemto {

struct Model;

// Settles the current discharge of every group (given, "timei" series, F 287 water balance),
// marks the group cells in Cgroup (+g inflow terms added, -g outflow) and adds the inflow terms
// of the current equation by the group's profile: cyclic (F 174), the "inflow" table (group 1),
// uniform, or logarithmic (F 202); on a coarse level of the multi-level driver to the coarse
// cells. With F 367 the W equation gets a source at the bottom cells of row j = 2. Runs on the
// computation thread outside the partitioned regions.
void InflowBoundaryConditions(Model& m);

// True when InflowBoundaryConditions adds only the uniform profile on the grid's own level (no
// cyclic profile, "inflow" table, logarithmic profile, coarse level or F 367 source): then
// InflowMarks followed by InflowTermsPart over partitions of the cells gives its values.
bool InflowTermsPartitionable(const Model& m);
// The part of InflowBoundaryConditions that is not per cell, in the uniform case: the current
// discharges, the water balance, the marks in Cgroup and the log lines.
void InflowMarks(Model& m);
// The uniform profile's terms at the inflow faces whose cells lie in first..last, after
// InflowMarks: every cell gets the terms of InflowBoundaryConditions in the same order, so
// partitions of the cells may run side by side.
void InflowTermsPart(Model& m, int first, int last);

// The "timei" discharge (m3/s) of group g at SimTime: interpolated linearly between the rows
// around it (extrapolated from the first two before the second row's time; the last row's value
// after the last); with one row that row's value. Needs at least one row.
double TimeiGroupFlow(const Model& m, int g);

// The discharge (l/s) that group a takes from the water balance: the discharges of the other
// groups, each added or subtracted by the first integer of its G 7 data set, plus the rate of
// change of the water volume; never below 0.
double BalanceDischarge(const Model& m, int a);

}  // namespace vemto
