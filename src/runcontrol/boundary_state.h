// Boundary data of the model: discharge groups, the time-series input of "timei" and its output
// records, and the boundary-data files "cyclic", "inflow" and "inspace".
#pragma once

#include <array>
#include <vector>

#include "runcontrol/array_sizes.h"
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

// Cells of one surface-source group.
inline constexpr int kMaxSourceCells = 100;

// One surface-source group (records 0..9 of SurfaceSourceGroups): a water-quality component
// released at the water surface of a list of top cells.
struct SurfaceSourceGroup {
    int SsComponent = 0;         // component number
    int SsNoCells = 0;           // number of cells, 0 = empty group
    double SsInflow = 0.0;       // released amount (kg/s)
    std::vector<int> SsCells;    // top cells, entries 0 .. SsNoCells - 1
};

// Room of the tables of the boundary-data files.
inline constexpr int kCyclicLevels = 500;       // levels of the cyclic profile, at least
inline constexpr int kInflowIndexes = 500;      // boundary indexes 0..499 of "inflow"
inline constexpr int kInflowLevels = 51;        // levels 0..50 of "inflow" (a file may give 0..49)
inline constexpr int kInspaceSizes = 51;        // sediment sizes 0..50 of the constant sources
inline constexpr int kInspaceValues = 11;       // sources 1..10 per size (element 0 unused)
inline constexpr int kMaxTimeoRecords = 20;     // output records 1..20 of the time-series file
inline constexpr int kMaxTimeoItems = 25;       // items 0..24 per output record

// One output time series of the time-series result file: records 1..NoTimeoRecords.
struct TimeoRecord {
    double TimeoStart = 0.0;                          // start time
    int TimeoNoItems = 0;                             // number of items, at most 25
    std::array<char, 28> TimeoLetter{};               // item letters
    std::array<int, kMaxTimeoItems> TimeoNumber{};    // item numbers (cells)
    std::array<int, kMaxTimeoItems> TimeoI{};         // plan indexes of the item's column
    std::array<int, kMaxTimeoItems> TimeoJ{};
    std::array<int, kMaxTimeoItems> TimeoLevel{};     // cells below the item in its column
    std::array<int, kMaxTimeoItems> TimeoSize{};      // sediment size or component index
};

using InflowTable = std::vector<std::array<double, kInflowLevels>>;

struct BoundaryState {
    int TimeiActive = 0;  // 1 when the "timei" series were read for a transient run
    // --- Rows of the "timei" time table (read by the wind of the eddy viscosity) ---
    int NoTimei = 0;  // rows 0 .. NoTimei - 1; 0 when there is no table
    int TimeiStepFlag = 0;  // 1: the time step comes from the table (the last row line a J, M or N)
    // --- end of the rows of the time table ---
    std::array<DischargeGroup, 10> DischargeGroups{};  // record 0 is never used
    // Discharge of each group 1 .. 9 at the current time (l/s), rewritten by every inflow call;
    // -1 until the first.
    std::array<double, 20> DischargeNow = [] {
        std::array<double, 20> a{};
        a.fill(-1.0);
        return a;
    }();
    std::array<SurfaceSourceGroup, 10> SurfaceSourceGroups{};

    // "cyclic": profile of velocity, k and epsilon per level 1..NoGridLinesK; the tables hold
    // every level of the grid (at least kCyclicLevels entries).
    std::vector<double> CyclicU = std::vector<double>(kCyclicLevels);
    std::vector<double> CyclicK = std::vector<double>(kCyclicLevels);
    std::vector<double> CyclicEps = std::vector<double>(kCyclicLevels);
    int CyclicInflow = 0;  // 1: the inflow takes the averaged outflow profile

    // "inflow": values imposed at the inflow, [boundary index][level].
    InflowTable InflowU = InflowTable(kInflowIndexes);
    InflowTable InflowV = InflowTable(kInflowIndexes);
    InflowTable InflowW = InflowTable(kInflowIndexes);
    InflowTable InflowK = InflowTable(kInflowIndexes);
    InflowTable InflowEps = InflowTable(kInflowIndexes);
    int InflowMaxI = 0;  // largest boundary index and level read
    int InflowMaxK = 0;

    // Output records of the time-series result file, records 1..NoTimeoRecords (0 unused).
    int NoTimeoRecords = 0;
    std::array<TimeoRecord, kMaxTimeoRecords + 1> TimeoRecords{};

    // "inspace": 0 sediment enters through the inflow groups, above 0 through the sources.
    int InspaceOption = 0;
    // Constant sources per sediment size 0..50, entries 1..10.
    std::vector<std::array<double, kInspaceValues>> InspaceSources =
        std::vector<std::array<double, kInspaceValues>>(kInspaceSizes);
    // Sources per time step (0..F 294 + 1), size and entry 1..10, with the times of the steps
    // 0..NoInspaceSteps - 1; made with the structured arrays when F 294 is above 0.
    Array3<double> InspaceValues;
    Array1<double> InspaceTimes;
    int NoInspaceSteps = 0;

    // Per cell: discharge group of a cell at a group's faces, +g for an inflow group, -g for an
    // outflow group, 0 = none.
    Array1<int> Cgroup;
    // The cells whose Cgroup the last InflowBoundaryConditions set, and the cell count at that
    // call (0: none recorded): the next call clears these and the cells of the groups' faces
    // instead of every cell.
    std::vector<int> CgroupMarked;
    int CgroupMarkedCells = 0;
    // Structured indexes of the column of the second free-surface reference cell (G 6, G 62).
    int iPres2 = 0;
    int jPres2 = 0;

    // Time table of "timei", rows 0 .. TimeiLength (transient runs): time, time-step length,
    // second and first reference water level, inflow concentrations [row][0 .. 19], wind
    // [row][speed, x factor, y factor], the two water-quality series values, and the flow values
    // [row][0 .. 9] (columns 1 to 9 the discharges of groups 1 to 9).
    Array1<double> TimeiTime, TimeiStepLength, TimeiLevel2, TimeiLevel;
    Array2<double> TimeiConc;
    Array2<double> TimeiWind;
    Array1<double> TimeiWqValue2, TimeiWqValue1;
    Array2<double> TimeiFlow;

    // The arrays of the boundary data with their index ranges and conditions (see ArrayGroup).
    template <class V>
    void listArrays(V&& v, const Parameters& p, const ArraySizes& z) {
        using enum ArrayGroup;
        v(CellMaps, "Cgroup", Cgroup, z.cells);
        if (z.transient) {
            v(TimeTable, "TimeiTime", TimeiTime, z.timeiRows);
            v(TimeTable, "TimeiStepLength", TimeiStepLength, z.timeiRows);
            v(TimeTable, "TimeiLevel2", TimeiLevel2, z.timeiRows);
            v(TimeTable, "TimeiLevel", TimeiLevel, z.timeiRows);
            v(TimeTable, "TimeiConc", TimeiConc, z.timeiRows, IndexRange{0, 19});
            v(TimeTable, "TimeiWind", TimeiWind, z.timeiRows, IndexRange{0, 2});
            v(TimeTable, "TimeiWqValue2", TimeiWqValue2, z.timeiRows);
            v(TimeTable, "TimeiWqValue1", TimeiWqValue1, z.timeiRows);
            v(TimeTable, "TimeiFlow", TimeiFlow, z.timeiRows, IndexRange{0, 9});
        }
        if (p.OptionF294 > 0) {
            v(Inspace, "InspaceValues", InspaceValues, z.inspaceSteps, z.inspaceSizes, IndexRange{0, 19});
            v(Inspace, "InspaceTimes", InspaceTimes, z.inspaceSteps);
        }
    }
};

}  // namespace vemto
