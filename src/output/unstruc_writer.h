// The grid file "unstruc" (versions 2, 3 and 4) with its companion files, plain or numbered, and
// the sections of the grid files that "unstruc" and "alldata" share.
#pragma once

#include <string>

namespace vemto {

struct Model;
struct Grid;
class TextFile;

// Writes "unstruc" (or "unstruc.dry", "unstruc.dbg", "unstruc.mpi<n>") in the version of F 297,
// then "koomin.bed", "koordina.t", "koordina.si1" and, when they apply, "koordina.si2" and
// "koordina.mpi<n+1>.m". Returns the number of columns without cells (version 2; 0 otherwise),
// -4 when the grid file could not be written, 1 when a companion file could not; the run's
// LastWriteFailure then names the file and the reason.
int WriteUnstruc(Model& m);

// Writes the grid of the current stage of a sediment run into the next free "unstruc.<n>"
// (version 1, with every record) when the iteration is a multiple of the first F 101 value. A
// file that cannot be created or written in full ends the process with -3, "boogie" naming the
// file and the system's reason.
void WriteUnstrucNumbered(Model& m);

// The menu command "Write unstruc file". Returns the message the desktop program shows in its
// message box, empty when there is none.
std::string WriteUnstrucCmd(Model& m);

// --- Sections of the grid files --------------------------------------------------------------

// The numbers of records a grid file holds: the grid's own counts (without the appended column
// and multigrid levels), or the current counts of every record.
struct GridFileCounts {
    int cells = 0, surfaces = 0, blocks = 0, connections = 0, connectSurfaces = 0;
};
GridFileCounts gridOwnCounts(const Grid& g);
GridFileCounts currentGridCounts(const Grid& g);

// The lowest cell of column (i, j), 0 for a column without cells.
int columnBottomCell(const Grid& g, long i, long j);

// Points 1..NoPoints, one "%lf %lf %lf" line each.
void writeGridPoints(TextFile& f, const Grid& g);
// The twenty integers of cell c (corners, surfaces, neighbours), each "%d ", and the line end.
void writeCellLine(TextFile& f, const Grid& g, int c);
// Surfaces 1..count: corners 2, 3, 4, 1 and the two cells, each "%d ", and the line end.
void writeSurfaceLines(TextFile& f, const Grid& g, int count);
// The block records, block connections and connecting-surface pairs of the counts.
void writeBlockSections(TextFile& f, const Grid& g, const GridFileCounts& n);
// The nine discharge groups and the ten surface-source groups.
void writeGroupSections(TextFile& f, const Model& m);
// The nested-grid items with their four entries each.
void writeNestItems(TextFile& f, const Grid& g);

}  // namespace vemto
