/*
 * Copies the control file's display values into the view state, and writes the whole view and run
 * state as text. applyControlValues overwrites display and contour fields only. stateDump walks
 * the run flags and texts, the display, contour, frame, picture and editor state, some model
 * counts and the block visibility. It writes one line per value, in a fixed order, through the
 * Dump helper.
 */
#include "views/view_state.h"

#include <algorithm>
#include <cstdio>

#include "grid/blocks.h"
#include "model/model.h"

namespace vemto {

void applyControlValues(ViewState& v, const Model& m) {
    v.display.PlotVariable = m.par.PlotVariable;
    v.display.PlotLevel = m.par.PlotLevel;
    v.display.PlotSize = m.par.PlotSize;
    v.display.ProfileCell = m.par.PlotProfile1;       // P 3: the profile's cell and direction
    v.display.ProfileDirection = m.par.PlotProfile2;
    v.display.KeepPlotLevel = m.par.KeepPlotLevel;
    // A GeodataInterval of 0 or less leaves the view's value, which starts at 1.
    if (m.par.GeodataInterval > 0) v.display.GeodataInterval = m.par.GeodataInterval;
    // NoContourLevels is left alone; it records what the last picture used.
    v.contour.NoContourValues = m.par.NoContourValues;
    // Fills ContourValues from slot 0 onward, so the control file's table must hold at most 20
    // values.
    std::copy(m.par.ContourValues.begin(), m.par.ContourValues.end(), v.contour.ContourValues.begin());
}

namespace {

// Collects "NAME VALUE" lines in s: i for integers, d for doubles, t for quoted texts, and c for
// characters as one-character texts.
class Dump {
public:
    void i(const char* name, long value) { s += std::string(name) + " " + std::to_string(value) + "\n"; }
    void d(const char* name, double value) {
        char b[64];
        // %.17g prints enough digits for the double to read back unchanged; 0.1 prints as
        // 0.10000000000000001.
        std::snprintf(b, sizeof b, "%.17g", value);
        s += std::string(name) + " " + b + "\n";
    }
    void t(const char* name, const std::string& value) { s += std::string(name) + " \"" + value + "\"\n"; }
    // A zero character gives an empty quoted text, "", so no NUL byte reaches the output.
    void c(const char* name, char value) { t(name, value ? std::string(1, value) : std::string()); }
    std::string s;
};

}  // namespace

std::string stateDump(const Model& m, const ViewState& v) {
    Dump o;
    const RunState& r = m.run;
    o.i("ComputeBusy", r.ComputeBusy);
    o.i("SedimentBusy", r.SedimentBusy);
    o.i("WaterQualityBusy", r.WaterQualityBusy);
    o.i("StartupStarted", r.StartupStarted);
    o.i("ReadingInput", r.ReadingInput);
    o.i("WritingResults", r.WritingResults);
    o.i("FlowRunning", r.FlowRunning);
    o.i("PauseFlag", r.PauseFlag);
    o.i("ExportRequest", r.ExportRequest);
    o.t("StatusText", r.StatusText.get());
    o.t("RoutineText", r.RoutineText.get());

    const DisplayState& ds = v.display;
    o.i("DisplayMode", ds.DisplayMode);
    o.c("PlotVariable", ds.PlotVariable);
    o.i("PlotLevel", ds.PlotLevel);
    o.i("PlotSize", ds.PlotSize);
    o.i("PlotBedLayer", ds.PlotBedLayer);
    o.i("PlotWQComponent", ds.PlotWQComponent);
    o.d("PlotSieveFraction", ds.PlotSieveFraction);
    o.d("GrainSizePercentile", m.par.GrainSizePercentile);
    o.i("PlotStressComponent", m.out.PlotStressComponent);
    o.i("ShieldsDisplayMode", m.out.ShieldsDisplayMode);
    o.i("ProfileDirection", ds.ProfileDirection);
    o.i("ProfileCell", ds.ProfileCell);
    o.i("CurrentBlock", ds.CurrentBlock);
    o.i("NestedBlockDisplay", ds.NestedBlockDisplay);
    o.i("LegendMode", ds.LegendMode);
    o.i("LineColourMode", ds.LineColourMode);
    o.i("OldInflowDisplay", ds.OldInflowDisplay);
    o.i("ShowResidualPlot", ds.ShowResidualPlot);
    o.i("ShowGeodata", ds.ShowGeodata);
    o.i("GeodataInterval", ds.GeodataInterval);
    o.i("KeepPlotLevel", ds.KeepPlotLevel);
    o.i("RoughnessBrush", ds.RoughnessBrush);
    o.d("NewPointLevel", ds.NewPointLevel);
    o.i("NoSurfacePoints", ds.NoSurfacePoints);

    const ContourSettings& cs = v.contour;
    o.i("ContourPlot", cs.ContourPlot);
    o.i("LogContours", cs.LogContours);
    o.i("NoContourValues", cs.NoContourValues);
    // All 20 slots are written, not only the NoContourValues in use.
    for (std::size_t k = 0; k < cs.ContourValues.size(); ++k)
        o.d(("ContourValues[" + std::to_string(k) + "]").c_str(), cs.ContourValues[k]);
    o.i("NoContourLevels", cs.NoContourLevels);

    const ViewFrames& f = v.frames;
    o.d("MapZoom", f.MapZoom);
    o.d("MapOffsetX", f.MapOffsetX);
    o.d("MapOffsetY", f.MapOffsetY);
    o.d("GridEditorZoom", f.GridEditorZoom);
    o.d("GridEditorOffsetX", f.GridEditorOffsetX);
    o.d("GridEditorOffsetY", f.GridEditorOffsetY);
    o.d("DischargeEditorZoom", f.DischargeEditorZoom);
    o.d("DischargeEditorOffsetX", f.DischargeEditorOffsetX);
    o.d("DischargeEditorOffsetY", f.DischargeEditorOffsetY);
    o.d("RoughnessEditorZoom", f.RoughnessEditorZoom);
    o.d("RoughnessEditorOffsetX", f.RoughnessEditorOffsetX);
    o.d("RoughnessEditorOffsetY", f.RoughnessEditorOffsetY);
    o.d("ProfileOffsetX", f.ProfileOffsetX);
    o.d("ProfileOffsetY", f.ProfileOffsetY);
    o.d("ProfileScaleH", f.ProfileScaleH);
    o.d("ProfileScaleV", f.ProfileScaleV);
    for (std::size_t k = 0; k < f.ProfileVarScale.size(); ++k)
        o.d(("ProfileVarScale[" + std::to_string(k) + "]").c_str(), f.ProfileVarScale[k]);
    o.d("VectorScale", f.VectorScale);

    const PictureResult& p = v.picture;
    o.d("DrawWidth", p.DrawWidth);
    o.d("DrawHeight", p.DrawHeight);
    o.d("DrawMinX", p.DrawMinX);
    o.d("DrawMinY", p.DrawMinY);
    o.d("DrawScale", p.DrawScale);
    o.d("PrintScale", p.PrintScale);
    o.i("ClipboardDrawing", p.ClipboardDrawing);
    o.d("MapVelocityScale", p.MapVelocityScale);
    o.d("ProfileMaxDepth", p.ProfileMaxDepth);
    o.d("ProfileMaxExtent", p.ProfileMaxExtent);
    for (std::size_t k = 0; k < p.GeodataClassLimit.size(); ++k)
        o.d(("GeodataClassLimit[" + std::to_string(k) + "]").c_str(), p.GeodataClassLimit[k]);

    const EditorState& e = v.editor;
    o.i("EditorMode", e.EditorMode);
    o.i("PointHit", e.PointHit);
    o.i("SelectedI", e.SelectedI);
    o.i("SelectedJ", e.SelectedJ);
    o.i("MouseDownX", e.MouseDownX);
    o.i("MouseDownY", e.MouseDownY);
    o.i("ClickX", e.ClickX);
    o.i("ClickY", e.ClickY);
    o.i("ConnectPointsMode", e.ConnectPointsMode);
    o.i("AttractMode", e.AttractMode);
    o.i("GridlineBlock", e.GridlineBlock);
    o.d("RoughnessBrushValue", e.RoughnessBrushValue);
    o.i("CurrentDischargeGroup", e.CurrentDischargeGroup);
    o.i("KoordinaMaxJ", e.KoordinaMaxJ);
    o.i("CurrentSurfaceGroup", e.CurrentSurfaceGroup);
    o.i("AreaSeriesLength", e.AreaSeriesLength);
    o.i("PickedSurface", e.PickedSurface);
    const auto indexed = [](const char* name, int k) { return std::string(name) + "[" + std::to_string(k) + "]"; };
    // BlockCorner holds four corners, each written as an X and a Y line.
    for (int k = 0; k < 4; ++k) {
        o.d(indexed("BlockCornerX", k).c_str(), e.BlockCorner[static_cast<std::size_t>(k)][0]);
        o.d(indexed("BlockCornerY", k).c_str(), e.BlockCorner[static_cast<std::size_t>(k)][1]);
    }
    // Surface points start at index 1 and stop at NoSurfacePoints, capped at kSurfacePointRoom. A
    // negative count writes none.
    for (int k = 1; k <= std::min(ds.NoSurfacePoints, kSurfacePointRoom); ++k) {
        const SurfacePointRecord& sp = e.SurfacePoint[static_cast<std::size_t>(k)];
        o.d(indexed("SurfacePointX", k).c_str(), sp.x);
        o.d(indexed("SurfacePointY", k).c_str(), sp.y);
        o.d(indexed("SurfacePointLevel", k).c_str(), sp.level);
    }
    for (int k = 0; k < 4; ++k) {
        o.d(indexed("TriangleX", k).c_str(), e.TriangleX[static_cast<std::size_t>(k)]);
        o.d(indexed("TriangleY", k).c_str(), e.TriangleY[static_cast<std::size_t>(k)]);
    }
    o.i("FirstGeodataPoint", e.FirstGeodataPoint);
    o.i("SecondGeodataPoint", e.SecondGeodataPoint);
    o.i("SelectedGeodataPoint", e.SelectedGeodataPoint);
    o.d("ArcRadius", e.ArcRadius);
    o.i("ArcFixedPoints", e.ArcFixedPoints);
    o.i("NoNoMovePoints", m.par.NoNoMovePoints);
    o.i("NoConnections", m.grid.NoConnections);
    o.i("NoAttractions", m.par.NoAttractions);
    o.i("NoGeodataPoints", m.input.NoGeodataPoints);

    o.i("NoBlocks", m.grid.NoBlocks);
    const int last = lastBlock(m.grid);
    // One line per block, from 1 to lastBlock(m.grid).
    for (int b = 1; b <= last; ++b) o.i(("BlockShown[" + std::to_string(b) + "]").c_str(), m.grid.Blocks[b].BlockShow);
    // Only the number of verify records is dumped, not their values.
    o.i("VerifyCount", static_cast<long>(v.verify.records.size()));
    return o.s;
}

}  // namespace vemto
