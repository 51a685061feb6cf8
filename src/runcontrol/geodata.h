// The measured bed points of "geodata" and the interpolation of the bed levels of the grid
// from them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runcontrol/formatted_reader.h"

namespace vemto {

struct Model;
class TextFile;

// The largest geodata file ("geodata", "geodatk", "geodata.mpi%d") its readers take: the counting
// pass takes at most 500000000 points, and no point record of the format needs 128 bytes.
constexpr std::uint64_t kGeodataFileBytes = std::uint64_t{500000000} * 128;

// Opens the geodata file `name` through the reading door with kGeodataFileBytes. A file larger
// than that, or one whose bytes do not fit in memory, ends the process as a refused input
// (kExitInputRefused) with "boogie" naming the file and the reason.
std::optional<FormattedReader> openGeodataInput(Model& m, const std::string& name);

// Reads the measured points into m.input, writing its account into the bed log "boogie.bed",
// which it creates anew. Returns -1 when the log cannot be created, -2 when no geodata file
// exists, -3 when a "geodatk" line gives a point number that stores the point outside the point
// arrays (the points are then dropped), otherwise 0 or more. A log that cannot be created is the
// run's LastWriteFailure. A file from which no point is counted gives a warning in "boogie" and on
// stderr that names it; point arrays that do not fit in memory end the process as openGeodataInput
// does.
double ReadGeodata(Model& m);

// ReadGeodata for the task letters that need its points (V, K): a "boogie.bed" that cannot be
// created ends the process with -3, naming it and the reason in "boogie".
double ReadGeodataOrEnd(Model& m);

// The points for the bed levels: ReadGeodataOrEnd when none are loaded; a "geodatk" with a point
// number below 0 ends the process with -5. A file from which no point is read leaves
// NoGeodataPoints at 0, with a warning in "boogie" and on stderr that names it.
void loadGeodataPoints(Model& m);

// Sets the bed level of every grid point of the grid's own blocks from the measured points
// around it. Always 0; a bed log that cannot be opened or written in full ends the process with
// -3.
int bedinter(Model& m);

// The nearest measured point in each of the four quadrants around a grid point: quadrant 1 with
// x >= xg and y >= yg, 2 with x < xg and y >= yg, 3 with x < xg and y < yg, 4 with x >= xg and
// y < yg. Index -1 and distance 1e10 for an empty quadrant.
struct QuadrantNearest {
    std::array<int, 4> index{-1, -1, -1, -1};
    std::array<double, 4> distance{1e10, 1e10, 1e10, 1e10};
};

// A k-d tree over the plan positions of the points, which finds the same nearest points as a scan
// of all points in index order: among points at the same distance the lowest index wins, and a
// point 1e10 or farther away is never taken.
class GeodataIndex {
public:
    GeodataIndex(const double* x, const double* y, int count);

    // With a half-width (limited), only points with |x - xg| and |y - yg| both below it take part,
    // and quadrant 4 takes only points with x > xg.
    QuadrantNearest nearest(double xg, double yg, bool limited, double halfWidth) const;

private:
    struct Node {
        double x0, x1, y0, y1;  // the box of the node's points
        int begin, end;         // its points, px_[begin .. end - 1]
        int left, right;        // children, -1 for a leaf
    };
    int build(int begin, int end);
    struct Query;
    void search(int node, Query& q) const;

    std::vector<double> px_, py_;
    std::vector<int> id_;
    std::vector<Node> nodes_;
};

// The parallel region of bedinter over the grid points of one block: i from iFirst - 1 to iLast,
// divided among the threads, j from jFirst - 1 to jLast. Writes the bed levels of those points and
// appends the bed-log lines to the log in the order of a serial run.
void bedinterParBlocks(Model& m, const GeodataIndex& index, int iFirst, int iLast, int jFirst, int jLast,
                       double exactRadius, TextFile& log);

}  // namespace vemto
