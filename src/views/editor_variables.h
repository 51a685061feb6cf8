// The grid editor's state: the sub-mode that says what the next left click does, the picked grid
// point, and the picks and settings of the editor (block corners, surface points, removal triangle,
// geodata insertion, discharge and roughness editing) that the dialogs and pictures read.
#pragma once

#include <array>

namespace vemto {

// What a left click in the grid, discharge or roughness editor does.
enum EditorModeValue : int {
    kEditorPick = 0,             // pick a grid point to drag or connect
    kEditorNoMove = 1,           // pick a grid point and append it to the NoMove list
    kEditorCorner1 = 10,         // block corners 1 to 4, then 14: the corners wait for sizing
    kEditorCorner2 = 11,
    kEditorCorner3 = 12,
    kEditorCorner4 = 13,
    kEditorCornersDone = 14,
    kEditorDeleteGeodata = 20,
    kEditorAddGeodata = 21,
    kEditorInsertFirst = 22,     // first end of a five-point geodata insertion
    kEditorInsertSecond = 23,
    kEditorGeodataInfo = 24,
    kEditorSurfaceNew = 30,      // place the new surface point
    kEditorSurfaceMove = 31,     // move the last surface point
    kEditorTriangle0 = 40,       // triangle corners 0, 1, 2 of the geodata removal
    kEditorTriangle1 = 41,
    kEditorTriangle2 = 42,
    kEditorDischargeSide = 101,  // add the open cell side under the cursor to the discharge group
    kEditorSurfaceSource = 103,  // add the top cell under the cursor to the surface-source group
    kEditorRoughness = 303,      // paint the roughness under the brush
};

// Rooms of the editor's own lists.
inline constexpr int kSurfacePointRoom = 98;  // surface points 1..98

// A surface point of the surface-from-points editing: plan position and level (m).
struct SurfacePointRecord {
    double x = 0, y = 0, level = 0;
};

struct EditorState {
    int EditorMode = 0;
    int PointHit = 0;                    // 1: the last button-down hit a grid point (a cell in mode 303)
    int SelectedI = 0, SelectedJ = 0;    // that point (or cell)
    int MouseDownX = 0, MouseDownY = 0;  // client point where the left button went down (y down)
    int ClickX = 0, ClickY = 0;          // client point of the last click, ClickY counted upward
    int ConnectPointsMode = 0;           // 1: a release on another grid point joins the two
    int AttractMode = 0;                 // 1..4, the kind of attraction being defined
    int GridlineBlock = 1;
    int KoordinaMaxJ = 0;                // largest J read from a partition file by "Add block"
    double RoughnessBrushValue = 0;      // metres
    int CurrentDischargeGroup = 1;
    int CurrentSurfaceGroup = 0;         // no command changes it: surface-source editing uses group 0
    int AreaSeriesLength = 0;            // 0 the picked side only, 10 or 100 sides along the boundary
    int PickedSurface = 0;               // surface of the side picked last in mode 101 (0 none)

    // Block corners 1 to 4 (entries 0 to 3), x and y; CornersAccepted is 1 once a fourth corner was
    // accepted, until a new first corner is clicked (block sizing needs it).
    std::array<std::array<double, 2>, 4> BlockCorner{};
    int CornersAccepted = 0;

    // Surface points, entries 1..NoSurfacePoints (the count is DisplayState::NoSurfacePoints).
    std::array<SurfacePointRecord, kSurfacePointRoom + 1> SurfacePoint{};

    // Triangle of the geodata removal: corners 0..2, entry 3 repeats corner 0.
    std::array<double, 4> TriangleX{}, TriangleY{};

    // Five-point geodata insertion ends and the point picked for its information line.
    int FirstGeodataPoint = 0, SecondGeodataPoint = 0;
    int SelectedGeodataPoint = 0;

    // Circle arc by radius.
    double ArcRadius = 0;
    int ArcFixedPoints = 0;
};

}  // namespace vemto
