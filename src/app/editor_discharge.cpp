// The discharge editor's group editing.
#include "app/editor_discharge.h"

#include <algorithm>
#include <cmath>

#include "app/editor_state.h"
#include "model/model.h"
#include "views/transform.h"
#include "views/view_state.h"

namespace vemto {

namespace {

// An index outside the array reads as T{} (0 for int, 0.0 for double). A missing neighbour, corner
// or cell therefore reads as 0, which the walks below treat as their end.
template <class T>
T at(const Array1<T>& a, long k) {
    return a.contains(k) ? a[k] : T{};
}

// The corner points of a side (s 1-2, e 2-3, n 3-4, w 4-1), its neighbour and its surface.
struct SideMaps {
    const Array1<int>* first;
    const Array1<int>* second;
    const Array1<int>* neighbour;
    const Array1<int>* surface;
};

// Each side is a pair of corners taken in order 1-2-3-4 around the cell, with W closing the loop
// as 4 then 1. Any value other than S, E and N gives W.
SideMaps sideMaps(const Grid& g, CellSide s) {
    switch (s) {
    case CellSide::S: return {&g.Cpoint1, &g.Cpoint2, &g.Ccells, &g.Csurfs};
    case CellSide::E: return {&g.Cpoint2, &g.Cpoint3, &g.Ccelle, &g.Csurfe};
    case CellSide::N: return {&g.Cpoint3, &g.Cpoint4, &g.Ccelln, &g.Csurfn};
    default: return {&g.Cpoint4, &g.Cpoint1, &g.Ccellw, &g.Csurfw};
    }
}

// World midpoint of side s of cell c.
void sideMidpoint(const Grid& g, int c, CellSide s, double& x, double& y) {
    // For example, corners at (0,0) and (2,0) give the midpoint (1,0).
    const SideMaps k = sideMaps(g, s);
    const int a = at(*k.first, c), b = at(*k.second, c);
    x = 0.5 * (at(g.Px, a) + at(g.Px, b));
    y = 0.5 * (at(g.Py, a) + at(g.Py, b));
}

// The neighbour a series steps to from a top cell: along the boundary with the domain on its left.
int seriesNeighbour(const Grid& g, int top, CellSide s) {
    switch (s) {
    case CellSide::S: return at(g.Ccelle, top);
    case CellSide::E: return at(g.Ccelln, top);
    case CellSide::N: return at(g.Ccellw, top);
    default: return at(g.Ccells, top);
    }
}

// The top of the column of cell c (following the cells above it, at most NoCells steps).
int columnTop(const Grid& g, int c) {
    // The walk takes at most NoCells steps, so a cyclic Ccellt chain cannot loop forever. A top
    // index of 0 or out of range ends the walk at the current cell.
    for (int n = 0; n < g.NoCells; ++n) {
        const int t = at(g.Ccellt, c);
        if (t < 1 || t > g.NoCells) break;
        c = t;
    }
    return c;
}

DischargeGroup* currentGroup(Model& m, const ViewState& v) {
    const int g = v.editor.CurrentDischargeGroup;
    // A group index outside the table gives null, and the callers then store nothing.
    if (g < 0 || g >= static_cast<int>(m.bc.DischargeGroups.size())) return nullptr;
    return &m.bc.DischargeGroups[static_cast<std::size_t>(g)];
}

SurfaceSourceGroup* currentSource(Model& m, const ViewState& v) {
    const int g = v.editor.CurrentSurfaceGroup;
    if (g < 0 || g >= static_cast<int>(m.bc.SurfaceSourceGroups.size())) return nullptr;
    return &m.bc.SurfaceSourceGroups[static_cast<std::size_t>(g)];
}

// Trims a list to its count (a negative count to nothing).
template <class T>
void trim(std::vector<T>& a, int n) {
    // Entries past the count are dropped before an append, so the new item lands at index count.
    a.resize(static_cast<std::size_t>(std::max(n, 0)));
}

}  // namespace

bool nearestOpenSide(const Model& m, const ViewState& v, int& cell, CellSide& side) {
    const Grid& g = m.grid;
    const PictureResult& p = v.picture;
    const PlanFrame f = planFrameOf(v.frames, kModeDischargeEditor);
    const double cx = v.editor.ClickX, cy = v.editor.ClickY;
    // The best distance starts far above the 50 square-pixel limit (about 7 pixels), so only the
    // limit decides which sides qualify. When nothing qualifies, cell stays 0 and side is left
    // unchanged.
    double best = 100000000.0;
    cell = 0;
    for (int c = 1; c <= g.NoCells; ++c) {
        if (at(g.Ccellt, c) != 0 || at(g.Ckind, c) == 1) continue;
        for (const CellSide s : {CellSide::S, CellSide::E, CellSide::N, CellSide::W}) {
            if (at(*sideMaps(g, s).neighbour, c) != 0) continue;
            double x = 0, y = 0;
            sideMidpoint(g, c, s, x, y);
            // A world point maps to pixels as (x - DrawMinX) * DrawScale plus the frame's offset
            // as a fraction of the drawing width. With x 12, DrawMinX 10, scale 3, width 400 and
            // offset 0.5, this gives 6 + 200 = 206.
            const double dx = cx - ((x - p.DrawMinX) * p.DrawScale + p.DrawWidth * f.offsetX);
            const double dy = cy - ((y - p.DrawMinY) * p.DrawScale + p.DrawHeight * f.offsetY);
            const double d = dx * dx + dy * dy;
            // The comparison is strict, so on equal distances the first side found keeps the pick:
            // the lowest cell, then the order S, E, N, W.
            if (d < best && d < 50.0) {
                best = d;
                cell = c;
                side = s;
            }
        }
    }
    return cell != 0;
}

bool addDischargeSide(Model& m, int group, int c, CellSide side, int threshold, bool& faceWarning) {
    if (group < 0 || group >= static_cast<int>(m.bc.DischargeGroups.size())) return false;
    DischargeGroup& d = m.bc.DischargeGroups[static_cast<std::size_t>(group)];
    const Grid& g = m.grid;
    // A negative count is clamped to 0 first, so the list starts afresh instead of indexing below
    // 0.
    d.DgNoPoints = std::max(d.DgNoPoints, 0);
    // A full area list is refused before anything is written; the caller turns this false into a
    // warning.
    if (d.DgNoPoints >= kAreaPointRoom) return false;
    double x = 0, y = 0;
    sideMidpoint(g, c, side, x, y);
    trim(d.DgPointX, d.DgNoPoints);
    trim(d.DgPointY, d.DgNoPoints);
    d.DgPointX.push_back(x);
    d.DgPointY.push_back(y);
    ++d.DgNoPoints;

    // The column from c down, c at the top level; the walk follows the cell below each cell.
    const Array1<int>& surface = *sideMaps(g, side).surface;
    d.DgNoFaces = std::max(d.DgNoFaces, 0);
    trim(d.DgFaces, d.DgNoFaces);
    int cell = c;
    // The walk starts with c at level NoGridLinesK, and each Ccellb step goes one level down.
    // Cells outside DgLevelFrom..DgLevelTo are passed over without adding a face. With K 5 and
    // levels 2..3, the third and fourth cells of the column add their faces. The walk stops at a
    // cell index of 0 or out of range.
    for (int k = m.par.NoGridLinesK; k > 0 && cell >= 1 && cell <= g.NoCells; --k) {
        if (k >= d.DgLevelFrom && k <= d.DgLevelTo) {
            // At kGroupFaceRoom the face list stops growing without a warning of its own, though
            // the threshold check below still runs.
            if (d.DgNoFaces < kGroupFaceRoom) {
                d.DgFaces.push_back(at(surface, cell));
                ++d.DgNoFaces;
            }
            if (d.DgNoFaces > threshold) faceWarning = true;
        }
        cell = at(g.Ccellb, cell);
    }
    return true;
}

MouseOutcome dischargeSideClick(Model& m, ViewState& v) {
    EditorState& e = v.editor;
    // PickedSurface is reset first, so a click that hits no side leaves it at 0.
    e.PickedSurface = 0;
    int c = 0;
    CellSide side = CellSide::S;
    if (!nearestOpenSide(m, v, c, side)) return {true, {}};
    e.PickedSurface = at(*sideMaps(m.grid, side).surface, c);
    // The picked surface is recorded even without a valid group, so the click shows the face but
    // stores nothing.
    if (currentGroup(m, v) == nullptr) return {true, {}};
    const int length = e.AreaSeriesLength;
    // A series warns at the lower threshold (99999), a single pick at 999999.
    const int threshold = length > 0 ? kFaceWarningSeries : kFaceWarningSingle;
    bool faceWarning = false;
    MouseOutcome out{true, {}};
    // With length 0 the loop runs once. With 10 or 100 it adds up to that many sides, always of
    // the same side kind. It stops early at a full list or at a missing neighbour.
    for (int n = 0; n < std::max(length, 1); ++n) {
        if (!addDischargeSide(m, e.CurrentDischargeGroup, c, side, threshold, faceWarning)) {
            out.warning = listFullWarning("area points of the discharge group", kAreaPointRoom);
            break;
        }
        if (length <= 0) break;
        // The step is taken from the top of the column, so each side added in the series belongs
        // to a top cell.
        c = seriesNeighbour(m.grid, columnTop(m.grid, c), side);
        if (c < 1 || c > m.grid.NoCells) break;
    }
    // One warning per click, however many faces passed the threshold.
    if (faceWarning && out.warning.empty()) out.warning = "Too many points in section, recompile";
    return out;
}

MouseOutcome surfaceSourceClick(Model& m, ViewState& v) {
    const Grid& g = m.grid;
    const PictureResult& p = v.picture;
    const PlanFrame f = planFrameOf(v.frames, kModeDischargeEditor);
    const double cx = v.editor.ClickX, cy = v.editor.ClickY;
    // The distance is the sum of the x and y pixel differences to the truncated pixel centre, with
    // no small pick radius. Ties keep the lower cell index.
    double best = 100000.0;
    int found = 0;
    for (int c = 1; c <= g.NoCells; ++c) {
        if (at(g.Ccellt, c) != 0) continue;
        const double x = std::trunc((at(g.Cxcenter, c) - p.DrawMinX) * p.DrawScale + p.DrawWidth * f.offsetX);
        const double y = std::trunc((at(g.Cycenter, c) - p.DrawMinY) * p.DrawScale + p.DrawHeight * f.offsetY);
        const double d = std::fabs(cx - x) + std::fabs(cy - y);
        if (d < best) best = d, found = c;
    }
    SurfaceSourceGroup* s = currentSource(m, v);
    if (found == 0 || s == nullptr) return {true, {}};
    s->SsNoCells = std::max(s->SsNoCells, 0);
    // A full cell list is refused with a warning but still asks for a redraw.
    if (s->SsNoCells >= kSourceCellRoom) return {true, listFullWarning("cells of the surface-source group", kSourceCellRoom)};
    trim(s->SsCells, s->SsNoCells);
    s->SsCells.push_back(found);
    ++s->SsNoCells;
    return {true, {}};
}

bool isDischargeCommand(int id) {
    switch (id) {
    case kCmdDischargeAddAreas:
    case kCmdAreaSeries10:
    case kCmdAreaSeries100:
    case kCmdRemoveLastArea:
    case kCmdRemoveAllAreas:
    case kCmdSourceAddAreas:
    case kCmdSourceRemoveLast: return true;
    default: return false;
    }
}

bool dischargeCommandEditsModel(int id) {
    return id == kCmdRemoveLastArea || id == kCmdRemoveAllAreas || id == kCmdSourceRemoveLast;
}

MouseOutcome dischargeCommand(Model& m, ViewState& v, int id) {
    EditorState& e = v.editor;
    switch (id) {
    case kCmdDischargeAddAreas:
    case kCmdAreaSeries10:
    case kCmdAreaSeries100:
        e.EditorMode = kEditorDischargeSide;
        // A series length of 0 means single-side picks.
        e.AreaSeriesLength = id == kCmdAreaSeries10 ? 10 : id == kCmdAreaSeries100 ? 100 : 0;
        return {true, {}};
    case kCmdRemoveLastArea:
    case kCmdRemoveAllAreas: {
        // A mode below side-picking is raised to it, while any higher mode (such as surface
        // source) makes both removals do nothing.
        if (e.EditorMode < kEditorDischargeSide) e.EditorMode = kEditorDischargeSide;
        DischargeGroup* d = currentGroup(m, v);
        if (e.EditorMode != kEditorDischargeSide || d == nullptr) return {true, {}};
        if (id == kCmdRemoveLastArea) {
            // Remove last drops one face and one area point from the counts.
            if (d->DgNoFaces > 0) --d->DgNoFaces;
            if (d->DgNoPoints > 0) --d->DgNoPoints;
        } else {
            // A negative count (from a file) stays as it is.
            if (d->DgNoFaces > 0) d->DgNoFaces = 0;
            if (d->DgNoPoints > 0) d->DgNoPoints = 0;
        }
        // The lists are trimmed to the new counts only when they are longer, so none of them
        // grows.
        if (static_cast<int>(d->DgFaces.size()) > d->DgNoFaces) trim(d->DgFaces, d->DgNoFaces);
        if (static_cast<int>(d->DgPointX.size()) > d->DgNoPoints) trim(d->DgPointX, d->DgNoPoints);
        if (static_cast<int>(d->DgPointY.size()) > d->DgNoPoints) trim(d->DgPointY, d->DgNoPoints);
        return {true, {}};
    }
    // Only the mode changes, and no redraw is asked for.
    case kCmdSourceAddAreas: e.EditorMode = kEditorSurfaceSource; return {};
    case kCmdSourceRemoveLast: {
        SurfaceSourceGroup* s = currentSource(m, v);
        // This acts only in surface-source mode and only with at least one cell.
        if (e.EditorMode == kEditorSurfaceSource && s != nullptr && s->SsNoCells > 0) {
            --s->SsNoCells;
            if (static_cast<int>(s->SsCells.size()) > s->SsNoCells) trim(s->SsCells, s->SsNoCells);
        }
        return {true, {}};
    }
    default: return {};
    }
}

void openSurfaceSourceValues(ViewState& v) { v.editor.EditorMode = kEditorSurfaceSource; }

void applySurfaceSource(Model& m, const ViewState& v, const DialogForm& f) {
    SurfaceSourceGroup* s = currentSource(m, v);
    if (s == nullptr) return;
    // The component comes from control 1013 and the inflow from control 1012, with no range check
    // on either.
    s->SsComponent = f.integer(1013);
    s->SsInflow = f.number(1012);
}

}  // namespace vemto
