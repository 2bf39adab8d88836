/*
 * Compares the block form of the input shaping with the single-sample form, which rounds to steps
 * of 1/32767 and limits the level. The block form also mixes two sides and tracks a peak, so the
 * test rebuilds both from single-sample results.
 */
#include "engine/dsp/InputShape.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
bool sameBits (float a, float b)
{
    // == would take -0 and +0 for equal.
    return std::memcmp (&a, &b, sizeof a) == 0;
}
} // namespace

TEST (InputShape, BlocksMatchSampleBySampleAtStepHalvesZerosAndTheKnee)
{
    // Values on and beside every place where the block form could part from roundf and the knee:
    // exact half steps, signed zeros, the knee itself, beyond full scale; mean of both sides and left alone.
    const float h = 0.5f / 32767.0f;
    const std::vector<float> left = {
        0.0f,    -0.0f,    h,           -h,    3.0f * h, -3.0f * h, 0.49f * h * 2.0f,
        0.944f,  -0.944f,  0.94400006f, 0.95f, -1.0f,    2.0f,      -8.0f,
        1.0e-8f, -1.0e-8f, 0.3f,        -0.7f, 0.12345f, 0.5f,      -0.5f};
    std::vector<float> right (left.size());
    // With 21 values the index runs through 0, 7 and 14, so the right side repeats 0, 0.944 and
    // 1.0e-8.
    for (std::size_t i = 0; i < left.size(); ++i)
        right[i] = left[(i * 7) % left.size()];

    for (const bool stereo : {true, false})
        for (int n = 0; n <= (int) left.size(); ++n)
        {
            std::vector<float> q ((size_t) n + 1, 42.0f);
            float peak = 0.0f, expectedPeak = 0.0f;
            shapeInput (left.data(), stereo ? right.data() : nullptr, q.data(), n, peak);
            for (int i = 0; i < n; ++i)
            {
                const float x = stereo ? (left[(size_t) i] + right[(size_t) i]) * 0.5f : left[(size_t) i];
                const float expected = shapeInput (x);
                ASSERT_TRUE (sameBits (q[(size_t) i], expected))
                    << "x = " << x << ": " << q[(size_t) i] << " vs " << expected;
                // The peak is taken from the shaped values, not the input, and stays 0 for an
                // empty block.
                expectedPeak = std::max (expectedPeak, std::abs (expected));
            }
            EXPECT_EQ (q[(size_t) n], 42.0f);
            EXPECT_EQ (peak, expectedPeak);
        }
}

TEST (InputShape, SignOfZeroAndHalfStepsFollowRoundf)
{
    EXPECT_TRUE (sameBits (shapeInput (-1.0e-8f), -0.0f));
    // Exactly half a step rounds away from zero, to a whole step.
    EXPECT_TRUE (sameBits (shapeInput (0.5f / 32767.0f), 1.0f / 32767.0f));
    EXPECT_EQ (shapeInput (2.0f), 1.0f);
    EXPECT_EQ (shapeInput (-8.0f), -1.0f);
}
