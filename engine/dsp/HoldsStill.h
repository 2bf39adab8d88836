#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/** Whether all n values equal the first (n > 0). A NaN never holds still, so callers take their
    sample-by-sample path for it. */
inline bool holdsStill (const float* v, int n) noexcept
{
    const float first = v[0];
    int j = 0;
#if defined(__SSE2__)
    const __m128 f = _mm_set1_ps (first);
    __m128 moved = _mm_cmpneq_ps (f, f);
    for (; j + 4 <= n; j += 4)
        moved = _mm_or_ps (moved, _mm_cmpneq_ps (_mm_loadu_ps (v + j), f));
    if (_mm_movemask_ps (moved) != 0)
        return false;
#endif
    for (; j < n; ++j)
        if (!(v[j] == first))
            return false;
    return first == first;
}
