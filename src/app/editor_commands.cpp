// The grid editor's commands without dialogs.
#include "app/editor_commands.h"

#include <algorithm>

#include "app/editor_geodata.h"
#include "app/editor_state.h"
#include "grid/grid_generators.h"
#include "model/model.h"
#include "views/view_state.h"

namespace vemto {

namespace {

enum : int {
    kBoundary = 32788,
    kElliptic = 32789,
    kTransfiniteI = 32790,
    kTransfiniteJ = 32791,
    kCircleSector = 33102,
    kNoMovePLine = 33105,
    kSetNoMoveMode = 32776,
    kDeleteNoMove = 32908,
    kConnectPointsMode = 32798,
    kDeleteLastConnection = 32799,
    kDefineTriangle = 33112,
    kRotatePlus = 32990,
    kRotateMinus = 32991,
    kAddFiveGeodata = 33007,
    kGeodataInfo = 33008,
    kDeleteSurfacePoint = 32982,
    kGenerateSurface = 32983,
    kTriangleRemove = 33114,
    kBlackLines = 32934,
};

}  // namespace

const std::vector<int>& editorCommandIds() {
    static const std::vector<int> ids = {kBoundary,     kElliptic,      kTransfiniteI, kTransfiniteJ,
                                         kCircleSector, kNoMovePLine,   kSetNoMoveMode, kDeleteNoMove,
                                         kConnectPointsMode, kDeleteLastConnection, kDefineTriangle,
                                         kRotatePlus,   kRotateMinus,   kAddFiveGeodata, kGeodataInfo,
                                         kDeleteSurfacePoint, kGenerateSurface, kTriangleRemove, kBlackLines};
    return ids;
}

bool editorCommandEditsGrid(int id) {
    switch (id) {
    case kBoundary:
    case kElliptic:
    case kTransfiniteI:
    case kTransfiniteJ:
    case kCircleSector:
    case kNoMovePLine:
    case kDeleteNoMove:
    case kDeleteLastConnection:
    case kRotatePlus:
    case kRotateMinus:
    case kGenerateSurface:
    case kTriangleRemove: return true;
    default: return false;
    }
}

// Resize and ResizeNested remake the last block (index NoBlocks); the other kinds make the next
// one. With NoBlocks 2, Size gives block 3 and Resize gives block 2. With NoBlocks 0, a remake
// gives 0, which sizeBlock refuses.
int blockSizingTarget(const Model& m, BlockSizing kind) {
    const bool remake = kind == BlockSizing::Resize || kind == BlockSizing::ResizeNested;
    return remake ? m.grid.NoBlocks : m.grid.NoBlocks + 1;
}

// Every check comes before the first write, so a refused call leaves the model and the view as
// they were. A refusal still returns true with its warning.
MouseOutcome sizeBlock(Model& m, ViewState& v, BlockSizing kind, int nI, int nJ) {
    EditorState& e = v.editor;
    auto& g = m.grid;
    const int b = blockSizingTarget(m, kind);
    if (e.CornersAccepted != 1) return {true, "Give the four block corners first"};
    if (b < 1) return {true, "There is no block to resize"};
    // Entry 0 of the block table is unused, so the highest block index is the table size minus
    // one.
    if (b >= static_cast<int>(g.Blocks.size()))
        return {true, "Too many blocks, at most " + std::to_string(static_cast<int>(g.Blocks.size()) - 1)};
    // The record starts as a copy of the existing entry, so fields not set below keep their old
    // values.
    BlockRecord r = g.Blocks[static_cast<std::size_t>(b)];
    r.BlockIFirst = 2;
    r.BlockILast = nI;
    r.BlockJFirst = 2;
    r.BlockJLast = nJ;
    if (b > 1) {
        const int previous = g.Blocks[static_cast<std::size_t>(b - 1)].BlockJLast;
        r.BlockJFirst = previous + 2;
        r.BlockJLast = previous + nJ;
    }
    // A block of fewer than two lines in either direction is refused here, as is one whose corner
    // indices fall outside the grid arrays. Both are caught before any grid point is written.
    if (nI < 2 || nJ < 2 || !g.GridX.contains(r.BlockIFirst - 1, r.BlockJFirst - 1) ||
        !g.GridX.contains(r.BlockILast, r.BlockJLast) || !g.GridY.contains(r.BlockILast, r.BlockJLast))
        return {true, "The block does not fit the grid arrays (F 65)"};
    // SizeNested and ResizeNested give nest level 1, SizeNested2 gives level 2, and Size and
    // Resize give 0. BlockAux1 and BlockAux3 are 1 only for an unnested block.
    const int nest = kind == BlockSizing::SizeNested || kind == BlockSizing::ResizeNested ? 1
                     : kind == BlockSizing::SizeNested2                                   ? 2
                                                                                          : 0;
    const int option = nest == 0 ? 1 : 0;
    r.BlockKFirst = 1;
    r.BlockKLast = m.par.NoGridLinesK;
    r.BlockShow = 1;
    r.BlockBoxDepth = r.BlockBoxTop = 0.0;
    r.BlockNestLevel = nest;
    r.BlockAux1 = option;
    r.BlockAux2 = 0;
    r.BlockAux3 = option;
    // NoBlocks grows only when a new block lies past it; a remake keeps the count.
    if (b > g.NoBlocks) g.NoBlocks = b;
    g.Blocks[static_cast<std::size_t>(b)] = r;
    // CurrentBlock is pointed at this block so the generators below work on it. It is reset to 0
    // once they are done.
    int& current = v.display.CurrentBlock;
    current = b;
    const auto& c = e.BlockCorner;
    // Each corner holds x in [0] and y in [1]. Corner 0 goes to (IFirst-1, JFirst-1), corner 1 to
    // (IFirst-1, JLast), corner 2 to (ILast, JLast) and corner 3 to (ILast, JFirst-1).
    const int i1 = r.BlockIFirst - 1, j1 = r.BlockJFirst - 1;
    g.GridX(i1, j1) = c[0][0], g.GridY(i1, j1) = c[0][1];
    g.GridX(i1, r.BlockJLast) = c[1][0], g.GridY(i1, r.BlockJLast) = c[1][1];
    g.GridX(r.BlockILast, r.BlockJLast) = c[2][0], g.GridY(r.BlockILast, r.BlockJLast) = c[2][1];
    g.GridX(r.BlockILast, j1) = c[3][0], g.GridY(r.BlockILast, j1) = c[3][1];
    // The boundary is interpolated from the corners first, because the interior generators start
    // from it. Resize then uses TransfiniteI and every other kind uses smoothing.
    InterpolateBlockGrid(m, current);
    if (kind == BlockSizing::Resize) TransfiniteI(m, current);
    else SmoothBlockGrid(m, current);
    // The editor ends in pick mode with no current block, and a redraw is asked for without a
    // warning.
    e.EditorMode = kEditorPick;
    current = 0;
    return {true, {}};
}

// Both checks always run, so up to two warnings come back in this order. The mode still changes
// without geodata when the interval is 1 or less.
std::vector<std::string> setDeleteGeodataMode(ViewState& v) {
    std::vector<std::string> warnings;
    if (v.display.ShowGeodata == 0) warnings.emplace_back("Have not read 'geodata' file");
    if (std::max(v.display.GeodataInterval, 1) == 1) v.editor.EditorMode = kEditorDeleteGeodata;
    else warnings.emplace_back("Warning: Point inteval is not 1");
    return warnings;
}

std::string applyAddGeodataLevel(const Model& m, ViewState& v, const DialogForm& f) {
    // The level is stored even when the request is then refused for lack of geodata.
    v.display.NewPointLevel = f.number(1005);
    if (m.input.GeodataX.empty()) return "A geodata file has to be read before it is possible to add geoedata points";
    v.editor.EditorMode = kEditorAddGeodata;
    return {};
}

// Surface points are numbered from 1, and the current one is the last opened (index
// NoSurfacePoints). With no points, or a count outside the room, the dialog starts from level 0.
double currentSurfacePointLevel(const ViewState& v) {
    const int n = v.display.NoSurfacePoints;
    return n >= 1 && n <= kSurfacePointRoom ? v.editor.SurfacePoint[static_cast<std::size_t>(n)].level : 0.0;
}

void openSurfacePoint(ViewState& v, double level) {
    int& n = v.display.NoSurfacePoints;
    // A negative count or a full table changes nothing, which keeps every index within
    // 1..kSurfacePointRoom. A new point starts at x and y 0.
    if (n < 0 || n >= kSurfacePointRoom) return;
    ++n;
    v.editor.SurfacePoint[static_cast<std::size_t>(n)] = {0.0, 0.0, level};
    v.editor.EditorMode = kEditorSurfaceNew;
}

void applyDischargeGroup(Model& m, ViewState& v, const DialogForm& f) {
    const int g = f.integer(1008);
    // A group outside 0..9, or outside the table, is ignored entirely: nothing is stored and the
    // current group stays as it was.
    if (g < 0 || g > 9 || g >= static_cast<int>(m.bc.DischargeGroups.size())) return;
    v.editor.CurrentDischargeGroup = g;
    DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(g)];
    // The dialog value is multiplied by 1000 before it is stored; for example, 2.5 becomes 2500.
    d.GroupQ = 1000.0 * f.number(1011);
    d.DgLevelFrom = f.integer(1009);
    d.DgLevelTo = f.integer(1010);
    d.DgInflow = f.checked(1006) ? 1 : 0;
    d.DgZeroGradient = f.checked(1007) ? 1 : 0;
}

std::string applyAttraction(Model& m, const ViewState& v, const DialogForm& f) {
    // Without a selected point (SelectedI of 0 or less), nothing is stored and no warning comes
    // back.
    if (v.editor.SelectedI <= 0) return {};
    auto& p = m.par;
    const int type = v.editor.AttractMode;
    const Attraction a{f.integer(1008), f.integer(1009), type, f.number(1011), f.number(1012)};
    const int last = std::min(p.NoAttractions, static_cast<int>(p.AttractionTable.size()) - 1);
    for (int k = last; k >= 1; --k) {
        Attraction& r = p.AttractionTable[static_cast<std::size_t>(k)];
        if (r.I == a.I && r.type == type) {
            r = a;
            return {};
        }
    }
    // When no record matches, a new one is appended. appendAttraction returns false for a full
    // table, and the warning then names the table's room.
    if (!appendAttraction(m, a)) return listFullWarning("attractions", ParamsKWP::kAttractionRoom);
    return {};
}

void applyRoughnessSet(ViewState& v, const DialogForm& f) {
    applyRough(v, f);
    v.editor.EditorMode = kEditorRoughness;
}

// An outcome of {true, ...} asks for a redraw, while {} asks for nothing. The block generators
// work on CurrentBlock, and the circle sector works on the whole model.
MouseOutcome editorCommand(Model& m, ViewState& v, int id) {
    EditorState& e = v.editor;
    int& block = v.display.CurrentBlock;
    switch (id) {
    case kBoundary: InterpolateBlockGrid(m, block); return {true, {}};
    case kElliptic: GenerateElliptic(m, block); return {true, {}};
    case kTransfiniteI: TransfiniteI(m, block); return {true, {}};
    case kTransfiniteJ: TransfiniteJ(m, block); return {true, {}};
    case kCircleSector: GenerateCircleSector(m); return {true, {}};
    case kNoMovePLine: {
        MouseOutcome out{true, {}};
        // A result above 0 is read as a full NoMove list: the points already made stay, and the
        // warning goes out with the redraw.
        if (GenerateNoMovePLine(m) > 0) out.warning = listFullWarning("NoMove points", ParamsKWP::kNoMoveRoom);
        return out;
    }
    // This toggles between pick and NoMove mode; any other mode goes to pick.
    case kSetNoMoveMode: e.EditorMode = e.EditorMode == kEditorPick ? kEditorNoMove : kEditorPick; return {true, {}};
    case kDeleteNoMove:
        // The last NoMove point is dropped by lowering the count, which never goes below 0.
        if (m.par.NoNoMovePoints > 0) --m.par.NoNoMovePoints;
        return {true, {}};
    case kConnectPointsMode:
        // The mode toggles between 0 and 1, and any other value becomes 1. The current block is
        // cleared as well.
        e.ConnectPointsMode = e.ConnectPointsMode == 0 ? 1 : 0;
        block = 0;
        return {true, {}};
    case kDeleteLastConnection:
        // The list is shrunk only when it is longer than the new count, so a list that is already
        // shorter is left as it is.
        if (m.grid.NoConnections > 0) {
            --m.grid.NoConnections;
            if (m.grid.Connections.size() > static_cast<std::size_t>(m.grid.NoConnections))
                m.grid.Connections.resize(static_cast<std::size_t>(m.grid.NoConnections));
        }
        return {};
    case kDefineTriangle:
        // The triangle mode cycles 0, 1, 2 and back to 0; any other mode starts over at 0.
        e.EditorMode = e.EditorMode == kEditorTriangle1   ? kEditorTriangle2
                       : e.EditorMode == kEditorTriangle0 ? kEditorTriangle1
                                                          : kEditorTriangle0;
        return {};
    // The sign of the fixed step gives the rotation's direction.
    case kRotatePlus: RotateBlockGrid(m, block, kRotationStep); return {true, {}};
    case kRotateMinus: RotateBlockGrid(m, block, -kRotationStep); return {true, {}};
    case kAddFiveGeodata: e.EditorMode = kEditorInsertFirst; return {true, {}};
    case kGeodataInfo: e.EditorMode = kEditorGeodataInfo; return {true, {}};
    case kBlackLines: {
        int& mode = v.display.LineColourMode;
        // The colour mode cycles 0, 1, 2, 3 and back to 0; a value outside 0..3 restarts at 0.
        mode = mode >= 0 && mode < 3 ? mode + 1 : 0;
        return {true, {}};
    } return {true, {}};
    case kTriangleRemove:
        // No redraw: the marked points leave the picture at the next one.
        if (delGeodataValues(m, e) == -1) return {false, "Error: the points must be given in counter-clockwise direction"};
        return {};
    case kDeleteSurfacePoint:
        if (v.display.NoSurfacePoints > 0) --v.display.NoSurfacePoints;
        return {true, {}};
    case kGenerateSurface: {
        // Points 1..n (clipped to the room) are copied into a packed array from index 0 for the
        // generator. With fewer than three points, only the warning comes back.
        const int n = std::min(v.display.NoSurfacePoints, kSurfacePointRoom);
        if (n < 3) return {true, "At least 3 Surface points are required"};
        std::vector<SurfacePointXYZ> pts;
        for (int k = 1; k <= n; ++k) {
            const SurfacePointRecord& s = e.SurfacePoint[static_cast<std::size_t>(k)];
            pts.push_back({s.x, s.y, s.level});
        }
        GenerateSurfaceFromPoints(m, pts.data(), n);
        return {true, {}};
    }
    default: return {};
    }
}

}  // namespace vemto
