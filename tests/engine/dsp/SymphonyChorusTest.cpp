#include "engine/dsp/SymphonyChorus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

// The input as the unit's low-pass gives it, from a separately designed filter.
std::vector<float> lowpassed (const std::vector<float>& x, double sampleRate, double cutoffHz)
{
    ButterworthLowpass8 lp;
    lp.design (cutoffHz, sampleRate);
    std::vector<float> y (x.size());
    for (size_t n = 0; n < x.size(); ++n)
        y[n] = lp.run (x[n]);
    return y;
}

// w[newest - d], linearly interpolated towards the older neighbour; zero before the signal began.
double pastSample (const std::vector<float>& w, long newest, double d)
{
    const long i = (long) d;
    const double f = d - (double) i;
    const auto at = [&w] (long k) { return k >= 0 && k < (long) w.size() ? (double) w[(size_t) k] : 0.0; };
    const double a = at (newest - i);
    const double b = at (newest - i - 1);
    return a + (b - a) * f;
}

struct RateCase
{
    double sampleRate, cutoffHz; // the input low-pass: 12500 Hz, or 0.49 of the rate below that
    float speedHz;
};

const RateCase depthZeroCases[] = {
    {48000.0, 12500.0, 0.7f}, {48000.0, 12500.0, 10.0f}, {44100.0, 12500.0, 0.05f},
    {96000.0, 12500.0, 3.0f}, {8000.0, 3920.0, 0.7f},
};

class SymphonyDepthZero : public ::testing::TestWithParam<RateCase>
{
};

// With no depth every voice reads 4.25 ms back from the sample just written, whatever the speed.
TEST_P (SymphonyDepthZero, AllVoicesReadFourPointTwoFiveMillisecondsBack)
{
    const auto c = GetParam();
    const int length = 2000;
    std::vector<float> x ((size_t) length, 0.0f);
    x[0] = 1.0f;
    const auto h = lowpassed (x, c.sampleRate, c.cutoffHz);
    const float d = 4.25f * ((float) c.sampleRate * 0.001f);

    SymphonyChorus chorus;
    chorus.prepare (c.sampleRate);
    double leftSum = 0.0, rightSum = 0.0;
    for (int n = 0; n < length; ++n)
    {
        float left = 0.0f, right = 0.0f;
        chorus.process (x[(size_t) n], c.speedHz, 0.0f, left, right);
        const double v = pastSample (h, n, d);
        ASSERT_NEAR (left, 4.2 * v, 1e-6) << "sample " << n;
        ASSERT_NEAR (right, 4.96 * v, 1e-6) << "sample " << n;
        leftSum += left;
        rightSum += right;
    }
    EXPECT_NEAR (leftSum, 4.2, 1e-4);
    EXPECT_NEAR (rightSum, 4.96, 1e-4);
}

INSTANTIATE_TEST_SUITE_P (Rates, SymphonyDepthZero, ::testing::ValuesIn (depthZeroCases));

struct SweepCase
{
    double sampleRate, cutoffHz;
    float speedHz, depthPercent;
};

// Full depth drives the sweep into both delay limits; speeds below 0.01 Hz run at 0.01 Hz.
const SweepCase sweepCases[] = {
    {48000.0, 12500.0, 10.0f, 100.0f}, {44100.0, 12500.0, 0.7f, 50.0f}, {96000.0, 12500.0, 3.0f, 30.0f},
    {8000.0, 3920.0, 0.001f, 100.0f},  {8000.0, 3920.0, -2.0f, 100.0f}, {48000.0, 12500.0, 0.05f, 75.0f},
    {44100.0, 12500.0, 9.5f, 100.0f},
};

class SymphonySweep : public ::testing::TestWithParam<SweepCase>
{
};

// Each voice's delay, worked out in double precision from the two oscillators (both start at
// phase 0 and advance once before the first read): fed a ramp, the outputs show first + third on
// the left and first + second on the right.
TEST_P (SymphonySweep, VoiceDelaysFollowTheTwoOscillators)
{
    const auto c = GetParam();
    const int length = 24000;
    const double slope = 5e-4;
    std::vector<float> x ((size_t) length);
    for (int n = 0; n < length; ++n)
        x[(size_t) n] = (float) (slope * n);
    const auto w = lowpassed (x, c.sampleRate, c.cutoffHz);

    // The oscillators as single-precision phase accumulators, both advanced before the reads.
    const float fsf = (float) c.sampleRate;
    const float fastHz = std::max (c.speedHz, 0.01f) * 0.94f;
    const float slowHz = fastHz / 10.8f;
    float fast = 0.0f, slow = 0.0f;
    const auto advance = [&]
    {
        fast += fastHz / fsf;
        fast = fast >= 1.0f ? fast - 1.0f : fast;
        slow += slowHz / fsf;
        slow = slow >= 1.0f ? slow - 1.0f : slow;
    };
    const auto voice = [&] (long n, double fastDegrees, double slowDegrees)
    {
        double ms = 4.25 + c.depthPercent / 50.0 *
                               (1.55 * std::sin (2.0 * pi * fast + fastDegrees * pi / 180.0) +
                                2.63 * std::sin (2.0 * pi * slow + slowDegrees * pi / 180.0));
        ms = std::clamp (ms, 0.2, 8.38);
        return pastSample (w, n, std::max (1.0, ms * c.sampleRate * 0.001));
    };

    SymphonyChorus chorus;
    chorus.prepare (c.sampleRate);
    // A hundredth of a sample of delay error in each voice, as the ramp shows it.
    const double tolerance = 0.01 * slope * 2.48 * 2.0;
    for (int n = 0; n < length; ++n)
    {
        float left = 0.0f, right = 0.0f;
        chorus.process (x[(size_t) n], c.speedHz, c.depthPercent, left, right);
        advance();
        const double first = voice (n, 121.0, 98.0);
        const double second = voice (n, 255.0, 233.0);
        const double third = voice (n, 345.0, 323.0);
        ASSERT_NEAR (left, (third + first) * 2.1, tolerance) << "sample " << n;
        ASSERT_NEAR (right, (second + first) * 2.48, tolerance) << "sample " << n;
    }
}

INSTANTIATE_TEST_SUITE_P (Sweeps, SymphonySweep, ::testing::ValuesIn (sweepCases));

class SymphonyClear : public ::testing::TestWithParam<double>
{
};

// A cleared unit sounds exactly like a freshly prepared one: silence first, then the same sweep
// from phase 0.
TEST_P (SymphonyClear, ClearRestoresThePreparedState)
{
    const double rate = GetParam();
    SymphonyChorus used, fresh;
    used.prepare (rate);
    fresh.prepare (rate);

    uint32_t seed = 777;
    const auto noise = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return (float) (seed >> 8) / 8388608.0f - 1.0f;
    };

    float l = 0.0f, r = 0.0f;
    for (int n = 0; n < (int) rate / 3; ++n)
        used.process (noise(), 4.0f, 80.0f, l, r);
    ASSERT_NE (used.fastPhase, 0.0f);
    used.clear();
    EXPECT_EQ (used.fastPhase, 0.0f);
    EXPECT_EQ (used.slowPhase, 0.0f);

    for (int n = 0; n < (int) rate / 2; ++n)
    {
        float lu = 0.0f, ru = 0.0f, lf = 0.0f, rf = 0.0f;
        const float x = n < 1024 ? 0.0f : noise();
        used.process (x, 4.0f, 80.0f, lu, ru);
        fresh.process (x, 4.0f, 80.0f, lf, rf);
        if (n < 1024)
        {
            ASSERT_EQ (lu, 0.0f);
            ASSERT_EQ (ru, 0.0f);
        }
        ASSERT_EQ (lu, lf) << "sample " << n;
        ASSERT_EQ (ru, rf) << "sample " << n;
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, SymphonyClear, ::testing::Values (8000.0, 44100.0, 48000.0, 96000.0));
} // namespace
