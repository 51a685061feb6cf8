// What the readers of the stored state and of the measured bed keep: the flags of a state read and
// the measured bed points of "geodata" with their window.
#pragma once

#include <array>
#include <vector>

namespace vemto {

// Spare entries of the point arrays beyond the points read, for points the grid editor adds.
inline constexpr int kGeodataSpare = 5002;

struct InputState {
    int AlldataRead = 0;  // 1 once "alldata" was read
    int FracresRead = 0;  // 1 once "fracres" was read to its end

    // Measured bed points, indexed from 0; each array has NoGeodataPoints + kGeodataSpare entries.
    int NoGeodataPoints = 0;  // 0 = none loaded
    std::vector<double> GeodataX, GeodataY, GeodataZ;
    std::vector<int> GeodataRemoved;  // 1 = removed in the grid editor
    std::array<double, 4> GeodataHeader{};  // the window of the "S" record: x1, y1, x2, y2
    int GeodataWindowSet = 0;               // 1 when the window holds four ordered values
};

}  // namespace vemto
