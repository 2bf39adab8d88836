/*
 * Holds mixWetDry to the per-sample blend formula built on softClip, for block lengths from 0 to
 * 17, checking the samples, the reported peak and where writing stops.
 */
#include "engine/dsp/WetDryMix.h"

#include "engine/dsp/SoftClip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST (WetDryMix, BlocksMatchSampleBySampleOnBothSidesOfTheClipKnee)
{
    const std::vector<float> wet = {0.0f, -0.0f, 0.5f,  -0.5f,   0.891f, -0.891f, 0.89100003f, 0.9f, -1.0f,
                                    2.0f, -2.0f, 40.0f, 1.0e-6f, -0.3f,  0.7f,    1.2f,        -1.7f};
    for (int n = 0; n <= (int) wet.size(); ++n)
    {
        // The extra last element of out starts at 42, so a write beyond n samples shows; at n = 0
        // it is the whole buffer.
        std::vector<float> dry ((size_t) n), fo ((size_t) n), mix ((size_t) n), gain ((size_t) n),
            out ((size_t) n + 1, 42.0f);
        for (int i = 0; i < n; ++i)
        {
            dry[(size_t) i] = 0.1f * (float) (i % 5) - 0.2f;
            fo[(size_t) i] = i % 3 == 0 ? 1.0f : 0.75f;
            mix[(size_t) i] = 0.25f + 0.04f * (float) i;
            gain[(size_t) i] = i % 2 == 0 ? 1.0f : 1.9952623f;
        }
        float peak = 0.0f, expectedPeak = 0.0f;
        mixWetDry (out.data(), dry.data(), wet.data(), fo.data(), mix.data(), gain.data(), n, peak);
        for (int i = 0; i < n; ++i)
        {
            const auto k = (size_t) i;
            const float expected = ((1.0f - mix[k]) * dry[k] + mix[k] * softClip (wet[k] * fo[k])) * gain[k];
            // Comparing bytes tells -0.0 from 0.0, which a float comparison would treat as equal.
            ASSERT_EQ (std::memcmp (&out[k], &expected, sizeof expected), 0) << "wet " << wet[k];
            // The peak is taken from magnitudes after gain, and stays 0 for an empty block.
            expectedPeak = std::max (expectedPeak, std::abs (expected));
        }
        EXPECT_EQ (out[(size_t) n], 42.0f);
        EXPECT_EQ (peak, expectedPeak);
    }
}
