// The three editor pictures on a large grid: a block of 500 x 200 columns of 11 cells (1.1 M
// cells) and 1 M geodata points, drawn on a canvas that only counts what it is given (the
// picture's own cost) and on the recording canvas (which formats every primitive as text, a
// stand-in for a device's cost per primitive).
#include <benchmark/benchmark.h>

#include <memory>

#include "counting_canvas.h"
#include "editor_pictures_grid.h"
#include "model/model.h"
#include "views/canvas.h"
#include "views/editor_discharge_picture.h"
#include "views/editor_grid_picture.h"
#include "views/editor_roughness_picture.h"
#include "views/picture.h"
#include "views/recording_canvas.h"
#include "views/view_state.h"

namespace {

using vemto::CountingCanvas;

struct Recording : vemto::RecordingCanvas {
    Recording() : RecordingCanvas(1200, 800) {}
    long count() const { return static_cast<long>(lines().size()); }
};

template <class C>
void timePicture(benchmark::State& state, int mode, long geodata) {
    auto m = vemto::bench::largeGrid(geodata);
    vemto::ViewState v;
    v.display.DisplayMode = mode;
    v.display.ShowGeodata = geodata > 0;
    v.display.GeodataZMax = 97;
    v.editor.RoughnessBrushValue = 0.05;
    long primitives = 0;
    for (auto _ : state) {
        C c;
        vemto::drawPicture(c, *m, v);
        primitives = c.count();
    }
    state.counters["primitives"] = static_cast<double>(primitives);
}


}  // namespace

// The grid editor: every 8th cell in I and J (1.1 M cells of 11 levels at zoom 1).
void GridEditorPicture1100kCells(benchmark::State& s) { timePicture<CountingCanvas>(s, vemto::kModeGridEditor, 0); }
BENCHMARK(GridEditorPicture1100kCells)->Unit(benchmark::kMillisecond);
void GridEditorPicture1100kCellsRecorded(benchmark::State& s) { timePicture<Recording>(s, vemto::kModeGridEditor, 0); }
BENCHMARK(GridEditorPicture1100kCellsRecorded)->Unit(benchmark::kMillisecond);
// With 1 M geodata points, every one drawn (interval 1; 2 % removed).
void GridEditorPicture1100kCells1MGeodata(benchmark::State& s) {
    timePicture<CountingCanvas>(s, vemto::kModeGridEditor, 1000000);
}
BENCHMARK(GridEditorPicture1100kCells1MGeodata)->Unit(benchmark::kMillisecond);
// The discharge and roughness editors draw every column (100 000 cells, 100 000 crosses).
void DischargeEditorPicture1100kCells(benchmark::State& s) { timePicture<CountingCanvas>(s, vemto::kModeDischargeEditor, 0); }
BENCHMARK(DischargeEditorPicture1100kCells)->Unit(benchmark::kMillisecond);
void RoughnessEditorPicture1100kCells(benchmark::State& s) { timePicture<CountingCanvas>(s, vemto::kModeRoughnessEditor, 0); }
BENCHMARK(RoughnessEditorPicture1100kCells)->Unit(benchmark::kMillisecond);
void RoughnessEditorPicture1100kCells1MGeodata(benchmark::State& s) {
    timePicture<CountingCanvas>(s, vemto::kModeRoughnessEditor, 1000000);
}
BENCHMARK(RoughnessEditorPicture1100kCells1MGeodata)->Unit(benchmark::kMillisecond);
