// The processor's audio path end to end: input handling, knee and 16-bit steps, the program cross-fade,
// predelay, input filters, smoothing, peaks and block timing.
#include "ProcessorRig.h"

#include <gtest/gtest.h>

#include <thread>

using namespace testsupport;

namespace
{
/** The input shaping a listener hears: soft knee above 0.944, then 16-bit steps (halves away from 0). */
float shapedInput (float x)
{
    // Up to the knee the level is unchanged; above it tanh bends the excess so that the result
    // approaches 1 and doesn't pass it. For x = 1 the excess is exactly one width, so the result
    // is 0.944 + 0.056 * tanh (1) = 0.98665.
    const float knee = 0.944f;
    const float width = 1.0f - knee;
    float magnitude = std::fabs (x);
    if (magnitude > knee)
        magnitude = knee + width * std::tanh ((magnitude - knee) / width);
    // The curve works on the magnitude and the sign is put back afterwards, so both polarities are
    // shaped alike. Anything smaller than half of 1 / 32767 then rounds to 0, which
    // InputBelowHalfAStepAddsNoWet builds on.
    const float k = x < 0.0f ? -magnitude : magnitude;
    return std::round (k * 32767.0f) / 32767.0f;
}

/** The filter designs of the cookbook, computed here in double and stored as float. */
BiquadTdf2 cookbook (bool lowPass, double cutoff, double q, double fs)
{
    // Keeps the cutoff from 10 Hz to just under half the sample rate, where the design still
    // holds. A 12 kHz cutoff at a rate of 8000 becomes 3920 Hz.
    const double f = cutoff < 10.0 ? 10.0 : std::min (cutoff, 0.49 * fs);
    const double w0 = 2.0 * juce::MathConstants<double>::pi * f / fs;
    const double c = std::cos (w0), alpha = std::sin (w0) / (2.0 * q), a0 = 1.0 + alpha;
    BiquadTdf2 s;
    s.b0 = (float) ((lowPass ? 1.0 - c : 1.0 + c) * 0.5 / a0);
    s.b1 = (float) ((lowPass ? 1.0 - c : -(1.0 + c)) / a0);
    s.b2 = s.b0;
    // The coefficients are divided by a0, which is why it isn't stored. a1 and a2 keep the signs
    // they have in the denominator.
    s.a1 = (float) (-2.0 * c / a0);
    s.a2 = (float) ((1.0 - alpha) / a0);
    return s;
}

::testing::AssertionResult sameCoefficients (const BiquadTdf2& actual, const BiquadTdf2& expected)
{
    // The tolerance is absolute for coefficients up to 1 and relative above that, which leaves
    // room for a design calculated in another order but not for a different cutoff.
    const float a[] = { actual.b0, actual.b1, actual.b2, actual.a1, actual.a2 };
    const float e[] = { expected.b0, expected.b1, expected.b2, expected.a1, expected.a2 };
    for (int i = 0; i < 5; ++i)
        if (std::abs (a[i] - e[i]) > 1.0e-6f * std::max (1.0f, std::abs (e[i])))
            return ::testing::AssertionFailure() << "coefficient " << i << ": " << a[i] << " vs " << e[i];
    return ::testing::AssertionSuccess();
}

bool isPassThrough (const BiquadTdf2& s)
{
    // With b0 at 1 and the rest at 0, the output is the input bit for bit. The comparison is exact
    // because "THRU" means no filtering, not a filter with a very high or low cutoff.
    return s.b0 == 1.0f && s.b1 == 0.0f && s.b2 == 0.0f && s.a1 == 0.0f && s.a2 == 0.0f;
}

/** The output less the dry part (1 - mix) x dry, at unity output gain: what the units add. */
float wetResidual (const juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& in, int ch, int i, float mix)
{
    // Several tests expect exactly 0 from this, so it must round as the processor's dry path does.
    // Regrouped as in - mix * in, it could leave a remainder in the last bit.
    return out.getSample (ch, i) - (1.0f - mix) * in.getSample (ch, i);
}
/** Many processors come and go here; one fonts table for all of them spares each its own warm-up. */
class SignalPath : public ::testing::Test
{
    // The fixture is built before the test body and destroyed after it, so this share outlives
    // each processor a test creates.
    KeepFonts keepFonts;
};
} // namespace

TEST_F (SignalPath, MonoInputFeedsBothSidesAndNeverReadsChannelOne)
{
    for (const int program : allPrograms)
    {
        OrvoProcessor mono, dualMono;
        ASSERT_TRUE (useMonoInput (mono));
        for (auto* p : { &mono, &dualMono })
        {
            setParameter (*p, "program", (float) program);
            p->prepareToPlay (48000.0, 512);
        }

        const auto source = makeSignal (6000);
        auto monoAudio = source; // channel 1 holds unrelated samples: the mono path must ignore them
        auto dualAudio = source;
        // With the left side copied to the right, the mean of both sides is the left side itself,
        // (x + x) / 2 = x without rounding. That is what lets the two processors be compared bit
        // for bit.
        dualAudio.copyFrom (1, 0, source, 0, 0, source.getNumSamples());

        processInBlocks (mono, monoAudio, 512);
        processInBlocks (dualMono, dualAudio, 512);

        EXPECT_TRUE (identical (monoAudio, dualAudio)) << "program " << program << ", first difference at "
                                                       << firstDifference (monoAudio, dualAudio);
        EXPECT_EQ (mono.inputPeak.load(), dualMono.inputPeak.load());
    }
}

TEST_F (SignalPath, StereoInputReachesTheUnitsAsTheMeanOfBothSides)
{
    // Opposite sides cancel in the mean, so no program adds anything to the dry signal.
    for (const int program : allPrograms)
    {
        OrvoProcessor p;
        setParameter (p, "program", (float) program);
        p.prepareToPlay (48000.0, 512);
        const float mix = rawParameter (p, "mix");

        auto in = makeSignal (4000);
        for (int i = 0; i < in.getNumSamples(); ++i)
            in.setSample (1, i, -in.getSample (0, i));
        auto out = in;
        processInBlocks (p, out, 512);

        for (int i = 0; i < out.getNumSamples(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_EQ (wetResidual (out, in, ch, i, mix), 0.0f) << "program " << program << " sample " << i;
        // The input peak is 0 although both sides carry a signal, so it is taken from the mean and
        // not from the sides. The output peak shows that the dry signal still passed.
        EXPECT_EQ (p.inputPeak.load(), 0.0f);
        EXPECT_GT (p.leftPeak.load(), 0.0f);
    }
}

TEST_F (SignalPath, InputPeakShowsTheKneedAndQuantisedLevel)
{
    struct Case
    {
        float x;
        float near; // a value the shaped level must be close to
        float tolerance;
    };
    // 1.5 and 2.0 lie so far up the tanh curve that they come out at practically full scale.
    // 1.0e-5 is about a third of a step and vanishes. The negative inputs show that the peak is a
    // magnitude.
    const Case cases[] = {
        { 0.5f, 0.5f, 1.0f / 32767.0f },  { -0.3f, 0.3f, 1.0f / 32767.0f }, { 0.944f, 0.944f, 1.0f / 32767.0f },
        { 1.0f, 0.98665f, 1.0f / 32767.0f }, { -1.0f, 0.98665f, 1.0f / 32767.0f }, { 1.5f, 0.9999f, 1.0e-3f },
        { 2.0f, 1.0f, 0.0f },              { -8.0f, 1.0f, 0.0f },             { 1.0e-5f, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        OrvoProcessor p;
        p.prepareToPlay (48000.0, 64);
        juce::AudioBuffer<float> block (2, 64);
        block.clear();
        block.setSample (0, 10, c.x);
        block.setSample (1, 10, c.x);
        juce::MidiBuffer midi;
        p.processBlock (block, midi);

        const float peak = p.inputPeak.load();
        // Compared exactly, so shapedInput must do the same float arithmetic as the processor. A
        // single sample keeps its full level here although lpf stands at 8 kHz by default, so the
        // peak is taken ahead of the input filters.
        EXPECT_EQ (peak, std::abs (shapedInput (c.x))) << "x = " << c.x;
        EXPECT_NEAR (peak, c.near, c.tolerance) << "x = " << c.x;
        // Scaled back up, the peak must be a whole number of steps. An input of 0.5 gives 16383.5,
        // which rounds to 16384, so the peak reads 0.500015 and not 0.5.
        const float steps = peak * 32767.0f;
        EXPECT_NEAR (steps, std::round (steps), 1.0e-3f) << "not on the 16-bit grid: x = " << c.x;
    }
}

TEST_F (SignalPath, PeaksOnlyRiseUntilTakenAndFollowTheOutput)
{
    OrvoProcessor p;
    p.prepareToPlay (48000.0, 256);
    juce::MidiBuffer midi;

    auto loud = makeSignal (256, 48000.0, 0.6f);
    auto loudOut = loud;
    p.processBlock (loudOut, midi);
    const float firstInputPeak = p.inputPeak.load();
    // The peaks start at 0, so after one block they must equal the largest output magnitude of
    // that block exactly.
    EXPECT_EQ (p.leftPeak.load(), loudOut.getMagnitude (0, 0, 256));
    EXPECT_EQ (p.rightPeak.load(), loudOut.getMagnitude (1, 0, 256));

    auto quiet = makeSignal (256, 48000.0, 0.01f);
    p.processBlock (quiet, midi);
    EXPECT_EQ (p.inputPeak.load(), firstInputPeak);
    EXPECT_EQ (p.leftPeak.load(), loudOut.getMagnitude (0, 0, 256));

    // What the editor does: take them, then the next block starts from its own level.
    p.inputPeak.exchange (0.0f);
    p.leftPeak.exchange (0.0f);
    auto quiet2 = makeSignal (256, 48000.0, 0.01f, 7);
    p.processBlock (quiet2, midi);
    EXPECT_GT (p.inputPeak.load(), 0.0f);
    // The tone at level 0.01 plus noise of up to 0.003 can't exceed 0.013, so a reading under 0.02
    // proves that the loud block is gone from the peak.
    EXPECT_LT (p.inputPeak.load(), 0.02f);
    EXPECT_EQ (p.leftPeak.load(), quiet2.getMagnitude (0, 0, 256));
    // The peaks collected within a block must be back at 0 when it ends, or the level of one block
    // would count towards the next.
    EXPECT_EQ (p.blockInputPeak, 0.0f);
    EXPECT_EQ (p.blockLeftPeak, 0.0f);
    EXPECT_EQ (p.blockRightPeak, 0.0f);
}

TEST_F (SignalPath, InputBelowHalfAStepAddsNoWet)
{
    for (const int program : allPrograms)
    {
        OrvoProcessor p;
        setParameter (p, "program", (float) program);
        p.prepareToPlay (48000.0, 512);
        const float mix = rawParameter (p, "mix");

        // makeSignal reaches at most 1.3 times its level, the tone plus 0.3 of noise. The peak is
        // thus 0.49 * 1.3 / 1.4 = 0.455 of a step, which rounds to 0 for each sample, while the
        // dry path still carries the signal unrounded.
        auto in = makeSignal (6000, 48000.0, 0.49f / 32767.0f / 1.4f);
        auto out = in;
        processInBlocks (p, out, 512);
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_EQ (wetResidual (out, in, 0, i, mix), 0.0f) << "program " << program << " sample " << i;
        EXPECT_EQ (p.inputPeak.load(), 0.0f);
    }
}

TEST_F (SignalPath, ProgramChangeFadesTheWetOutAndLeavesTheDryAlone)
{
    // Hall keeps running in one processor while the other changes to Slap at sample 0.
    OrvoProcessor changing, staying;
    for (auto* p : { &changing, &staying })
        p->prepareToPlay (48000.0, 512);
    const float mix = rawParameter (changing, "mix");
    // wetResidual subtracts the dry part at unity gain, so it only holds while the output stands
    // at 0 dB.
    ASSERT_EQ (rawParameter (changing, "output"), 0.0f);

    auto in = makeSignal (24000, 48000.0, 0.1f);
    auto out = in, ref = in;
    // 12000 isn't a multiple of 512, so the last block here is a short one. The next call then
    // starts a block at exactly 12000, where the new program is first seen.
    processInBlocks (changing, out, 512, 0, 12000); // the reverb is well under way in both
    processInBlocks (staying, ref, 512, 0, 12000);
    ASSERT_TRUE (identical (out, ref));

    setParameter (changing, "program", (float) slap);
    processInBlocks (changing, out, 512, 12000);
    processInBlocks (staying, ref, 512, 12000);

    const int fadeLength = (int) std::floor (48000.0 * 0.04); // 1920 samples
    const int switchAt = 12000 + fadeLength - 1;               // the sample in which the fade reaches 0
    // Slap's left time is 100 ms by default, or 4800 samples, and its right time is longer. The
    // first echo is therefore due 4800 samples after the switch at 13919, and 10 samples are left
    // as a margin.
    const int echoAt = switchAt + (int) (rawParameter (changing, "ltime") * 48.0f) - 10;

    for (int ch = 0; ch < 2; ++ch)
    {
        // Fading out: Hall's wet part scaled by the linear ramp.
        for (int i = 12000; i < switchAt; ++i)
        {
            // The ramp moves before it is applied: the first sample already has 1919 / 1920, and
            // sample 13919 reaches 0, which is where the program switches.
            const float fo = 1.0f - (float) (i - 12000 + 1) / (float) fadeLength;
            ASSERT_NEAR (wetResidual (out, in, ch, i, mix), fo * wetResidual (ref, in, ch, i, mix), 5.0e-5f)
                << "channel " << ch << " sample " << i;
        }
        // Makes sure there was a reverb to fade; with no wet signal in either processor the
        // comparison above would pass as well.
        EXPECT_GT (std::abs (wetResidual (out, in, ch, 12100, mix)), 1.0e-3f);

        // From the switch until Slap's first echo arrives the output is exactly the dry part.
        for (int i = switchAt; i < echoAt; ++i)
            ASSERT_EQ (wetResidual (out, in, ch, i, mix), 0.0f) << "channel " << ch << " sample " << i;

        float slapLevel = 0.0f;
        for (int i = echoAt; i < out.getNumSamples(); ++i)
            slapLevel = std::max (slapLevel, std::abs (wetResidual (out, in, ch, i, mix)));
        EXPECT_GT (slapLevel, 1.0e-3f) << "Slap never came in";
    }
    EXPECT_EQ (changing.currentProgram, (int) slap);
    EXPECT_FALSE (changing.programChangePending);
}

TEST_F (SignalPath, NewProgramFadesInOnItsInput)
{
    // An impulse j samples after the switch reaches Slap scaled by the fade-in gain of that sample.
    constexpr int fadeOutLength = 1920, fadeInLength = 1440;
    for (const int j : { 0, 359, 719, 1200, 1439, 2000 })
    {
        OrvoProcessor changing, fresh;
        setParameter (fresh, "program", (float) slap);
        for (auto* p : { &changing, &fresh })
        {
            setParameter (*p, "mix", 1.0f);
            setParameter (*p, "feedback", 0.0f);
            p->prepareToPlay (48000.0, 512);
        }
        // Must come after prepareToPlay. Set earlier, as for the other processor, Slap would run
        // from the first sample and there would be no fade to test.
        setParameter (changing, "program", (float) slap);

        const int switchAt = fadeOutLength - 1;
        auto changed = makeImpulse (switchAt + j + 6000, switchAt + j, 0.5f);
        // The same impulse without the lead-in. 6000 samples follow it in both buffers, enough for
        // the echo after 4800.
        auto direct = makeImpulse (j + 6000, j, 0.5f);
        processInBlocks (changing, changed, 512);
        processInBlocks (fresh, direct, 512);

        // The gain belongs to the moment the impulse enters, not to the moment the echo leaves,
        // when the fade is long over. For j = 0 it is 1 / 1440, for j = 719 one half, and from j =
        // 1439 on it is 1.
        const float fi = std::min (1.0f, (float) (j + 1) / (float) fadeInLength);
        float largest = 0.0f;
        for (int i = 0; i < 6000; ++i)
        {
            const float expected = fi * direct.getSample (0, j + i);
            ASSERT_NEAR (changed.getSample (0, switchAt + j + i), expected, 1.0e-6f + 1.0e-3f * std::abs (expected))
                << "impulse " << j << " after the switch, sample " << i;
            largest = std::max (largest, std::abs (direct.getSample (0, j + i)));
        }
        EXPECT_GT (largest, 0.01f) << "the echo never arrived";
    }
}

TEST_F (SignalPath, ResetDuringAFadeSwitchesAtTheNextBlocksFirstSample)
{
    OrvoProcessor p;
    p.prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;
    setParameter (p, "program", (float) symphony);
    // 100 samples are far fewer than the 1920 of the fade-out, so the change is still pending and
    // Hall is still the running program.
    auto block = makeSignal (100);
    p.processBlock (block, midi);
    ASSERT_TRUE (p.programChangePending);
    ASSERT_EQ (p.currentProgram, (int) hall);

    setParameter (p, "program", (float) doubleProgram);
    p.reset(); // takes the program from the parameter but leaves the change pending
    EXPECT_EQ (p.currentProgram, (int) doubleProgram);
    EXPECT_TRUE (p.programChangePending);

    // One sample is enough to tell the cases apart: a fade-out that went on or began again after
    // the reset would leave the change pending.
    juce::AudioBuffer<float> one (2, 1);
    one.clear();
    p.processBlock (one, midi);
    EXPECT_FALSE (p.programChangePending);
    EXPECT_EQ (p.currentProgram, (int) doubleProgram);
    EXPECT_TRUE (p.fadeIn.isSmoothing());
    // The fade-out gain is back at 1, ready for the next program change, while the fade-in has
    // just begun.
    EXPECT_EQ (p.fadeOut.getCurrentValue(), 1.0f);
}

TEST_F (SignalPath, PredelayCountsSamplesAtEveryRate)
{
    struct Case
    {
        double rate;
        float ms;
    };
    const Case cases[] = { { 48000.0, 30.0f }, { 48000.0, 0.1f }, { 8000.0, 0.1f },   { 8000.0, 120.0f },
                           { 44100.0, 12.3f }, { 96000.0, 120.0f }, { 22050.0, 77.7f } };

    for (const auto& c : cases)
    {
        OrvoProcessor p;
        setParameter (p, "predelay", c.ms);
        setParameter (p, "mix", 1.0f);
        setParameter (p, "lpf", 16.1f); // both input filters THRU: the impulse reaches the line unchanged
        setParameter (p, "hpf", 32.0f);
        p.prepareToPlay (c.rate, 512);

        const float ms = rawParameter (p, "predelay");
        const int lineLength = (int) std::ceil (c.rate * 0.125) + 4;
        // Grouped so on purpose: milliseconds to seconds first, then times the rate. The results
        // are compared exactly, and another order could round differently.
        const float exact = (float) c.rate * (ms * 0.001f);
        // The delay is held from 1 sample to 3 less than the line's length. The line holds 125 ms
        // and the parameter ends at 120 ms, so these cases only meet the lower limit: 0.1 ms at
        // 8000 is 0.8 samples.
        const float expected = exact < 1.0f ? 1.0f : std::min ((float) (lineLength - 3), exact);
        EXPECT_EQ (p.predelaySamples(), expected) << c.rate << " Hz, " << ms << " ms";
        // Preparing must put the smoother straight on its target; a glide from some other delay
        // would move the first output checked below.
        EXPECT_EQ (p.predelaySmoother.getCurrentValue(), expected);
        EXPECT_EQ ((int) p.predelayLine.buffer.size(), lineLength);

        // The reverb's first output comes exactly the whole predelay samples after the input.
        auto audio = makeImpulse ((int) expected + 64, 0, 0.5f);
        processInBlocks (p, audio, 512);
        int first = -1;
        for (int i = 0; i < audio.getNumSamples() && first < 0; ++i)
            if (audio.getSample (0, i) != 0.0f)
                first = i;
        // A fractional delay starts at its whole part: 12.3 ms at 44100 is 542.43 samples, and the
        // first output is due at sample 542.
        EXPECT_EQ (first, (int) expected) << c.rate << " Hz, " << ms << " ms";
    }

    OrvoProcessor small;
    small.prepareToPlay (8000.0, 64);
    setParameter (small, "predelay", 0.1f);
    // No block has run since the parameter changed, so predelaySamples reads the parameter itself
    // and not the smoothed value.
    EXPECT_EQ (small.predelaySamples(), 1.0f); // 0.8 samples is raised to 1
}

TEST_F (SignalPath, InputFiltersGoThruAtTheirLimitsAndDesignOtherwise)
{
    struct Case
    {
        double rate;
        float lpf, hpf;
    };
    // The second row is one step away from both limits, the last has only the low-pass at THRU,
    // and the row at 8000 asks for a cutoff above half the rate, which the design has to hold
    // back.
    const Case cases[] = { { 48000.0, 16.1f, 32.0f }, { 48000.0, 16.0f, 33.0f }, { 48000.0, 1.0f, 1000.0f },
                           { 44100.0, 8.0f, 120.0f },  { 8000.0, 12.0f, 32.0f },  { 96000.0, 16.1f, 500.0f } };

    for (const auto& c : cases)
    {
        OrvoProcessor p;
        setParameter (p, "lpf", c.lpf);
        setParameter (p, "hpf", c.hpf);
        p.prepareToPlay (c.rate, 512);
        const float lpf = rawParameter (p, "lpf"), hpf = rawParameter (p, "hpf");

        if (lpf >= 16.05f)
            EXPECT_TRUE (isPassThrough (p.inputLowpass)) << lpf;
        else
            EXPECT_TRUE (sameCoefficients (p.inputLowpass, cookbook (true, (double) lpf * 1000.0, 0.9, c.rate)))
                << lpf << " kHz at " << c.rate;

        if (hpf <= 32.0f)
            EXPECT_TRUE (isPassThrough (p.inputHighpass)) << hpf;
        else
            EXPECT_TRUE (sameCoefficients (p.inputHighpass, cookbook (false, (double) hpf, 0.7071, c.rate)))
                << hpf << " Hz at " << c.rate;
    }
}

TEST_F (SignalPath, FilterRampsMoveInJumpsOf32SamplesCountedFromEachBlock)
{
    const double rate = 48000.0;
    // Multiples of 32 keep the ramp in time with the audio. A block of 31 samples still moves it
    // by 32 steps, and a block of 1 by 32 steps for a single sample, so the smoother's speed
    // depends on the block size.
    for (const int blockSize : { 32, 64, 96, 31, 1 })
    {
        OrvoProcessor p;
        p.prepareToPlay (rate, 512);
        const float from = rawParameter (p, "lpf");
        setParameter (p, "lpf", 2.0f);
        const float to = rawParameter (p, "lpf");

        // The framework's smoother, skipped 32 steps at every multiple of 32 within each block.
        juce::SmoothedValue<float> expected;
        expected.reset (rate, 0.05);
        // The start value must be set before the target: with current and target equal there would
        // be no ramp to skip through.
        expected.setCurrentAndTargetValue (from);
        expected.setTargetValue (to);

        juce::MidiBuffer midi;
        // Covers at least 3000 samples, more than the 2400 steps of the ramp, so the check after
        // the loop sees the filter at its final cutoff.
        for (int b = 0; b < 3000 / blockSize + 1; ++b)
        {
            auto block = makeSignal (blockSize, rate, 0.1f, b);
            p.processBlock (block, midi);
            for (int c = 0; c < blockSize; c += 32)
                if (expected.isSmoothing())
                    expected.skip (32);
            // The filter is designed from the value after the last jump in the block, so the
            // coefficients left behind must match the reference at that point.
            ASSERT_TRUE (sameCoefficients (p.inputLowpass,
                                           cookbook (true, (double) expected.getCurrentValue() * 1000.0, 0.9, rate)))
                << "blocks of " << blockSize << ", block " << b;
        }
        EXPECT_TRUE (sameCoefficients (p.inputLowpass, cookbook (true, (double) to * 1000.0, 0.9, rate)));
    }

    // One-sample blocks jump 32 steps on every sample: the 2400-step ramp is over after 75 samples.
    OrvoProcessor p;
    p.prepareToPlay (rate, 1);
    setParameter (p, "lpf", 16.1f);
    juce::MidiBuffer midi;
    for (int i = 0; i < 75; ++i)
    {
        juce::AudioBuffer<float> one (2, 1);
        one.clear();
        p.processBlock (one, midi);
    }
    EXPECT_FALSE (p.lpfSmoother.isSmoothing());
    EXPECT_TRUE (isPassThrough (p.inputLowpass));
}

TEST_F (SignalPath, OutputGainFollowsAMultiplicativeRamp)
{
    OrvoProcessor p;
    setParameter (p, "mix", 0.0f);
    p.prepareToPlay (48000.0, 512);
    setParameter (p, "output", -24.0f);

    // All-ones input with no wet: each output sample is the gain itself.
    juce::AudioBuffer<float> audio (2, 3000);
    // Full-scale input also shows that the dry path goes round the knee, which would have turned 1
    // into 0.98665.
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (audio.getWritePointer (ch), 1.0f, 3000);
    processInBlocks (p, audio, 512);

    const int ramp = (int) std::floor (48000.0 * 0.03); // 1440 steps
    const float target = std::pow (10.0f, -24.0f / 20.0f);
    EXPECT_NEAR (target, 0.0631f, 1.0e-4f);
    // The last of the 1440 steps is taken before its sample is scaled, so sample 1439 has exactly
    // the target and the one before it is still above.
    EXPECT_EQ (audio.getSample (0, ramp - 1), target);
    EXPECT_EQ (audio.getSample (1, 2999), target);
    EXPECT_GT (audio.getSample (0, ramp - 2), target);
    // After half of the steps the gain is the square root of the target, about 0.251. A linear
    // ramp would stand at about 0.532 there.
    EXPECT_NEAR (audio.getSample (0, ramp / 2 - 1), std::sqrt (target), 1.0e-3f); // geometric, not linear, midpoint
    for (int i = 1; i < ramp; ++i)
        ASSERT_LT (audio.getSample (0, i), audio.getSample (0, i - 1));
}

TEST_F (SignalPath, ResultsDoNotDependOnBlockSizeWhenChangesMeetAtCommonBoundaries)
{
    // Parameters move at sample 4096, a boundary of every block size used; lpf and hpf stay put.
    for (const int program : allPrograms)
    {
        juce::AudioBuffer<float> reference;
        for (const int blockSize : { 4096, 1, 64, 512, 2048 })
        {
            OrvoProcessor p;
            setParameter (p, "program", (float) program);
            // Set before preparing, so that the filters have no ramp. Their ramps advance per
            // block, as the test of the 32-sample jumps shows, and would make the output depend on
            // the block size.
            setParameter (p, "lpf", 6.0f);
            setParameter (p, "hpf", 150.0f);
            p.prepareToPlay (48000.0, blockSize);

            auto audio = makeSignal (12288, 48000.0, 0.4f, program);
            processInBlocks (p, audio, blockSize, 0, 4096);
            setParameter (p, "mix", 0.6f);
            setParameter (p, "time", 5.0f);
            setParameter (p, "high", 0.3f);
            setParameter (p, "predelay", 50.0f);
            setParameter (p, "ltime", 300.0f);
            setParameter (p, "feedback", 0.5f);
            setParameter (p, "speed", 3.0f);
            setParameter (p, "depth", 90.0f);
            setParameter (p, "lpitch", -3.0f);
            setParameter (p, "rdelay", 40.0f);
            setParameter (p, "output", -6.0f);
            processInBlocks (p, audio, blockSize, 4096, 8192);
            // Double wraps round to Hall. The 4096 samples left hold both the fade-out of 1920 and
            // the fade-in of 1440.
            setParameter (p, "program", (float) ((program + 1) % 5));
            processInBlocks (p, audio, blockSize, 8192);

            // An empty reference marks the first pass; the other block sizes are compared with it
            // bit for bit.
            if (reference.getNumSamples() == 0)
                reference = audio;
            else
                EXPECT_TRUE (identical (audio, reference)) << "program " << program << ", blocks of " << blockSize
                                                           << ", first difference at "
                                                           << firstDifference (audio, reference);
        }
    }
}

TEST_F (SignalPath, ConstantSettingsGiveTheSameOutputForAnyBlockSize)
{
    for (const int program : allPrograms)
    {
        juce::AudioBuffer<float> reference;
        // Sizes such as 7 and 33 share no boundaries with the others. That is allowed here because
        // no parameter moves after preparing, so nothing ramps.
        for (const int blockSize : { 512, 1, 7, 33, 4096 })
        {
            OrvoProcessor p;
            setParameter (p, "program", (float) program);
            setParameter (p, "lpf", 4.0f);
            setParameter (p, "hpf", 300.0f);
            p.prepareToPlay (44100.0, blockSize);
            auto audio = makeSignal (6000, 44100.0, 0.5f, 3);
            processInBlocks (p, audio, blockSize);
            if (reference.getNumSamples() == 0)
                reference = audio;
            else
                EXPECT_TRUE (identical (audio, reference)) << "program " << program << ", blocks of " << blockSize;
        }
    }
}

TEST_F (SignalPath, ABlockOfNoSamplesChangesNothing)
{
    OrvoProcessor p;
    p.prepareToPlay (48000.0, 512);
    // Values other than 0, and different from each other, so that a peak which is cleared or
    // overwritten would show.
    p.inputPeak.store (0.25f);
    p.leftPeak.store (0.5f);
    p.rightPeak.store (0.75f);

    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    p.processBlock (empty, midi);

    EXPECT_EQ (p.inputPeak.load(), 0.25f);
    EXPECT_EQ (p.leftPeak.load(), 0.5f);
    EXPECT_EQ (p.rightPeak.load(), 0.75f);
    EXPECT_EQ (p.trace->blocks.load(), 0);
    EXPECT_EQ (p.trace->blockMs.load(), 0.0f);
    EXPECT_EQ (p.trace->lastAudioMs.load(), 0.0);
    EXPECT_EQ (p.lastBlockStartTicks, 0);
}

TEST_F (SignalPath, BuffersWithFewerThanTwoChannelsPassUntouchedButAreTimed)
{
    OrvoProcessor skipped, untouched;
    for (auto* p : { &skipped, &untouched })
    {
        // Prepared before the parameters change, so both changes are still waiting when the
        // one-channel block arrives. Had that block taken them up, the smoothers and the fade
        // would have moved.
        p->prepareToPlay (48000.0, 512);
        setParameter (*p, "mix", 0.9f);
        setParameter (*p, "program", (float) plate);
    }

    juce::MidiBuffer midi;
    auto single = makeSignal (512);
    single.setSize (1, 512, true);
    const auto before = single;
    skipped.processBlock (single, midi);

    EXPECT_TRUE (identical (single, before));
    EXPECT_EQ (skipped.trace->blocks.load(), 1);
    EXPECT_GT (skipped.trace->blockMs.load(), 0.0f);
    EXPECT_EQ (skipped.inputPeak.load(), 0.0f);
    EXPECT_FALSE (skipped.programChangePending); // the block never looked at the parameters

    // Nothing moved inside either: both continue identically.
    auto a = makeSignal (4000), b = a;
    // Only one processor got the extra block. Equal output from here on shows that its smoothers,
    // fades and delay lines stayed in place.
    processInBlocks (skipped, a, 512);
    processInBlocks (untouched, b, 512);
    EXPECT_TRUE (identical (a, b));
}

TEST_F (SignalPath, EachBlockWritesItsTimingIntoTheTrace)
{
    OrvoProcessor p;
    p.prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;
    const auto& t = *p.trace;

    auto block = makeSignal (512);
    auto before = juce::Time::getMillisecondCounterHiRes();
    p.processBlock (block, midi);
    // Measured around the call, so it can't be shorter than the block time the processor notes for
    // itself. The comparison below adds 1000 microseconds of slack.
    double longestCall = juce::Time::getMillisecondCounterHiRes() - before;
    EXPECT_EQ (t.blocks.load(), 1);
    EXPECT_EQ (t.maxGapMicros.load(), 0.0f); // the first block has no predecessor
    EXPECT_NE (p.lastBlockStartTicks, 0);

    for (int k = 0; k < 3; ++k)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (25));
        block = makeSignal (512);
        before = juce::Time::getMillisecondCounterHiRes();
        p.processBlock (block, midi);
        const auto after = juce::Time::getMillisecondCounterHiRes();
        longestCall = std::max (longestCall, after - before);
        // Both readings come from the framework's high-resolution millisecond counter, so the
        // noted time must fall between them.
        EXPECT_GE (t.lastAudioMs.load(), before);
        EXPECT_LE (t.lastAudioMs.load(), after);
    }

    EXPECT_EQ (t.blocks.load(), 4);
    EXPECT_FLOAT_EQ (t.blockMs.load(), 10.666667f);
    // Exact only in this order: microseconds in double, then float, then divided by 1000.
    EXPECT_EQ (t.blockMs.load(), (float) (512.0 * 1000000.0 / 48000.0) / 1000.0f);
    // 25 ms between block starts against a 10.67 ms budget: at least about 14 ms late.
    EXPECT_GT (t.maxGapMicros.load(), 14000.0f);
    EXPECT_GT (t.maxBlockMicros.load(), 0.0f);
    EXPECT_LE (t.maxBlockMicros.load(), (float) (longestCall * 1000.0) + 1000.0f);
    // How many blocks count as slow depends on the machine, so only the upper limit can be
    // checked.
    EXPECT_LE (t.slowBlocks.load(), t.blocks.load());
    EXPECT_EQ (t.audioThreadHandle.load(), 0);

    // A shorter block at another rate records its own duration.
    p.prepareToPlay (96000.0, 64);
    // 96 samples although the processor was prepared for 64. The duration must come from the block
    // itself: 96 samples at 96000 are 1 ms, while 64 would give 0.667. The block count goes on to
    // 5, so preparing again doesn't reset the trace.
    juce::AudioBuffer<float> small (2, 96);
    small.clear();
    p.processBlock (small, midi);
    EXPECT_EQ (t.blocks.load(), 5);
    EXPECT_FLOAT_EQ (t.blockMs.load(), 1.0f);
}

TEST_F (SignalPath, RatesBelow8kHzRunAs8kHz)
{
    for (const double rate : { 4000.0, 1.0, 0.0, -44100.0 })
    {
        OrvoProcessor low, floor;
        low.prepareToPlay (rate, 256);
        floor.prepareToPlay (8000.0, 256);
        EXPECT_EQ (low.sampleRate, 8000.0) << rate;
        // The length of 125 ms at 8000 plus 4 samples: 1000 + 4. A line sized from the rate as
        // given would differ.
        EXPECT_EQ (low.predelayLine.buffer.size(), (size_t) 1004);
        EXPECT_EQ (low.mixSmoother.isSmoothing(), false);

        auto a = makeSignal (3000, 8000.0), b = a;
        // Changed after preparing so that its smoothing runs too; a ramp length taken from the
        // rate as given could then show up in the output.
        setParameter (low, "time", 1.0f);
        setParameter (floor, "time", 1.0f);
        processInBlocks (low, a, 256);
        processInBlocks (floor, b, 256);
        EXPECT_TRUE (identical (a, b)) << rate;
    }
}
