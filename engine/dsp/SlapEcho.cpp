#include "engine/dsp/SlapEcho.h"

#include "engine/dsp/HoldsStill.h"

#include <cmath>

void SlapEcho::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    line.resize ((int) std::ceil (sampleRate * 2.1) + 8);
    lowpass.design (12500.0, sampleRate);
    clear();
}

void SlapEcho::clear()
{
    line.clear();
    for (auto& section : lowpass.sections)
        section.reset();
}

void SlapEcho::process (const float* x, const float* ltimeMs, const float* rtimeMs, const float* feedback,
                        float* left, float* right, int n)
{
    constexpr int maxRun = 256;
    float filtered[maxRun], tapA[maxRun], tapB[maxRun], written[maxRun];

    for (int start = 0; start < n;)
    {
        const int m = std::min (n - start, maxRun);
        lowpass.process (x + start, filtered, m); // the low-pass does not hear the line

        const bool steady = holdsStill (ltimeMs + start, m) && holdsStill (rtimeMs + start, m) &&
                            holdsStill (feedback + start, m);
        const Taps taps = tapsFor (ltimeMs[start], rtimeMs[start], feedback[start]);
        const int longestRun = std::min (taps.a.whole, taps.b.whole) + 1;

        // An echo read after the run's writes must not reach a slot those writes reuse; only times far
        // beyond the parameters' range come that close to the end of the line.
        const int deepestEcho = std::max (taps.left.whole, taps.right.whole);
        if (!steady || deepestEcho + std::min (m, longestRun) + 2 > line.length)
        {
            for (int j = 0; j < m; ++j)
                step (filtered[j], ltimeMs[start + j], rtimeMs[start + j], feedback[start + j],
                      left[start + j], right[start + j]);
            start += m;
            continue;
        }

        // With fixed positions, runs no longer than the shortest feedback delay read only samples written
        // before the run: its feedback taps are read ahead, its writes made at once, and the echoes read
        // after those writes from where each sample stood.
        for (int j = 0; j < m;)
        {
            const int r = std::min (m - j, longestRun);
            line.readBlock (taps.b, tapB, r);
            line.readBlock (taps.a, tapA, r);
            for (int k = 0; k < r; ++k)
                written[k] = filtered[j + k] + taps.gainA * tapA[k] + taps.gainB * tapB[k];
            line.writeBlock (written, r);

            float* l = left + start + j;
            float* rr = right + start + j;
            line.readBlock (taps.left, l, r, r);
            line.readBlock (taps.right, rr, r, r);
            for (int k = 0; k < r; ++k)
            {
                l[k] = 1.2f * l[k];
                rr[k] = 1.47f * rr[k];
            }
            j += r;
        }
        start += m;
    }
}
