#include "source/OutlineBand.h"

#include "platform/VectorState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TANDEO_X86 1
#endif

namespace tandeo {

namespace {

// One pixel offset of the pen and what it adds to a coverage there: a
// lift of L raises every covered pixel by L (lowers it for a negative L),
// as bytes that saturate; an empty pixel gives nothing.
struct SOffset {
    int dx;
    int dy;
    int lift;  // in 1/255 of a pixel
};

std::vector<SOffset> PenOffsets(double radius)
{
    std::vector<SOffset> offsets;
    const int reach = static_cast<int>(std::ceil(radius + 1));
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const double lift = radius - std::hypot(dx, dy);
            if (lift > -1)
                offsets.push_back({dx, dy, static_cast<int>(std::lround(lift * 255))});
        }
    return offsets;
}

// What one source pixel gives with a lift: `invert` reads 255 - v.
inline std::uint8_t Lifted(std::uint8_t v, int lift, bool invert)
{
    if (invert)
        v = static_cast<std::uint8_t>(255 - v);
    if (lift >= 0) {
        if (v == 0)
            return 0;
        return static_cast<std::uint8_t>(std::min(255, v + std::min(lift, 255)));
    }
    return static_cast<std::uint8_t>(std::max(0, v - std::min(-lift, 255)));
}

// Both reaches of one offset along a row: `outside` from the coverage,
// `inside` from its complement.
void RaiseRowsPlain(std::uint8_t* outside, std::uint8_t* inside, const std::uint8_t* from,
                    int count, int lift)
{
    for (int x = 0; x < count; ++x) {
        outside[x] = std::max(outside[x], Lifted(from[x], lift, false));
        inside[x] = std::max(inside[x], Lifted(from[x], lift, true));
    }
}

#ifdef TANDEO_X86
// What 32 pixels give with a lift.
__attribute__((target("avx2"))) inline __m256i LiftedWide(__m256i c, __m256i step, bool up)
{
    return up ? _mm256_andnot_si256(_mm256_cmpeq_epi8(c, _mm256_setzero_si256()),
                                    _mm256_adds_epu8(c, step))
              : _mm256_subs_epu8(c, step);
}

// 32 pixels of both reaches raised by 32 of the coverage.
__attribute__((target("avx2"))) inline void RaiseWide(std::uint8_t* outside, std::uint8_t* inside,
                                                      const std::uint8_t* from, __m256i step,
                                                      bool up)
{
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    const __m256i w = _mm256_xor_si256(v, _mm256_set1_epi8(static_cast<char>(0xFF)));
    auto* out = reinterpret_cast<__m256i*>(outside);
    auto* in = reinterpret_cast<__m256i*>(inside);
    _mm256_storeu_si256(out, _mm256_max_epu8(_mm256_loadu_si256(out), LiftedWide(v, step, up)));
    _mm256_storeu_si256(in, _mm256_max_epu8(_mm256_loadu_si256(in), LiftedWide(w, step, up)));
}

// The same as RaiseRowsPlain, 32 pixels at a time in VEX-encoded code:
// after the C library's wide vector routines, SSE-encoded loops can pay a
// state transition on every instruction, and this one runs for every row
// of every outline.
__attribute__((target("avx2"))) void RaiseRowsWide(std::uint8_t* outside, std::uint8_t* inside,
                                                   const std::uint8_t* from, int count, int lift)
{
    const bool up = lift >= 0;
    const __m256i step = _mm256_set1_epi8(static_cast<char>(std::min(up ? lift : -lift, 255)));
    if (count < 32) {
        RaiseRowsPlain(outside, inside, from, count, lift);
        return;
    }
    for (int x = 0; x + 32 <= count; x += 32)
        RaiseWide(outside + x, inside + x, from + x, step, up);
    // The last pixels with the 32 that end the row: raising a pixel again
    // by the same value changes nothing.
    if (count % 32 != 0)
        RaiseWide(outside + count - 32, inside + count - 32, from + count - 32, step, up);
}

// The band: the smaller of the two reaches.
__attribute__((target("avx2"))) void LowerRowWide(std::uint8_t* to, const std::uint8_t* by,
                                                  int count)
{
    if (count < 32) {
        for (int x = 0; x < count; ++x)
            to[x] = std::min(to[x], by[x]);
        return;
    }
    // The last pixels with the 32 that end the row: lowering a pixel again
    // by the same value changes nothing.
    for (int x = 0;; x += 32) {
        if (x + 32 > count)
            x = count - 32;
        auto* target = reinterpret_cast<__m256i*>(to + x);
        _mm256_storeu_si256(
            target, _mm256_min_epu8(_mm256_loadu_si256(target),
                                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(by + x))));
        if (x + 32 >= count)
            break;
    }
}

bool HasWide()
{
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
}
#endif

}  // namespace

void OutlineBand(const std::uint8_t* coverage, int width, int height, int stride, double radius,
                 std::uint8_t* band)
{
    if (width <= 0 || height <= 0)
        return;
    const std::vector<SOffset> offsets = PenOffsets(radius);
#ifdef TANDEO_X86
    const bool wide = HasWide();
    auto raise = wide ? RaiseRowsWide : RaiseRowsPlain;
#else
    auto raise = RaiseRowsPlain;
#endif
    // One band row at a time, both reaches together, while its rows of
    // the coverage are at hand.
    std::vector<std::uint8_t> inside(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        std::uint8_t* outside = band + static_cast<std::size_t>(y) * width;
        std::memset(outside, 0, static_cast<std::size_t>(width));
        std::memset(inside.data(), 0, inside.size());
        for (const SOffset& o : offsets) {
            const int from = y + o.dy;
            if (from < 0 || from >= height)
                continue;
            const int x0 = std::max(0, -o.dx);
            const int x1 = std::min(width, width - o.dx);
            if (x1 <= x0)
                continue;
            const std::uint8_t* source =
                coverage + static_cast<std::size_t>(from) * stride + o.dx + x0;
            raise(outside + x0, inside.data() + x0, source, x1 - x0, o.lift);
        }
#ifdef TANDEO_X86
        if (wide) {
            LowerRowWide(outside, inside.data(), width);
            continue;
        }
#endif
        for (int x = 0; x < width; ++x)
            outside[x] = std::min(outside[x], inside[static_cast<std::size_t>(x)]);
    }
    // The code that follows is SSE-encoded.
    CleanVectorState();
}

}  // namespace tandeo
