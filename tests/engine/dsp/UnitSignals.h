#pragma once

#include "engine/dsp/ButterworthLowpass8.h"

#include <vector>

namespace testsupport
{
/** What a unit's input low-pass makes of a unit impulse, from a separately designed filter. */
inline std::vector<float> lowpassedImpulse (double sampleRate, double cutoffHz, int length)
{
    ButterworthLowpass8 lp;
    lp.design (cutoffHz, sampleRate);
    std::vector<float> h ((size_t) length);
    for (int n = 0; n < length; ++n)
        h[(size_t) n] = lp.run (n == 0 ? 1.0f : 0.0f);
    return h;
}

/** w[newest - d], linearly interpolated towards the older neighbour; zero before the signal began. */
inline float pastSample (const std::vector<float>& w, long newest, float d)
{
    const long i = (long) d;
    const float f = d - (float) i;
    const auto at = [&w] (long k) { return k >= 0 && k < (long) w.size() ? w[(size_t) k] : 0.0f; };
    const float a = at (newest - i);
    const float b = at (newest - i - 1);
    return a + (b - a) * f;
}
} // namespace testsupport
