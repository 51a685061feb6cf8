/*
 * Maps a side code, corner number or surface-point slot to the matching per-cell or per-surface
 * array of the grid, so callers can loop over sides or corners by number.
 */
#include "grid/grid_model.h"

#include "runcontrol/parameters.h"

namespace vemto {

// Any side code outside 1..5, including 0 or 7, returns the top map Ccellt.
Array1<int>& neighbourMap(Grid& g, int side) {
    switch (side) {
        case SideSouth: return g.Ccells;
        case SideEast: return g.Ccelle;
        case SideNorth: return g.Ccelln;
        case SideWest: return g.Ccellw;
        case SideBottom: return g.Ccellb;
        default: return g.Ccellt;
    }
}

// As with the neighbour maps, any code outside 1..5 returns Csurft.
Array1<int>& surfaceMap(Grid& g, int side) {
    switch (side) {
        case SideSouth: return g.Csurfs;
        case SideEast: return g.Csurfe;
        case SideNorth: return g.Csurfn;
        case SideWest: return g.Csurfw;
        case SideBottom: return g.Csurfb;
        default: return g.Csurft;
    }
}

// Any corner outside 1..7 returns Cpoint8.
Array1<int>& cornerMap(Grid& g, int corner) {
    switch (corner) {
        case 1: return g.Cpoint1;
        case 2: return g.Cpoint2;
        case 3: return g.Cpoint3;
        case 4: return g.Cpoint4;
        case 5: return g.Cpoint5;
        case 6: return g.Cpoint6;
        case 7: return g.Cpoint7;
        default: return g.Cpoint8;
    }
}

// Any slot outside 1..3 returns Fpoint4.
Array1<int>& surfacePointMap(Grid& g, int slot) {
    switch (slot) {
        case 1: return g.Fpoint1;
        case 2: return g.Fpoint2;
        case 3: return g.Fpoint3;
        default: return g.Fpoint4;
    }
}

}  // namespace vemto
