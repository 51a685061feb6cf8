// Parameters of the H, I, L, M, N, S and T data sets of "control": title, sediment sizes, fall
// velocities, bed fractions, inflow concentrations and the older tables.
#pragma once

#include <array>

namespace vemto {

// Room of the tables of this family; a data set that would go past one is refused.
inline constexpr int kMaxSizeEntries = 52;       // sizes 0 .. 51 (S takes NoSizes + 1 <= 51)
inline constexpr int kNFractionRows = 20;        // N: distributions 0 .. 19
inline constexpr int kNFractionColumns = 51;     // N: sizes 0 .. 50
inline constexpr int kMaxDischargeGroups = 10;   // M: discharge groups 0 .. 9
inline constexpr int kMInflowEntries = 20;       // M: sizes or components 0 .. 19 per group
inline constexpr int kMaxContourValues = 20;     // L
inline constexpr int kNoHTables = 15;            // H 0 .. H 14
inline constexpr int kMaxHPoints = 20;           // points per H table

// The inflow concentrations of one discharge group, one entry per sediment size or water-quality
// component.
struct MInflowRecord {
    // Running number (from 0) of the M data set that set the entry, -1 while none did; it is also
    // the column of the entry in the M rows of "timei".
    std::array<int, kMInflowEntries> order = [] {
        std::array<int, kMInflowEntries> a{};
        a.fill(-1);
        return a;
    }();
    std::array<double, kMInflowEntries> value{};  // the inflow concentration of entry m
};

// One point of an H table: a real and two integers (0 to 16).
struct HPoint {
    double value = 0.0;
    int index1 = 0;
    int index2 = 0;
};

// One H table: its point count and points.
struct HTable {
    int count = 0;
    std::array<HPoint, kMaxHPoints> points{};
};

struct ParamsHILMNST {
    // T: characters 1 to 68 hold the title, followed by a blank; character 0 is not part of it.
    std::array<char, 71> Title{};

    // S: grain diameter and fall velocity per size 1 .. NoSizes + 1.
    std::array<double, kMaxSizeEntries> SedDiameter{};
    std::array<double, kMaxSizeEntries> FallVelocity{};
    std::array<bool, kMaxSizeEntries> SizeDataSetRead{};  // an S data set was read for the size

    // N: bed fractions per distribution and size; row 0 is the one the computations use. Without
    // N data sets the whole bed is of size 1.
    std::array<std::array<double, kNFractionColumns>, kNFractionRows> NFraction = [] {
        std::array<std::array<double, kNFractionColumns>, kNFractionRows> a{};
        a[0][1] = 1.0;
        return a;
    }();
    int NoNDataSets = 0;  // number of N data sets read (-1: the fractions come from "fracres")

    // M: inflow concentrations per discharge group 0 .. 9.
    std::array<MInflowRecord, kMaxDischargeGroups> MInflowRecords{};
    int NoMDataSets = 0;  // number of M data sets read

    // L: user contour levels of the views; a count of 0 or less lets the views choose.
    int NoContourValues = 0;
    std::array<double, kMaxContourValues> ContourValues{};

    // H 0 .. H 14: older tables, checked but used by no computation.
    std::array<HTable, kNoHTables> HTables{};

    // I: older inflow values per size, used by no computation.
    std::array<double, kMaxSizeEntries> IValues{};
};

}  // namespace vemto
