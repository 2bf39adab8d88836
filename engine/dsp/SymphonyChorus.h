#pragma once

#include "engine/dsp/ButterworthLowpass8.h"
#include "engine/dsp/FractionalDelay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

/** The Symphony program: three voices on one short line, each delay swept by a fast and a
    10.8 times slower sine at its own phase offsets; the first voice feeds both sides. */
struct SymphonyChorus
{
    double sampleRate = 48000.0;
    FractionalDelay line;
    ButterworthLowpass8 lowpass;
    float fastPhase = 0.0f; // cycles, 0..1
    float slowPhase = 0.0f; // cycles, 0..1

    // Per-sample values that process hands to voice.
    float depthScale = 0.0f;
    float msToSamples = 48.0f;

    /** Sizes the line for the rate, designs the input low-pass and clears. Allocates. */
    void prepare (double newSampleRate);

    /** Silences the line and the filter states and restarts both oscillators at phase 0. */
    void clear();

    void process (float x, float speedHz, float depthPercent, float& left, float& right)
    {
        step (lowpass.run (x), speedHz, depthPercent, left, right);
    }

    /** process() over n samples, each with its own speed and depth; the same output. */
    void process (const float* x, const float* speedHz, const float* depthPercent, float* left, float* right,
                  int n);

    /** One sample of the low-passed input. */
    void step (float filtered, float speedHz, float depthPercent, float& left, float& right)
    {
        const float fsf = (float) sampleRate;
        const float fastRate = std::max (speedHz, 0.01f) * 0.94f;
        const float slowRate = fastRate / 10.8f;

        fastPhase += fastRate / fsf;
        if (fastPhase >= 1.0f)
            fastPhase -= 1.0f;
        slowPhase += slowRate / fsf;
        if (slowPhase >= 1.0f)
            slowPhase -= 1.0f;

        depthScale = depthPercent / 50.0f;
        msToSamples = fsf * 0.001f;

        // The voices read after the write, so a delay of d samples is exactly d samples back.
        line.write (filtered);

        const float first = voice (121.0f, 98.0f);
        const float second = voice (255.0f, 233.0f);
        const float third = voice (345.0f, 323.0f);

        left = (third + first) * 2.1f;
        right = (second + first) * 2.48f;
    }

    /** The voices' delays in samples for n samples of one voice's two sines, as voice() works them out. */
    static void delays (const float* fastSine, const float* slowSine, const float* scale, float ms, float* d,
                        int n) noexcept;

    /** One voice's read of the line, its delay swept around 4.25 ms. */
    float voice (float fastOffsetDegrees, float slowOffsetDegrees) const
    {
        constexpr float twoPi = 6.28318530717958647692f;
        constexpr float degreesToRadians = 0.0174533f;

        const float sweep = 1.55f * std::sin (twoPi * fastPhase + fastOffsetDegrees * degreesToRadians) +
                            2.63f * std::sin (twoPi * slowPhase + slowOffsetDegrees * degreesToRadians);
        float delayMs = 4.25f + depthScale * sweep;
        delayMs = delayMs < 0.2f ? 0.2f : std::min (delayMs, 8.38f);

        float d = delayMs * msToSamples;
        if (d < 1.0f)
            d = 1.0f;
        return line.read (d);
    }
};
