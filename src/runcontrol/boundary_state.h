// Boundary data of the model: discharge groups and the time-series input of "timei".
#pragma once

#include <array>
#include <vector>

#include "runcontrol/arrays.h"

namespace vemto {

// Limits of the lists of one discharge group.
inline constexpr int kMaxGroupPoints = 5000;
inline constexpr int kMaxGroupFaces = 1000000;
inline constexpr int kMaxGroupBedCells = 10000;

// One discharge group (side inflow or outflow): records 1..9 of DischargeGroups.
struct DischargeGroup {
    int DgInflow = 1;        // 1 = inflow group, any other value outflow
    int DgZeroGradient = 0;  // 0 fixed values, 1 zero gradient on the group's faces
    int DgComponent = 0;     // water-quality component of DgComponentConc
    int DgLevelFrom = 1;     // lowest vertical level with a face
    int DgLevelTo = 151;     // highest vertical level
    int DgNoFaces = 0;
    int DgNoPoints = 0;
    double GroupQ = 0.0;     // discharge in litres per second
    double DgComponentConc = 0.0;
    double GroupKinen = 0.0;
    double GroupEpsilon = 0.0;
    double GroupArea = 0.0;
    // Area points 1..DgNoPoints, stored from the first element.
    std::vector<double> DgPointX, DgPointY;
    // Face list 1..DgNoFaces, stored from the first element, with the level of each face.
    std::vector<int> DgFaces, DgFaceLevel;
    // Element 0 the count, elements 1.. the bed cells of the group's boundary columns.
    std::vector<int> GroupBedCells;
};

struct BoundaryState {
    int TimeiActive = 0;  // 1 when the "timei" series were read for a transient run
    std::array<DischargeGroup, 10> DischargeGroups{};  // record 0 is never used
    // Per cell: discharge group (1-9) of a cell at a group's boundary surfaces, 0 = none.
    Array1<int> Cgroup;

    // Time table of "timei", rows 0 .. TimeiLength (transient runs): time, time-step length,
    // second and first reference water level, inflow concentrations [row][0 .. 19], wind
    // [row][speed, x factor, y factor], the two water-quality series values, and the flow values
    // [row][0 .. 9] (columns 1 to 9 the discharges of groups 1 to 9).
    Array1<double> TimeiTime, TimeiStepLength, TimeiLevel2, TimeiLevel;
    Array2<double> TimeiConc;
    Array2<double> TimeiWind;
    Array1<double> TimeiWqValue2, TimeiWqValue1;
    Array2<double> TimeiFlow;
};

}  // namespace vemto
