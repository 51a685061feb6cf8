// The model arrays: the making of the array groups that the state structs list, with the memory
// count, and the allocation of every array from the grid capacities of "control".
#pragma once

#include "runcontrol/array_sizes.h"

namespace vemto {

struct Model;

// What making array groups did: the bytes of the arrays made, and whether it stopped at an array
// that could not be made and, if so, whether that array has two or more indices (a table).
struct MadeArrays {
    double bytes = 0.0;
    bool failed = false;
    bool failedInTable = false;
};

// Makes the arrays of the groups first..last that do not exist yet, group by group, zero-filled,
// and adds their bytes to made.bytes. Stops at the first array that cannot be made: memory ran
// out, its size does not fit an address, or it would take made.bytes beyond `budget`. The arrays
// made before it stay.
void makeArrayGroups(Model& m, ArrayGroup first, ArrayGroup last, MadeArrays& made, double budget);

// Frees the arrays of the groups first..last, so that the next makeArrayGroups makes them anew
// with the sizes of the current parameters.
void releaseArrayGroups(Model& m, ArrayGroup first, ArrayGroup last);

// The memory of the computer in bytes (main memory and swap space); infinite when unknown.
double computerMemoryBytes();

// Makes every model array whose condition holds (groups CellMaps .. Vegetation). Returns the
// bytes allocated by this call, or -1 when memory ran out.
double InitializeArrays(Model& m);

// Reports a failed allocation of the model arrays: two lines in "boogie" and the status text.
void reportFailedAllocation(Model& m);

}  // namespace vemto
