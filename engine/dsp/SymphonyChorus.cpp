#include "engine/dsp/SymphonyChorus.h"

#include <algorithm>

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

void SymphonyChorus::process (const float* x, const float* speedHz, const float* depthPercent, float* left,
                              float* right, int n)
{
    constexpr float twoPi = 6.28318530717958647692f;
    constexpr float degreesToRadians = 0.0174533f;
    constexpr int maxRun = 128;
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
        for (int j = 0; j < m; ++j)
        {
            const float fastRate = std::max (speedHz[start + j], 0.01f) * 0.94f;
            const float slowRate = fastRate / 10.8f;
            fastPhase += fastRate / fsf;
            if (fastPhase >= 1.0f)
                fastPhase -= 1.0f;
            slowPhase += slowRate / fsf;
            if (slowPhase >= 1.0f)
                slowPhase -= 1.0f;
            fast[j] = fastPhase;
            slow[j] = slowPhase;
            scale[j] = depthPercent[start + j] / 50.0f;
        }

        // The six sines are the costly part; nothing else in this loop keeps them from running back to back.
        constexpr float offsets[6] = {121.0f, 98.0f, 255.0f, 233.0f, 345.0f, 323.0f};
        for (int j = 0; j < m; ++j)
            for (int v = 0; v < 6; ++v)
                sines[v][j] = std::sin (twoPi * ((v & 1) == 0 ? fast[j] : slow[j]) + offsets[v] * degreesToRadians);

        for (int v = 0; v < 3; ++v)
            for (int j = 0; j < m; ++j)
            {
                const float sweep = 1.55f * sines[2 * v][j] + 2.63f * sines[2 * v + 1][j];
                float delayMs = 4.25f + scale[j] * sweep;
                delayMs = delayMs < 0.2f ? 0.2f : std::min (delayMs, 8.38f);
                const float samples = delayMs * ms;
                d[v][j] = samples < 1.0f ? 1.0f : samples;
            }

        line.writeBlock (filtered, m);
        for (int j = 0; j < m; ++j)
        {
            const int back = m - 1 - j; // writes made after this sample's
            const float first = line.read (FractionalDelay::split (d[0][j]), back);
            const float second = line.read (FractionalDelay::split (d[1][j]), back);
            const float third = line.read (FractionalDelay::split (d[2][j]), back);
            left[start + j] = (third + first) * 2.1f;
            right[start + j] = (second + first) * 2.48f;
        }

        depthScale = scale[m - 1];
        msToSamples = ms;
        start += m;
    }
}
