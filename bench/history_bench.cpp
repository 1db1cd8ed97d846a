// Undo and redo on a full sequence (81 items): putting a whole state back,
// alone and with the graph painted anew as the form does after it. Both
// must stay far inside one frame (16 ms).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include "bench/gui_bench_main.h"
#include "editor/sequence_document.h"
#include "graph/render/graph_painter.h"

namespace {

using namespace fadewise;

// 81 inserts spread over the four channels, then one change of a row.
SequenceDocument FullDocument() {
    SequenceDocument d;
    for (int i = 0; i < MaxItems; ++i) {
        d.SetActiveChannel(i % kChannelCount);
        d.InsertItem(InsertPosition::Last, 10 * (1 + (i * 37) % 400), (i * 13) % 101);
    }
    d.SelectItemIntoControls(3);
    d.OutputChanged(55, 1);
    return d;
}

void BM_UndoRedo(benchmark::State& state) {
    SequenceDocument d = FullDocument();
    for (auto _ : state) {
        d.Undo();
        d.Redo();
    }
    benchmark::DoNotOptimize(d.sequence().ItemCount());
}

void BM_UndoRedoWithRepaint(benchmark::State& state) {
    SequenceDocument d = FullDocument();
    const DisplaySettings display;
    d.AddChangeObserver([&](const ChangeEvent&) {
        QImage image = PaintGraph(d.sequence(), d.activeChannel(), display, 1920);
        benchmark::DoNotOptimize(image.constBits());
    });
    for (auto _ : state) {
        d.Undo();
        d.Redo();
    }
}

// Undoing the whole session of 82 steps, then redoing it.
void BM_UndoRedoAllSteps(benchmark::State& state) {
    SequenceDocument d = FullDocument();
    for (auto _ : state) {
        while (d.Undo()) {}
        while (d.Redo()) {}
    }
}

}  // namespace

BENCHMARK(BM_UndoRedo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedoWithRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedoAllSteps)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return fadewise::bench::RunWithGuiApplication(argc, argv, "history_bench"); }
