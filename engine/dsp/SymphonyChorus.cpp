#include "engine/dsp/SymphonyChorus.h"

#include "engine/dsp/HoldsStill.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void SymphonyChorus::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    line.resize ((int) std::ceil (sampleRate * 0.012) + 8);
    lowpass.design (12500.0, sampleRate);
    clear();
}

void SymphonyChorus::clear()
{
    line.clear();
    for (auto& section : lowpass.sections)
        section.reset();
    fastPhase = 0.0f;
    slowPhase = 0.0f;
}

void SymphonyChorus::delays (const float* fastSine, const float* slowSine, const float* scale, float ms,
                             float* d, int n) noexcept
{
    int j = 0;
#if defined(__SSE2__)
    // The clamps as min and max: the same values, as no operand is NaN.
    for (; j + 4 <= n; j += 4)
    {
        const __m128 sweep = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (1.55f), _mm_loadu_ps (fastSine + j)),
                                         _mm_mul_ps (_mm_set1_ps (2.63f), _mm_loadu_ps (slowSine + j)));
        __m128 delayMs = _mm_add_ps (_mm_set1_ps (4.25f), _mm_mul_ps (_mm_loadu_ps (scale + j), sweep));
        delayMs = _mm_max_ps (_mm_min_ps (delayMs, _mm_set1_ps (8.38f)), _mm_set1_ps (0.2f));
        _mm_storeu_ps (d + j, _mm_max_ps (_mm_mul_ps (delayMs, _mm_set1_ps (ms)), _mm_set1_ps (1.0f)));
    }
#endif
    for (; j < n; ++j)
    {
        const float sweep = 1.55f * fastSine[j] + 2.63f * slowSine[j];
        float delayMs = 4.25f + scale[j] * sweep;
        delayMs = delayMs < 0.2f ? 0.2f : std::min (delayMs, 8.38f);
        const float samples = delayMs * ms;
        d[j] = samples < 1.0f ? 1.0f : samples;
    }
}

void SymphonyChorus::process (const float* x, const float* speedHz, const float* depthPercent, float* left,
                              float* right, int n)
{
    constexpr float twoPi = 6.28318530717958647692f;
    constexpr float degreesToRadians = 0.0174533f;
    constexpr int maxRun = 256;
    const float fsf = (float) sampleRate;
    const float ms = fsf * 0.001f;

    // The voices read at least one sample back from the newest write and at most 8.38 ms, so a run
    // can be written first as long as it leaves those samples in place.
    const int longestRun = std::min (maxRun, (int) line.buffer.size() - (int) (8.38f * ms) - 3);

    float filtered[maxRun], fast[maxRun], slow[maxRun], scale[maxRun], sines[6][maxRun], d[3][maxRun];

    for (int start = 0; start < n;)
    {
        const int m = std::min (n - start, longestRun);

        // The low-pass and the oscillators do not hear the line: they run ahead over the run.
        lowpass.process (x + start, filtered, m);
        const auto increments = [fsf] (float speed, float& fastStep, float& slowStep)
        {
            const float fastRate = std::max (speed, 0.01f) * 0.94f;
            const float slowRate = fastRate / 10.8f;
            fastStep = fastRate / fsf;
            slowStep = slowRate / fsf;
        };
        const bool steady = holdsStill (speedHz + start, m);
        float fastStep = 0.0f, slowStep = 0.0f;
        increments (speedHz[start], fastStep, slowStep);
        float fp = fastPhase, sp = slowPhase;
        for (int j = 0; j < m; ++j)
        {
            if (!steady)
                increments (speedHz[start + j], fastStep, slowStep);
            fp += fastStep;
            if (fp >= 1.0f)
                fp -= 1.0f;
            sp += slowStep;
            if (sp >= 1.0f)
                sp -= 1.0f;
            fast[j] = fp;
            slow[j] = sp;
        }
        fastPhase = fp;
        slowPhase = sp;
        for (int j = 0; j < m; ++j)
            scale[j] = depthPercent[start + j] / 50.0f;

        // The six sines are the costly part; nothing else in this loop keeps them from running back to back.
        constexpr float offsets[6] = {121.0f, 98.0f, 255.0f, 233.0f, 345.0f, 323.0f};
        for (int j = 0; j < m; ++j)
            for (int v = 0; v < 6; ++v)
                sines[v][j] =
                    std::sin (twoPi * ((v & 1) == 0 ? fast[j] : slow[j]) + offsets[v] * degreesToRadians);

        for (int v = 0; v < 3; ++v)
            delays (sines[2 * v], sines[2 * v + 1], scale, ms, d[v], m);

        // Each sample reads as it stood, m - 1 - j writes before the end of the run.
        line.writeBlock (filtered, m);
        float voices[3][maxRun];
        for (int v = 0; v < 3; ++v)
            line.readEach (d[v], voices[v], m, m - 1);
        for (int j = 0; j < m; ++j)
        {
            left[start + j] = (voices[2][j] + voices[0][j]) * 2.1f;
            right[start + j] = (voices[1][j] + voices[0][j]) * 2.48f;
        }

        depthScale = scale[m - 1];
        msToSamples = ms;
        start += m;
    }
}
