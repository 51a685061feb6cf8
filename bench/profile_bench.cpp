// The profile view's drawing of a long grid line: 5,000 columns of 20 cells, for the outline
// letter g (a polygon per cell) and the curve letter u (edges and one curve per column), on a
// canvas that counts the calls (the view's own cost) and on the recording canvas.
#include <benchmark/benchmark.h>

#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "model/model.h"
#include "support/section_grid.h"
#include "views/picture.h"
#include "views/recording_canvas.h"
#include "views/view_state.h"

namespace {

class CountingCanvas : public vemto::Canvas {
public:
    CountingCanvas(int w, int h) : Canvas(w, h, vemto::DeviceKind::Screen) {}
    long calls = 0;

protected:
    void onWindowOrg(vemto::Point) override { ++calls; }
    void drawLine(vemto::Point, vemto::Point) override { ++calls; }
    void drawPolyline(std::span<const vemto::Point>) override { ++calls; }
    void drawPolygon(std::span<const vemto::Point>) override { ++calls; }
    void drawBezier(std::span<const vemto::Point>) override { ++calls; }
    void drawText(vemto::Point, std::string_view) override { ++calls; }
};

template <class C>
void ProfileLine(benchmark::State& state, char letter) {
    const int columns = static_cast<int>(state.range(0)), depth = 20;
    auto m = std::make_unique<vemto::Model>();
    vemto::test::makeSection(*m, std::vector<int>(static_cast<std::size_t>(columns), depth));
    for (int c = 1; c <= m->grid.NoCells; ++c) m->flow.Cu[c] = 0.5 + 0.01 * (c % depth);
    vemto::ViewState v;
    v.display.DisplayMode = vemto::kModeProfile;
    v.display.PlotVariable = letter;
    v.display.ProfileCell = 1;
    long calls = 0;
    for (auto _ : state) {
        C c(1000, 500);
        vemto::drawScreen(c, *m, v);
        if constexpr (std::is_same_v<C, CountingCanvas>) calls = c.calls;
        else calls = static_cast<long>(c.lines().size());
        benchmark::DoNotOptimize(calls);
    }
    state.counters["columns"] = columns;
    state.counters["calls"] = static_cast<double>(calls);
}
void ProfileOutlineCounted(benchmark::State& s) { ProfileLine<CountingCanvas>(s, 'g'); }
void ProfileCurvesCounted(benchmark::State& s) { ProfileLine<CountingCanvas>(s, 'u'); }
void ProfileCurvesRecorded(benchmark::State& s) { ProfileLine<vemto::RecordingCanvas>(s, 'u'); }
BENCHMARK(ProfileOutlineCounted)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(ProfileCurvesCounted)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(ProfileCurvesRecorded)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
