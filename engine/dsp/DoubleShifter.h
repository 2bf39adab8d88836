#pragma once

#include "engine/dsp/ButterworthLowpass8.h"
#include "engine/dsp/FractionalDelay.h"

#include <algorithm>
#include <array>
#include <limits>
#include <cmath>

/** The Double program: a delay-line pitch shifter per side. Two heads per side sweep a 51.54 ms
    window half a window apart and crossfade; every read is taken on a 31250 Hz time grid. */
struct DoubleShifter
{
    static constexpr float window = 0.05154f;      // seconds
    static constexpr float headSpacing = 0.02577f; // half the window
    static constexpr float baseDelay = 0.0121f;
    static constexpr float ramp = 0.00233f;
    static constexpr float activeEnd = 0.0402f;
    static constexpr float gridRate = 31250.0f;

    static constexpr float initialLeftPhase = 0.02671f;
    static constexpr float initialRightPhase = 0.02033f;

    double sampleRate = 48000.0;
    FractionalDelay line;
    ButterworthLowpass8 lowpass;
    std::array<float, 2> headPhases{initialLeftPhase, initialRightPhase}; // seconds, [0, window)

    // Per side: the cents the phase step was last worked out for (NaN: none yet) and that step.
    std::array<float, 2> cachedCents{std::numeric_limits<float>::quiet_NaN(),
                                     std::numeric_limits<float>::quiet_NaN()};
    std::array<float, 2> cachedPhaseStep{};

    /** Sizes the line for the rate, designs the input low-pass and clears. Allocates. */
    void prepare (double newSampleRate);

    /** Silences the line and the filter states and puts both sweeps back at their start. */
    void clear();

    void process (float x, float leftCents, float leftDelayMs, float rightCents, float rightDelayMs,
                  float& left, float& right)
    {
        step (lowpass.run (x), leftCents, leftDelayMs, rightCents, rightDelayMs, left, right);
    }

    /** process() over n samples, each with its own shifts and delays; the same output. */
    void process (const float* x, const float* leftCents, const float* leftDelayMs, const float* rightCents,
                  const float* rightDelayMs, float* left, float* right, int n);

    /** One sample of the low-passed input. */
    void step (float filtered, float leftCents, float leftDelayMs, float rightCents, float rightDelayMs,
               float& left, float& right)
    {
        line.write (filtered);
        left = voice (0, leftCents, leftDelayMs) * 4.47f;
        right = voice (1, rightCents, rightDelayMs) * 5.19f;
    }

    /** One side's shifted read; side 0 is left, 1 right. Moves that side's sweep by one sample. */
    float voice (int side, float cents, float delayMs)
    {
        const float phase = advance (side, cents);
        const float extra = extraDelay (delayMs);

        float sum = 0.0f;
        for (int h = 0; h < 2; ++h)
        {
            Head head;
            headAt (h, phase, extra, head);
            if (head.gain <= 0.0f)
                continue;
            sum += headRead (head, 0);
        }
        return sum;
    }

    /** Where one head reads and at what gain; a gain of 0 or less means it adds nothing. */
    struct Head
    {
        float gain, fraction, nearer, farther; // nearer and farther: the two grid reads' delays
    };

    /** Moves a side's sweep by one sample and returns its phase. */
    float advance (int side, float cents)
    {
        // A head's delay changes by -(ratio - 1) seconds per second: shifting up shortens it. The
        // power is the costly part of a sample and the cents only change while a knob moves, so
        // the step is kept until they do (the same value either way).
        if (!(cents == cachedCents[(size_t) side]))
        {
            const float ratio = std::pow (2.0f, cents / 1200.0f);
            cachedCents[(size_t) side] = cents;
            cachedPhaseStep[(size_t) side] = (ratio - 1.0f) / (float) sampleRate;
        }

        // fmod returns its argument unchanged inside one window, which is the common case.
        const float moved = headPhases[(size_t) side] - cachedPhaseStep[(size_t) side];
        float phase = std::fabs (moved) < window ? moved : std::fmod (moved, window);
        if (phase < 0.0f)
            phase += window;
        headPhases[(size_t) side] = phase;
        return phase;
    }

    static float extraDelay (float delayMs) noexcept { return std::max (delayMs - 0.1f, 0.0f) * 0.001f; }

    float longestDelay() const noexcept { return (float) ((int) line.buffer.size() - 3); }

    void headAt (int h, float phase, float extra, Head& head) const noexcept
    {
        const float longest = longestDelay();
        const auto limit = [longest] (float d) { return d < 1.0f ? 1.0f : std::min (d, longest); };
        const float step = (float) sampleRate / gridRate;

        float p = (float) h * headSpacing + phase;
        if (p >= window)
            p -= window;

        const float t = p + baseDelay;
        const float up = std::clamp ((t - baseDelay) / ramp, 0.0f, 1.0f);
        const float down = std::clamp ((activeEnd - t) / ramp, 0.0f, 1.0f);
        head.gain = up * down;

        const float grid = (t + extra) * gridRate;
        const float k = std::floor (grid);
        head.fraction = grid - k;
        head.nearer = limit (step * k);
        head.farther = limit (step * (k + 1.0f));
    }

    /** A head's weighted read, as it stood `back` writes ago. */
    float headRead (const Head& head, int back) const noexcept
    {
        const float a = line.read (FractionalDelay::split (head.nearer), back);
        const float b = line.read (FractionalDelay::split (head.farther), back);
        return (a + (b - a) * head.fraction) * head.gain;
    }

private:
    static constexpr int maxRun = 128;

    /** Both heads of one side over a run, head by head. */
    struct RunHeads
    {
        float gain[2][maxRun], fraction[2][maxRun], nearer[2][maxRun], farther[2][maxRun];
    };

    /** RunHeads for n samples, four at a time where that is exact; returns the deepest read. */
    float headsFor (const float* phases, const float* extras, int n, RunHeads& heads) const noexcept;
};
