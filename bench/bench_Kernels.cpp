// The drawing kernels alone, and each again right after a large copy by
// the C library. On processors where that copy runs in AVX-512 and leaves
// the wide registers dirty, SSE-encoded loops that follow can run several
// times slower; the kernels are kept clean of it (VEX encoding, or a
// VZEROUPPER where they start), so both figures of a pair must be alike.
//
//   build-release/bench/kernels_bench

#include "source/Coverage.h"
#include "source/OutlineBand.h"

#include <QPainterPath>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace tandeo {

namespace {

// Glyph-like shapes over a line picture's area: curves and holes.
QPainterPath Shapes()
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (int i = 0; i < 24; ++i) {
        path.addEllipse(QRectF(10 + 38 * i, 12, 30, 44));
        path.addEllipse(QRectF(18 + 38 * i, 22, 14, 24));
        path.addRoundedRect(QRectF(12 + 38 * i, 62, 26, 30), 6, 6);
    }
    return path;
}

// What a build does between two lines: copies of a few megabytes.
void WideCopy(std::vector<char>& from, std::vector<char>& to)
{
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
}

void CoverPathBench(benchmark::State& state, bool afterCopy)
{
    const QPainterPath path = Shapes();
    const QRect area(0, 0, 930, 100);
    std::vector<char> from(4 << 20, 1), to(4 << 20);
    for (auto _ : state) {
        if (afterCopy)
            WideCopy(from, to);
        benchmark::DoNotOptimize(CoverPath(path, area));
    }
}

void OutlineBandBench(benchmark::State& state, bool afterCopy)
{
    const QImage cover = CoverPath(Shapes(), QRect(0, 0, 930, 100));
    std::vector<std::uint8_t> band(static_cast<std::size_t>(cover.width()) * cover.height());
    std::vector<char> from(4 << 20, 1), to(4 << 20);
    for (auto _ : state) {
        if (afterCopy)
            WideCopy(from, to);
        OutlineBand(cover.constBits(), cover.width(), cover.height(),
                    static_cast<int>(cover.bytesPerLine()), 2.0, band.data());
        benchmark::DoNotOptimize(band.data());
    }
}

// The copy alone: what the pairs above differ by when nothing is lost.
void WideCopyBench(benchmark::State& state)
{
    std::vector<char> from(4 << 20, 1), to(4 << 20);
    for (auto _ : state)
        WideCopy(from, to);
}

}  // namespace

BENCHMARK(WideCopyBench)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CoverPathBench, alone, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CoverPathBench, after_a_wide_copy, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OutlineBandBench, alone, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OutlineBandBench, after_a_wide_copy, true)->Unit(benchmark::kMicrosecond);

}  // namespace tandeo
