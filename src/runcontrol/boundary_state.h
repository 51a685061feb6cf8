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

// Limits of the output time series of "timei".
inline constexpr int kMaxTimeoRecords = 20;
inline constexpr int kMaxTimeoItems = 25;

// One output time series (records 1..NoTimeoRecords of TimeoRecords). Items 0..NoItems - 1.
struct TimeoRecord {
    double StartTime = 0.0;
    int NoItems = 0;
    std::array<char, 28> ItemLetter{};
    std::array<int, kMaxTimeoItems> ItemNumber{};  // the item's cell (its number as read)
    std::array<int, kMaxTimeoItems> ItemI{};       // plan index i of the item's column
    std::array<int, kMaxTimeoItems> ItemJ{};       // plan index j of the item's column
    std::array<int, kMaxTimeoItems> ItemLevel{};   // number of cells below the item's cell
    std::array<int, kMaxTimeoItems> ItemIndex{};   // size or component index
};

struct BoundaryState {
    int TimeiActive = 0;  // 1 when the "timei" series were read for a transient run
    std::array<DischargeGroup, 10> DischargeGroups{};  // record 0 is never used
    // Per cell: the discharge group of a cell at a group's faces (positive for an inflow group,
    // negative for an outflow group), 0 = none.
    Array1<int> Cgroup;
    // Output time series: records 1..NoTimeoRecords (record 0 unused).
    int NoTimeoRecords = 0;
    std::array<TimeoRecord, kMaxTimeoRecords + 1> TimeoRecords{};
};

}  // namespace vemto
