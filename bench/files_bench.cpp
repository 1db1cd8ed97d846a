// The file and image steps of Open, Save, Export and Connect on a full
// sequence (81 items). Aim: each well under 50 microseconds.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/atomic_file.h"
#include "files/sequence_file.h"
#include "files/sequence_image.h"

namespace {

using namespace fadewise;

// 81 items spread over the four channels, with loop texts and sync boxes,
// so every part of the file and the image has work to do.
Sequence FullSequence() {
    Sequence s;
    for (int i = 0; i < MaxItems; ++i) {
        const int ch = i % kChannelCount;
        s.InsertRow(ch, s.Table(ch).RowCount(), 100 * (i % 20 + 1) + 10 * ch, (i * 37) % 101);
    }
    s.SetLoopText(0, "2");
    s.SetLoopText(2, "5");
    s.TickSync(0x1110);
    return s;
}

void BM_ReadSequenceFile81(benchmark::State& state) {
    const std::string bytes = *WriteSequenceFile(FullSequence());
    const Sequence empty;
    for (auto _ : state) {
        auto result = ReadSequenceFile(bytes, empty);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadSequenceFile81);

void BM_WriteSequenceFile81(benchmark::State& state) {
    const Sequence sequence = FullSequence();
    for (auto _ : state) {
        auto bytes = WriteSequenceFile(sequence);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_WriteSequenceFile81);

void BM_BuildSequenceImage81(benchmark::State& state) {
    const Sequence sequence = FullSequence();
    for (auto _ : state) {
        auto image = BuildSequenceImage(sequence);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_BuildSequenceImage81);

void BM_FormatImageExport81(benchmark::State& state) {
    const SequenceImage image = BuildSequenceImage(FullSequence());
    for (auto _ : state) {
        auto text = FormatImageExport(image);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_FormatImageExport81);

// Hostile input: one 10 MB line of items. The reader must stay linear.
void BM_ReadSequenceFile10MBLine(benchmark::State& state) {
    std::string bytes = "#Channel1=";
    while (bytes.size() < (10u << 20)) bytes += "100;50:";
    const Sequence empty;
    for (auto _ : state) {
        auto result = ReadSequenceFile(bytes, empty);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadSequenceFile10MBLine)->Unit(benchmark::kMillisecond);

// Hostile input: a 10 MB file of Sync lines that cannot be read, each one a
// warning, read from disk as Open does. Aim: well under a second and under
// 50 MB; peak_rss_mb is the process's peak so far (an upper bound).
void BM_OpenFile10MBOfBadLines(benchmark::State& state) {
    std::string bytes;
    while (bytes.size() < (10u << 20)) bytes += "#Sync=zz\r\n";
    char path[] = "/tmp/fadewise-bench-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd >= 0) ::close(fd);
    if (fd < 0 || !WriteFileAtomically(path, bytes).ok) {
        state.SkipWithError("cannot write the input file");
        return;
    }
    bytes = std::string();
    const Sequence empty;
    std::size_t warnings = 0;
    for (auto _ : state) {
        std::string read, error;
        ReadWholeFile(path, read, error);
        auto result = ReadSequenceFile(read, empty);
        warnings = result.warnings.size();
        benchmark::DoNotOptimize(result);
    }
    std::remove(path);
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["warnings"] = static_cast<double>(warnings);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (10 << 20));
}
BENCHMARK(BM_OpenFile10MBOfBadLines)->Unit(benchmark::kMillisecond);

}  // namespace
