/*
 * Finds a one-pole coefficient by bisection, relying on attenuation that grows with p; a loss too
 * large for the bracket ends close to 0.999.
 */
#include "engine/dsp/OnePole.h"

#include <cmath>

float solveOnePoleCoefficient (float lossDb, float omega)
{
    if (lossDb <= 1e-5f)
        return 0.0f;

    const float c = std::cos (omega);
    const auto attenuation = [c] (float p)
    { return -20.0f * std::log10 ((1.0f - p) / std::sqrt (1.0f - 2.0f * p * c + p * p)); };

    float lo = 0.0f, hi = 0.999f;

    for (int step = 0; step < 40; ++step)
    {
        const float mid = (lo + hi) * 0.5f;

        if (lossDb > attenuation (mid))
            lo = mid;
        else
            hi = mid;
    }

    return (lo + hi) * 0.5f;
}
