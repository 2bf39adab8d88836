#pragma once

#include "engine/dsp/ButterworthLowpass8.h"
#include "engine/dsp/FractionalDelay.h"

#include <algorithm>

/** The Slap program: a left and a right echo of the low-passed input, read from one 2.1 s line,
    with two feedback taps that follow the left time only. */
struct SlapEcho
{
    double sampleRate = 48000.0;
    FractionalDelay line;
    ButterworthLowpass8 lowpass;

    /** Sizes the line for the rate, designs the input low-pass and clears. Allocates. */
    void prepare (double newSampleRate);

    /** Silences the line and the filter states; rate, length and coefficients stay. */
    void clear();

    void tick (float x, float ltimeMs, float rtimeMs, float feedback, float& left, float& right)
    {
        step (lowpass.run (x), ltimeMs, rtimeMs, feedback, left, right);
    }

    /** tick() over n samples, each with its own times and feedback; the same output. */
    void process (const float* x, const float* ltimeMs, const float* rtimeMs, const float* feedback,
                  float* left, float* right, int n);

private:
    /** The read positions and gains for one set of times and feedback. */
    struct Taps
    {
        FractionalDelay::Tap a, b, left, right;
        float gainA, gainB;
    };

    Taps tapsFor (float ltimeMs, float rtimeMs, float feedback) const noexcept
    {
        const float msToSamples = (float) sampleRate * 0.001f;
        const float longest = (float) ((int) line.buffer.size() - 3);
        const auto limit = [longest] (float d) { return d < 1.0f ? 1.0f : std::min (d, longest); };

        const float fb = feedback < 0.0f ? 0.0f : std::min (feedback, 0.99f);

        // Both feedback taps sit just short of one and two left echoes, so repeats stay near the
        // left time without building up exactly on top of it.
        const float a = ltimeMs * 0.998f;
        return {FractionalDelay::split (limit (a * msToSamples)),
                FractionalDelay::split (limit ((2.0f * a + 0.06f) * msToSamples)),
                FractionalDelay::split (limit (ltimeMs * msToSamples)),
                FractionalDelay::split (limit (rtimeMs * 0.999f * msToSamples)),
                std::min (1.1f * fb, 0.58f),
                std::min (0.95f * fb, 0.4f)};
    }

    /** One sample of the low-passed input. */
    void step (float filtered, float ltimeMs, float rtimeMs, float feedback, float& left, float& right)
    {
        const Taps taps = tapsFor (ltimeMs, rtimeMs, feedback);

        // Every read precedes this sample's write: a read at d returns the input d + 1 samples ago.
        const float tapB = line.read (taps.b);
        const float tapA = line.read (taps.a);
        left = 1.2f * line.read (taps.left);
        right = 1.47f * line.read (taps.right);

        // Feedback enters after the low-pass, so repeats are not darkened further.
        line.write (filtered + taps.gainA * tapA + taps.gainB * tapB);
    }
};
