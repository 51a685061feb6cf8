// The partitions of a cell or surface range: the parallel regions give partition p of
// NoThreads to one thread, and the sliced solver runs one slice per partition.
#pragma once

namespace vemto {

// An inclusive range first..last of cell or surface numbers; empty when first > last.
struct CellSpan {
    int first = 1;
    int last = 0;
    bool empty() const { return first > last; }
};

// Cells (or surfaces) per partition: (last - first + 1) / parts in integer division.
inline int partitionSize(int first, int last, int parts) { return (last - first + 1) / parts; }

// Partition p (1 .. parts) of first..last: first + (p - 1) * size .. first + p * size - 1, the
// last partition ending at last and so taking the remainder. parts must be at least 1.
inline CellSpan partitionOf(int first, int last, int parts, int p) {
    const int size = partitionSize(first, last, parts);
    const int from = first + (p - 1) * size;
    return {from, p == parts ? last : first + p * size - 1};
}

// Calls f(first, last) once per partition of first..last, each on its own thread, when parts is
// above 1; else once for the whole range. For routines that write only the rows of their range.
template <class F>
void forEachPartition(int first, int last, int parts, F&& f) {
    if (parts <= 1) {
        f(first, last);
        return;
    }
#pragma omp parallel for num_threads(parts) schedule(static)
    for (int p = 1; p <= parts; ++p) {
        const CellSpan r = partitionOf(first, last, parts, p);
        f(r.first, r.last);
    }
}

// The same with the partition's number: f(p, first, last) for p = 1 .. parts (f(1, first, last)
// once when parts is 1).
template <class F>
void forEachIndexedPartition(int first, int last, int parts, F&& f) {
    if (parts <= 1) {
        f(1, first, last);
        return;
    }
#pragma omp parallel for num_threads(parts) schedule(static)
    for (int p = 1; p <= parts; ++p) {
        const CellSpan r = partitionOf(first, last, parts, p);
        f(p, r.first, r.last);
    }
}

}  // namespace vemto
