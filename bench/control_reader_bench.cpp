// Speed of the first pass of the control reader over control files of growing length.
#include <benchmark/benchmark.h>

#include <string>

#include "runcontrol/control_reader.h"

namespace {

// Repeats one six-line block `copies` times, so the text grows linearly with the argument; zero
// copies give an empty string.
std::string controlText(int copies) {
    std::string block =
        "T Straight channel\n"
        "F 2 UWM run choice\n"
        "F 20 1\n"
        "F 33 10.0 5 time step and inner iterations\n"
        "F 37 0\n"
        "this line is a comment that the reader passes over character by character\n";
    std::string s;
    for (int i = 0; i < copies; ++i) s += block;
    return s;
}

void BM_ControlFirstPass(benchmark::State& state) {
    const std::string text = controlText(static_cast<int>(state.range(0)));
    // Each iteration builds a fresh Model and reader over the same text, so the timing also covers
    // model construction and the log's creation.
    for (auto _ : state) {
        vemto::Model m;
        m.run.log.create("/dev/null");
        vemto::FormattedReader in(text);
        vemto::readDataSets(m, in);
        benchmark::DoNotOptimize(m.par.RunPasses);
    }
    // Throughput is the text length times iterations, reported as bytes per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ControlFirstPass)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
