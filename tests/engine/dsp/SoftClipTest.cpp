/*
 * Pins down a soft clipper that passes input unchanged up to 0.891 in magnitude and bends it
 * towards 1 beyond, first by a table of values, then by its shape at and above the knee.
 */
#include "engine/dsp/SoftClip.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (SoftClip, CurveValues)
{
    struct Case
    {
        float x, expected, tolerance;
    };
    // Above the knee the values fit 0.891 + 0.109 * u / (1 + u) with u = (x - 0.891) / 0.109: x =
    // 1 gives u = 1 and 0.9455.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f},      {0.5f, 0.5f, 0.0f},        {-0.891f, -0.891f, 0.0f},
        {0.891f, 0.891f, 0.0f},  {0.9f, 0.89931f, 5e-6f},   {1.0f, 0.94550f, 5e-6f},
        {2.0f, 0.99025f, 5e-6f}, {-2.0f, -0.99025f, 5e-6f}, {-1.0f, -0.94550f, 5e-6f},
    };

    for (const auto& c : cases)
    {
        if (c.tolerance == 0.0f)
            EXPECT_EQ (softClip (c.x), c.expected) << c.x;
        else
            EXPECT_NEAR (softClip (c.x), c.expected, c.tolerance) << c.x;
    }
}

TEST (SoftClip, ContinuousWithUnitSlopeAtKneeAndBoundedByOne)
{
    const float knee = 0.891f;
    const float justAbove = std::nextafter (knee, 1.0f);
    EXPECT_NEAR (softClip (justAbove), justAbove, 1e-6f);

    const float h = 1e-3f;
    // The curve already bends within h, so the quotient comes out near 0.991 and the tolerance has
    // to cover that.
    EXPECT_NEAR ((softClip (knee + h) - softClip (knee)) / h, 1.0f, 0.02f);

    float previous = softClip (knee);
    for (float x = 0.95f; x < 1000.0f; x *= 1.5f)
    {
        const float y = softClip (x);
        EXPECT_GT (y, previous) << x;
        EXPECT_LT (y, 1.0f) << x;
        EXPECT_EQ (softClip (-x), -y) << x;
        previous = y;
    }
}
