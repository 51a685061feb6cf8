// The grid editor's commands that need no dialog: the generators of the Generate menu, the block
// rotation, the NoMove, connection and geodata modes, the "delete last" commands, and the steps of
// the removal triangle.
// The shell runs them under the model lock and refuses those that change the grid while a
// computation runs.
#pragma once

#include <string>
#include <vector>

#include "app/dialog_forms.h"
#include "app/editor_mouse.h"

namespace vemto {

struct Model;
struct ViewState;

// The command numbers handled here.
const std::vector<int>& editorCommandIds();

// True for the commands that change the grid or its lists.
bool editorCommandEditsGrid(int id);

// Carries out command id; what to show comes back as for a click.
MouseOutcome editorCommand(Model& m, ViewState& v, int id);

// The block sizing family: a new block (or the last one remade) of nI x nJ grid lines from the
// block corners, beside the previous block in J, its boundary interpolated and its interior made
// by the second generator. Refused with a warning (nothing changed) before four corners were
// accepted or when the block does not fit the grid arrays or the block table.
enum class BlockSizing { Size, Resize, SizeNested, ResizeNested, SizeNested2 };
inline constexpr int kBlockSizingCommand[5] = {32794, 32795, 32796, 32797, 33058};
// The block the command makes or remakes (0 when there is none to remake).
int blockSizingTarget(const Model& m, BlockSizing kind);
MouseOutcome sizeBlock(Model& m, ViewState& v, BlockSizing kind, int nI, int nJ);

// "Set Deletegeodata mode": mode 20 when every geodata point is drawn (interval 1; below 1 counts
// as 1); the warnings to show, in order.
std::vector<std::string> setDeleteGeodataMode(ViewState& v);
// "Set Addgeodata mode" after OK in the level dialog: the level of new points, then mode 21 when
// geodata arrays exist, else the warning returned.
std::string applyAddGeodataLevel(const Model& m, ViewState& v, const DialogForm& f);
// The level the level dialog starts from for the current surface point.
double currentSurfacePointLevel(const ViewState& v);

// "Set Surfacepoint" after OK in the level dialog: a new surface point with that level and mode 30;
// with 98 points already nothing changes.
void openSurfacePoint(ViewState& v, double level);

// The side-discharge group commands "1" to "9": their command numbers by group (entry 0 unused).
inline constexpr int kDischargeGroupCommand[10] = {0, 32840, 32841, 32842, 32843, 32844, 32845, 32846, 32847, 32926};

// The write-back of the discharge dialog: a group number of 0 to 9 becomes the current group and
// takes the discharge (m3/s, stored in l/s), the levels and the two flags; another number stores
// nothing.
void applyDischargeGroup(Model& m, ViewState& v, const DialogForm& f);

// The attraction family: "Attract to long. profile J", "Attract to cross-section I", "Attract to
// point I" and "Attract to point J" set AttractMode 1 to 4 before the attraction dialog.
inline constexpr int kAttractCommand[5] = {0, 32886, 32885, 32909, 32933};
// The write-back of the attraction dialog (with a selected point): the record with the dialog's
// cross-section number and the current kind is replaced (the last such one), else a record is
// appended; a full table refuses the append and its warning comes back.
std::string applyAttraction(Model& m, const ViewState& v, const DialogForm& f);

// Roughness "Set" after OK: the brush value in metres from the centimetres given, and mode 303.
void applyRoughnessSet(ViewState& v, const DialogForm& f);

}  // namespace vemto
