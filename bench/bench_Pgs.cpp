// Stream writer figures: run-length coding of a full HD picture and the
// serialisation of whole epochs.
//
//   build-release/bench/pgs_bench

#include "pgs/MuiIndex.h"
#include "pgs/ObjectCoding.h"
#include "pgs/SampleEpoch.h"
#include "pgs/StreamReader.h"
#include "pgs/StreamWriter.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

namespace tandeo {

namespace {

// A 1920 x 1080 picture of mixed runs: every length class of the coder,
// transparent and coloured.
const QImage& MixedRunsPicture()
{
    // Built once on first use and shared by both object benchmarks, so drawing the picture is
    // never timed.
    static const QImage picture = NoisePicture(1920, 1080, 11);
    return picture;
}

// coded_bytes keeps the size from the last pass. pixels/s divides the 2,073,600 pixels of one pass
// by the time each pass takes.
void BM_EncodeObjectData_1920x1080(benchmark::State& state)
{
    const QImage& picture = MixedRunsPicture();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> data = EncodeObjectData(picture);
        bytes = data.size();
        benchmark::DoNotOptimize(data.data());
    }
    state.counters["coded_bytes"] = static_cast<double>(bytes);
    state.counters["pixels/s"] =
        benchmark::Counter(1920.0 * 1080, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EncodeObjectData_1920x1080)->Unit(benchmark::kMillisecond);

// A fresh display set on each pass, so segments never pile up across iterations.
void BM_AddObjectSegments_1920x1080(benchmark::State& state)
{
    const QImage& picture = MixedRunsPicture();
    for (auto _ : state) {
        CDsData set;
        AddObjectSegments(set, picture, 0, 0);
        benchmark::DoNotOptimize(set.Objects.data());
    }
}
BENCHMARK(BM_AddObjectSegments_1920x1080)->Unit(benchmark::kMillisecond);

// The sample epoch: three display sets, two windows, a 256-colour palette,
// a 1200 x 600 object in two fragments and a 300 x 60 object twice.
void WriteEpochBench(benchmark::State& state, bool pes)
{
    // The epoch is made once. Each pass writes a fresh copy into cleared buffers, and the copying,
    // clearing and reopening happen with the timer paused, so only WriteEpoch is measured.
    const CEpochData epoch = MakeSampleEpoch();
    QByteArray main;
    QByteArray index;
    for (auto _ : state) {
        state.PauseTiming();
        CEpochData copy = epoch;
        main.clear();
        index.clear();
        QBuffer mainDevice(&main);
        QBuffer indexDevice(&index);
        mainDevice.open(QIODevice::WriteOnly);
        indexDevice.open(QIODevice::WriteOnly);
        state.ResumeTiming();
        // The index device is passed only for the PES run; with nullptr only the main stream is
        // written.
        WriteEpoch(copy, mainDevice, pes ? &indexDevice : nullptr);
    }
    // Throughput counts the main stream bytes of the last pass only; index bytes are left out.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * main.size());
    state.counters["stream_bytes"] = static_cast<double>(main.size());
}

void BM_WriteEpoch_Sup(benchmark::State& state)
{
    WriteEpochBench(state, false);
}
void BM_WriteEpoch_PesMui(benchmark::State& state)
{
    WriteEpochBench(state, true);
}
BENCHMARK(BM_WriteEpoch_Sup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteEpoch_PesMui)->Unit(benchmark::kMicrosecond);

// The stream is written once, with no index, before the loop, so each pass times only parsing the
// raw bytes.
void BM_ReadSupStream(benchmark::State& state)
{
    CEpochData epoch = MakeSampleEpoch();
    QByteArray main;
    QBuffer device(&main);
    device.open(QIODevice::WriteOnly);
    WriteEpoch(epoch, device, nullptr);
    // The pointer aims into main's buffer, which stays unchanged for the whole loop.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(main.constData());
    for (auto _ : state) {
        SStreamContent content = ReadSupStream(bytes, static_cast<std::size_t>(main.size()));
        benchmark::DoNotOptimize(content.Segments.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * main.size());
}
BENCHMARK(BM_ReadSupStream)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace tandeo
