#pragma once

#include <cmath>

/** The input's soft knee near full scale, then 16-bit steps: the value every unit hears. */
inline float shapeInput (float x) noexcept
{
    constexpr float knee = 0.944f;
    constexpr float kneeWidth = 1.0f - knee;
    float a = std::abs (x);
    if (a > knee)
        a = knee + kneeWidth * std::tanh ((a - knee) / kneeWidth);
    const float k = std::copysign (a, x);
    return std::round (k * 32767.0f) / 32767.0f; // halves away from zero
}

/** shapeInput() over a block of the channel mean (or of left alone when right is null), bit for bit;
    raises peak to the largest |q|. */
void shapeInput (const float* left, const float* right, float* q, int n, float& peak) noexcept;
