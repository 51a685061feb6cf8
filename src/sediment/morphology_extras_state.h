// State kept between calls by the optional bed processes of a run: the groundwater set-up, the
// sand-slide tables, the dredging plan and the dune crests of the previous call.
#pragma once

#include <array>
#include <vector>

#include "runcontrol/arrays.h"

namespace vemto {

// The limit of the slide list: 299 slides have a slot of their own, further new slides share
// slot 299.
inline constexpr int kSlideSlots = 300;

// One dredging data set of "bagger": its window, level and areas (i1, i2, j1, j2).
struct DredgeSet {
    double start = 0.0, end = 0.0, level = 0.0;
    std::vector<std::array<int, 4>> areas;
};

struct MorphologyExtrasState {
    // --- Groundwater ---
    int GroundwaterSteps = 20;   // steps of one call
    int GroundwaterBlock = -1;   // the groundwater block, -1 = none
    int GroundwaterReady = 0;    // 1 once the first call has set the levels up
    int WlinitState = 0;         // "wlinit": 0 not tried, 1 read, -1 missing

    // --- Sand slide: per slot of SlideIndexList (the list and GroundwaterMean are the bed's) ---
    std::array<int, kSlideSlots> SlideCellCount{};
    std::array<double, kSlideSlots> SlideHeight{}, SlideLength{}, SlideTargetLevel{};
    std::array<int, kSlideSlots> SlideMidCell{};
    std::array<double, kSlideSlots> SlideSourceFactor{};
    int SandSlideReady = 0;  // 1 once the first call has set the levels to the column tops
    // Per cell: the sliding-surface level that the sand slide solves for at the lowest cells (the
    // solved-for field of the equation system while it runs); made at its first call.
    Array1<double> SandSlideSurface;

    // --- Dredging: the plan of "bagger", read at the first call that finds a data set ---
    int DredgeLast = -1;  // index of the last data set, -1 until one was read
    std::vector<DredgeSet> DredgeSets;

    // --- Dune output: crest (1), trough (-1) or neither (0) per section point, now and before ---
    std::vector<int> DuneFlag, DuneFlagOld;
    int DuneCalls = 0;
};

}  // namespace vemto
