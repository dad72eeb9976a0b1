#pragma once
// The vector registers left clean for the SSE-encoded code that follows.
// After the C library's wide (AVX-512) routines, such as memset and memcpy
// on a large block, the upper halves of the registers can stay in use; on
// some processors every SSE instruction then pays a state transition, and
// a hot loop runs several times slower. A VZEROUPPER ends that state; it is
// issued where AVX exists, and is a no-op elsewhere.

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tandeo {

#if defined(__x86_64__) || defined(__i386__)
namespace vectorstate {

__attribute__((target("avx"))) inline void ZeroUpper()
{
    _mm256_zeroupper();
}

inline bool HasAvx()
{
    static const bool avx = __builtin_cpu_supports("avx");
    return avx;
}

}  // namespace vectorstate

inline void CleanVectorState()
{
    if (vectorstate::HasAvx())
        vectorstate::ZeroUpper();
}
#else
inline void CleanVectorState() {}
#endif

}  // namespace tandeo
