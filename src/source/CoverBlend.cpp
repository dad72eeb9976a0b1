#include "source/CoverBlend.h"

#include "platform/VectorState.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TANDEO_X86 1
#endif

namespace tandeo {

namespace {

// x * a / 255, rounded, for bytes.
inline unsigned MulDiv255(unsigned x, unsigned a)
{
    const unsigned t = x * a + 128;
    return (t + (t >> 8)) >> 8;
}

// Source-over of a premultiplied pixel. The channels wrap as bytes, as
// qRgba keeps them.
inline QRgb Over(QRgb source, QRgb target)
{
    const unsigned rest = 255 - qAlpha(source);
    if (rest == 0 || target == 0)
        return source;
    return qRgba(qRed(source) + MulDiv255(qRed(target), rest),
                 qGreen(source) + MulDiv255(qGreen(target), rest),
                 qBlue(source) + MulDiv255(qBlue(target), rest),
                 qAlpha(source) + MulDiv255(qAlpha(target), rest));
}

void BlendPlain(QRgb* pixels, const std::uint8_t* cover, int count, const QRgb* table)
{
    for (int x = 0; x < count; ++x)
        if (cover[x] != 0)
            pixels[x] = Over(table[cover[x]], pixels[x]);
}

#ifdef TANDEO_X86
// Eight pixels at a time: the same arithmetic in 16-bit lanes (a fully
// transparent target or an opaque source come out as the source, as the
// plain code has them).
__attribute__((target("avx2"))) void BlendWide(QRgb* pixels, const std::uint8_t* cover, int count,
                                               const QRgb* table)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i half = _mm256_set1_epi16(128);
    // The alpha byte of each pixel in all four of its bytes.
    const __m256i alphas = _mm256_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15,
                                            3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m128i covers = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cover + x));
        if (_mm_cvtsi128_si64(covers) == 0)
            continue;
        const __m256i index = _mm256_cvtepu8_epi32(covers);
        // Runs of one coverage (inside a glyph, along an outline) take
        // their colour once; a gather is slow on some processors.
        const std::uint8_t first = cover[x];
        const __m256i source =
            _mm_cvtsi128_si64(covers) == static_cast<long long>(0x0101010101010101ULL * first)
                ? _mm256_set1_epi32(static_cast<int>(table[first]))
                : _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), index, 4);
        auto* at = reinterpret_cast<__m256i*>(pixels + x);
        const __m256i target = _mm256_loadu_si256(at);
        const __m256i rest =
            _mm256_sub_epi16(full, _mm256_unpacklo_epi8(_mm256_shuffle_epi8(source, alphas), zero));
        const __m256i restHigh =
            _mm256_sub_epi16(full, _mm256_unpackhi_epi8(_mm256_shuffle_epi8(source, alphas), zero));
        __m256i low =
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(target, zero), rest), half);
        __m256i high = _mm256_add_epi16(
            _mm256_mullo_epi16(_mm256_unpackhi_epi8(target, zero), restHigh), half);
        low = _mm256_srli_epi16(_mm256_add_epi16(low, _mm256_srli_epi16(low, 8)), 8);
        high = _mm256_srli_epi16(_mm256_add_epi16(high, _mm256_srli_epi16(high, 8)), 8);
        const __m256i over = _mm256_add_epi8(source, _mm256_packus_epi16(low, high));
        const __m256i covered =
            _mm256_xor_si256(_mm256_cmpeq_epi32(index, zero), _mm256_set1_epi32(-1));
        _mm256_storeu_si256(at, _mm256_blendv_epi8(target, over, covered));
    }
    BlendPlain(pixels + x, cover + x, count - x, table);
}

// A colour byte times the alpha's inverse, rounded: (c * inverse + 0x8000)
// >> 16, as qUnpremultiply has it.
__attribute__((target("avx2"))) inline __m256i Straight(__m256i channel, __m256i inverse,
                                                        __m256i half)
{
    return _mm256_and_si256(
        _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(channel, inverse), half), 16),
        _mm256_set1_epi32(0xFF));
}

// Only pixels between transparent and opaque change; the runs of both,
// most of a line picture, are passed over eight pixels at a time.
__attribute__((target("avx2"))) void UnpremultiplyWide(QRgb* pixels, int count)
{
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        // Transparent means all four bytes 0, as qUnpremultiply leaves it.
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + x));
        const __m256i ends = _mm256_or_si256(_mm256_cmpeq_epi32(p, _mm256_setzero_si256()),
                                             _mm256_cmpeq_epi32(_mm256_and_si256(p, alpha), alpha));
        if (_mm256_movemask_epi8(ends) == -1)
            continue;
        // qUnpremultiply for all eight: each colour byte times the alpha's
        // inverse from Qt's table, rounded, the alpha kept; transparent and
        // opaque pixels stay as they are.
        const __m256i a = _mm256_srli_epi32(p, 24);
        const __m256i inverse =
            _mm256_i32gather_epi32(reinterpret_cast<const int*>(qt_inv_premul_factor), a, 4);
        const __m256i byte = _mm256_set1_epi32(0xFF);
        const __m256i half = _mm256_set1_epi32(0x8000);
        const __m256i red =
            Straight(_mm256_and_si256(_mm256_srli_epi32(p, 16), byte), inverse, half);
        const __m256i green =
            Straight(_mm256_and_si256(_mm256_srli_epi32(p, 8), byte), inverse, half);
        const __m256i blue = Straight(_mm256_and_si256(p, byte), inverse, half);
        const __m256i straight = _mm256_or_si256(
            _mm256_or_si256(_mm256_slli_epi32(red, 16), _mm256_slli_epi32(green, 8)),
            _mm256_or_si256(blue, _mm256_and_si256(p, alpha)));
        // Any pixel of alpha 0 becomes 0, opaque and cleared ones stay.
        const __m256i cleared =
            _mm256_andnot_si256(_mm256_cmpeq_epi32(a, _mm256_setzero_si256()), straight);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + x),
                            _mm256_blendv_epi8(cleared, p, ends));
    }
    for (; x < count; ++x)
        pixels[x] = qUnpremultiply(pixels[x]);
}

bool HasWide()
{
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
}
#endif

}  // namespace

void BlendCovered(QRgb* pixels, const std::uint8_t* cover, int count, const QRgb* table)
{
#ifdef TANDEO_X86
    if (HasWide()) {
        BlendWide(pixels, cover, count, table);
        CleanVectorState();
        return;
    }
#endif
    BlendPlain(pixels, cover, count, table);
}

void UnpremultiplyRow(QRgb* pixels, int count)
{
#ifdef TANDEO_X86
    if (HasWide()) {
        UnpremultiplyWide(pixels, count);
        CleanVectorState();
        return;
    }
#endif
    for (int x = 0; x < count; ++x)
        pixels[x] = qUnpremultiply(pixels[x]);
}

}  // namespace tandeo
