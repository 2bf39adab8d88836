/*
 * Tests a biquad filter section against references worked out in double precision. The helpers
 * below rebuild the textbook low-pass, high-pass and low-shelf coefficients and evaluate the
 * response from what a section has stored, so a design is checked both by its numbers and by its
 * effect. Other tests cover the recursion itself, and what happens to the two state values on
 * reset, on redesign and on switching to pass-through. The last one compares block processing of
 * two chained sections with ticking them one sample at a time.
 */
#include "engine/dsp/BiquadTdf2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <cmath>
#include <complex>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Magnitude of the section's transfer function at frequency f, from its stored coefficients.
double magnitudeAt (const BiquadTdf2& s, double f, double fs)
{
    // This is z^-1 on the unit circle: 1 at f = 0 and -1 at f = fs / 2, which is how the tests
    // read the gain at DC and at Nyquist.
    const std::complex<double> z1 = std::polar (1.0, -2.0 * pi * f / fs);
    const std::complex<double> z2 = z1 * z1;
    return std::abs (((double) s.b0 + (double) s.b1 * z1 + (double) s.b2 * z2) /
                     (1.0 + (double) s.a1 * z1 + (double) s.a2 * z2));
}

// Reference coefficients already divided by a0. The helpers fill them by position, so the field
// order matters.
struct Coeffs
{
    double b0, b1, b2, a1, a2;
};

// The cookbook low/high-pass written out from its textbook form.
Coeffs cookbookPass (bool lowPass, double f, double q, double fs)
{
    const double w0 = 2.0 * pi * f / fs;
    const double alpha = std::sin (w0) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    const double cw = std::cos (w0);
    const double b0 = (lowPass ? (1.0 - cw) : (1.0 + cw)) / 2.0;
    const double b1 = lowPass ? (1.0 - cw) : -(1.0 + cw);
    return {b0 / a0, b1 / a0, b0 / a0, -2.0 * cw / a0, (1.0 - alpha) / a0};
}

// The cookbook low shelf in its textbook form, with the shelf slope S kept as a parameter.
Coeffs cookbookShelf (double f, double gainDb, double fs, double slope = 1.0)
{
    // Dividing by 40 makes A the square root of the linear gain; the shelf's gain at DC is A
    // squared. For 12 dB, A is about 1.995 and the DC gain about 3.98.
    const double A = std::pow (10.0, gainDb / 40.0);
    const double w0 = 2.0 * pi * f / fs;
    const double cw = std::cos (w0);
    // With slope 1 the first term under the root vanishes, leaving alpha = sin(w0) / sqrt(2)
    // whatever the gain.
    const double alpha = std::sin (w0) / 2.0 * std::sqrt ((A + 1.0 / A) * (1.0 / slope - 1.0) + 2.0);
    const double k = 2.0 * std::sqrt (A) * alpha;
    const double a0 = (A + 1.0) + (A - 1.0) * cw + k;
    return {A * ((A + 1.0) - (A - 1.0) * cw + k) / a0, 2.0 * A * ((A - 1.0) - (A + 1.0) * cw) / a0,
            A * ((A + 1.0) - (A - 1.0) * cw - k) / a0, -2.0 * ((A - 1.0) + (A + 1.0) * cw) / a0,
            ((A + 1.0) + (A - 1.0) * cw - k) / a0};
}

void expectCoefficients (const BiquadTdf2& s, const Coeffs& c)
{
    EXPECT_FLOAT_EQ (s.b0, (float) c.b0);
    EXPECT_FLOAT_EQ (s.b1, (float) c.b1);
    EXPECT_FLOAT_EQ (s.b2, (float) c.b2);
    EXPECT_FLOAT_EQ (s.a1, (float) c.a1);
    EXPECT_FLOAT_EQ (s.a2, (float) c.a2);
}
} // namespace

TEST (BiquadTdf2, MatchesDirectFormDifferenceEquation)
{
    BiquadTdf2 s;
    s.b0 = 0.3f;
    s.b1 = -0.2f;
    s.b2 = 0.1f;
    s.a1 = -0.9f;
    s.a2 = 0.4f;

    const float input[] = {1.0f, 0.0f, -0.5f, 0.25f, 0.0f, 0.0f, 0.75f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    for (float x : input)
    {
        // The reference feeds back its own double outputs, not those of tick, so an error in the
        // section cannot leak into it. The first two values are 0.3 and -0.2 * 1 + 0.9 * 0.3 =
        // 0.07.
        const double expected = (double) s.b0 * x + (double) s.b1 * x1 + (double) s.b2 * x2 -
                                (double) s.a1 * y1 - (double) s.a2 * y2;
        const float y = s.tick (x);
        EXPECT_NEAR (y, expected, 1e-6);
        // The older value must be shifted first, or both delays would hold the same sample.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = expected;
    }
}

TEST (BiquadTdf2, DefaultSectionPassesInputUnchanged)
{
    BiquadTdf2 s;
    for (float x : {0.5f, -1.0f, 0.125f, 3.0f})
        EXPECT_EQ (s.tick (x), x);
}

TEST (BiquadTdf2, PassThroughDrainsOldStateOverTwoSamples)
{
    BiquadTdf2 s;
    makeLowOrHighPass (s, true, 1000.0, 0.7071, 48000.0);
    s.s1 = 0.25f;
    s.s2 = -0.125f;

    s.setPassThrough();
    EXPECT_EQ (s.s1, 0.25f);
    EXPECT_EQ (s.s2, -0.125f);

    // The old state comes out one value per sample: 0.5 + 0.25, then 0.5 - 0.125, then the input
    // alone. These sums are exact in binary, so exact comparison works.
    EXPECT_EQ (s.tick (0.5f), 0.75f);
    EXPECT_EQ (s.tick (0.5f), 0.375f);
    EXPECT_EQ (s.tick (0.5f), 0.5f);
    EXPECT_EQ (s.tick (-0.3f), -0.3f);
}

TEST (BiquadTdf2, ResetClearsStateAndKeepsCoefficients)
{
    BiquadTdf2 s;
    makeLowOrHighPass (s, false, 200.0, 0.9, 44100.0);
    const BiquadTdf2 designed = s;
    s.tick (1.0f);
    s.tick (-0.5f);
    // Without a non-zero state here, the checks after reset would prove nothing.
    ASSERT_NE (s.s1, 0.0f);

    s.reset();
    EXPECT_EQ (s.s1, 0.0f);
    EXPECT_EQ (s.s2, 0.0f);
    EXPECT_EQ (s.b0, designed.b0);
    EXPECT_EQ (s.b1, designed.b1);
    EXPECT_EQ (s.a1, designed.a1);
    EXPECT_EQ (s.a2, designed.a2);
}

TEST (BiquadTdf2, LowOrHighPassFollowsCookbookWithClampedCutoff)
{
    struct Case
    {
        bool lowPass;
        // designedAt is the frequency the coefficients must match once the cutoff is limited to
        // between 10 Hz and 0.49 * fs: 30000 at 48000 gives 23520, and 12000 at 8000 gives 3920.
        double cutoff, q, fs, designedAt;
    };
    const Case cases[] = {
        {true, 1000.0, 0.9, 48000.0, 1000.0},   {false, 1000.0, 0.7071, 48000.0, 1000.0},
        {true, 5.0, 0.9, 48000.0, 10.0},        {false, 5.0, 0.7071, 44100.0, 10.0},
        {true, 30000.0, 0.9, 48000.0, 23520.0}, {false, 12000.0, 0.7071, 8000.0, 3920.0},
        {true, 16000.0, 0.9, 96000.0, 16000.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message()
                      << (c.lowPass ? "low" : "high") << " " << c.cutoff << " Hz at " << c.fs);
        BiquadTdf2 s;
        // Non-zero state shows that a redesign replaces only the coefficients, so a running filter
        // keeps its memory.
        s.s1 = 0.5f;
        s.s2 = -0.25f;
        makeLowOrHighPass (s, c.lowPass, c.cutoff, c.q, c.fs);
        expectCoefficients (s, cookbookPass (c.lowPass, c.designedAt, c.q, c.fs));
        EXPECT_EQ (s.s1, 0.5f);
        EXPECT_EQ (s.s2, -0.25f);

        // Unity in the pass band, the response equal to q at the design frequency. Near 10 Hz the
        // float coefficients put the poles so close to z = 1 that the response is no longer exact.
        if (c.designedAt >= 100.0)
        {
            EXPECT_NEAR (magnitudeAt (s, c.lowPass ? 0.0 : c.fs * 0.5, c.fs), 1.0, 1e-4);
            EXPECT_NEAR (magnitudeAt (s, c.designedAt, c.fs), c.q, 1e-3);
        }
    }
}

TEST (BiquadTdf2, LowShelfFollowsCookbookWithSlopeOne)
{
    struct Case
    {
        double f, gainDb, fs;
    };
    const Case cases[] = {{110.0, 7.0, 48000.0}, {110.0, 5.0, 44100.0}, {110.0, -6.0, 96000.0},
                          {500.0, 12.0, 8000.0}, {110.0, 0.0, 48000.0}, {2000.0, 0.0, 44100.0}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.gainDb << " dB at " << c.f << " Hz, fs " << c.fs);
        BiquadTdf2 s;
        s.s1 = 0.125f;
        makeLowShelf (s, c.f, c.gainDb, c.fs);
        EXPECT_EQ (s.s1, 0.125f);
        expectCoefficients (s, cookbookShelf (c.f, c.gainDb, c.fs));

        // Float coefficients of a shelf this low leave a few thousandths of a dB at DC.
        EXPECT_NEAR (20.0 * std::log10 (magnitudeAt (s, 0.0, c.fs)), c.gainDb, 0.01);
        EXPECT_NEAR (20.0 * std::log10 (magnitudeAt (s, c.fs * 0.5, c.fs)), 0.0, 1e-3);
        // Slope-1 shelf: half the gain (in dB) at the corner frequency.
        EXPECT_NEAR (20.0 * std::log10 (magnitudeAt (s, c.f, c.fs)), c.gainDb * 0.5, 1e-2);

        if (c.gainDb == 0.0)
        {
            // At 0 dB A is 1, so numerator and denominator coincide and the section cancels to
            // unity at every frequency.
            EXPECT_FLOAT_EQ (s.b0, 1.0f);
            EXPECT_FLOAT_EQ (s.b1, s.a1);
            EXPECT_FLOAT_EQ (s.b2, s.a2);
        }
    }
}

TEST (BiquadTdf2, PairsOverBlocksGiveTheSampleBySampleValues)
{
    // A high-pass into a low-pass, as in front of the reverb, over blocks of many lengths, in place.
    BiquadTdf2 hp1, lp1, hp2, lp2;
    makeLowOrHighPass (hp1, false, 120.0, 0.7071, 44100.0);
    makeLowOrHighPass (lp1, true, 4400.0, 0.9, 44100.0);
    // Copied before any sample runs, so both pairs start with equal coefficients and state.
    hp2 = hp1;
    lp2 = lp1;
    std::uint32_t seed = 3u;
    // State carries over from block to block, and the empty block must leave it untouched.
    for (const int n : {0, 1, 2, 3, 4, 17, 256, 1, 2, 100})
    {
        std::vector<float> x ((size_t) n);
        for (auto& v : x)
        {
            seed = seed * 1664525u + 1013904223u;
            // The top 24 bits fit a float exactly, giving noise in [-1, 1).
            v = (float) (seed >> 8) / 8388608.0f - 1.0f;
        }
        auto y = x;
        runPair (hp2, lp2, y.data(), y.data(), n);
        for (int j = 0; j < n; ++j)
        {
            const float expected = lp1.tick (hp1.tick (x[(size_t) j]));
            // Compares bit patterns, so even a zero of the wrong sign fails.
            ASSERT_EQ (std::memcmp (&y[(size_t) j], &expected, sizeof expected), 0)
                << "block of " << n << ", sample " << j;
        }
    }
    EXPECT_EQ (hp2.s1, hp1.s1);
    EXPECT_EQ (lp2.s2, lp1.s2);
}
