// Bypassed blocks as the VST3 layer hands them over: the input passes unchanged (a mono input on both
// sides), the meters and the block timing carry on, and the first processed block afterwards starts the
// units afresh.
#include "ProcessorRig.h"

#include <gtest/gtest.h>

#include <limits>

using namespace testsupport;

namespace
{
void bypassInBlocks (OrvoProcessor& p, juce::AudioBuffer<float>& audio, int blockSize)
{
    juce::MidiBuffer midi;
    for (int pos = 0; pos < audio.getNumSamples(); pos += blockSize)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), pos,
                                        std::min (blockSize, audio.getNumSamples() - pos));
        p.processBlockBypassed (block, midi);
    }
}

/** A loud burst that leaves every unit with a long tail. */
void fillTheUnits (OrvoProcessor& p)
{
    auto burst = makeSignal (9600, 48000.0, 0.8f, 11);
    processInBlocks (p, burst, 512);
}

class Bypass : public ::testing::Test
{
    KeepFonts keepFonts;
};
} // namespace

TEST_F (Bypass, InputPassesUnchangedAndAMonoInputPlaysOnBothSides)
{
    for (const int program : allPrograms)
        for (const bool mono : { false, true })
        {
            OrvoProcessor p;
            ASSERT_TRUE (prepareForProgram (p, program, mono));
            fillTheUnits (p);

            auto in = makeSignal (3000, 48000.0, 1.7f, program);
            // Bypassed means transparent, even for what the effect itself would take as silence.
            in.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
            in.setSample (0, 101, -std::numeric_limits<float>::infinity());
            in.setSample (1, 200, std::numeric_limits<float>::infinity());

            auto expected = in;
            if (mono)
                expected.copyFrom (1, 0, in, 0, 0, in.getNumSamples());

            auto out = in;
            bypassInBlocks (p, out, 333);
            EXPECT_TRUE (identical (out, expected))
                << "program " << program << (mono ? " mono" : " stereo") << ", first difference at "
                << firstDifference (out, expected);
            EXPECT_EQ (p.getLatencySamples(), 0);
        }
}

TEST_F (Bypass, MetersFollowWhatPassesAndEveryBlockIsTimed)
{
    for (const bool mono : { false, true })
    {
        OrvoProcessor p;
        if (mono)
        {
            ASSERT_TRUE (useMonoInput (p));
        }
        p.prepareToPlay (48000.0, 256);
        p.inputPeak = p.leftPeak = p.rightPeak = 0.0f;
        const auto blocksBefore = p.trace->blocks.load();

        juce::AudioBuffer<float> block (2, 256);
        block.clear();
        block.setSample (0, 10, -0.6f);
        block.setSample (1, 10, 0.2f);
        block.setSample (1, 20, 0.9f);
        block.setSample (0, 30, std::numeric_limits<float>::quiet_NaN());
        block.setSample (1, 40, std::numeric_limits<float>::infinity());
        juce::MidiBuffer midi;
        p.processBlockBypassed (block, midi);
        p.processBlockBypassed (block, midi);

        // The input meter reads what the signal path would take in: channel 0 for mono, the mean for stereo.
        EXPECT_EQ (p.inputPeak.load(), mono ? 0.6f : 0.45f) << (mono ? "mono" : "stereo");
        EXPECT_EQ (p.leftPeak.load(), 0.6f);
        EXPECT_EQ (p.rightPeak.load(), mono ? 0.6f : 0.9f);
        EXPECT_EQ (p.blockInputPeak, 0.0f);
        EXPECT_EQ (p.blockLeftPeak, 0.0f);
        EXPECT_EQ (p.blockRightPeak, 0.0f);

        // The watchdog must not take a bypassed plug-in for a stalled audio thread.
        EXPECT_EQ (p.trace->blocks.load(), blocksBefore + 2);
        EXPECT_NEAR (p.trace->blockMs.load(), 256.0 / 48.0, 1.0e-3);
        EXPECT_NE (p.lastBlockStartTicks, 0);
    }
}

TEST_F (Bypass, ProcessingAfterBypassSoundsLikeAFreshStartWithThePresentSettings)
{
    // Settings moved while bypassed, a program among them, are in place from the first sample back; nothing
    // of the tail that bypass cut off comes back.
    struct Case
    {
        int programBefore, programAfter;
        bool mono;
    };
    const Case cases[] = { { hall, hall, false },           { plate, slap, false },
                           { slap, slap, true },            { symphony, doubleProgram, true },
                           { doubleProgram, hall, false },  { hall, plate, true } };

    for (const auto& c : cases)
    {
        OrvoProcessor bypassed, fresh;
        for (auto* p : { &bypassed, &fresh })
        {
            if (c.mono)
            {
                ASSERT_TRUE (useMonoInput (*p));
            }
            setParameter (*p, "program", (float) c.programBefore);
        }
        bypassed.prepareToPlay (48000.0, 512);
        fillTheUnits (bypassed);

        auto passing = makeSignal (2048, 48000.0, 0.5f, 3);
        bypassInBlocks (bypassed, passing, 512);
        for (auto* p : { &bypassed, &fresh })
        {
            setParameter (*p, "program", (float) c.programAfter);
            setParameter (*p, "mix", 0.8f);
            setParameter (*p, "output", -3.0f);
        }
        fresh.prepareToPlay (48000.0, 512);

        const auto in = makeSignal (12000, 48000.0, 0.5f, 4);
        auto afterBypass = in, afterPrepare = in;
        processInBlocks (bypassed, afterBypass, 512);
        processInBlocks (fresh, afterPrepare, 512);

        EXPECT_EQ (bypassed.currentProgram, c.programAfter);
        EXPECT_TRUE (identical (afterBypass, afterPrepare))
            << "from " << c.programBefore << " to " << c.programAfter << (c.mono ? " mono" : " stereo")
            << ", first difference at " << firstDifference (afterBypass, afterPrepare);
    }
}

TEST_F (Bypass, OnlyTheFirstBlockBackStartsAfresh)
{
    // Later blocks carry on: the echo of the first block back still arrives 100 ms later.
    OrvoProcessor p;
    setParameter (p, "program", (float) slap);
    setParameter (p, "mix", 1.0f);
    p.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    block.clear();
    p.processBlockBypassed (block, midi);

    auto loud = makeSignal (512, 48000.0, 0.8f);
    p.processBlock (loud, midi);
    float echo = 0.0f;
    for (int b = 0; b < 12; ++b)
    {
        block.clear();
        p.processBlock (block, midi);
        echo = std::max (echo, block.getMagnitude (0, 0, 512));
    }
    EXPECT_GT (echo, 0.1f);
}
