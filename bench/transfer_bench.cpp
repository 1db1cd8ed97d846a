// The device stack over a simulated adapter whose every report takes 1 ms:
// the wall time divided by (reports x 1 ms) is what our own code adds on top
// of the adapter. Aim: at most 1.05.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "editor/sequence.h"
#include "files/sequence_image.h"
#include "transfer/bridge_api.h"
#include "transfer/chip_link.h"
#include "transfer/i2c_port.h"
#include "transfer/simulated_backend.h"

namespace fadewise {
namespace {

constexpr int kLatencyMs = 1;

// One simulated adapter with a chip from "A:50", opened and selected, with every traced report
// counted in reports.
struct Bench {
    explicit Bench(int latencyMs = kLatencyMs) {
        SimulationConfig config;
        config.adapters.push_back(*ParseSimulatedAdapter("A:50").value);
        config.latencyMs = latencyMs;
        api.AddBackend(std::make_shared<SimulatedBackend>(config));
        // The hook fires once per traced report, so reports counts each one the stack sends.
        api.SetTraceHook([this](const TraceEvent&) { ++reports; });
        port.SelectAdapter(api.bridge_open_all());
        link.SetAddress8(0xA0);
        // Reset after setup so reports made while opening and selecting the adapter are left out
        // of the runs.
        reports = 0;
    }
    BridgeApi api;
    I2cPort port{api};
    ChipLink link{port, [](const LogEvent& e) { benchmark::DoNotOptimize(e.text.data()); }};
    long reports = 0;
};

// Divides total wall time by the time the adapter alone would need: 500 reports at 1 ms with a
// wall of 525 ms gives 1.05, the aim; reports is shown per iteration.
void ReportRatio(benchmark::State& state, std::chrono::steady_clock::duration wall, long reports) {
    const double wallMs = std::chrono::duration<double, std::milli>(wall).count();
    state.counters["reports"] = static_cast<double>(reports) / static_cast<double>(state.iterations());
    state.counters["wall/(reports*1ms)"] = wallMs / (static_cast<double>(reports) * kLatencyMs);
}

void BM_Transfer81Items(benchmark::State& state) {
    Sequence sequence;
    // Each item goes to row 0 of its channel, so rows end up in reverse insert order, with times
    // rising by 10 per item.
    for (int i = 0; i < MaxItems; ++i) sequence.InsertRow(i % kChannelCount, 0, 10 * (i + 1), i % 101);
    const SequenceImage image = BuildSequenceImage(sequence);
    Bench bench;
    // Only the transfers are timed, so building the image and opening the adapter stay out of the
    // ratio.
    std::chrono::steady_clock::duration wall{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const TransferStatus status = bench.link.WriteSequenceToRam(image.bytes);
        wall += std::chrono::steady_clock::now() - start;
        if (status != TransferStatus::Ok) state.SkipWithError("transfer failed");
    }
    ReportRatio(state, wall, bench.reports);
    state.counters["image_bytes"] = static_cast<double>(image.bytes.size());
}
// Five fixed iterations and real time, since the time is spent waiting on the adapter's latency,
// not on this thread.
BENCHMARK(BM_Transfer81Items)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_FullBusScan(benchmark::State& state) {
    Bench bench;
    std::chrono::steady_clock::duration wall{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto found = bench.port.ScanBus([](int a) { benchmark::DoNotOptimize(a); });
        wall += std::chrono::steady_clock::now() - start;
        // A scan of the whole bus must find only the one simulated chip.
        if (found.size() != 1) state.SkipWithError("scan found the wrong devices");
    }
    ReportRatio(state, wall, bench.reports);
}
BENCHMARK(BM_FullBusScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The same transfer with an adapter that takes no time: our own cost per
// report, the only part of the ratio above that this code controls.
void BM_Transfer81ItemsOwnCost(benchmark::State& state) {
    Sequence sequence;
    for (int i = 0; i < MaxItems; ++i) sequence.InsertRow(i % kChannelCount, 0, 10 * (i + 1), i % 101);
    const SequenceImage image = BuildSequenceImage(sequence);
    // Latency 0, so the wall time is only this code's own work.
    Bench bench(0);
    for (auto _ : state) benchmark::DoNotOptimize(bench.link.WriteSequenceToRam(image.bytes));
    // kIsRate divides the report count by the elapsed time and kInvert turns that into time per
    // report.
    state.counters["per_report"] = benchmark::Counter(static_cast<double>(bench.reports),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Transfer81ItemsOwnCost)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fadewise
