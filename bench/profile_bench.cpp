// The profile view's drawing of a long grid line: 5,000 columns of 20 cells, for the outline
// letter g (a polygon per cell) and the curve letter u (edges and one curve per column), on a
// canvas that counts the calls (the view's own cost) and on the recording canvas; in a build with
// the desktop program also painted on an image through the window's canvas, with the contour
// profile of 1,000 columns of 20 cells and seven levels beside it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "counting_canvas.h"
#include "model/model.h"
#include "support/section_grid.h"
#include "views/picture.h"
#include "views/recording_canvas.h"
#include "views/view_state.h"

#ifdef VEMTO_BENCH_QT
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "platform/qpainter_canvas.h"
#endif

namespace {

using vemto::CountingCanvas;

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

#ifdef VEMTO_BENCH_QT
// The picture painted on a 1000 x 500 image as the window paints it (texts need a GUI application).
// Mode 2 is the profile, mode 7 the contour profile (its field the speed, rising to the surface
// and varying along the line, seven automatic levels).
void paintProfile(benchmark::State& state, int mode, char letter) {
    static int argc = 1;
    static char name[] = "vemto_bench";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
    const int columns = static_cast<int>(state.range(0)), depth = 20;
    auto m = std::make_unique<vemto::Model>();
    vemto::test::makeSection(*m, std::vector<int>(static_cast<std::size_t>(columns), depth));
    for (int c = 1; c <= m->grid.NoCells; ++c) {
        const int column = (c - 1) / depth, level = (c - 1) % depth;  // level 0 at the bed
        m->flow.Cu[c] = (0.2 + 0.04 * level) * (1 + 0.5 * std::sin(0.02 * column));
    }
    vemto::ViewState v;
    v.display.DisplayMode = mode;
    v.display.PlotVariable = letter;
    v.display.ProfileCell = 1;
    QImage image(1000, 500, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        vemto::QPainterCanvas c(painter, 1000, 500, vemto::DeviceKind::Screen);
        vemto::drawScreen(c, *m, v);
    }
    state.counters["columns"] = columns;
}
void ProfileOutlinePainted(benchmark::State& s) { paintProfile(s, vemto::kModeProfile, 'g'); }
void ProfileCurvesPainted(benchmark::State& s) { paintProfile(s, vemto::kModeProfile, 'u'); }
void ContourProfilePainted(benchmark::State& s) { paintProfile(s, vemto::kModeContourProfile, 'u'); }
BENCHMARK(ProfileOutlinePainted)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(ProfileCurvesPainted)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(ContourProfilePainted)->Arg(1000)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
