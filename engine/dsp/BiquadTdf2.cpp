/*
 * Designs filter sections: each function works in double, divides by a0 and stores floats for the
 * section's tick to use.
 */
#include "engine/dsp/BiquadTdf2.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;
}

void makeLowOrHighPass (BiquadTdf2& section, bool lowPass, double cutoffHz, double q, double sampleRate)
{
    // Staying under half the sample rate keeps sin(w0), and so alpha, positive for a positive q,
    // which keeps the section stable. At 48 kHz the ceiling is 23520 Hz.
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
    // Square root of the linear gain: 6 dB gives about 1.41, and the response at 0 Hz comes to A
    // squared, about 2.
    const double A = std::pow (10.0, gainDb / 40.0);
    const double w0 = twoPi * frequencyHz / sampleRate;
    const double c = std::cos (w0);
    // With slope 1 the term that depends on A drops out, leaving sqrt(2).
    const double alpha = std::sin (w0) * 0.5 * std::sqrt (2.0);
    const double beta = 2.0 * std::sqrt (A) * alpha;

    const double a0 = (A + 1.0) + (A - 1.0) * c + beta;

    section.b0 = (float) (A * ((A + 1.0) - (A - 1.0) * c + beta) / a0);
    section.b1 = (float) (2.0 * A * ((A - 1.0) - (A + 1.0) * c) / a0);
    section.b2 = (float) (A * ((A + 1.0) - (A - 1.0) * c - beta) / a0);
    section.a1 = (float) (-2.0 * ((A - 1.0) + (A + 1.0) * c) / a0);
    section.a2 = (float) (((A + 1.0) + (A - 1.0) * c - beta) / a0);
}
