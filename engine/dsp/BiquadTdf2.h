#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/** One second-order section in transposed direct form II. Coefficients are normalised (a0 = 1) and the
    a-terms enter the recursion with a minus sign. A default section passes its input unchanged. */
struct BiquadTdf2
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f, s1 = 0.0f, s2 = 0.0f;

    float tick (float x) noexcept
    {
        const float y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    void reset() noexcept { s1 = s2 = 0.0f; }

    /** Unity coefficients; the state is kept, so the old state drains over the next two samples. */
    void setPassThrough() noexcept
    {
        b0 = 1.0f;
        b1 = b2 = a1 = a2 = 0.0f;
    }
};

#if defined(__SSE2__)
/** BiquadTdf2::tick in each of four lanes at once, with the same operations in the same order. */
inline __m128 tickLanes (__m128 x, __m128 b0, __m128 b1, __m128 b2, __m128 a1, __m128 a2, __m128& s1,
                         __m128& s2) noexcept
{
    const __m128 y = _mm_add_ps (_mm_mul_ps (b0, x), s1);
    s1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (b1, x), _mm_mul_ps (a1, y)), s2);
    s2 = _mm_sub_ps (_mm_mul_ps (b2, x), _mm_mul_ps (a2, y));
    return y;
}
#endif

/** first then second over n samples, out[j] = second.tick (first.tick (in[j])), the same values; out may
    be in. */
void runPair (BiquadTdf2& first, BiquadTdf2& second, const float* in, float* out, int n) noexcept;

/** Cookbook low- or high-pass. The cutoff is held to [10 Hz, 0.49 fs]; the state is left alone so a
    running section can be redesigned without a click. */
void makeLowOrHighPass (BiquadTdf2& section, bool lowPass, double cutoffHz, double q, double sampleRate);

/** Cookbook low shelf with shelf slope 1. The state is left alone. */
void makeLowShelf (BiquadTdf2& section, double frequencyHz, double gainDb, double sampleRate);
