#include "engine/dsp/SlapEcho.h"

#include "UnitSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using testsupport::lowpassedImpulse;
using testsupport::pastSample;

namespace
{
// Area and centre (first moment) of a stretch of output. A fractional delay of d moves a pulse's
// centre by exactly d and keeps its area.
struct Pulse
{
    double area = 0.0, centre = 0.0;
};

Pulse pulseIn (const std::vector<float>& y, double from, double count)
{
    Pulse p;
    double moment = 0.0;
    const long end = std::min ((long) y.size(), (long) (from + count));
    for (long n = std::max (0L, (long) from); n < end; ++n)
    {
        p.area += y[(size_t) n];
        moment += (double) n * y[(size_t) n];
    }
    p.centre = p.area != 0.0 ? moment / p.area : 0.0;
    return p;
}

struct EchoCase
{
    double sampleRate, cutoffHz;
    float ltimeMs, rtimeMs;
};

// Cutoffs: 12500 Hz, lowered to 0.49 of the rate at 8 kHz. Times below one sample read one back.
const EchoCase echoCases[] = {
    {48000.0, 12500.0, 100.0f, 200.0f}, {44100.0, 12500.0, 37.3f, 1.5f}, {96000.0, 12500.0, 0.5f, 1000.0f},
    {8000.0, 3920.0, 0.05f, 1000.0f},   {8000.0, 3920.0, 1000.0f, 0.1f}, {48000.0, 12500.0, 333.3f, 333.3f},
};

class SlapEchoEchoes : public ::testing::TestWithParam<EchoCase>
{
};

// Without feedback each side is one echo of the low-passed input, read before the write.
TEST_P (SlapEchoEchoes, WithoutFeedbackEachSideIsOneDelayedEcho)
{
    const auto c = GetParam();
    const float msToSamples = (float) c.sampleRate * 0.001f;
    const float dl = std::max (1.0f, c.ltimeMs * msToSamples);
    const float dr = std::max (1.0f, c.rtimeMs * 0.999f * msToSamples);
    const int length = (int) std::max (dl, dr) + 3000;
    const auto h = lowpassedImpulse (c.sampleRate, c.cutoffHz, length);

    SlapEcho slap;
    slap.prepare (c.sampleRate);
    double leftSum = 0.0, rightSum = 0.0;
    for (int n = 0; n < length; ++n)
    {
        float left = 0.0f, right = 0.0f;
        slap.tick (n == 0 ? 1.0f : 0.0f, c.ltimeMs, c.rtimeMs, 0.0f, left, right);
        ASSERT_NEAR (left, 1.2f * pastSample (h, n - 1, dl), 1e-6f) << "sample " << n;
        ASSERT_NEAR (right, 1.47f * pastSample (h, n - 1, dr), 1e-6f) << "sample " << n;
        leftSum += left;
        rightSum += right;
    }
    EXPECT_NEAR (leftSum, 1.2, 1e-4);
    EXPECT_NEAR (rightSum, 1.47, 1e-4);
}

INSTANTIATE_TEST_SUITE_P (Rates, SlapEchoEchoes, ::testing::ValuesIn (echoCases));

struct FeedbackCase
{
    double sampleRate;
    float ltimeMs, feedback;
    float gainA, gainB; // expected tap gains
};

const FeedbackCase feedbackCases[] = {
    {48000.0, 100.0f, 0.0f, 0.0f, 0.0f},    {48000.0, 100.0f, 0.3f, 0.33f, 0.285f},
    {48000.0, 100.0f, 0.45f, 0.495f, 0.4f}, {44100.0, 250.0f, 0.5f, 0.55f, 0.4f},
    {96000.0, 60.0f, 0.6f, 0.58f, 0.4f},    {48000.0, 100.0f, -0.2f, 0.0f, 0.0f},
    {48000.0, 100.0f, 1.5f, 0.58f, 0.4f},   {8000.0, 1000.0f, 0.5f, 0.55f, 0.4f},
    {96000.0, 1000.0f, 0.99f, 0.58f, 0.4f},
};

class SlapEchoFeedback : public ::testing::TestWithParam<FeedbackCase>
{
};

// An impulse's repeats: tap A returns one left time (x 0.998) later at gainA, tap B (twice that
// plus 0.06 ms) and A's second pass meet near twice that. The right side hears the left loop's
// repeats but never its own echo again. Positions are pulse centres, in samples.
TEST_P (SlapEchoFeedback, RepeatsFollowTheLeftTimeAtCappedGains)
{
    const auto c = GetParam();
    const float rtimeMs = 0.7f * c.ltimeMs;
    const double ms = c.sampleRate * 0.001;
    const double loopA = 1.0 + 0.998 * c.ltimeMs * ms; // reads precede the write: one sample more
    const double loopB = 1.0 + (2.0 * 0.998 * c.ltimeMs + 0.06) * ms;
    const double width = 0.2 * c.ltimeMs * ms;
    const int length = (int) (c.ltimeMs * ms + 2.0 * loopA + width) + 16;

    SlapEcho slap;
    slap.prepare (c.sampleRate);
    std::vector<float> left ((size_t) length), right ((size_t) length), x ((size_t) length, 0.0f);
    x[0] = 1.0f;
    for (int n = 0; n < length; ++n)
        slap.tick (x[(size_t) n], c.ltimeMs, rtimeMs, c.feedback, left[(size_t) n], right[(size_t) n]);

    // The low-passed impulse itself: area 1 and a centre a few samples late.
    ButterworthLowpass8 lp;
    lp.design (12500.0, c.sampleRate);
    std::vector<float> h ((size_t) length);
    for (int n = 0; n < length; ++n)
        h[(size_t) n] = lp.run (x[(size_t) n]);
    const double lag = pulseIn (h, 0.0, width).centre;

    const auto expectPulse = [&] (const std::vector<float>& y, double delay, double area, const char* what)
    {
        const auto p = pulseIn (y, delay - 3.0, width);
        EXPECT_NEAR (p.area, area, 2e-4) << what;
        if (area > 0.01)
        {
            EXPECT_NEAR (p.centre, delay + lag, 0.05) << what; // single-precision delays
        }
    };

    const double left1 = 1.0 + c.ltimeMs * ms;
    const double right1 = 1.0 + 0.999 * rtimeMs * ms;
    const double a = c.gainA, b = c.gainB;
    EXPECT_NEAR (pulseIn (left, 0.0, left1 - 2.0).area, 0.0, 1e-6);
    expectPulse (left, left1, 1.2, "left echo");
    expectPulse (left, left1 + loopA, 1.2 * a, "first repeat");
    const double meet = b > 0.0 ? (b * loopB + a * a * 2.0 * loopA) / (b + a * a) : 2.0 * loopA;
    expectPulse (left, left1 + meet, 1.2 * (b + a * a), "second repeat");

    expectPulse (right, right1, 1.47, "right echo");
    expectPulse (right, right1 + loopA, 1.47 * a, "left loop on the right");
    expectPulse (right, 2.0 * right1, 0.0, "right echo fed back");
}

INSTANTIATE_TEST_SUITE_P (Gains, SlapEchoFeedback, ::testing::ValuesIn (feedbackCases));

class SlapEchoClear : public ::testing::TestWithParam<double>
{
};

// A cleared unit sounds exactly like a freshly prepared one: silence first, then the same echoes.
TEST_P (SlapEchoClear, ClearRestoresThePreparedState)
{
    const double rate = GetParam();
    SlapEcho used, fresh;
    used.prepare (rate);
    fresh.prepare (rate);

    uint32_t seed = 12345;
    const auto noise = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return (float) (seed >> 8) / 8388608.0f - 1.0f;
    };

    float l = 0.0f, r = 0.0f;
    for (int n = 0; n < (int) rate; ++n)
        used.tick (noise(), 20.0f + (float) n * 0.01f, 35.0f, 0.95f, l, r);
    used.clear();

    for (int n = 0; n < (int) rate / 2; ++n)
    {
        float lu = 0.0f, ru = 0.0f, lf = 0.0f, rf = 0.0f;
        const float x = n < 4096 ? 0.0f : noise();
        used.tick (x, 20.0f, 35.0f, 0.95f, lu, ru);
        fresh.tick (x, 20.0f, 35.0f, 0.95f, lf, rf);
        if (n < 4096)
        {
            ASSERT_EQ (lu, 0.0f);
            ASSERT_EQ (ru, 0.0f);
        }
        ASSERT_EQ (lu, lf) << "sample " << n;
        ASSERT_EQ (ru, rf) << "sample " << n;
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, SlapEchoClear, ::testing::Values (8000.0, 44100.0, 48000.0, 96000.0));
} // namespace
