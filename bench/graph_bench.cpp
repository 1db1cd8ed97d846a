// Painting the graph at its busiest: 81 items, marker lines of every
// channel and markpoints on, against only filling an image of the same
// size (the floor no paint can beat). Arguments: client width, device
// pixel ratio.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdlib>

#include "bench/gui_bench_main.h"
#include "editor/sequence.h"
#include "graph/graph_geometry.h"
#include "graph/render/graph_painter.h"
#include "graph/render/graph_painter_detail.h"

namespace {

using namespace fadewise;

Sequence BusySequence() {
    Sequence s;
    const int counts[kChannelCount] = {21, 20, 20, 20};
    unsigned seed = 12345;
    auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % range);
    };
    for (int ch = 0; ch < kChannelCount; ++ch) {
        for (int row = 0; row < counts[ch]; ++row) s.InsertRow(ch, row, 10 * (1 + next(400)), next(101));
        s.Table(ch).Select(counts[ch] / 2);
    }
    return s;
}

DisplaySettings BusySettings() {
    DisplaySettings d;
    d.markerLines = {true, true, true, true};
    d.showMarkpoints = true;
    return d;
}

void BM_PaintGraph(benchmark::State& state) {
    const Sequence s = BusySequence();
    const DisplaySettings d = BusySettings();
    const int cw = static_cast<int>(state.range(0));
    const auto ratio = static_cast<qreal>(state.range(1));
    for (auto _ : state) {
        QImage image = PaintGraph(s, 0, d, cw, ratio);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// Every shape stroked and filled by QPainter into the whole client-wide
// image, then the shown part cut out.
void BM_PaintGraphPlain(benchmark::State& state) {
    const Sequence s = BusySequence();
    const DisplaySettings d = BusySettings();
    const int cw = static_cast<int>(state.range(0));
    const auto ratio = static_cast<qreal>(state.range(1));
    for (auto _ : state) {
        QImage image = detail::PaintGraphWith(ComputeGraphGeometry(s, 0, d, cw), {false}, ratio);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_FillOnly(benchmark::State& state) {
    const int cw = static_cast<int>(state.range(0));
    const auto ratio = static_cast<int>(state.range(1));
    for (auto _ : state) {
        QImage image((cw - kGraphHiddenRight) * ratio, kGraphHeight * ratio, QImage::Format_RGB32);
        image.fill(Qt::white);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void Widths(benchmark::internal::Benchmark* b) {
    b->Args({900, 1})->Args({1920, 1})->Args({1920, 2});
    b->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_PaintGraph)->Apply(Widths);
BENCHMARK(BM_PaintGraphPlain)->Apply(Widths);
BENCHMARK(BM_FillOnly)->Apply(Widths);

int main(int argc, char** argv) { return fadewise::bench::RunWithGuiApplication(argc, argv, "graph_bench"); }
