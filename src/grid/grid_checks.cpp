#include "grid/grid_checks.h"

#include <algorithm>
#include <string>

#include "model/model.h"

namespace vemto {

namespace {

// A map value that a broken link may point outside of: -1 stands for an index outside the array,
// which no check ever accepts.
int lookup(const Array1<int>& a, long index) {
    return (a.allocated() && index >= a.lo() && index <= a.hi()) ? a[index] : -1;
}

// The cells of a range that the cell maps hold.
long firstIndex(const Array1<int>& a, int first) { return std::max<long>(first, std::max<long>(a.lo(), 1)); }
long lastIndex(const Array1<int>& a, int last) { return std::min<long>(last, a.hi()); }

struct NeighbourCondition {
    int there;  // the side looked up from c
    int back;   // the side that must lead back to c
};
// Conditions 1 to 6.
constexpr NeighbourCondition kNeighbourConditions[6] = {
    {SideSouth, SideNorth}, {SideNorth, SideSouth}, {SideWest, SideEast},
    {SideEast, SideWest},   {SideBottom, SideTop},  {SideTop, SideBottom},
};

struct SideOfSurface {
    int side;
    bool first;  // the cell must be Fcell1 (else Fcell2) of that surface
};
// Conditions 7 to 12.
constexpr SideOfSurface kSideConditions[6] = {
    {SideEast, true},  {SideNorth, true},  {SideTop, true},
    {SideWest, false}, {SideSouth, false}, {SideBottom, false},
};

struct CornerCondition {
    int side;
    int slot;    // Fpoint slot of the surface on that side
    int corner;  // the cell's corner it must hold
};
// Conditions 13 to 36.
constexpr CornerCondition kCornerConditions[24] = {
    {SideEast, 2, 2},   {SideEast, 3, 3},   {SideEast, 4, 7},   {SideEast, 1, 6},
    {SideSouth, 2, 1},  {SideSouth, 3, 5},  {SideSouth, 4, 6},  {SideSouth, 1, 2},
    {SideWest, 2, 1},   {SideWest, 3, 4},   {SideWest, 4, 8},   {SideWest, 1, 5},
    {SideNorth, 2, 4},  {SideNorth, 3, 8},  {SideNorth, 4, 7},  {SideNorth, 1, 3},
    {SideBottom, 2, 1}, {SideBottom, 3, 2}, {SideBottom, 4, 3}, {SideBottom, 1, 4},
    {SideTop, 2, 5},    {SideTop, 3, 6},    {SideTop, 4, 7},    {SideTop, 1, 8},
};

struct LinkTest {
    int side;
    char letter;
    bool first;  // Fcell1 (else Fcell2) of the surface must be the cell
};
constexpr LinkTest kLinkTests[6] = {
    {SideEast, 'e', true},    {SideWest, 'w', false}, {SideSouth, 's', false},
    {SideNorth, 'n', true},   {SideBottom, 'b', false}, {SideTop, 't', true},
};

struct TypeTest {
    int side;
    char letter;
    bool first;  // Ftype1 (else Ftype2) of the surface must be the side code
};
constexpr TypeTest kTypeTests[6] = {
    {SideSouth, 's', false}, {SideEast, 'e', true},    {SideNorth, 'n', true},
    {SideWest, 'w', false},  {SideBottom, 'b', false}, {SideTop, 't', true},
};

}  // namespace

void CheckGrid(Model& m) {
    Grid& g = m.grid;
    const long last = lastIndex(g.Ccells, g.CellRangeLast);
    for (long c = firstIndex(g.Ccells, g.CellRangeFirst); c <= last; ++c) {
        int number = 0;
        for (const NeighbourCondition& n : kNeighbourConditions) {
            ++number;
            const int v = lookup(neighbourMap(g, n.back), neighbourMap(g, n.there)[c]);
            if (v != 0 && v != c) logf(m, "Error %d in grid for cell %d\n", number, static_cast<int>(c));
        }
        for (const SideOfSurface& s : kSideConditions) {
            ++number;
            const int f = surfaceMap(g, s.side)[c];
            if (lookup(s.first ? g.Fcell1 : g.Fcell2, f) != c)
                logf(m, "Error %d in grid for cell %d\n", number, static_cast<int>(c));
        }
        for (const CornerCondition& k : kCornerConditions) {
            ++number;
            const int f = surfaceMap(g, k.side)[c];
            if (lookup(surfacePointMap(g, k.slot), f) != cornerMap(g, k.corner)[c])
                logf(m, "Error %d in grid for cell %d\n", number, static_cast<int>(c));
        }
    }
}

void CheckGridLinks(Model& m) {
    Grid& g = m.grid;
    std::string text;
    const long lastCell = lastIndex(g.Ccells, g.CellRangeLast);
    for (long c = firstIndex(g.Ccells, g.CellRangeFirst); c <= lastCell; ++c) {
        const int cell = static_cast<int>(c);
        for (const LinkTest& t : kLinkTests) {
            const int f = surfaceMap(g, t.side)[c];
            const int v = lookup(t.first ? g.Fcell1 : g.Fcell2, f);
            if (v != cell)
                text += format("Grid error for cell %d %c, %s[%d] = %d\n", cell, t.letter,
                               t.first ? "Fcell1" : "Fcell2", f, v);
        }
        for (const TypeTest& t : kTypeTests) {
            const int f = surfaceMap(g, t.side)[c];
            const int v = lookup(t.first ? g.Ftype1 : g.Ftype2, f);
            if (v != t.side)
                text += format("Grid error for cell %d %c, %s[%d] = %d\n", cell, t.letter,
                               t.first ? "Ftype1" : "Ftype2", f, v);
        }
    }
    const long lastSurface = lastIndex(g.Fcell1, g.SurfRangeLast);
    for (long s = firstIndex(g.Fcell1, g.SurfRangeFirst); s <= lastSurface; ++s) {
        const int surface = static_cast<int>(s);
        for (int side = 1; side <= 2; ++side) {
            const int cell = side == 1 ? g.Fcell1[s] : g.Fcell2[s];
            const int type = side == 1 ? g.Ftype1[s] : g.Ftype2[s];
            if (cell <= 0 || type < 1 || type > 6) continue;
            if (lookup(surfaceMap(g, type), cell) != surface)
                text += format("Grid error for surface %d, type = %d, cell %d\n", surface, type, cell);
        }
    }
    text += format("Have checked grid from cell %d to %d\n", g.CellRangeFirst, g.CellRangeLast);
    text += format("Have checked grid from surface %d to %d\n\n", g.SurfRangeFirst, g.SurfRangeLast);
    logText(m, text);
}

}  // namespace vemto
