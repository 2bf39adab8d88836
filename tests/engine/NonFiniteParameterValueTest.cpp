// Normalised values that are not finite, as a careless host sends them, for every parameter while the
// program that uses it runs: the parameter, the audio and the stored state stay exactly as they were.
#include "ProcessorRig.h"

#include <gtest/gtest.h>

#include <limits>

using namespace testsupport;

namespace
{
struct Use
{
    const char* id;
    Program program; // one that reads the parameter
};

const Use uses[] = {
    { "time", hall },          { "predelay", plate },       { "high", hall },
    { "mix", slap },           { "output", symphony },      { "lpf", hall },
    { "hpf", plate },          { "program", slap },         { "ltime", slap },
    { "rtime", slap },         { "feedback", slap },        { "speed", symphony },
    { "depth", symphony },     { "lpitch", doubleProgram }, { "lfine", doubleProgram },
    { "rpitch", doubleProgram }, { "rfine", doubleProgram }, { "ldelay", doubleProgram },
    { "rdelay", doubleProgram },
};

const float nonFinite[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity() };

constexpr int blockSize = 512;

/** A processor running the given program, with the filters and the repeats switched in. */
void start (OrvoProcessor& p, Program program)
{
    p.prepareToPlay (48000.0, blockSize);
    setParameter (p, "program", (float) program);
    setParameter (p, "hpf", 200.0f);
    setParameter (p, "feedback", 0.5f);
    setParameter (p, "mix", 0.5f);
}

juce::MemoryBlock stateOf (OrvoProcessor& p)
{
    juce::MemoryBlock m;
    p.getStateInformation (m);
    return m;
}

bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (ch, i)))
                return false;
    return true;
}
} // namespace

TEST (NonFiniteParameterValue, LeavesEveryParameterItsAudioAndItsStateAsTheyWere)
{
    KeepFonts keepFonts;

    for (const auto& use : uses)
    {
        // "sent" gets the values; "twin" does not and must render the same samples.
        OrvoProcessor sent, twin;
        start (sent, use.program);
        start (twin, use.program);

        auto* param = sent.parameters.getParameter (use.id);
        ASSERT_NE (param, nullptr) << use.id;

        const auto signal = makeSignal (blockSize * 40);
        auto a = signal, b = signal;
        int pos = 0;
        const auto renderBlocks = [&] (int count)
        {
            const int end = pos + count * blockSize;
            processInBlocks (sent, a, blockSize, pos, end);
            processInBlocks (twin, b, blockSize, pos, end);
            pos = end;
        };

        renderBlocks (8); // past the program fade, so the unit under test is the one that runs

        const float before = param->getValue();
        const float rawBefore = rawParameter (sent, use.id);
        const auto stateBefore = stateOf (sent);

        for (const float bad : nonFinite)
        {
            param->setValue (bad);
            renderBlocks (2);
            param->setValueNotifyingHost (bad);
            renderBlocks (2);

            EXPECT_EQ (param->getValue(), before) << use.id << " after " << bad;
            EXPECT_EQ (rawParameter (sent, use.id), rawBefore) << use.id << " after " << bad;
        }

        EXPECT_TRUE (allFinite (a)) << use.id;
        const int difference = firstDifference (a, b);
        EXPECT_EQ (difference, -1) << use.id << ": output differs from sample " << difference;
        EXPECT_EQ (stateOf (sent), stateBefore) << use.id;
    }
}
