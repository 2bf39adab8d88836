#include "engine/dsp/DoubleShifter.h"

void DoubleShifter::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    cachedCents.fill (std::numeric_limits<float>::quiet_NaN()); // the step depends on the rate
    line.resize ((int) std::ceil (sampleRate * 0.4) + 8);
    lowpass.design (12500.0, sampleRate);
    clear();
}

void DoubleShifter::clear()
{
    line.clear();
    for (auto& section : lowpass.sections)
        section.reset();
    headPhases = {initialLeftPhase, initialRightPhase};
}

void DoubleShifter::process (const float* x, const float* leftCents, const float* leftDelayMs,
                             const float* rightCents, const float* rightDelayMs, float* left, float* right, int n)
{
    // The low-pass does not hear the line, so it runs ahead over the block.
    constexpr int maxRun = 256;
    float filtered[maxRun];
    for (int start = 0; start < n; start += maxRun)
    {
        const int m = std::min (n - start, maxRun);
        lowpass.process (x + start, filtered, m);
        for (int j = 0; j < m; ++j)
        {
            const int i = start + j;
            step (filtered[j], leftCents[i], leftDelayMs[i], rightCents[i], rightDelayMs[i], left[i], right[i]);
        }
    }
}
