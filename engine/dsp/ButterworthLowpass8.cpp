#include "engine/dsp/ButterworthLowpass8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void ButterworthLowpass8::design (double cutoffHz, double sampleRate)
{
    // alpha = sin w0 / d per section; d = 2q, so halving d gives the section's q exactly.
    static constexpr double divisors[] = {1.0196, 1.2026, 1.8, 5.1258};

    for (std::size_t i = 0; i < sections.size(); ++i)
        makeLowOrHighPass (sections[i], true, cutoffHz, divisors[i] * 0.5, sampleRate);
}

void ButterworthLowpass8::process (const float* in, float* out, int n) noexcept
{
#if defined(__SSE2__)
    if (n >= 4)
    {
        // A wavefront: lane k runs section k on sample t - k, so one step of the four lanes does the
        // work of four scalar ticks with the same operations per section. Before the first step the
        // sections are brought to that stagger one by one, and after the last one drained.
        auto& s = sections;
        const float y00 = s[0].tick (in[0]), y01 = s[0].tick (in[1]), y02 = s[0].tick (in[2]);
        const float y10 = s[1].tick (y00), y11 = s[1].tick (y01);
        const float y20 = s[2].tick (y10);

        const auto lanes = [&s] (float BiquadTdf2::*m)
        { return _mm_setr_ps (s[0].*m, s[1].*m, s[2].*m, s[3].*m); };
        const __m128 b0 = lanes (&BiquadTdf2::b0), b1 = lanes (&BiquadTdf2::b1), b2 = lanes (&BiquadTdf2::b2);
        const __m128 a1 = lanes (&BiquadTdf2::a1), a2 = lanes (&BiquadTdf2::a2);
        __m128 s1 = lanes (&BiquadTdf2::s1), s2 = lanes (&BiquadTdf2::s2);
        __m128 x = _mm_setr_ps (in[3], y02, y11, y20);
        __m128 y = x;

        for (int t = 3; t < n; ++t)
        {
            y = tickLanes (x, b0, b1, b2, a1, a2, s1, s2);
            out[t - 3] = _mm_cvtss_f32 (_mm_shuffle_ps (y, y, _MM_SHUFFLE (3, 3, 3, 3)));

            // Each lane's output moves on to the next section; lane 0 takes the next input.
            const __m128 shifted = _mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (y), 4));
            x = _mm_move_ss (shifted, _mm_set_ss (t + 1 < n ? in[t + 1] : 0.0f));
        }

        alignas (16) float v1[4], v2[4], last[4];
        _mm_store_ps (v1, s1);
        _mm_store_ps (v2, s2);
        _mm_store_ps (last, y); // y0[n-1], y1[n-2], y2[n-3], y3[n-4]
        for (int k = 0; k < 4; ++k)
        {
            s[(std::size_t) k].s1 = v1[k];
            s[(std::size_t) k].s2 = v2[k];
        }

        const float y1n = s[1].tick (last[0]);
        const float y2m = s[2].tick (last[1]), y2n = s[2].tick (y1n);
        out[n - 3] = s[3].tick (last[2]);
        out[n - 2] = s[3].tick (y2m);
        out[n - 1] = s[3].tick (y2n);
        return;
    }
#endif
    for (int i = 0; i < n; ++i)
        out[i] = run (in[i]);
}
