// Normalised values that are not finite, as a careless host sends them, for every parameter while the
// program that uses it runs: the parameter, the audio and the stored state stay exactly as they were.
// And stored values beyond the float range: saved again as the end of the range they are clamped to.
#include "BufferChecks.h"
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

std::unique_ptr<juce::XmlElement> savedDocument (OrvoProcessor& p)
{
    const auto m = stateOf (p);
    return juce::AudioProcessor::getXmlFromBinary (m.getData(), (int) m.getSize());
}

void load (OrvoProcessor& p, const juce::XmlElement& document)
{
    juce::MemoryBlock m;
    juce::AudioProcessor::copyXmlToBinary (document, m);
    p.setStateInformation (m.getData(), (int) m.getSize());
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

TEST (NonFiniteParameterValue, AStoredInfinityIsSavedAsTheEndItIsClampedTo)
{
    // The framework clamps it for the audio, but keeps the document's text in its tree when the parameter
    // was at that end already, and would save it again.
    OrvoProcessor p;

    for (auto* base : p.getParameters())
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (base);
        const auto id = param->paramID;

        for (const float start : { 0.0f, 1.0f })
            for (const char* stored : { "inf", "-inf", "1e999", "-1e999", "1e39" })
            {
                param->setValueNotifyingHost (start);
                auto document = savedDocument (p);
                document->getChildByAttribute ("id", id)->setAttribute ("value", stored);
                load (p, *document);

                const float end = param->convertFrom0to1 (stored[0] == '-' ? 0.0f : 1.0f);
                EXPECT_EQ (rawParameter (p, id.toRawUTF8()), end) << id << " " << stored;

                const auto saved = savedDocument (p);
                const auto text = saved->getChildByAttribute ("id", id)->getStringAttribute ("value");
                EXPECT_EQ ((float) text.getDoubleValue(), end)
                    << id << " from " << start << ": " << stored << " saved as " << text;
            }
    }
}
