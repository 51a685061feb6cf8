// The discharge editor's editing of the side-discharge and surface-source groups: the clicks that
// pick an open side of a top cell (its faces over the group's levels and its midpoint as an area
// point, alone or as a series along the boundary) or a top cell, and the group commands.
#pragma once

#include "app/dialog_forms.h"
#include "app/editor_mouse.h"

namespace vemto {

struct Model;
struct ViewState;

// Rooms of the lists a click appends to.
inline constexpr int kAreaPointRoom = 5000;       // area points of a discharge group
inline constexpr int kGroupFaceRoom = 1000000;    // faces of a discharge group
inline constexpr int kSourceCellRoom = 100;       // top cells of a surface-source group
// A click warns once when a group's face count passes these (a single pick, a series).
inline constexpr int kFaceWarningSingle = 999999;
inline constexpr int kFaceWarningSeries = 99999;

// Sides of a cell as the discharge editor names them: south (corners 1-2), east (2-3), north
// (3-4), west (4-1).
enum class CellSide { S = 0, E = 1, N = 2, W = 3 };

// The open side nearest to the click (ClickX, ClickY, upward) in the discharge editor's frame of
// the last drawing: over the top cells of kind other than 1, their sides without a neighbour whose
// midpoint lies below 50 square pixels away. False when there is none.
bool nearestOpenSide(const Model& m, const ViewState& v, int& cell, CellSide& side);

// Adds side `side` of cell c to the current discharge group: one area point (the side's midpoint)
// and the side's face of every cell of the column, from c down, whose level (c the top level
// NoGridLinesK) lies within DgLevelFrom..DgLevelTo. Returns false, changing nothing, when the area
// point list is full. `faceWarning` becomes true when the face count passes `threshold`.
bool addDischargeSide(Model& m, int group, int c, CellSide side, int threshold, bool& faceWarning);

// The clicks of modes 101 (pick an open side, with AreaSeriesLength 0 alone, else up to that many
// sides along the boundary) and 103 (add the nearest top cell to the surface-source group).
MouseOutcome dischargeSideClick(Model& m, ViewState& v);
MouseOutcome surfaceSourceClick(Model& m, ViewState& v);

// The commands of the "Side discharge" and "Surface source" menus without a dialog.
inline constexpr int kCmdDischargeAddAreas = 32838, kCmdAreaSeries10 = 32980, kCmdAreaSeries100 = 33005;
inline constexpr int kCmdRemoveLastArea = 32839, kCmdRemoveAllAreas = 33004;
inline constexpr int kCmdSourceAddAreas = 32849, kCmdSourceRemoveLast = 32850;
// Their dialogs: "Values" of both menus.
inline constexpr int kCmdDischargeValues = 32837, kCmdSourceValues = 32848;
bool isDischargeCommand(int id);
// True for the commands that change a group record (taken under the model lock).
bool dischargeCommandEditsModel(int id);
MouseOutcome dischargeCommand(Model& m, ViewState& v, int id);

// "Values" of "Surface source": mode 103; after OK the record CurrentSurfaceGroup takes the
// component number and the inflow (kg/s).
void openSurfaceSourceValues(ViewState& v);
void applySurfaceSource(Model& m, const ViewState& v, const DialogForm& f);

}  // namespace vemto
