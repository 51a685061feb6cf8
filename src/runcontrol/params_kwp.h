// Parameters of the K, W and P data sets of "control": iteration and solver settings, roughness and
// water level, moving walls and fixed grid points, print and output settings.
#pragma once

#include <array>
#include <vector>

namespace vemto {

// W 4: a moving wall.
struct MWallRecord {
    int dir = 0;     // 1 to 3: the direction of the wall's normal (I, J, K)
    int posneg = 0;  // -1 to 1
    int node = 0;    // the grid line of the wall in its direction
    // The two spans of the wall: for dir 1 in J and K, for dir 2 in I and K, for dir 3 in I and J.
    int FirstFrom = 0, FirstTo = 0;
    int SecondFrom = 0, SecondTo = 0;
};

// W 7: an attraction function of the elliptic grid generator.
struct Attraction {
    int I = 0, J = 0;
    int type = 0;  // 0 to 3
    double coefficient1 = 0.0, coefficient2 = 0.0;
};

// P 12, P 13: a number, a count and a list of values 1 to 10000 (entries 1 to Count).
struct PList {
    int Number = 0;
    int Count = 0;
    std::array<int, 51> Values{};
};

struct ParamsKWP {
    static constexpr int kEquations = 50;         // per-equation arrays; K 3 to K 6 set 1 to 6
    static constexpr int kMaxW2Lines = 327;
    static constexpr int kMaxMWalls = 29;
    static constexpr int kMaxNoMovePoints = 19999;
    static constexpr int kMaxAttractions = 199;
    static constexpr int kMaxPListValues = 50;
    // The room of the lists themselves, which the grid editor fills further than the readers: the
    // NoMove list holds entries 1..20000, the attraction table records 0..1999 (record 0 unused).
    static constexpr int kNoMoveRoom = 20000;
    static constexpr int kAttractionRoom = 1999;

    // K 1: outer iterations of the flow and sediment loops, and the second limit.
    int iterGlobalMax = 40000;
    int IterMaxSecond = 50000;
    // K 2.
    int K2First = 0;
    int FreeSurfaceK2 = 1;  // 1: free-surface update once the largest residual is below the G 6 limit

    // Per equation (1 U, 2 V, 3 W, 4 pressure correction, 5 k, 6 epsilon). EqScheme (K 6, also
    // F 63) is shared.
    std::array<double, kEquations> EqRelax = {0.0, 0.8, 0.8, 0.8, 0.2, 0.5, 0.5};  // K 3
    std::array<int, kEquations> EqIterations = [] {                                // K 4
        std::array<int, kEquations> a{};
        a.fill(1);
        a[4] = 5;
        return a;
    }();
    std::array<int, kEquations> EqBlockCorr{};  // K 5

    // W 1, in reverse order: entry 2 the Strickler coefficient, entry 1 the second coefficient,
    // entry 0 the water level.
    std::array<double, 3> W1Values = {1.0, 1.0, 50.0};
    int W1Given = 0;  // 1 once a W 1 data set was read

    // W 2: entries 1 to NoW2Lines.
    int NoW2Lines = 0;
    std::array<int, kMaxW2Lines + 1> W2Lines{};

    // W 4: records 1 to MWallNo.
    int MWallNo = 0;
    std::vector<MWallRecord> MWall = std::vector<MWallRecord>(kMaxMWalls + 1);

    // W 6: fixed grid points, entries 1 to NoNoMovePoints (the grid reader and the editor add points
    // too).
    int NoNoMovePoints = 0;
    std::vector<int> NoMoveI = std::vector<int>(kNoMoveRoom + 1);
    std::vector<int> NoMoveJ = std::vector<int>(kNoMoveRoom + 1);

    // W 7: entries 1 to NoAttractions (the editor adds entries too).
    int NoAttractions = 0;
    std::vector<Attraction> AttractionTable = std::vector<Attraction>(kAttractionRoom + 1);

    std::array<double, 5> P2Values = {1.0, 1.0, 1.0, 0.0, 0.0};  // P 2

    // P 3: the profile, level and sediment size that the views show (size 0: all sizes).
    int PlotProfile1 = 2;
    int PlotProfile2 = 2;
    int PlotLevel = 2;
    int PlotSize = 1;

    char PlotVariable = 'g';  // P 4: the variable the map view shows first
    int P5Value = 0;          // P 5
    std::array<double, 2> P6Values{};  // P 6
    int P6Flag = 0;                    // 1 once P 6 was read
    char P7Letter = 0;                 // P 7

    int KeepPlotLevel = 0;   // P 8
    int CompresPeriod = 0;   // P 9
    int ResultInterval = 0;  // P 10
    int StatLineOption = 0;  // P 11
    PList P12Data;           // P 12
    PList P13Data;           // P 13
    double P14Value = 0.0;   // P 14
    int ResultFromIter = 0;  // P 15
    std::array<int, 4> PlotRange{};  // P 16: first I, last I, first J, last J
};

}  // namespace vemto
