/*
 * Turns a block of input into shaped 16-bit steps and tracks their largest magnitude. Groups of
 * four run as vectors, but one sample past the knee sends its whole group through the scalar
 * function. Vector peaks gather in their own lanes and join peak after the loop.
 */
#include "engine/dsp/InputShape.h"

#include "engine/dsp/LanePeak.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// An incoming peak is never lowered, and q may be the same array as left or right, since each
// sample is read before its slot is written.
void shapeInput (const float* left, const float* right, float* q, int n, float& peak) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    // Four samples at a time below the knee, where tanh is not needed; roundf is rebuilt from a
    // truncation, which is exact for these magnitudes, with roundf's sign (also for zero).
    const __m128 signBit = _mm_set1_ps (-0.0f), half = _mm_set1_ps (0.5f), one = _mm_set1_ps (1.0f);
    const __m128 knee = _mm_set1_ps (0.944f), steps = _mm_set1_ps (32767.0f);
    __m128 peaks = _mm_setzero_ps();

    for (; i + 4 <= n; i += 4)
    {
        __m128 x = _mm_loadu_ps (left + i);
        if (right != nullptr)
            x = _mm_mul_ps (_mm_add_ps (x, _mm_loadu_ps (right + i)), half);

        const __m128 a = _mm_andnot_ps (signBit, x);
        if (_mm_movemask_ps (_mm_cmpgt_ps (a, knee)) != 0)
        {
            for (int k = 0; k < 4; ++k)
            {
                const float xs = right != nullptr ? (left[i + k] + right[i + k]) * 0.5f : left[i + k];
                q[i + k] = shapeInput (xs);
                peak = std::max (peak, std::abs (q[i + k]));
            }
            continue;
        }

        const __m128 v = _mm_mul_ps (x, steps); // k = x below the knee
        const __m128 whole = _mm_cvtepi32_ps (_mm_cvttps_epi32 (v));
        const __m128 fraction = _mm_andnot_ps (signBit, _mm_sub_ps (v, whole));
        // One with v's sign, or zero: v = -2.5 has whole -2 and fraction 0.5, so away is -1 and
        // the sum -3.
        const __m128 away =
            _mm_and_ps (_mm_cmpge_ps (fraction, half), _mm_or_ps (one, _mm_and_ps (signBit, v)));
        const __m128 rounded = _mm_or_ps (_mm_add_ps (whole, away), _mm_and_ps (signBit, v));
        const __m128 result = _mm_div_ps (rounded, steps);
        _mm_storeu_ps (q + i, result);
        peaks = _mm_max_ps (_mm_andnot_ps (signBit, result), peaks);
    }

    raisePeakToLanes (peak, peaks);
#endif
    // Takes the last n % 4 samples, or the whole block without SSE2.
    for (; i < n; ++i)
    {
        q[i] = shapeInput (right != nullptr ? (left[i] + right[i]) * 0.5f : left[i]);
        peak = std::max (peak, std::abs (q[i]));
    }
}
