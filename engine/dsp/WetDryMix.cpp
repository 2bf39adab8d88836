/*
 * Works out four samples at a time where SSE2 is available and leaves the rest to a scalar loop,
 * which does the whole block elsewhere. Both paths apply the same operations, so a sample's result
 * does not depend on which one handles it. The incoming peak is only ever raised.
 */
#include "engine/dsp/WetDryMix.h"

#include "engine/dsp/LanePeak.h"
#include "engine/dsp/SoftClip.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void mixWetDry (float* io, const float* dry, const float* wet, const float* fo, const float* mix,
                const float* gain, int n, float& peak) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    const __m128 signBit = _mm_set1_ps (-0.0f), one = _mm_set1_ps (1.0f), zero = _mm_setzero_ps();
    const __m128 knee = _mm_set1_ps (0.891f), range = _mm_set1_ps (1.0f - 0.891f);
    __m128 peaks = _mm_setzero_ps();

    for (; i + 4 <= n; i += 4)
    {
        const __m128 w = _mm_mul_ps (_mm_loadu_ps (wet + i), _mm_loadu_ps (fo + i));

        // softClip with both of its branches worked out and the taken one kept, unless all four are linear.
        const __m128 a = _mm_andnot_ps (signBit, w);
        const __m128 linear = _mm_cmple_ps (a, knee);
        __m128 clipped = w;
        // Mask 15 means all four lanes are at or below the knee, so the division is skipped.
        if (_mm_movemask_ps (linear) != 15)
        {
            const __m128 t = _mm_div_ps (_mm_sub_ps (a, knee), range);
            const __m128 magnitude =
                _mm_add_ps (knee, _mm_div_ps (_mm_mul_ps (range, t), _mm_add_ps (t, one)));
            // The curve is worked out on |w|, so negative lanes get their sign back here: w = -1
            // gives t = 1, magnitude 0.9455 and result -0.9455.
            const __m128 signedMagnitude =
                _mm_xor_ps (magnitude, _mm_and_ps (_mm_cmplt_ps (w, zero), signBit));
            clipped = _mm_or_ps (_mm_and_ps (linear, w), _mm_andnot_ps (linear, signedMagnitude));
        }

        const __m128 m = _mm_loadu_ps (mix + i);
        const __m128 out = _mm_mul_ps (
            _mm_add_ps (_mm_mul_ps (_mm_sub_ps (one, m), _mm_loadu_ps (dry + i)), _mm_mul_ps (m, clipped)),
            _mm_loadu_ps (gain + i));
        _mm_storeu_ps (io + i, out);
        // With peaks as second operand, a NaN output leaves the running peak unchanged, as
        // std::max does below.
        peaks = _mm_max_ps (_mm_andnot_ps (signBit, out), peaks);
    }

    raisePeakToLanes (peak, peaks);
#endif
    // Continues from i: of 10 samples, the SSE2 loop takes 8 and this one 2.
    for (; i < n; ++i)
    {
        io[i] = ((1.0f - mix[i]) * dry[i] + mix[i] * softClip (wet[i] * fo[i])) * gain[i];
        peak = std::max (peak, std::abs (io[i]));
    }
}
