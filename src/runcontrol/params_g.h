// Parameters of the G data sets of "control": grid dimensions and vertical distribution, the
// free-surface reference, discharge-group records, zones, output variable lists and block lists.
#pragma once

#include <array>
#include <vector>

namespace vemto {

// G 7: record g belongs to discharge group g; the first integer is the group's direction in the
// balance of the groups' discharges (0 inflow, any other value outflow).
struct G7Record {
    std::array<int, 8> Ints{};
    std::array<double, 4> Reals{};
};

// G 10 and G 11: an I, J and K range (first and last of each) and two reals.
struct G11Record {
    std::array<int, 6> Indexes{};
    std::array<double, 2> Reals{};
};

// G 12: a number 1 to 9 and one concentration per sediment size 1 to 50.
struct G12Record {
    int Number = 0;
    std::array<double, 51> Values{};
};

// G 13: a region that the grid build blocks out.
struct OutBlock {
    int Number = 0;  // 0 to 4
    int IFirst = 0, ILast = 0;
    int JFirst = 0, JLast = 0;
    int KFirst = 0, KLast = 0;
};

// G 14: a number 1 to 6 and an I, a J and a K line.
struct G14Record {
    int Number = 0;
    int I = 0, J = 0, K = 0;
};

// G 18: initial values of the water-flow run; six of the seven values are read.
struct G18Zone {
    std::array<double, 7> Values{};
};

// G 22: extra flow resistance in the cells of a range of columns within a vertical band.
struct ResistanceZone {
    int iFirst = 0, iLast = 0, jFirst = 0, jLast = 0;
    double zLow = 0.0, zHigh = 0.0, coefficient = 0.0;
};

// G 24: one variable of the plan-view and three-dimensional result files.
struct PlanVariable {
    int Level = 0;     // vertical level, 0 to NoGridLinesK
    int Size = 0;      // sediment size, 0 to NoSizes
    char Letter = 0;   // the variable's letter
};

// G 28: a stage-discharge section; water level (Q/a)^(1/b) + c.
struct StageSection {
    int First = 0, Last = 0;    // first and last index
    int JFirst = 0, JLast = 0;  // first and last J
    double c = 0.0, a = 0.0, b = 0.0;
};

// G 41: the initial vertical profile of a water-quality component, pairs (level, value).
struct G41Profile {
    int NoPoints = 0;   // 1 to 49
    int Component = 0;  // not negative
    std::array<std::array<double, 2>, 49> Pairs{};  // entries 0 to NoPoints - 1
};

struct ParamsG {
    // Capacities of the tables; each table keeps one record more, element 0 belonging to none
    // where the records are counted from 1.
    static constexpr int kMaxZdistribLevels = 997;  // largest NoGridLinesK that zdistrib holds
    static constexpr int kMaxG7DataSets = 19;
    static constexpr int kMaxG11DataSets = 19;  // G 10 and G 11 together
    static constexpr int kMaxG12DataSets = 19;
    static constexpr int kMaxOutBlocks = 499;
    static constexpr int kMaxG14DataSets = 29;
    static constexpr int kMaxG18Zones = 19;
    static constexpr int kMaxResistanceZones = 19;
    static constexpr int kMaxPlanVariables = 299;
    static constexpr int kMaxComputeBlocks = 99;
    static constexpr int kMaxBlockSurfaceFlags = 90;
    static constexpr int kMaxMpiNumber = 999;
    static constexpr int kMaxStageSections = 20;
    static constexpr int kMaxG41DataSets = 10;
    static constexpr int kMaxG42DataSets = 21;

    // G 1: grid lines in I and J, levels in K (the fourth value, the number of sediment sizes,
    // is NoSizes).
    int NoGridLinesI = 300;
    int NoGridLinesJ = 300;
    int NoGridLinesK = 11;

    std::array<int, 4> G2Values{};  // G 2: first and last I, first and last J

    // G 3, G 30: level of each vertical grid line 1 to NoGridLinesK; level 0 is always 0. Room for
    // the levels 0 to kMaxZdistribLevels + 1.
    std::array<double, kMaxZdistribLevels + 2> zdistrib{};

    // G 4, G 5: first I, last I, first J, last J, first K, last K (G 4 sets the first of each
    // pair), and one concentration per sediment size 1 to 50.
    std::array<int, 6> G5Indexes{};
    std::array<double, 51> G5Concentrations{};

    // G 6, G 62: the free-surface reference (RefGroup2, set by G 62 and F 250, is shared).
    int SurfUpdateSwitch = 0;  // reference cell; 1 or more switches the free-surface update on
    int RefCell2 = 0;          // second reference cell, 0 = none
    int RefGroup = 0;          // discharge group of the reference cell
    double SurfRelax = 0.1;
    double SurfUpdateResidual = 0.01;

    // G 7: records 1 to NoG7DataSets.
    int NoG7DataSets = 0;
    std::vector<G7Record> G7Records = std::vector<G7Record>(kMaxG7DataSets + 1);

    int G9Value = 0;  // G 9

    // G 10 and G 11: records 1 to NoG11DataSets.
    int NoG11DataSets = 0;
    std::vector<G11Record> G11Records = std::vector<G11Record>(kMaxG11DataSets + 1);

    // G 12: records 1 to NoG12DataSets.
    int NoG12DataSets = 0;
    std::vector<G12Record> G12Records = std::vector<G12Record>(kMaxG12DataSets + 1);

    // G 13: records 1 to NoOutBlocks.
    int NoOutBlocks = 0;
    std::vector<OutBlock> OutBlocks = std::vector<OutBlock>(kMaxOutBlocks + 1);

    // G 14: records 1 to NoG14DataSets.
    int NoG14DataSets = 0;
    std::vector<G14Record> G14Records = std::vector<G14Record>(kMaxG14DataSets + 1);

    // G 18: records 1 to NoG18Zones.
    int NoG18Zones = 0;
    std::vector<G18Zone> G18Zones = std::vector<G18Zone>(kMaxG18Zones + 1);

    // G 22: records 1 to NoResistanceZones.
    int NoResistanceZones = 0;
    std::vector<ResistanceZone> ResistanceZones = std::vector<ResistanceZone>(kMaxResistanceZones + 1);

    // G 24: entries 0 to NoPlanVariables - 1.
    int NoPlanVariables = 0;
    std::vector<PlanVariable> PlanVariables = std::vector<PlanVariable>(kMaxPlanVariables);

    // G 25: block numbers, entries 1 to NoComputeBlocks (0 = no restriction).
    int NoComputeBlocks = 0;
    std::array<int, kMaxComputeBlocks + 1> ComputeBlocks{};

    // G 26: per block, 1 when the free-surface algorithms move its grid-point levels. G 26 sets
    // entries 1 to NoBlockSurfaceFlags; there is room for every block record 0 to 99.
    int NoBlockSurfaceFlags = 0;
    std::array<int, 100> BlockSurfaceFlag = [] {
        std::array<int, 100> a{};
        a.fill(1);
        return a;
    }();

    // G 27: the I lines of the partition splits, entries 1 to MpiNumber (F 308); entry 1 is -1
    // while no G 27 was read.
    std::vector<int> divisionMPI = [] {
        std::vector<int> d(kMaxMpiNumber + 1);
        d[1] = -1;
        return d;
    }();

    // G 28: records 1 to NoStageSections.
    int NoStageSections = 0;
    std::vector<StageSection> StageSections = std::vector<StageSection>(kMaxStageSections + 1);

    std::array<int, 4> G29Range{};  // G 29: first I (0 = off), last I, first J, last J

    // G 31: factors of the suspended-sediment source terms, entries 1 to 20; a size it does not
    // set takes 1.0.
    std::array<double, 21> G31Factors = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0,
                                         1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};

    // G 40: number of pairs (level, value), entries 0 to VerticalDensityOption - 1.
    int VerticalDensityOption = 0;
    std::array<std::array<double, 2>, 49> VerticalDensityPairs{};

    // G 41: profiles 1 to NoG41DataSets.
    int NoG41DataSets = 0;
    std::vector<G41Profile> G41Profiles = std::vector<G41Profile>(kMaxG41DataSets + 1);

    // G 42: pairs, entries 0 to NoG42DataSets - 1.
    int NoG42DataSets = 0;
    std::array<std::array<int, 2>, kMaxG42DataSets> G42Pairs{};

    // G 50: a set entry makes the matching parallel section run serially (entry 8: the solvers).
    std::array<int, 10> OmpRegionSwitch{};
};

}  // namespace vemto
