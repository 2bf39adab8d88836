/*
 * Checks an eighth-order low-pass made of four second-order sections, both from its coefficients
 * and from the sound it passes. One helper computes the response from the designed sections, and
 * the other runs a sine through the filter and measures its level, so the design and the running
 * code are held against each other. The remaining tests cover the state that lives in the
 * sections: a redesign must leave it alone, and block processing must leave it as single-sample
 * runs do.
 */
#include "engine/dsp/ButterworthLowpass8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

double responseDb (const ButterworthLowpass8& filter, double f, double fs)
{
    // z1 stands for one sample of delay, hence the negative angle; at 0 Hz it is 1 and each
    // section reduces to the sum of its b's over one plus its a's.
    const std::complex<double> z1 = std::polar (1.0, -2.0 * pi * f / fs);
    const std::complex<double> z2 = z1 * z1;
    std::complex<double> h = 1.0;

    // The sections run in series, so their responses multiply. a1 and a2 enter the denominator
    // with a plus sign, which fixes the sign convention that design() has to follow.
    for (const auto& s : filter.sections)
        h *= ((double) s.b0 + (double) s.b1 * z1 + (double) s.b2 * z2) /
             (1.0 + (double) s.a1 * z1 + (double) s.a2 * z2);

    return 20.0 * std::log10 (std::abs (h));
}

// Level in dB of a sine after it has passed through the filter and settled.
double measuredSineDb (ButterworthLowpass8& filter, double f, double fs)
{
    // The first 100 ms are left out so that the start-up ringing does not count. At 48 kHz the
    // 9600 measured samples hold whole periods of the tested tones, 200 of them at 1000 Hz.
    const int settle = (int) fs / 10, measure = (int) fs / 5;
    double sumIn = 0, sumOut = 0;

    for (int n = 0; n < settle + measure; ++n)
    {
        const float x = (float) std::sin (2.0 * pi * f * n / fs);
        const float y = filter.run (x);
        if (n >= settle)
        {
            sumIn += (double) x * x;
            sumOut += (double) y * y;
        }
    }

    // The sums are energies, so the factor is 10: half the energy gives -3.01 dB.
    return 10.0 * std::log10 (sumOut / sumIn);
}
} // namespace

TEST (ButterworthLowpass8, DefaultFilterPassesInputUnchanged)
{
    ButterworthLowpass8 filter;
    for (float x : {1.0f, -0.25f, 0.0f, 0.7f})
        EXPECT_EQ (filter.run (x), x);
}

TEST (ButterworthLowpass8, EighthOrderButterworthResponse)
{
    struct Case
    {
        // The cutoff the design really reaches: 12500 Hz does not fit below half of 8000 Hz, so it
        // is held at 0.49 of the rate, 3920 Hz.
        double cutoff, fs, effectiveCutoff;
    };
    const Case cases[] = {{12500.0, 48000.0, 12500.0},
                          {12500.0, 44100.0, 12500.0},
                          {12500.0, 96000.0, 12500.0},
                          {12500.0, 8000.0, 3920.0},
                          {2000.0, 48000.0, 2000.0}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.cutoff << " Hz at " << c.fs);
        ButterworthLowpass8 filter;
        filter.design (c.cutoff, c.fs);

        EXPECT_NEAR (responseDb (filter, 0.0, c.fs), 0.0, 1e-3);
        // -3.0103 dB is a gain of one over the square root of two, the level of a Butterworth
        // filter at its cutoff.
        EXPECT_NEAR (responseDb (filter, c.effectiveCutoff, c.fs), -3.0103, 0.02);
        // Maximally flat: well under 0.1 dB down at half the cutoff.
        EXPECT_GT (responseDb (filter, c.effectiveCutoff * 0.5, c.fs), -0.1);

        // An octave above the cutoff an eighth-order analogue prototype is 48 dB down; the bilinear
        // warp only adds attenuation.
        if (c.effectiveCutoff * 2.0 < c.fs * 0.5)
        {
            // Only the 96 kHz case and the 2000 Hz case get here; in the others twice the cutoff
            // lies above half the rate.
            EXPECT_LT (responseDb (filter, c.effectiveCutoff * 2.0, c.fs), -47.0);
        }
    }
}

TEST (ButterworthLowpass8, RunAttenuatesAsDesigned)
{
    const double fs = 48000.0;
    const double frequencies[] = {1000.0, 12500.0, 16000.0};

    for (double f : frequencies)
    {
        // A new filter for each tone keeps the last one's ringing out of the measurement.
        ButterworthLowpass8 filter;
        filter.design (12500.0, fs);
        const double expected = responseDb (filter, f, fs);
        EXPECT_NEAR (measuredSineDb (filter, f, fs), expected, 0.1) << f << " Hz";
    }
}

TEST (ButterworthLowpass8, RedesignKeepsRunningState)
{
    ButterworthLowpass8 filter;
    filter.design (2000.0, 48000.0);
    for (int i = 0; i < 10; ++i)
        filter.run (1.0f);

    float states[4][2];
    for (int i = 0; i < 4; ++i)
    {
        states[i][0] = filter.sections[(size_t) i].s1;
        states[i][1] = filter.sections[(size_t) i].s2;
    }

    // Only the coefficients may change here. Zeroed states would put a step into a signal that is
    // running while the cutoff moves.
    filter.design (5000.0, 48000.0);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (filter.sections[(size_t) i].s1, states[i][0]);
        EXPECT_EQ (filter.sections[(size_t) i].s2, states[i][1]);
    }
}

TEST (ButterworthLowpass8, BlocksGiveTheSamplesOfSampleBySampleRuns)
{
    // Blocks of every short length and some long ones, one after another, in place and not, at low and
    // normal rates: each output and the final states match run() bit for bit.
    const int lengths[] = {0, 1, 2, 3, 4, 5, 7, 8, 31, 64, 513, 1, 4, 2, 3, 700};
    for (const double fs : {8000.0, 48000.0, 192000.0})
        for (const bool inPlace : {false, true})
        {
            ButterworthLowpass8 single, block;
            single.design (12500.0, fs);
            block.design (12500.0, fs);
            std::uint32_t seed = 7u;
            int at = 0;
            for (const int n : lengths)
            {
                // The extra slot is a guard behind the block, and it keeps the buffers non-empty
                // when n is 0. -99 lies outside the noise range, so it cannot pass for a sample.
                std::vector<float> in ((size_t) n + 1), out ((size_t) n + 1, -99.0f);
                for (auto& v : in)
                {
                    seed = seed * 1664525u + 1013904223u;
                    v = (float) (seed >> 8) / 8388608.0f - 1.0f;
                }
                float* dest = inPlace ? in.data() : out.data();
                // An in-place block overwrites its input, so the single-sample filter needs this
                // copy.
                const auto original = in;
                block.process (in.data(), dest, n);
                for (int i = 0; i < n; ++i)
                {
                    const float expected = single.run (original[(size_t) i]);
                    ASSERT_EQ (std::memcmp (&dest[i], &expected, sizeof expected), 0)
                        << "sample " << at + i << " at " << fs << " Hz, block of " << n;
                }
                EXPECT_EQ (dest[n], inPlace ? original[(size_t) n] : -99.0f) << "wrote past the block";
                at += n;
            }
            for (std::size_t k = 0; k < 4; ++k)
            {
                EXPECT_EQ (block.sections[k].s1, single.sections[k].s1);
                EXPECT_EQ (block.sections[k].s2, single.sections[k].s2);
            }
        }
}
