#pragma once

#include <cmath>

/** Linear up to the knee, then a rational curve that leaves the knee with slope 1 and approaches
    plus or minus 1. */
inline float softClip (float x) noexcept
{
    constexpr float knee = 0.891f;
    constexpr float range = 1.0f - knee;

    const float a = std::fabs (x);

    if (a <= knee)
        return x;

    const float t = (a - knee) / range;
    const float magnitude = knee + range * t / (t + 1.0f);
    return x < 0.0f ? -magnitude : magnitude;
}
