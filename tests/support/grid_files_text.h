// Grid files written from their format for the tests: a straight channel as "unstruc" without
// cells (version 4, or another version's header), with its block, discharge groups and grid points.
#pragma once

#include <string>

namespace vemto::test {

// A channel of 10 x 3 columns of 1 m x 1 m: one block over the grid lines i = 2..11 and
// j = 2..4 of G 1 14 7 7, grid points (i, j) at x = i - 1, y = j - 1, bed at -1 m and water at 0.
// Group 1 flows in over the west side, group 2 out over the east side, each with 50 l/s and
// three area points at the middles of the side's faces; the file lists 15 faces for each (the
// surfaces of the grid as it was stored). Every part can be replaced to make a damaged file.
struct ChannelFile {
    int version = 4;
    std::string header;      // the header line without its line break; empty: the channel's
    std::string fileG1 = "14 7";  // the G 1 integers of a version 2 header
    std::string block = "2 11 2 4 0 1 7 1 0 1 1 150 1 545 1 264 0 0.000000 0.000000";
    std::string groups;      // the nine group entries; empty: the channel's
    double inflow = 50.0, outflow = 50.0;  // l/s
    std::string text() const;
};

// The grid points of the channel in the layout of "koordina" (i = 1..11, j = 1..4), with the
// water level given.
std::string channelKoordina(double water = 0.0);

}  // namespace vemto::test

namespace vemto {
struct Model;
}

namespace vemto::test {

// The grid of a model written as "unstruc" of the given version (0 to 4) in the layout of the
// grid files: header, points, cells and surfaces (not in version 4), blocks, connections,
// connecting pairs, the nine discharge groups, the ten surface-source groups, the columns (a
// column table for versions 0 to 2, the grid-point rows for 3 and 4) and the nested-grid items
// (not in version 4).
std::string unstrucOf(const Model& m, int version);

}  // namespace vemto::test
