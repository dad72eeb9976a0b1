/*
 * Computes a path's coverage picture with one of two builds of the same cell code: one included
 * into coverplain for any processor, the other into coverwide with AVX2 enabled for every
 * function. CoverPath runs the wide build only when the caller allows it and the processor reports
 * AVX2, then restores the vector state; the two-argument form always allows it. NextEdgeCell finds
 * the next non-zero cell of a float row, eight cells per step where AVX2 exists.
 */
#include "source/Coverage.h"

#include "platform/VectorState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tandeo {

namespace {

// The first cell from `from` on that is not 0 (or -0), or `end`.
int NextEdgeCellPlain(const float* row, int from, int end)
{
    // A -0.0f compares equal to 0 and is skipped; a NaN compares unequal and ends the scan.
    while (from < end && row[from] == 0.0f)
        ++from;
    return from;
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) int NextEdgeCellWide(const float* row, int from, int end)
{
    const __m256 zero = _mm256_setzero_ps();
    for (; from + 8 <= end; from += 8) {
        // Bit i is set when lane i equals 0; the ordered compare is false for NaN, so a NaN lane
        // ends the scan as in the plain loop.
        const int empty =
            _mm256_movemask_ps(_mm256_cmp_ps(_mm256_loadu_ps(row + from), zero, _CMP_EQ_OQ));
        if (empty != 0xFF) {
            _mm256_zeroupper();
            // The lowest clear bit is the first non-zero lane: a mask of 0x07 gives from + 3.
            return from + __builtin_ctz(~static_cast<unsigned>(empty));
        }
    }
    _mm256_zeroupper();
    // Fewer than eight cells remain, and the plain loop finishes them.
    return NextEdgeCellPlain(row, from, end);
}

int NextEdgeCell(const float* row, int from, int end)
{
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide ? NextEdgeCellWide(row, from, end) : NextEdgeCellPlain(row, from, end);
}
#else
int NextEdgeCell(const float* row, int from, int end)
{
    return NextEdgeCellPlain(row, from, end);
}
#endif

}  // namespace

namespace coverplain {
#include "source/CoverageCells.inc"
}  // namespace coverplain

#if defined(__x86_64__) || defined(__i386__)
// The same code again, compiled for processors with AVX2 (g++ and clang++
// spell that differently).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace coverwide {
#include "source/CoverageCells.inc"
}  // namespace coverwide
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

bool HasWideCoverage()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
#else
    return false;
#endif
}

QImage CoverPath(const QPainterPath& path, const QRect& area, bool wideCode)
{
#if defined(__x86_64__) || defined(__i386__)
    if (wideCode && HasWideCoverage()) {
        QImage covered = coverwide::Cover(path, area);
        CleanVectorState();
        return covered;
    }
#endif
    return coverplain::Cover(path, area);
}

QImage CoverPath(const QPainterPath& path, const QRect& area)
{
    return CoverPath(path, area, true);
}

}  // namespace tandeo
