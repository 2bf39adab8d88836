/*
 * Works out float coefficients for a second-order section in double precision, and runs two
 * sections in series over a block. The design functions overwrite only the five coefficients and
 * leave s1 and s2 as they are. runPair advances the states of both sections, so consecutive blocks
 * join up as one stream.
 */
#include "engine/dsp/BiquadTdf2.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;
}

void makeLowOrHighPass (BiquadTdf2& section, bool lowPass, double cutoffHz, double q, double sampleRate)
{
    // At 48000 Hz a request for 30000 Hz becomes 23520 Hz. Staying below half the rate keeps sin
    // w0 above 0; q divides below, so it must not be 0.
    const double f = cutoffHz < 10.0 ? 10.0 : std::min (cutoffHz, 0.49 * sampleRate);
    const double w0 = twoPi * f / sampleRate;
    const double c = std::cos (w0);
    const double alpha = std::sin (w0) / (2.0 * q);
    const double a0 = 1.0 + alpha;

    if (lowPass)
    {
        section.b0 = (float) ((1.0 - c) * 0.5 / a0);
        section.b1 = (float) ((1.0 - c) / a0);
    }
    else
    {
        section.b0 = (float) ((1.0 + c) * 0.5 / a0);
        section.b1 = (float) (-(1.0 + c) / a0);
    }

    section.b2 = section.b0;
    section.a1 = (float) (-2.0 * c / a0);
    section.a2 = (float) ((1.0 - alpha) / a0);
}

void makeLowShelf (BiquadTdf2& section, double frequencyHz, double gainDb, double sampleRate)
{
    // A is the square root of the linear gain, and the shelf reaches A * A at 0 Hz: 12 dB gives A
    // = 1.995 and a gain of 3.98.
    const double A = std::pow (10.0, gainDb / 40.0);
    const double w0 = twoPi * frequencyHz / sampleRate;
    const double c = std::cos (w0);
    const double alpha = std::sin (w0) * 0.5 * std::sqrt (2.0);
    const double beta = 2.0 * std::sqrt (A) * alpha;

    const double a0 = (A + 1.0) + (A - 1.0) * c + beta;

    section.b0 = (float) (A * ((A + 1.0) - (A - 1.0) * c + beta) / a0);
    section.b1 = (float) (2.0 * A * ((A - 1.0) - (A + 1.0) * c) / a0);
    section.b2 = (float) (A * ((A + 1.0) - (A - 1.0) * c - beta) / a0);
    section.a1 = (float) (-2.0 * ((A - 1.0) + (A + 1.0) * c) / a0);
    section.a2 = (float) (((A + 1.0) + (A - 1.0) * c - beta) / a0);
}

void runPair (BiquadTdf2& first, BiquadTdf2& second, const float* in, float* out, int n) noexcept
{
#if defined(__SSE2__)
    if (n >= 2)
    {
        // A two-lane wavefront: lane 0 runs the first section on sample t, lane 1 the second on t - 1.
        const float firstOut0 = first.tick (in[0]);
        const auto lanes = [&] (float BiquadTdf2::*m)
        { return _mm_setr_ps (first.*m, second.*m, 0.0f, 0.0f); };
        const __m128 b0 = lanes (&BiquadTdf2::b0), b1 = lanes (&BiquadTdf2::b1), b2 = lanes (&BiquadTdf2::b2);
        const __m128 a1 = lanes (&BiquadTdf2::a1), a2 = lanes (&BiquadTdf2::a2);
        __m128 s1 = lanes (&BiquadTdf2::s1), s2 = lanes (&BiquadTdf2::s2);
        // The first section is one sample ahead, so lane 1 starts with its output for in[0].
        __m128 x = _mm_setr_ps (in[1], firstOut0, 0.0f, 0.0f);
        __m128 y = x;
        for (int t = 1; t < n; ++t)
        {
            y = tickLanes (x, b0, b1, b2, a1, a2, s1, s2);
            // in[t] was loaded before this store to out[t - 1], which is what lets out be in.
            out[t - 1] = _mm_cvtss_f32 (_mm_shuffle_ps (y, y, _MM_SHUFFLE (1, 1, 1, 1)));
            x = _mm_unpacklo_ps (_mm_set_ss (t + 1 < n ? in[t + 1] : 0.0f), y);
        }

        alignas (16) float v1[4], v2[4], last[4];
        _mm_store_ps (v1, s1);
        _mm_store_ps (v2, s2);
        _mm_store_ps (last, y);
        first.s1 = v1[0];
        first.s2 = v2[0];
        second.s1 = v1[1];
        second.s2 = v2[1];
        // The second section still owes one sample, and its state must be back in place before
        // this tick.
        out[n - 1] = second.tick (last[0]);
        return;
    }
#endif
    for (int j = 0; j < n; ++j)
        out[j] = second.tick (first.tick (in[j]));
}
