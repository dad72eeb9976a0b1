/*
 * Finds where a run of equal 8-bit or 32-bit values ends. Both public overloads go through one
 * template that chooses the path: AVX2 block compares when the running x86 processor supports
 * them, otherwise a plain loop. The wide path passes its tail, shorter than one block, to the
 * plain loop, so both paths return the same index for the same input.
 */
#include "pgs/Runs.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TANDEO_X86 1
#endif

namespace tandeo {

namespace {

template <class T> int RunEndPlain(const T* row, int from, int end, T value)
{
    while (from < end && row[from] == value)
        ++from;
    return from;
}

#ifdef TANDEO_X86
bool HasWide()
{
    // The processor query runs only at the first call; every later call reads the cached flag.
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
}

// 32 bytes at a time; a run shorter than that is left to the plain loop,
// where most runs of a picture end.
__attribute__((target("avx2"))) int RunEndWide(const std::uint8_t* row, int from, int end,
                                               std::uint8_t value)
{
    // Every byte lane holds the wanted value, so one compare tests 32 row bytes against it.
    const __m256i wanted = _mm256_set1_epi8(static_cast<char>(value));
    while (from + 32 <= end) {
        const auto same = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + from)), wanted)));
        // Each equal byte sets its bit, so 0xFFFFFFFF means the whole block continues the run.
        if (same != 0xFFFFFFFFu) {
            _mm256_zeroupper();
            // The lowest set bit of ~same is the first differing lane. For example, same =
            // 0x0000000F (bytes 0 to 3 equal) gives ~same a lowest set bit of 4, so the result is
            // from + 4.
            return from + __builtin_ctz(~same);
        }
        from += 32;
    }
    _mm256_zeroupper();
    return RunEndPlain(row, from, end, value);
}

__attribute__((target("avx2"))) int RunEndWide(const QRgb* row, int from, int end, QRgb value)
{
    const __m256i wanted = _mm256_set1_epi32(static_cast<int>(value));
    while (from + 8 <= end) {
        const auto same =
            static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + from)), wanted))));
        // movemask_ps yields one bit per 32-bit lane, so eight equal pixels give 0xFF.
        if (same != 0xFFu) {
            _mm256_zeroupper();
            return from + __builtin_ctz(~same);
        }
        from += 8;
    }
    _mm256_zeroupper();
    return RunEndPlain(row, from, end, value);
}
#endif

template <class T> int LongRunEndAny(const T* row, int from, int end, T value)
{
#ifdef TANDEO_X86
    if (HasWide())
        return RunEndWide(row, from, end, value);
#endif
    return RunEndPlain(row, from, end, value);
}

}  // namespace

int LongRunEnd(const std::uint8_t* row, int from, int end, std::uint8_t value)
{
    return LongRunEndAny(row, from, end, value);
}

int LongRunEnd(const QRgb* row, int from, int end, QRgb value)
{
    return LongRunEndAny(row, from, end, value);
}

}  // namespace tandeo
