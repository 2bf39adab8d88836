/*
 * Checks a Schroeder all-pass sample by sample against its closed-form impulse response for
 * several delay lengths and gains, then checks the defaults and that clearing brings back the
 * starting behaviour without touching the gain.
 */
#include "engine/dsp/AllpassDelay.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Schroeder all-pass impulse response: -g at 0, then (1 - g^2) g^(k-1) at k delays.
double expectedImpulse (int n, int delay, double g)
{
    if (n == 0)
        return -g;
    if (n % delay != 0)
        return 0.0;
    // With delay 3 and g 0.62, sample 3 gives 1 - 0.3844 = 0.6156 and sample 6 gives 0.6156 *
    // 0.62, about 0.3817.
    return (1.0 - g * g) * std::pow (g, n / delay - 1);
}
} // namespace

TEST (AllpassDelay, ImpulseResponse)
{
    struct Case
    {
        int length;
        float gain;
    };
    const Case cases[] = {{1, 0.62f}, {1, 0.5f}, {3, 0.62f}, {7, -0.3f}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "N " << c.length << " gain " << c.gain);
        AllpassDelay ap;
        ap.gain = c.gain;
        ap.resize (c.length);

        for (int n = 0; n < 6 * c.length + 1; ++n)
            EXPECT_NEAR (ap.tick (n == 0 ? 1.0f : 0.0f), expectedImpulse (n, c.length, c.gain), 1e-6) << n;
    }
}

TEST (AllpassDelay, DefaultsAndClearKeepGain)
{
    AllpassDelay ap;
    EXPECT_EQ (ap.gain, 0.62f);
    EXPECT_TRUE (ap.buffer.empty());
    EXPECT_EQ (ap.position, 0);

    ap.gain = 0.4f;
    ap.resize (5);
    ap.tick (1.0f);
    ap.tick (0.5f);
    ap.clear();
    EXPECT_EQ (ap.position, 0);
    EXPECT_EQ (ap.gain, 0.4f);

    // A cleared all-pass answers an impulse exactly like a fresh one.
    EXPECT_FLOAT_EQ (ap.tick (1.0f), -0.4f);
    // Exact zeros here show that neither of the two samples fed before the clear comes back out.
    for (int n = 1; n < 5; ++n)
        EXPECT_EQ (ap.tick (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (ap.tick (0.0f), 1.0f - 0.4f * 0.4f);
}
