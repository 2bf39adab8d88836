#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

#include <algorithm>

/** Raises peak to each of the four lanes in turn, as the one-sample loops raise it sample by sample. */
inline void raisePeakToLanes (float& peak, __m128 lanes) noexcept
{
    alignas (16) float values[4];
    _mm_store_ps (values, lanes);
    for (const float lane : values)
        peak = std::max (peak, lane);
}
#endif
