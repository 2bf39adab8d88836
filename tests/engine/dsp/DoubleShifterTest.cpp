#include "engine/dsp/DoubleShifter.h"

#include "UnitSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using testsupport::lowpassedImpulse;
using testsupport::pastSample;

namespace
{
constexpr double pi = 3.14159265358979323846;

// One side standing still (0 cents) from its start phase: each head's gain and its two grid reads.
struct StillHead
{
    float gain, gridDelayA, gridDelayB, frac;
};

std::vector<StillHead> stillHeads (float startPhase, float delayMs, double sampleRate)
{
    const float step = (float) sampleRate / 31250.0f;
    const float extra = std::max (delayMs - 0.1f, 0.0f) * 0.001f;
    std::vector<StillHead> heads;
    for (float offset : {0.0f, 0.02577f})
    {
        float p = startPhase + offset;
        if (p >= 0.05154f)
            p -= 0.05154f;
        const float t = p + 0.0121f;
        const float gain = std::clamp ((t - 0.0121f) / 0.00233f, 0.0f, 1.0f) *
                           std::clamp ((0.0402f - t) / 0.00233f, 0.0f, 1.0f);
        const float grid = (t + extra) * 31250.0f;
        const float k = std::floor (grid);
        heads.push_back ({gain, step * k, step * (k + 1.0f), grid - k});
    }
    return heads;
}

float stillSide (const std::vector<StillHead>& heads, const std::vector<float>& w, long newest)
{
    float sum = 0.0f;
    for (const auto& head : heads)
    {
        const float a = pastSample (w, newest, head.gridDelayA);
        const float b = pastSample (w, newest, head.gridDelayB);
        sum += (a + (b - a) * head.frac) * head.gain;
    }
    return sum;
}

struct StillCase
{
    double sampleRate, cutoffHz; // the input low-pass: 12500 Hz, or 0.49 of the rate below that
    float ldelayMs, rdelayMs;
};

// Delays of 0.1 ms and below add nothing; 250 ms is the parameter's top.
const StillCase stillCases[] = {
    {48000.0, 12500.0, 0.1f, 0.1f},   {44100.0, 12500.0, 10.0f, 0.0f},  {96000.0, 12500.0, 3.3f, 120.0f},
    {8000.0, 3920.0, 250.0f, 250.0f}, {48000.0, 12500.0, -5.0f, 0.05f}, {96000.0, 12500.0, 250.0f, 77.7f},
};

class DoubleStillHeads : public ::testing::TestWithParam<StillCase>
{
};

// At 0 cents the heads stand where a clear put them: on the left two heads near 38.81 ms and
// 13.04 ms sharing the gain, on the right one head at 32.43 ms alone, each plus the extra delay.
TEST_P (DoubleStillHeads, ZeroCentsPlaysTheStartingHeadsAtFixedDelays)
{
    const auto c = GetParam();
    const auto leftHeads = stillHeads (0.02671f, c.ldelayMs, c.sampleRate);
    const auto rightHeads = stillHeads (0.02033f, c.rdelayMs, c.sampleRate);
    EXPECT_NEAR (leftHeads[0].gain, 0.5966f, 1e-4f);
    EXPECT_NEAR (leftHeads[1].gain, 0.4034f, 1e-4f);
    EXPECT_EQ (rightHeads[0].gain, 1.0f);
    EXPECT_EQ (rightHeads[1].gain, 0.0f);

    const int length = (int) ((0.0402 + 0.25) * c.sampleRate) + 1000;
    const auto h = lowpassedImpulse (c.sampleRate, c.cutoffHz, length);

    DoubleShifter shifter;
    shifter.prepare (c.sampleRate);
    double leftSum = 0.0, rightSum = 0.0;
    for (int n = 0; n < length; ++n)
    {
        float left = 0.0f, right = 0.0f;
        shifter.process (n == 0 ? 1.0f : 0.0f, 0.0f, c.ldelayMs, 0.0f, c.rdelayMs, left, right);
        ASSERT_NEAR (left, 4.47f * stillSide (leftHeads, h, n), 1e-6f) << "sample " << n;
        ASSERT_NEAR (right, 5.19f * stillSide (rightHeads, h, n), 1e-6f) << "sample " << n;
        leftSum += left;
        rightSum += right;
    }
    EXPECT_NEAR (leftSum, 4.47, 1e-4);
    EXPECT_NEAR (rightSum, 5.19, 1e-4);
}

INSTANTIATE_TEST_SUITE_P (Rates, DoubleStillHeads, ::testing::ValuesIn (stillCases));

struct ShiftCase
{
    double sampleRate;
    float leftCents, rightCents;
};

const ShiftCase shiftCases[] = {
    {48000.0, 8.0f, -8.0f},       {44100.0, -8.0f, 8.0f},  {96000.0, 700.0f, -700.0f},
    {48000.0, 1200.0f, -1200.0f}, {8000.0, 1250.0f, 0.0f}, {44100.0, -1250.0f, 50.0f},
};

// Frequency from the upward zero crossings from a given sample on, interpolated between samples.
double measuredFrequency (const std::vector<float>& y, int from, double sampleRate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t n = (size_t) from; n < y.size(); ++n)
    {
        if (y[n - 1] < 0.0f && y[n] >= 0.0f)
        {
            const double at = (double) (n - 1) + y[n - 1] / (double) (y[n - 1] - y[n]);
            if (first < 0.0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    return crossings > 1 ? (crossings - 1) * sampleRate / (last - first) : 0.0;
}

class DoublePitch : public ::testing::TestWithParam<ShiftCase>
{
};

// A tone comes out shifted by each side's cents, upwards for positive cents. At this frequency
// the two heads of a side, half a window apart, are in phase, so their crossfades leave the
// tone's phase alone and the crossings measure the pitch cleanly.
TEST_P (DoublePitch, EachSideShiftsATonesPitchByItsCents)
{
    const auto c = GetParam();
    const double tone = 26.0 / 0.02577;
    const int length = (int) (0.6 * c.sampleRate);

    DoubleShifter shifter;
    shifter.prepare (c.sampleRate);
    std::vector<float> left ((size_t) length), right ((size_t) length);
    for (int n = 0; n < length; ++n)
    {
        const float x = (float) (0.5 * std::sin (2.0 * pi * tone * n / c.sampleRate));
        shifter.process (x, c.leftCents, 0.1f, c.rightCents, 0.1f, left[(size_t) n], right[(size_t) n]);
    }

    const int settled = (int) (0.1 * c.sampleRate);
    const double tolerance = 2e-4; // a third of a cent
    EXPECT_NEAR (measuredFrequency (left, settled, c.sampleRate) / tone, std::pow (2.0, c.leftCents / 1200.0),
                 tolerance);
    EXPECT_NEAR (measuredFrequency (right, settled, c.sampleRate) / tone,
                 std::pow (2.0, c.rightCents / 1200.0), tolerance);
}

INSTANTIATE_TEST_SUITE_P (Shifts, DoublePitch, ::testing::ValuesIn (shiftCases));

class DoubleCrossfade : public ::testing::TestWithParam<ShiftCase>
{
};

// While the heads sweep and crossfade, a side's head gains always add up to one: a steady input
// comes out steady at the side's gain.
TEST_P (DoubleCrossfade, HeadGainsAlwaysAddUpToOne)
{
    const auto c = GetParam();
    const int length = (int) (1.2 * c.sampleRate);
    const int settled = (int) (0.15 * c.sampleRate); // the low-pass rings for a while at 8 kHz

    DoubleShifter shifter;
    shifter.prepare (c.sampleRate);
    for (int n = 0; n < length; ++n)
    {
        float left = 0.0f, right = 0.0f;
        shifter.process (0.5f, c.leftCents, 0.1f, c.rightCents, 0.1f, left, right);
        if (n >= settled)
        {
            ASSERT_NEAR (left, 0.5f * 4.47f, 1e-4f) << "sample " << n;
            ASSERT_NEAR (right, 0.5f * 5.19f, 1e-4f) << "sample " << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Shifts, DoubleCrossfade, ::testing::ValuesIn (shiftCases));

struct PhaseCase
{
    float cents;
    double seconds;
};

// 0 cents stands still; +1200 cents crosses the whole window in 51.54 ms; down-shifts rise.
const PhaseCase phaseCases[] = {
    {0.0f, 1.0}, {1200.0f, 0.05154}, {-8.0f, 1.0}, {8.0f, 0.5}, {-1250.0f, 0.3},
};

class DoublePhases : public ::testing::TestWithParam<PhaseCase>
{
};

TEST_P (DoublePhases, SweepPositionMovesAgainstTheShift)
{
    const auto c = GetParam();
    const double rate = 48000.0;
    const int samples = (int) std::lround (c.seconds * rate);
    const auto expected = [samples, rate] (double start, float cents)
    {
        const double ratio = std::pow (2.0, cents / 1200.0);
        const double p = std::fmod (start - samples * (ratio - 1.0) / rate, 0.05154);
        return p < 0.0 ? p + 0.05154 : p;
    };

    DoubleShifter shifter;
    shifter.prepare (rate);
    float l = 0.0f, r = 0.0f;
    for (int n = 0; n < samples; ++n)
        shifter.process (0.0f, c.cents, 0.1f, -c.cents, 0.1f, l, r);

    if (c.cents == 0.0f)
    {
        EXPECT_EQ (shifter.headPhases[0], 0.02671f);
        EXPECT_EQ (shifter.headPhases[1], 0.02033f);
    }
    // Each step rounds the phase to float, which is at most 2^-29 s below 0.0625 s.
    const double tolerance = samples * std::ldexp (1.0, -29) + 1e-9;
    EXPECT_NEAR (shifter.headPhases[0], expected (0.02671, c.cents), tolerance);
    EXPECT_NEAR (shifter.headPhases[1], expected (0.02033, -c.cents), tolerance);
}

INSTANTIATE_TEST_SUITE_P (Shifts, DoublePhases, ::testing::ValuesIn (phaseCases));

class DoubleClear : public ::testing::TestWithParam<double>
{
};

// A cleared unit sounds exactly like a freshly prepared one: silence first, then the same sweep
// from the starting phases.
TEST_P (DoubleClear, ClearRestoresThePreparedState)
{
    const double rate = GetParam();
    DoubleShifter used, fresh;
    used.prepare (rate);
    fresh.prepare (rate);

    uint32_t seed = 4242;
    const auto noise = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return (float) (seed >> 8) / 8388608.0f - 1.0f;
    };

    float l = 0.0f, r = 0.0f;
    for (int n = 0; n < (int) rate / 3; ++n)
        used.process (noise(), 350.0f, 40.0f, -420.0f, 5.0f, l, r);
    ASSERT_NE (used.headPhases[0], 0.02671f);
    used.clear();
    EXPECT_EQ (used.headPhases[0], 0.02671f);
    EXPECT_EQ (used.headPhases[1], 0.02033f);

    for (int n = 0; n < (int) rate / 2; ++n)
    {
        float lu = 0.0f, ru = 0.0f, lf = 0.0f, rf = 0.0f;
        const float x = n < 4096 ? 0.0f : noise();
        used.process (x, 350.0f, 40.0f, -420.0f, 5.0f, lu, ru);
        fresh.process (x, 350.0f, 40.0f, -420.0f, 5.0f, lf, rf);
        if (n < 4096)
        {
            ASSERT_EQ (lu, 0.0f);
            ASSERT_EQ (ru, 0.0f);
        }
        ASSERT_EQ (lu, lf) << "sample " << n;
        ASSERT_EQ (ru, rf) << "sample " << n;
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, DoubleClear, ::testing::Values (8000.0, 44100.0, 48000.0, 96000.0));
} // namespace
