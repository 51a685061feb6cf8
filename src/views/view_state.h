// The display state of the desktop program: what the views show and how (mode, variable, level,
// zooms and shifts, contour levels, toggles), what the last picture left behind for the next one and
// for the mouse handlers (the world-to-device transform), and the grid editor's picks. One ViewState
// is owned by the interface; the start values are the view's defaults, then the control file's.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "views/editor_variables.h"

namespace vemto {

struct Model;

// The pictures of DisplayMode; other values draw nothing.
enum DisplayModeValue : int {
    kModeMap = 1,
    kModeProfile = 2,
    kModeText = 3,
    kModeGridEditor = 4,
    kModeDischargeEditor = 5,
    kModeContourProfile = 7,
    kModeRoughnessEditor = 9,
};

// What to show.
struct DisplayState {
    int DisplayMode = 0;
    char PlotVariable = 'g';       // the variable letter of the map and the profiles
    int PlotLevel = 2;             // cell level of the map (1 = bottom)
    int PlotSize = 1;              // sediment size (0 = the sum of all sizes)
    int PlotBedLayer = 0;          // bed layer (0 = lowest)
    int PlotWQComponent = 0;       // water-quality component 0..9 of variable q
    double PlotSieveFraction = 0;  // percentile of variable a
    int ProfileDirection = 0;      // 0 along I through east neighbours, 1 along J through north ones
    int ProfileCell = 0;           // a cell of the profile line
    int CurrentBlock = 0;          // 0 all blocks, else the block the views use
    int NestedBlockDisplay = 0;    // 0 all blocks, 1 nested blocks only, 2 main blocks only
    int LegendMode = 0;            // 0..3
    int LineColourMode = 0;        // 0..3; 3 is "Colour lines"
    int OldInflowDisplay = 0;      // inflow/outflow labels of the grid editor
    int ShowResidualPlot = 0;
    int ShowGeodata = 0;
    int ShowInterpolPoints = 0;    // marks the profile points of "interpol" on the map
    double GeodataZMin = 0, GeodataZMax = 0;  // level range of the geodata marks' colour bands
    int GeodataInterval = 1;       // every n-th geodata point is drawn (at least 1)
    int KeepPlotLevel = 0;
    int RoughnessBrush = 1;        // brush size of the roughness editor
    double NewPointLevel = 0;      // level of new geodata points
    int NoSurfacePoints = 0;       // surface points of the grid editor
    int GeodataWindowSet = 0;
};

// Contour levels of the map and the contour profile.
struct ContourSettings {
    int ContourPlot = 0;       // 0 contour lines, 1 colour squares
    int LogContours = 0;       // logarithmic automatic levels
    int NoContourValues = 0;   // user levels in use; below 1 the views choose
    std::array<double, 20> ContourValues{};
    int NoContourLevels = 6;   // levels the last picture used
};

// The user's zoom and shift per picture; shifts are fractions of the drawing width (X) or height (Y).
struct ViewFrames {
    double MapZoom = 1, MapOffsetX = 0, MapOffsetY = 0;
    double GridEditorZoom = 1, GridEditorOffsetX = 0, GridEditorOffsetY = 0;
    double DischargeEditorZoom = 1, DischargeEditorOffsetX = 0, DischargeEditorOffsetY = 0;
    double RoughnessEditorZoom = 1, RoughnessEditorOffsetX = 0, RoughnessEditorOffsetY = 0;
    double ProfileOffsetX = 0, ProfileOffsetY = 0;
    double ProfileScaleH = 1, ProfileScaleV = 1;
    std::array<double, 9> ProfileVarScale{1, 1, 1, 1, 1, 1, 1, 1, 1};
    double VectorScale = 1;  // length factor of the velocity arrows
};

// Left behind by the last picture on any device (screen, printer, clipboard): the transform that
// the mouse handlers convert clicks with, and values the next picture reads.
struct PictureResult {
    double DrawWidth = 0, DrawHeight = 0;  // drawing area in device units
    double DrawMinX = 0, DrawMinY = 0;     // world point at the picture's origin (m)
    double DrawScale = 1;                  // device units per metre
    double PrintScale = 0;                 // half the printable height while printing, else 0
    int ClipboardDrawing = 0;              // 1 while the clipboard copy draws
    double MapVelocityScale = 0;           // device units per m/s of the map's arrows
    double ProfileMaxDepth = 0, ProfileMaxExtent = 0;
    std::array<double, 4> GeodataClassLimit{};  // level limits of the grid editor's geodata colours
};

// Measured velocity records of the file "verify" (read once when the view is made).
struct VerifyRecord {
    char kind = 'Q';              // 'P' or 'Q'
    double x = 0, y = 0;          // measuring position (m)
    int pointCount = 0;           // n of a 'P' record
    std::vector<double> values;   // 'Q': u, v; 'P': the n triples
};
struct VerifyTable {
    std::vector<VerifyRecord> records;  // at most kMaxVerifyRecords
};
inline constexpr int kMaxVerifyRecords = 2000;

struct ViewState {
    DisplayState display;
    ContourSettings contour;
    ViewFrames frames;
    PictureResult picture;
    EditorState editor;
    VerifyTable verify;
};

// The values of the control file that the views start from (P 3, P 4, P 8, L, F 356), applied
// over the defaults once the start-up worker has read "control".
void applyControlValues(ViewState& v, const Model& m);

// The `state` dump of the desktop program: one "NAME VALUE" per line, arrays as "NAME[K] VALUE",
// doubles as %.17g, texts in double quotes: run flags, StatusText, RoutineText, PauseFlag,
// ExportRequest, the display, contour, frame, picture and editor state, BlockShown[B].
std::string stateDump(const Model& m, const ViewState& v);

}  // namespace vemto
