// Cell orders for the point solver's passes that give bit for bit the values of a pass in cell
// order, with up to three cells side by side so that as many chains of dependent updates run at
// once.
#pragma once

#include "solvers/stencil.h"

namespace vemto {

// A pass in cell order reads, for cell i, the new value of every neighbour below i and the old
// value of every neighbour above i; any order of the cells that keeps this for every cell gives the
// same values. The 7-point form takes the wave order: the water columns (runs of cells whose
// bottom neighbour is the cell before) are taken in groups of up to three that read nothing of each
// other, each group's columns only once every column they read below them is done (the lowest such
// columns first), and swept in lockstep, step t computing cell t of each column; the steps are
// also kept as groups (SweepOrder::groups) where every column's top neighbour is the next cell.
// The 13-point form, and a range where a step of the wave order fails its check, take the lagged
// order: the columns three at a time (two for the 13-point form), each one cell behind the one
// before (step t computes cell t of the first column, cell t - 1 of the second and cell t - 2 of
// the third); a group of columns for which one step fails is taken cell by cell. Every step is
// checked against the stencil's neighbour maps (and, with far, their neighbours on the same
// side). The backward pass takes the steps in reverse.
SweepOrder makeSweepOrder(const Stencil& s, int first, int last, bool far);

// True when the order was made from the neighbour maps as they are now over its range.
bool sweepOrderCurrent(const SweepOrder& o, const Stencil& s);

// The order of first..last from the cache, made anew when the neighbour maps changed; null when
// the range is empty. Each solve first calls nextSweepOrderSolve; an order handed out stays valid
// until the next solve. The cache keeps at most kCachedSweepOrders ranges and, beyond the ranges of
// the current solve, at most `budget` cells in all: the orders of the earliest solves are let go
// first.
inline constexpr int kCachedSweepOrders = 72;
void nextSweepOrderSolve(SweepOrders& cache);
const SweepOrder* sweepOrderFor(SweepOrders& cache, const Stencil& s, int first, int last, bool far, long budget);

// The two halves of sweepOrderFor, for the slices of the threaded solver: the cache entry of
// first..last (taken serially; an entry new to the cache holds no order yet; null when every
// entry belongs to the current solve), and the check that makes it anew when the maps changed
// (each slice its own entry, at the same time).
SweepOrder* sweepOrderEntry(SweepOrders& cache, int first, int last, bool far, long budget);
void keepSweepOrderCurrent(SweepOrder& o, const Stencil& s);

// For the order of a slice of the threaded solver, kept current: makes the slice's own neighbour
// maps and halo (see SweepOrder) unless it has them. In those maps every
// cell the slice's sweep reads (with far, the neighbours' neighbours on the same side too) is a
// cell of the slice or of its halo, so the sweep reads all its values from one array.
void keepSliceMaps(SweepOrder& o, const Stencil& s);

}  // namespace vemto
