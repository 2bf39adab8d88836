/*
 * Tests a stereo reverb built on eight delay lines, four diffusers and a line for early taps,
 * under the Hall and Plate voicings. Engines are prepared first, then given a voicing, then driven
 * by run, which calls setDecay before each tick. Some tests judge the resulting Response through
 * reverbTime or energy, others read the engine's fields to check sizes, gains and coefficients.
 * Where two engines are compared sample by sample the match must be exact, so state left over from
 * earlier use shows up as a difference.
 */
#include "engine/dsp/ReverbEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

struct Response
{
    std::vector<float> left, right;
};

// Feeds the input (zeros after its end) for length samples, with setDecay before each tick as the
// signal path calls it.
Response run (ReverbEngine& engine, float time, float high, int length,
              const std::vector<float>& input = {1.0f})
{
    Response r;
    r.left.resize ((size_t) length);
    r.right.resize ((size_t) length);

    // The engine keeps its state between calls, so a second run on the same engine continues the
    // tail of the first. With the default input, a single 1, the result is the impulse response.
    for (size_t n = 0; n < (size_t) length; ++n)
    {
        engine.setDecay (time, high);
        engine.tick (n < input.size() ? input[n] : 0.0f, r.left[n], r.right[n]);
    }

    return r;
}

// A linear congruential generator that restarts from the same seed on each call, so compared
// engines get identical input and noise (500) equals the start of noise (20000). The upper 24 bits
// of state map to [-1, 1) and are then halved to [-0.5, 0.5).
std::vector<float> noise (int length)
{
    std::vector<float> x ((size_t) length);
    unsigned state = 12345u;
    for (auto& v : x)
    {
        state = state * 1664525u + 1013904223u;
        v = (float) ((double) (state >> 8) / (double) (1u << 24) * 2.0 - 1.0) * 0.5f;
    }
    return x;
}

// Reverb time from the backward-integrated energy of both channels, extrapolated from -5..-35 dB.
double reverbTime (const Response& r, double fs)
{
    // edc[n] is the energy from sample n to the end. The extra last entry stays 0 and seeds the
    // backward sum.
    std::vector<double> edc (r.left.size() + 1, 0.0);
    for (size_t n = r.left.size(); n-- > 0;)
        edc[n] = edc[n + 1] + (double) r.left[n] * r.left[n] + (double) r.right[n] * r.right[n];

    // Time of the first sample at which the remaining energy has fallen to db relative to the
    // total. A silent response makes level 0 and gives time 0.
    const auto crossing = [&] (double db)
    {
        const double level = edc[0] * std::pow (10.0, db / 10.0);
        size_t n = 0;
        while (n < edc.size() && edc[n] > level)
            ++n;
        return (double) n / fs;
    };

    // The 30 dB between the crossings are doubled to give the time for 60 dB: crossings at 0.2 s
    // and 1.2 s mean 2 s.
    return (crossing (-35.0) - crossing (-5.0)) * 2.0;
}

// Covers the half-open range [from, to); nothing checks the bounds, so the caller must keep to
// within x.size().
double energy (const std::vector<float>& x, size_t from, size_t to)
{
    double e = 0;
    for (size_t n = from; n < to; ++n)
        e += (double) x[n] * x[n];
    return e;
}

// prepare has to come first and already selects Hall, so the unforced setVoicing changes the
// engine only when v is another voicing. The engine holds the voicing by address, as the checks on
// engine.voicing show, so v must outlive it.
std::unique_ptr<ReverbEngine> preparedEngine (double fs, const ReverbVoicing& v)
{
    auto engine = std::make_unique<ReverbEngine>();
    engine->prepare (fs);
    engine->setVoicing (v, false);
    return engine;
}

double attenuationDb (double p, double omega)
{
    return -20.0 * std::log10 ((1.0 - p) / std::sqrt (1.0 - 2.0 * p * std::cos (omega) + p * p));
}

const int baseLengths[8] = {601, 743, 887, 1031, 1193, 1361, 1523, 1709};
} // namespace

TEST (ReverbEngine, SizesScaleWithSampleRate)
{
    struct Case
    {
        double fs;
        int capacity;
        int hallLengths[8];
        int diffusers[4];
        int early;
        float hallDepth;
    };
    // Line lengths are the 48 kHz row scaled by fs / 48000 and rounded: the first line at 44.1 kHz
    // is 601 * 0.91875 = 552.2, so 552. The modulation depth scales the same way but stays
    // fractional, 6 * 0.91875 = 5.5125.
    const Case cases[] = {
        {8000.0, 295, {100, 124, 148, 172, 199, 227, 254, 285}, {17, 28, 40, 53}, 524, 1.0f},
        {24000.0, 867, {301, 372, 444, 516, 597, 681, 762, 855}, {50, 84, 120, 158}, 1564, 3.0f},
        {44100.0, 1586, {552, 683, 815, 947, 1096, 1250, 1399, 1570}, {93, 153, 221, 291}, 2871, 5.5125f},
        {48000.0, 1725, {601, 743, 887, 1031, 1193, 1361, 1523, 1709}, {101, 167, 241, 317}, 3124, 6.0f},
        {96000.0, 3442, {1202, 1486, 1774, 2062, 2386, 2722, 3046, 3418}, {202, 334, 482, 634}, 6244, 12.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.fs << " Hz");
        ReverbEngine engine;
        engine.prepare (c.fs);

        EXPECT_EQ (engine.voicing, &hallVoicing);
        EXPECT_EQ (engine.lineCapacity, c.capacity);
        EXPECT_FLOAT_EQ (engine.modulationDepth, c.hallDepth);
        for (size_t i = 0; i < 8; ++i)
        {
            // Each line gets the full capacity, and its own delay is kept apart in lineLengths. At
            // 48 kHz the deepest read touches 1709 + 6 + 1 = 1716 samples back, within the 1724
            // that a buffer of 1725 can hold.
            EXPECT_EQ (engine.lines[i].buffer.size(), (size_t) c.capacity);
            EXPECT_EQ (engine.lineLengths[i], (float) c.hallLengths[i]) << "line " << i;
        }
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ (engine.diffusers[k].buffer.size(), (size_t) c.diffusers[k]) << "diffuser " << k;
        EXPECT_EQ (engine.earlyLine.buffer.size(), (size_t) c.early);

        // The deepest modulated read of the longest line (and its interpolation neighbour) fits.
        EXPECT_LE (engine.lineLengths[7] + engine.modulationDepth + 1.0f, (float) c.capacity - 1.0f);
    }
}

TEST (ReverbEngine, PlateShortensLinesAndDropsModulation)
{
    // These are the Hall lengths at 48 kHz times 0.47, rounded: 1031 * 0.47 = 484.57 gives 485.
    const int plateLengths[8] = {282, 349, 417, 485, 561, 640, 716, 803};

    ReverbEngine engine;
    engine.prepare (48000.0);
    engine.setVoicing (plateVoicing, false);
    EXPECT_EQ (engine.voicing, &plateVoicing);
    EXPECT_EQ (engine.modulationDepth, 0.0f);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ (engine.lineLengths[i], (float) plateLengths[i]) << "line " << i;

    // Odd lines read at fixed delays: the oscillators never move.
    run (engine, 1.8f, 0.6f, 5000, noise (5000));
    for (float phase : engine.lfoPhases)
        EXPECT_EQ (phase, 0.0f);

    // Hall's oscillators advance by rate / fs per sample.
    auto hall = preparedEngine (44100.0, hallVoicing);
    run (*hall, 2.6f, 0.6f, 10000);
    // Ten thousand samples keep each phase below one turn, so no wrap enters the expected value:
    // the fastest reaches 10000 * 0.73 / 44100 = 0.166.
    const double rates[4] = {0.31, 0.47, 0.59, 0.73};
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR (hall->lfoPhases[k], 10000.0 * rates[k] / 44100.0, 1e-4) << "oscillator " << k;
}

TEST (ReverbEngine, DecayGainsAndWetGain)
{
    struct Case
    {
        const ReverbVoicing* v;
        double fs;
        float time, high;
        double hfLossPerSecond; // expected high-frequency loss, dB per second of line delay
        double wetGain;
    };
    const double hallRef = 1.70929, plateRef = 1.2;
    // The rows include settings beyond the limits: high 0.05 acts as 0.1 and 2 as 1, and the wet
    // gain treats 0.1 s as 0.3 s and 20 s as 10 s, while the line gains below follow c.time as
    // given. The wet gain is a power law around a reference time, 2.6 s for Hall and 1.8 s for
    // Plate, with a flatter exponent below it: Hall at 1 s gives 1.70929 * (1 / 2.6)^-0.28 = 2.23.
    const Case cases[] = {
        {&hallVoicing, 48000.0, 2.6f, 1.0f, 0.0, hallRef},
        {&hallVoicing, 48000.0, 1.0f, 0.5f, -std::log (0.5) * 35.2, hallRef * std::pow (1.0 / 2.6, -0.28)},
        {&hallVoicing, 44100.0, 5.0f, 0.05f, -std::log (0.1) * 35.2, hallRef * std::pow (5.0 / 2.6, -0.77)},
        {&hallVoicing, 48000.0, 0.1f, 1.0f, 0.0, hallRef * std::pow (0.3 / 2.6, -0.28)},
        {&hallVoicing, 96000.0, 20.0f, 1.0f, 0.0, hallRef * std::pow (10.0 / 2.6, -0.77)},
        {&plateVoicing, 48000.0, 1.8f, 1.0f, 31.0, plateRef},
        {&plateVoicing, 48000.0, 1.0f, 0.3f, 31.0 - std::log (0.3) * 64.0,
         plateRef * std::pow (1.0 / 1.8, -0.28)},
        {&plateVoicing, 8000.0, 4.0f, 0.7f, 31.0 - std::log (0.7) * 64.0,
         plateRef * std::pow (4.0 / 1.8, -0.6)},
        {&plateVoicing, 44100.0, 12.0f, 2.0f, 31.0, plateRef * std::pow (10.0 / 1.8, -0.6)},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message()
                      << c.v->name << " " << c.fs << " Hz, T " << c.time << " H " << c.high);
        auto engine = preparedEngine (c.fs, *c.v);
        engine->setDecay (c.time, c.high);

        // The damping is specified at 8500 Hz, or at 0.45 of the rate where that is lower: 3600 Hz
        // at 8 kHz.
        const double omega = 2.0 * pi * std::min (0.45 * c.fs, 8500.0) / c.fs;
        for (size_t i = 0; i < 8; ++i)
        {
            const double seconds = engine->lineLengths[i] / c.fs;
            // Loses 60 dB over time * decayScale whatever the line's length, so longer lines lose
            // more per pass. For a product of 2 s, a line of 12.5 ms gets 60 * 0.0125 / 2 = 0.375
            // dB per pass.
            const double gain = std::pow (10.0, -3.0 * seconds / (c.time * c.v->decayScale));
            EXPECT_NEAR (engine->lineGains[i], gain, 2e-6 + 2e-6 * gain) << "line " << i;

            const float p = engine->dampingCoefficients[i];
            if (c.hfLossPerSecond == 0.0)
            {
                EXPECT_EQ (p, 0.0f) << "line " << i;
            }
            else
            {
                // The high-frequency loss also grows with line length: Plate's first line at 48
                // kHz lasts 282 / 48000 s = 5.875 ms, which at 31 dB per second makes 0.18 dB per
                // pass.
                EXPECT_NEAR (attenuationDb (p, omega), seconds * c.hfLossPerSecond,
                             1e-3 * seconds * c.hfLossPerSecond)
                    << "line " << i;
            }
        }

        // Rows at the reference time carry hallRef or plateRef unmodified, so comparing doubles
        // with == is reliable here. At that time the engine must return the stored gain exactly,
        // with no rounding from the power law.
        if (c.wetGain == hallRef || c.wetGain == plateRef)
            EXPECT_EQ (engine->wetGain, c.v->wetGainAtReference);
        else
            EXPECT_NEAR (engine->wetGain, c.wetGain, 1e-5 * c.wetGain);
    }
}

TEST (ReverbEngine, DecayIsRecomputedOnlyWhenSomethingMoved)
{
    auto engine = preparedEngine (48000.0, plateVoicing);
    engine->setDecay (2.0f, 0.5f);
    const auto gains = engine->lineGains;

    // A marker survives a repeated call with the same values: nothing was recomputed.
    engine->lineGains[3] = 123.0f;
    engine->setDecay (2.0f, 0.5f);
    EXPECT_EQ (engine->lineGains[3], 123.0f);

    // Each row builds on the one before and changes one thing, so a recompute can be put down to
    // that change. NaN never equals itself, so a NaN time counts as moved on every call, even when
    // repeated.
    const struct
    {
        const char* what;
        float time, high;
        bool reapplyVoicing;
    } triggers[] = {
        {"time moved", 2.01f, 0.5f, false},      {"high moved", 2.01f, 0.55f, false},
        {"voicing applied", 2.01f, 0.55f, true}, {"NaN time", NAN, 0.55f, false},
        {"NaN time again", NAN, 0.55f, false},
    };

    for (const auto& t : triggers)
    {
        if (t.reapplyVoicing)
            engine->setVoicing (plateVoicing, true);
        // Planted after setVoicing, so that only the following setDecay can be what replaces it.
        engine->lineGains[3] = 123.0f;
        engine->setDecay (t.time, t.high);
        EXPECT_NE (engine->lineGains[3], 123.0f) << t.what;
    }

    // Back at the first settings, the gains must match exactly, with no trace of the NaN calls.
    engine->setDecay (2.0f, 0.5f);
    EXPECT_EQ (engine->lineGains, gains);
}

TEST (ReverbEngine, DecayTimeFollowsTimeSetting)
{
    struct Case
    {
        const ReverbVoicing* v;
        float time;
    };
    const Case cases[] = {{&hallVoicing, 0.5f},  {&hallVoicing, 2.6f},  {&hallVoicing, 5.0f},
                          {&plateVoicing, 0.8f}, {&plateVoicing, 1.8f}, {&plateVoicing, 4.0f}};
    const double fs = 48000.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.v->name << " T " << c.time);
        auto engine = preparedEngine (fs, *c.v);
        const double target = c.time * c.v->decayScale;
        // Half as long again as the expected decay, so the -35 dB crossing lies well inside. The
        // stereo check below reads up to 0.6 s, so the run must last at least that long, also for
        // the shortest time here.
        const auto r = run (*engine, c.time, 1.0f, (int) (fs * (target * 1.5 + 0.3)));

        // Interpolated (modulated) reads and the plate's damping take off some high end, so the
        // broadband figure comes out a little short of the line design.
        const double measured = reverbTime (r, fs);
        EXPECT_GT (measured, 0.8 * target);
        EXPECT_LT (measured, 1.1 * target);

        // A stereo tail: both sides carry energy and are largely decorrelated.
        const size_t from = (size_t) (0.1 * fs), to = (size_t) (0.6 * fs);
        const double el = energy (r.left, from, to), er = energy (r.right, from, to);
        double cross = 0;
        for (size_t n = from; n < to; ++n)
            cross += (double) r.left[n] * r.right[n];
        EXPECT_GT (el, 1e-6);
        EXPECT_GT (er, 1e-6);
        // Normalised correlation: 1 would mean both sides carry the same signal up to scale, 0
        // that they are uncorrelated.
        EXPECT_LT (std::abs (cross) / std::sqrt (el * er), 0.5);
    }
}

TEST (ReverbEngine, LowHighSettingDarkensTheTail)
{
    const double fs = 48000.0;
    for (const ReverbVoicing* v : {&hallVoicing, &plateVoicing})
    {
        // Squared differences over squared samples: for a sine this is 4 sin^2 (omega / 2), near 0
        // for low frequencies and 4 at half the sample rate, so a darker tail gives a smaller
        // ratio regardless of its level.
        double brightness[2];
        const float highs[2] = {1.0f, 0.2f};
        for (int h = 0; h < 2; ++h)
        {
            auto engine = preparedEngine (fs, *v);
            // At high 0.2 Hall adds -ln (0.2) * 35.2 = 57 dB of high-frequency loss per second,
            // and Plate goes from 31 to 134.
            const auto r = run (*engine, 2.0f, highs[h], (int) fs);
            // Share of first-difference (high-frequency) energy in the late tail.
            double diff = 0, all = 0;
            for (size_t n = (size_t) (0.3 * fs); n < r.left.size(); ++n)
            {
                const double d = (double) r.left[n] - r.left[n - 1];
                diff += d * d;
                all += (double) r.left[n] * r.left[n];
            }
            brightness[h] = diff / all;
        }
        EXPECT_LT (brightness[1], 0.5 * brightness[0]) << v->name;
    }
}

TEST (ReverbEngine, SampleRateKeepsTheSoundTheSame)
{
    for (const ReverbVoicing* v : {&hallVoicing, &plateVoicing})
    {
        double times[3];
        const double rates[3] = {44100.0, 48000.0, 96000.0};

        for (int k = 0; k < 3; ++k)
        {
            const double fs = rates[k];
            SCOPED_TRACE (testing::Message() << v->name << " " << fs << " Hz");
            auto engine = preparedEngine (fs, *v);
            const auto r = run (*engine, 2.0f, 1.0f, (int) (fs * 3.5));
            times[k] = reverbTime (r, fs);

            // The second left early tap lands at its time in milliseconds, whatever the rate.
            const auto& tap = v->earlyLeft[1];
            const auto expectedAt = (long) std::lround (tap.timeMs * 0.001 * fs);
            const auto from = r.left.begin() + (long) (0.5 * expectedAt);
            // Compares magnitudes, so a tap of negative gain is found too. The window from 0.5 to
            // 1.3 times the expected position must hold nothing louder than this tap, or the wrong
            // peak is measured.
            const auto peak =
                std::max_element (from, r.left.begin() + (long) (1.3 * expectedAt),
                                  [] (float a, float b) { return std::abs (a) < std::abs (b); });
            EXPECT_NEAR ((double) (peak - r.left.begin()), (double) expectedAt, 3.0);
        }

        // The 48 kHz result is the yardstick; the other two rates may differ from it by 8 percent.
        EXPECT_NEAR (times[0] / times[1], 1.0, 0.08) << v->name;
        EXPECT_NEAR (times[2] / times[1], 1.0, 0.08) << v->name;
    }
}

TEST (ReverbEngine, ZeroMillisecondTapPassesInputStraightThrough)
{
    for (const ReverbVoicing* v : {&hallVoicing, &plateVoicing})
    {
        auto engine = preparedEngine (48000.0, *v);
        const auto r = run (*engine, 2.0f, 0.7f, 1, {0.8f});

        // Nothing has reached the lines yet: only the taps at 0 ms, through the output chain from rest.
        const float expected[2] = {v->earlyLeft[0].timeMs == 0.0f ? v->earlyLeft[0].gain * 0.8f : 0.0f,
                                   v->earlyRight[0].timeMs == 0.0f ? v->earlyRight[0].gain * 0.8f : 0.0f};
        const float got[2] = {r.left[0], r.right[0]};
        for (int ch = 0; ch < 2; ++ch)
        {
            // From rest, a filter section's first output is just b0 times its input, because its
            // other terms multiply zero history. The chain is two low-pass sections, then the
            // high-pass.
            float a = engine->outputLowpass[ch][0].b0 * expected[ch];
            a = engine->outputLowpass[ch][1].b0 * a;
            EXPECT_FLOAT_EQ (got[ch], engine->highPass[ch].b0 * a) << v->name << " channel " << ch;
        }
    }
}

TEST (ReverbEngine, ClearSilencesAndRestoresTheFreshState)
{
    for (const ReverbVoicing* v : {&hallVoicing, &plateVoicing})
    {
        SCOPED_TRACE (v->name);
        auto used = preparedEngine (44100.0, *v);
        run (*used, 3.0f, 0.4f, 20000, noise (20000));

        used->clear();
        // The explicit {} is an empty input, not the default impulse, so run feeds zeros
        // throughout and whatever sounds would be left over from the noise.
        const auto silent = run (*used, 3.0f, 0.4f, 20000, {});
        for (size_t n = 0; n < silent.left.size(); ++n)
        {
            ASSERT_EQ (silent.left[n], 0.0f) << n;
            ASSERT_EQ (silent.right[n], 0.0f) << n;
        }

        // The silent run has moved Hall's oscillators on, which silence cannot reveal. Clearing
        // again must bring them back too, or the comparison with the fresh engine fails.
        used->clear();
        auto fresh = preparedEngine (44100.0, *v);
        const auto a = run (*used, 3.0f, 0.4f, 20000, noise (500));
        const auto b = run (*fresh, 3.0f, 0.4f, 20000, noise (500));
        EXPECT_EQ (a.left, b.left);
        EXPECT_EQ (a.right, b.right);
    }
}

TEST (ReverbEngine, SetVoicingAppliesOnlyWhenNewOrForced)
{
    // The twin gets the same calls except for the setVoicing under test, which makes it the
    // reference for an undisturbed tail.
    auto engine = preparedEngine (48000.0, hallVoicing);
    auto twin = preparedEngine (48000.0, hallVoicing);
    const auto input = noise (3000);
    run (*engine, 2.6f, 0.6f, 3000, input);
    run (*twin, 2.6f, 0.6f, 3000, input);

    // Same voicing, not forced: no clear, the tail runs on exactly as in the twin.
    engine->setVoicing (hallVoicing, false);
    const auto a = run (*engine, 2.6f, 0.6f, 2000, {});
    const auto b = run (*twin, 2.6f, 0.6f, 2000, {});
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
    EXPECT_GT (energy (a.left, 0, a.left.size()), 1e-6);

    // Forced: the engine is cleared.
    engine->setVoicing (hallVoicing, true);
    const auto c = run (*engine, 2.6f, 0.6f, 2000, {});
    EXPECT_EQ (energy (c.left, 0, c.left.size()) + energy (c.right, 0, c.right.size()), 0.0);

    // A round trip through Plate lands on the Hall of a freshly prepared engine.
    engine->setVoicing (plateVoicing, false);
    run (*engine, 1.8f, 0.6f, 2000, input);
    engine->setVoicing (hallVoicing, false);
    auto fresh = preparedEngine (48000.0, hallVoicing);
    EXPECT_EQ (engine->lineLengths, fresh->lineLengths);
    EXPECT_EQ (engine->modulationDepth, fresh->modulationDepth);
    const auto d = run (*engine, 2.6f, 0.6f, 4000, input);
    const auto e = run (*fresh, 2.6f, 0.6f, 4000, input);
    EXPECT_EQ (d.left, e.left);
    EXPECT_EQ (d.right, e.right);
}

TEST (ReverbEngine, DecayAfterAnyHistoryMatchesAFreshComputation)
{
    struct Step
    {
        const ReverbVoicing* voicing; // applied before the call when set
        float time, high;
    };
    // Each history starts on Plate. The first moves time and high in turn, the second only time,
    // the third only the voicing, and the last goes to Hall and back with the final switch at
    // unchanged settings.
    const std::vector<std::vector<Step>> histories = {
        {{nullptr, 2.0f, 0.5f}, {nullptr, 2.1f, 0.5f}, {nullptr, 2.1f, 0.7f}},
        {{nullptr, 1.0f, 0.3f}, {nullptr, 3.0f, 0.3f}, {nullptr, 5.0f, 0.3f}},
        {{nullptr, 2.0f, 0.5f}, {&hallVoicing, 2.0f, 0.5f}},
        {{nullptr, 2.0f, 0.5f}, {&hallVoicing, 2.5f, 0.5f}, {&plateVoicing, 2.5f, 0.5f}},
    };

    for (size_t h = 0; h < histories.size(); ++h)
    {
        SCOPED_TRACE (testing::Message() << "history " << h);
        auto engine = preparedEngine (44100.0, plateVoicing);
        for (const auto& step : histories[h])
        {
            if (step.voicing != nullptr)
                engine->setVoicing (*step.voicing, false);
            engine->setDecay (step.time, step.high);
        }

        const auto& last = histories[h].back();
        // Takes the voicing the history ended on and computes once from scratch. Equality is
        // exact, so values kept or updated in steps must come out the same as a full computation.
        auto fresh = preparedEngine (44100.0, *engine->voicing);
        fresh->setDecay (last.time, last.high);
        EXPECT_EQ (engine->lineGains, fresh->lineGains);
        EXPECT_EQ (engine->dampingCoefficients, fresh->dampingCoefficients);
        EXPECT_EQ (engine->wetGain, fresh->wetGain);
    }
}
