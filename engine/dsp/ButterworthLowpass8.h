#pragma once

#include "engine/dsp/BiquadTdf2.h"

#include <array>
#include <cstddef>

/** Eighth-order Butterworth low-pass: four cookbook sections in series, one per pole pair. */
struct ButterworthLowpass8
{
    std::array<BiquadTdf2, 4> sections;

    /** Redesigns all four sections at the same (clamped) cutoff; the states are kept. */
    void design (double cutoffHz, double sampleRate);

    float run (float x) noexcept
    {
        x = sections[0].tick (x);
        x = sections[1].tick (x);
        x = sections[2].tick (x);
        return sections[3].tick (x);
    }

    /** run() over n samples, the same values in the same order; out may be in. */
    void process (const float* in, float* out, int n) noexcept;
};
