// The three editor pictures on a large grid: a block of 500 x 200 columns of 11 cells (1.1 M
// cells) and 1 M geodata points, drawn on a canvas that only counts what it is given (the
// picture's own cost) and on the recording canvas (which formats every primitive as text, a
// stand-in for a device's cost per primitive).
#include <benchmark/benchmark.h>

#include <memory>

#include "model/model.h"
#include "views/canvas.h"
#include "views/editor_discharge_picture.h"
#include "views/editor_grid_picture.h"
#include "views/editor_roughness_picture.h"
#include "views/picture.h"
#include "views/recording_canvas.h"
#include "views/view_state.h"

namespace {

constexpr int kNi = 500, kNj = 200, kNk = 11;

class CountingCanvas : public vemto::Canvas {
public:
    CountingCanvas() : Canvas(1200, 800, vemto::DeviceKind::Screen) {}
    long count() const { return primitives; }

protected:
    long primitives = 0;
    void onWindowOrg(vemto::Point) override {}
    void drawLine(vemto::Point, vemto::Point) override { ++primitives; }
    void drawPolyline(std::span<const vemto::Point>) override { ++primitives; }
    void drawPolygon(std::span<const vemto::Point>) override { ++primitives; }
    void drawBezier(std::span<const vemto::Point>) override { ++primitives; }
    void drawText(vemto::Point, std::string_view) override { ++primitives; }
};

// One block of kNi x kNj columns on a 1 m lattice, each column kNk cells with its top cell's
// corner point 1 at the column's lower-left grid point; every column wet, roughness varying.
std::unique_ptr<vemto::Model> largeGrid(long geodata) {
    auto m = std::make_unique<vemto::Model>();
    auto& g = m->grid;
    m->par.NoGridLinesI = kNi;
    m->par.NoGridLinesJ = kNj;
    m->par.NoGridLinesK = kNk;
    const int columns = kNi * kNj;
    g.NoCells = columns * kNk;
    g.GridX.allocate(0, kNi + 1, 0, kNj + 1);
    g.GridY.allocate(0, kNi + 1, 0, kNj + 1);
    g.GridZ.allocate(0, kNi + 1, 0, kNj + 1, 0, 1);
    g.Ccellt.allocate(0, g.NoCells);
    g.Cpoint1.allocate(0, g.NoCells);
    g.Cbedcell.allocate(0, g.NoCells);
    g.Px.allocate(0, (kNi + 2) * (kNj + 2));
    g.Py.allocate(0, (kNi + 2) * (kNj + 2));
    m->bed.Broughness.allocate(0, columns);
    for (int i = 0; i <= kNi + 1; ++i)
        for (int j = 0; j <= kNj + 1; ++j) {
            g.GridX(i, j) = i;
            g.GridY(i, j) = j;
            const int p = i * (kNj + 2) + j + 1;
            g.Px[p] = i;
            g.Py[p] = j;
        }
    for (int i = 1; i <= kNi; ++i)
        for (int j = 1; j <= kNj; ++j) {
            const int column = (i - 1) * kNj + j;
            const int bottom = (column - 1) * kNk + 1;
            g.GridZ(i, j, 0) = bottom;
            for (int k = 0; k < kNk; ++k) {
                const int c = bottom + k;
                g.Ccellt[c] = k + 1 < kNk ? c + 1 : 0;
                g.Cpoint1[c] = (i - 1) * (kNj + 2) + (j - 1) + 1;
                g.Cbedcell[c] = column;
            }
            m->bed.Broughness[column] = 0.04 + 0.002 * (column % 10);
        }
    g.NoBlocks = 1;
    g.Blocks[1].BlockIFirst = g.Blocks[1].BlockJFirst = 1;
    g.Blocks[1].BlockILast = kNi;
    g.Blocks[1].BlockJLast = kNj;
    auto& in = m->input;
    in.NoGeodataPoints = static_cast<int>(geodata);
    in.GeodataX.resize(static_cast<std::size_t>(geodata));
    in.GeodataY.resize(static_cast<std::size_t>(geodata));
    in.GeodataZ.resize(static_cast<std::size_t>(geodata));
    in.GeodataRemoved.assign(static_cast<std::size_t>(geodata), 0);
    for (long k = 0; k < geodata; ++k) {
        const auto u = static_cast<std::size_t>(k);
        in.GeodataX[u] = 0.5 * static_cast<double>(k % 1000);
        in.GeodataY[u] = 0.2 * static_cast<double>(k / 1000);
        in.GeodataZ[u] = static_cast<double>(k % 97);
        in.GeodataRemoved[u] = k % 50 == 0;
    }
    return m;
}

struct Recording : vemto::RecordingCanvas {
    Recording() : RecordingCanvas(1200, 800) {}
    long count() const { return static_cast<long>(lines().size()); }
};

template <class C>
void timePicture(benchmark::State& state, int mode, long geodata) {
    auto m = largeGrid(geodata);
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
